#pragma once
// The spa: the chosen princess's portrait (head, hair, eyes and the blemishes
// to treat) in the photo node, the tools layer in which the player drags tools
// onto her, and five treatment steps walked with a previous and a next arrow.
// After the fifth step the finished portrait goes to the show finale.
//
// Steps: 1 hair, 2 face wash, 3 face mask and cucumber, 4 acne and nose strip,
// 5 eyebrows, eye patches and steam; 6 is the finale, with no way back. Step 1
// is left only forward, by the hair band (0.2 s after it is done); the
// previous arrow shows from step 3 on, so step 1 is never revisited.
//
// The back key does nothing here: the tools layer's back button goes home.
#include "engine/base/RefPtr.h"
#include "scene/ActivityScene.h"

class MySprite;
class SPALayer;
class ShowLayer;

class SPAScene : public ActivityScene {
public:
    static SPAScene* create();
    ~SPAScene() override;

    void onEnter() override;
    void onkeyBack() override {}

    // A flag nothing in the spa reads.
    virtual bool getIsInGuideMode() const { return m_isInGuideMode; }
    virtual void setIsInGuideMode(bool v) { m_isInGuideMode = v; }
    // The portrait container, named "PhotoNode", of the design size.
    virtual eng::Node* getPhotoNode() const { return m_photoNode; }
    virtual void setPhotoNode(eng::Node* v) { m_photoNode = v; }
    // The princess whose pictures are shown: 1, 2 or 3.
    virtual int getType() const { return m_type; }
    virtual void setType(int v) { m_type = v; }

    void initView();
    // Click callback of both arrows: onClickMove(the arrow's tag).
    void moveSpaItem(eng::Ref* sender);
    // 1 goes back one step, anything else forward; ignored while the icons slide.
    void onClickMove(int direction);

    // The current step: 1 to 5, 6 once the finale is open.
    int getStep() const { return m_step; }
    SPALayer* getToolsLayer() const { return m_toolsLayer.get(); }
    ShowLayer* getShowLayer() const { return m_showLayer; }
    MySprite* getPreviousArrow() const { return m_previousArrow; }
    MySprite* getNextArrow() const { return m_nextArrow; }

    enum ArrowTag { kPreviousTag = 1, kNextTag = 2 };

protected:
    SPAScene();

private:
    void buildPortrait(int princess);
    void wireToolsLayer();
    // The hair swaps the tools layer asks for when the rinse and the drying finish.
    void hairRinsed();
    void hairDried();
    void openFinale();

    eng::Node* m_photoNode = nullptr;
    int m_type = 1;
    // Kept alive by the scene: the layer takes itself off stage at the finale
    // while the scene is still calling into it.
    eng::RefPtr<SPALayer> m_toolsLayer;
    ShowLayer* m_showLayer = nullptr;
    MySprite* m_previousArrow = nullptr;
    MySprite* m_nextArrow = nullptr;
    int m_step = 1;
    bool m_isInGuideMode = false;
};
