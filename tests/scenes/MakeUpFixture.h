#pragma once
// A player for the makeup: opens it on the real game and plays its pages with
// one finger through the engine's touch dispatch, finding items in the lists
// as they are on screen; every touch is written down for a replay by the real
// executable (PlayerFixture).
#include "app/GameData.h"
#include "gui/CanvasNode.h"
#include "gui/MySprite.h"
#include "gui/vaqUITableView.h"
#include "scenes/PlayerFixture.h"
#include "scenes/makeup/MakeUpLayer.h"
#include "scenes/makeup/MakeUpListItem.h"
#include "scenes/makeup/MakeUpScene.h"
#include <string>
#include "engine/base/Director.h"
#include "engine/base/Trace.h"

namespace makeuptest {

class MakeUpFixture : public virtual testsupport::PlayerFixture {
protected:
    // Loading → the makeup with `princess` chosen, the first lists slid in.
    MakeUpScene* openMakeUp(int princess = 1)
    {
        launch();
        EXPECT_TRUE(runUntilScene("ChooseScene"));
        GameData::getInstance()->setPersonType(princess);
        eng::Director::getInstance()->replaceScene(MakeUpScene::create());
        step(2);
        makeup = scene<MakeUpScene>();
        EXPECT_NE(makeup, nullptr);
        wait(0.6);
        eng::Trace::instance().clearCaptured();
        return makeup;
    }
    MakeUpLayer* layer() const { return makeup->getMakeUpLayer(); }
    eng::Node* photo() const { return makeup->getPhotoNode(); }
    eng::Node* part(const char* name) const { return photo()->getChildByName(name); }
    CanvasNode* canvas(const char* name) const { return dynamic_cast<CanvasNode*>(part(name)); }
    // Item i of the bottom row or the side column as the list shows it, or null.
    MakeUpListItem* item(bool bottomRow, int i) const
    {
        vaqUITableView* list = bottomRow ? layer()->getBottomRow() : layer()->getSideColumn();
        eng::TableViewCell* cell = list ? list->getTableView()->cellAtIndex(i) : nullptr;
        return cell ? dynamic_cast<MakeUpListItem*>(cell->getChildByName("content")) : nullptr;
    }
    void tapItem(bool bottomRow, int i)
    {
        MakeUpListItem* it = item(bottomRow, i);
        ASSERT_NE(it, nullptr) << (bottomRow ? "bottom " : "side ") << i;
        tapAt(onScreen(it->getIcon()), it->getIcon());
    }
    void nextPage()
    {
        tapAt(layer()->getNextButton()->getPosition(), layer()->getNextButton());
        wait(0.6); // the lists slide in
    }
    void previousPage()
    {
        tapAt(layer()->getPreviousButton()->getPosition(), layer()->getPreviousButton());
        wait(0.6);
    }
    void goToPage(int category)
    {
        while (layer() && layer()->getCategory() < category && layer()->getCategory() < 8) nextPage();
    }
    // Accessory button k (1 earrings, 2 necklace, 3 tattoo).
    void tapAccessory(int k)
    {
        eng::Node* b = layer()->getChildByTag(MakeUpLayer::kAccessoryTagBase + k);
        ASSERT_NE(b, nullptr);
        tapAt(onScreen(b), b);
        wait(0.6);
    }

    // The brush rubs 40 points above the dragged copy, which rides 80 points
    // above the finger: the game's numbers, not read from the code under test.
    static constexpr float kFingerToBrush = 120;

    // Drags bottom item i out of the list and sweeps the brush over the
    // canvas `name`: the brush rubs 120 points above a finger that went down
    // on the icon's centre, at the position of the finger's previous step.
    void dragAndRub(int i, const char* name, float rowStep = 28, float moveStep = 24)
    {
        MakeUpListItem* it = item(true, i);
        CanvasNode* c = canvas(name);
        ASSERT_NE(it, nullptr);
        ASSERT_NE(c, nullptr);
        const eng::Vec2 start = onScreen(it->getIcon());
        down(start, it->getIcon());
        const eng::Vec2 lift(0, kFingerToBrush);
        const eng::Size cs = c->getContentSize();
        eng::Vec2 last = start;
        for (float y = 10; y < cs.height; y += rowStep) {
            const bool rightward = int(y / rowStep) % 2 == 0;
            for (float s = 10; s < cs.width; s += moveStep) {
                last = c->convertToWorldSpace(eng::Vec2(rightward ? s : cs.width - s, y)) - lift;
                move(last);
            }
        }
        move(last + eng::Vec2(1, 0)); // the last point rubs on the step after it
        up(last);
    }
    // Every page with a choice applied, to the finale.
    void playWholeMakeUp()
    {
        shot("1-before");
        tapItem(false, 2); // style 3
        tapItem(true, 3);  // colour 4
        shot("1-hair");
        nextPage();
        tapItem(false, 2); // shape 3
        dragAndRub(1, "eyebrow");
        shot("2-eyebrow");
        nextPage();
        tapItem(false, 1);
        dragAndRub(2, "eyelash");
        shot("3-eyelash");
        nextPage();
        tapItem(true, 4);
        shot("4-pupils");
        nextPage();
        dragAndRub(2, "eyeshadow");
        shot("5-eyeshadow");
        nextPage();
        dragAndRub(3, "lipstick", 14, 14);
        shot("6-lipstick");
        nextPage();
        dragAndRub(1, "blusher");
        shot("7-blusher");
        nextPage();
        tapItem(false, 2);
        tapAccessory(2);
        tapItem(false, 1);
        tapAccessory(3);
        tapItem(false, 3);
        shot("8-accessories");
        nextPage();
        wait(0.5);
        shot("9-finale");
    }

    MakeUpScene* makeup = nullptr;
};

} // namespace makeuptest
