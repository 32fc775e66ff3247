#pragma once
// A player for the dress-up: opens it on the real game, from the home menu or
// with makeup selections handed over, and dresses the doll with the finger
// through the engine's touch dispatch (PlayerFixture writes the touches down).
#include "app/GameData.h"
#include "gui/MySprite.h"
#include "gui/vaqUIButton.h"
#include "gui/vaqUITableView.h"
#include "scenes/PlayerFixture.h"
#include "scenes/makeup/DressUpLayer.h"
#include "scenes/makeup/DressUpListItem.h"
#include "scenes/makeup/DressUpScene.h"
#include "scenes/makeup/CScoreView.h"
#include "scenes/makeup/RedCarpetLayer.h"
#include "engine/base/Director.h"
#include "engine/base/Trace.h"

namespace dressuptest {

class DressUpFixture : public virtual testsupport::PlayerFixture {
protected:
    // Loading → the dress-up with `princess`; with `makeup`, as the makeup finale hands it over.
    DressUpScene* openDressUp(int princess = 1, const DressUpScene::Selections* makeup = nullptr)
    {
        launch();
        EXPECT_TRUE(runUntilScene("ChooseScene"));
        GameData::getInstance()->setPersonType(princess);
        DressUpScene* s = DressUpScene::create();
        eng::Director::getInstance()->replaceScene(s);
        if (makeup) {
            s->setSaveState(true);
            s->onSaveStateHandleNumber(*makeup);
        }
        step(2);
        dressUp = scene<DressUpScene>();
        EXPECT_NE(dressUp, nullptr);
        wait(0.6); // the buttons and the panel slide in
        eng::Trace::instance().clearCaptured();
        return dressUp;
    }
    // From a fresh dress-up of the first princess, as the touches of a new
    // script: next to the red carpet, its photo; the score view's save button
    // (null, with a failure, when a step did not come).
    vaqUIButton* saveButtonOfARedCarpetPhoto()
    {
        openDressUp();
        script.clear();
        wait(0.6);
        const eng::Size w = eng::Director::getInstance()->getWinSize();
        tapAt(eng::Vec2(0.9f * w.width, 0.9f * w.height)); // next: the red carpet
        wait(1.6); // its interstitial takes every touch until it closes
        RedCarpetLayer* carpet = nullptr;
        for (eng::Node* c : eng::Director::getInstance()->getRunningScene()->getChildren())
            if (auto* r = dynamic_cast<RedCarpetLayer*>(c)) carpet = r;
        EXPECT_NE(carpet, nullptr);
        if (!carpet) return nullptr;
        tapAt(carpet->getPhotoButton()->getPosition(), carpet->getPhotoButton());
        wait(1.3);
        CScoreView* view = nullptr;
        for (eng::Node* c : eng::Director::getInstance()->getRunningScene()->getChildren())
            if (auto* v = dynamic_cast<CScoreView*>(c)) view = v;
        EXPECT_NE(view, nullptr);
        EXPECT_TRUE(view && view->getSaveButton());
        return view ? view->getSaveButton() : nullptr;
    }
    DressUpLayer* layer() const { return dressUp->getDressUpLayer(); }
    eng::Node* photo() const { return dressUp->getPhotoNode(); }
    eng::Node* part(const char* name) const { return photo()->getChildByName(name); }
    DressUpListItem* item(int i) const
    {
        vaqUITableView* list = layer()->getList();
        eng::TableViewCell* cell = list ? list->getTableView()->cellAtIndex(i) : nullptr;
        return cell ? dynamic_cast<DressUpListItem*>(cell->getChildByName("content")) : nullptr;
    }
    void tapCategory(int category)
    {
        eng::Node* b = layer()->getChildByTag(category);
        ASSERT_NE(b, nullptr);
        tapAt(onScreen(b), b);
        wait(0.6);
    }
    void tapItem(int i)
    {
        DressUpListItem* it = item(i);
        ASSERT_NE(it, nullptr) << "item " << i;
        tapAt(onScreen(it->getIcon()), it->getIcon());
    }
    // A category and one of its items.
    void wear(int category, int i)
    {
        tapCategory(category);
        tapItem(i);
    }

    // A few outfits, each in a screenshot of the replay.
    void playOutfits()
    {
        shot("1-dressup");
        tapItem(2); // hair style 3
        wear(2, 3);
        wear(4, 2);
        wear(5, 1);
        wear(8, 3);
        shot("2-jacket");
        wear(3, 4);
        wear(6, 2);
        wear(7, 1);
        shot("3-skirt");
        wear(4, 0);
        wear(8, 0);
        shot("4-jacket-again");
    }

    DressUpScene* dressUp = nullptr;
};

} // namespace dressuptest
