#pragma once
// The finale of the dress-up: the dressed princess stays on screen (the
// scene's photo node, below this layer) and the red carpet adds its buttons.
// Hides the banner when it enters and reports "showpage".
//
// Two buttons: a photo (FinalePhoto: flash, capture, score view) and home, to
// the princess selection without the entrance walk; and, out of sight, the
// rate button, whose creation may open the rate prompt or an interstitial.
#include "engine/nodes/Layer.h"
#include "scenes/makeup/FinalePhoto.h"

class MySprite;

class RedCarpetLayer : public eng::Layer {
public:
    static RedCarpetLayer* create();

    void onEnter() override;

    // The dress-up's photo node (not retained; it lives in the same scene).
    virtual eng::Node* getPhotoNode() const { return m_photoNode; }
    virtual void setPhotoNode(eng::Node* v) { m_photoNode = v; }

    void initView();
    // The photo button (tag 1).
    void onClickCallback(eng::Ref* sender);
    void onSave() { m_photoSequence.onSave(); }
    void onFadeOutLayer(float dt) { m_photoSequence.onFadeOutLayer(dt); }
    void onToNextScene(float dt) { m_photoSequence.onToNextScene(dt); }

    MySprite* getPhotoButton() const { return m_photoButton; }
    MySprite* getHomeButton() const { return m_homeButton; }
    eng::LayerColor* getFlashLayer() const { return m_photoSequence.getFlashLayer(); }

    enum { kPhotoTag = 1 };

protected:
    RedCarpetLayer() = default;

private:
    eng::Node* m_photoNode = nullptr;
    MySprite* m_photoButton = nullptr;
    MySprite* m_homeButton = nullptr;
    FinalePhoto m_photoSequence;
};
