#pragma once
// The dress-up: the chosen princess full-length, as a stack of named parts in
// the photo node (body, a small copy of her made-up face, clothes, shoes,
// hair, jewellery), and the dress-up layer on top that dresses her. Opened
// after the makeup it receives the ten makeup selections and shows the face,
// hair and jewellery chosen there; from the home menu, the default face.
//
// The makeup finale hands the state over after replacing the scene and
// before it enters: setSaveState(true), then onSaveStateHandleNumber(...).
// The back key does nothing here.
#include "engine/base/RefPtr.h"
#include "scene/ActivityScene.h"
#include "scenes/makeup/MakeUpCategory.h"

class DressUpLayer;

class DressUpScene : public ActivityScene {
public:
    using Selections = MakeUpSelections;

    static DressUpScene* create();
    ~DressUpScene() override;

    void onEnter() override;
    void onkeyBack() override {}

    virtual bool getIsInGuideMode() const { return m_isInGuideMode; }
    virtual void setIsInGuideMode(bool v) { m_isInGuideMode = v; }
    virtual eng::Node* getPhotoNode() const { return m_photoNode; }
    virtual void setPhotoNode(eng::Node* v) { m_photoNode = v; }
    // The princess number as the player data has it (the face clamps it to 1–3).
    virtual int getType() const { return m_type; }
    virtual void setType(int v) { m_type = v; }
    // True once makeup selections were handed over.
    virtual bool getSaveState() const { return m_saveState; }
    virtual void setSaveState(bool v) { m_saveState = v; }

    // Copies the makeup's ten (bottom-row, side-column) pairs.
    void onSaveStateHandleNumber(const Selections& selections) { m_selections = selections; }
    const Selections& getSelections() const { return m_selections; }

    void initView();
    // Puts the handed-over makeup on the small face, the hair and the jewellery (with the save state only).
    void onChangeSpirte();

    eng::Sprite* getBackground() const { return m_background; }
    DressUpLayer* getDressUpLayer() const { return m_layer.get(); }

protected:
    DressUpScene();

private:
    bool m_isInGuideMode = false;
    eng::Node* m_photoNode = nullptr;
    int m_type = 1;
    bool m_saveState = false;
    Selections m_selections;
    eng::Sprite* m_background = nullptr; // child of the scene
    // Kept alive by the scene: the layer takes itself off stage at the red carpet.
    eng::RefPtr<DressUpLayer> m_layer;
};
