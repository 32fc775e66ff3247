#pragma once
// The finale of the dress-up: the dressed princess stays on screen (the
// scene's photo node, below this layer) and the red carpet adds its buttons.
// Hides the banner when it enters and reports "showpage".
//
// Built so far: the home button back to the princess selection. The photo
// button comes with the photo sequence, the rate button with the rate prompt.
#include "engine/engine.h"

class MySprite;

class RedCarpetLayer : public eng::Layer {
public:
    static RedCarpetLayer* create();

    void onEnter() override;

    // The dress-up's photo node (not retained; it lives in the same scene).
    virtual eng::Node* getPhotoNode() const { return m_photoNode; }
    virtual void setPhotoNode(eng::Node* v) { m_photoNode = v; }

    void initView();
    MySprite* getHomeButton() const { return m_homeButton; }

protected:
    RedCarpetLayer() = default;

private:
    eng::Node* m_photoNode = nullptr;
    MySprite* m_homeButton = nullptr;
};
