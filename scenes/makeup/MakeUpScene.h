#pragma once
// The makeup: the chosen princess as a stack of named face parts in the photo
// node, and the makeup layer on top that runs the pages. The eyebrows,
// eyelashes, eyeshadow, lipstick and blusher are rub canvases the player
// paints on; hair, pupils and accessories are pictures that get swapped.
// After the last page the show finale photographs the photo node.
//
// The back key does nothing here: the layer's back button goes home.
#include "engine/base/RefPtr.h"
#include "scene/ActivityScene.h"

class MakeUpLayer;

class MakeUpScene : public ActivityScene {
public:
    static MakeUpScene* create();
    ~MakeUpScene() override;

    void onEnter() override;
    void onkeyBack() override {}

    virtual bool getIsInGuideMode() const { return m_isInGuideMode; }
    virtual void setIsInGuideMode(bool v) { m_isInGuideMode = v; }
    // The face container, named "PhotoNode", of the design size.
    virtual eng::Node* getPhotoNode() const { return m_photoNode; }
    virtual void setPhotoNode(eng::Node* v) { m_photoNode = v; }
    // The princess whose pictures are shown: 1, 2 or 3.
    virtual int getType() const { return m_type; }
    virtual void setType(int v) { m_type = v; }

    void initView();

    MakeUpLayer* getMakeUpLayer() const { return m_layer.get(); }

protected:
    MakeUpScene();

private:
    bool m_isInGuideMode = false;
    eng::Node* m_photoNode = nullptr;
    int m_type = 1;
    // Kept alive by the scene: the layer takes itself off stage at the finale.
    eng::RefPtr<MakeUpLayer> m_layer;
};
