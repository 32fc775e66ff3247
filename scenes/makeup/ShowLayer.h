#pragma once
// The finale of the spa and of the makeup: the finished princess stays on
// screen (the activity's photo node, below this layer) and the finale adds its
// buttons. Opened by the activity once its own layer has gone; hides the
// banner when it enters.
//
// Three buttons: a photo (FinalePhoto: flash, capture, score view), next (the
// spa's finale leads to the makeup, the makeup's to the dress-up with the
// makeup choices, each with an interstitial every time) and back home (with
// the interstitial pacing rule).
#include "engine/engine.h"
#include "scenes/makeup/FinalePhoto.h"
#include "scenes/makeup/MakeUpCategory.h"

class MySprite;

class ShowLayer : public eng::Layer {
public:
    // The makeup choices handed on to the dress-up: (bottom-row, side-column) picture numbers per category.
    using Selections = MakeUpSelections;

    static ShowLayer* create();

    void onEnter() override;

    virtual eng::Rect getClipRect() const { return m_clipRect; }
    virtual void setClipRect(const eng::Rect& v) { m_clipRect = v; }
    virtual bool getIsClickFadai() const { return m_isClickFadai; }
    virtual void setIsClickFadai(bool v) { m_isClickFadai = v; }
    // 1 after the spa, 3 after the makeup: where the next button leads.
    virtual int getType() const { return m_type; }
    virtual void setType(int v) { m_type = v; }
    // The activity's photo node (not retained; it lives in the same scene).
    virtual eng::Node* getPanelNode() const { return m_panelNode; }
    virtual void setPanelNode(eng::Node* v) { m_panelNode = v; }

    void onSaveStateHandleNumber(const Selections& selections) { m_selections = selections; }
    const Selections& getSelections() const { return m_selections; }

    void initView();
    // The photo button (tag 2) and the next button (tag 10 after the spa, 11 after the makeup).
    void onClickCallback(eng::Ref* sender);
    // The photo sequence.
    void onSave() { m_photoSequence.onSave(); }
    void onFadeOutLayer(float dt) { m_photoSequence.onFadeOutLayer(dt); }
    void onToNextScene(float dt) { m_photoSequence.onToNextScene(dt); }

    MySprite* getPhotoButton() const { return m_photoButton; }
    MySprite* getNextButton() const { return m_nextButton; }
    MySprite* getBackButton() const { return m_backButton; }
    eng::LayerColor* getFlashLayer() const { return m_photoSequence.getFlashLayer(); }

    enum { kPhotoTag = 2, kNextToMakeUpTag = 10, kNextToDressUpTag = 11 };

protected:
    ShowLayer();

private:
    eng::Rect m_clipRect;
    bool m_isClickFadai = false;
    int m_type = 1;
    eng::Node* m_panelNode = nullptr;
    Selections m_selections;
    MySprite* m_photoButton = nullptr;
    MySprite* m_nextButton = nullptr;
    MySprite* m_backButton = nullptr;
    FinalePhoto m_photoSequence;
};
