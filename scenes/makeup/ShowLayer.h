#pragma once
// The finale of the spa and of the makeup: the finished princess stays on
// screen (the activity's photo node, below this layer) and the finale adds its
// buttons. Opened by the activity once its own layer has gone; hides the
// banner when it enters.
//
// Built so far: the back button home (with the interstitial pacing rule).
// The photo button and the next button come with the photo sequence and the
// makeup and dress-up scenes they lead to.
#include "engine/engine.h"
#include <array>
#include <utility>

class MySprite;

class ShowLayer : public eng::Layer {
public:
    // The makeup choices handed on to the dress-up: (bottom-row, side-column) picture numbers per category.
    using Selections = std::array<std::pair<float, float>, 10>;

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
    MySprite* getBackButton() const { return m_backButton; }

protected:
    ShowLayer();

private:
    eng::Rect m_clipRect;
    bool m_isClickFadai = false;
    int m_type = 1;
    eng::Node* m_panelNode = nullptr;
    Selections m_selections;
    MySprite* m_backButton = nullptr;
};
