// The list of the item panels, driven by a scripted finger: cells are made
// on demand through the process callback and reused while scrolling,
// onShowTable visits the cells in use in order, taps reach the touch
// callback, and the direction flags keep their opposite senses.
#include "gui/vaqUITableView.h"
#include "guilib/Classes/gui/GuiTestSupport.h"
#include "support/HeadlessTest.h"
#include <vector>
#include "engine/nodes/Scene.h"

using namespace eng;

namespace {

// The panel's side of the list: fills new cells with a child named "item"
// tagged with its index, and only retags a recycled one.
class ListOwner {
public:
    int created = 0, reused = 0;
    std::vector<unsigned> shown;
    vaqUITableView* list = nullptr;

    void process(Node* target)
    {
        TableViewCell* cell = list->getCurrentCell();
        EXPECT_EQ(cell, target) << "the target is the current cell";
        if (!cell) {
            cell = list->addCell();
            auto* item = Node::create();
            item->setContentSize(cell->getContentSize());
            cell->addChild(item, 0, "item");
            ++created;
        } else {
            ++reused;
        }
        cell->getChildByName("item")->setTag(int(list->currentIndex));
    }
    void show(Node* target)
    {
        EXPECT_EQ(list->getCurrentCell(), target);
        shown.push_back(list->currentIndex);
    }
};

class vaqUITableViewTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        scene = Scene::create();
        runScene(scene);
    }
    // A 400 × 300 vertical list centred on (360, 640) (view 160..560 × 490..790), cells 400 × 100.
    vaqUITableView* addList(unsigned count)
    {
        auto* list = vaqUITableView::create(Size(400, 300), Size(400, 100), true);
        owner.list = list;
        list->setPosition(Vec2(360, 640));
        list->setCellProcessCallback(CallFuncN::create([this](Node* n) { owner.process(n); }));
        list->setCellShowCallback(CallFuncN::create([this](Node* n) { owner.show(n); }));
        scene->addChild(list);
        list->cellCount = count;
        list->reloadData();
        step();
        return list;
    }
    Scene* scene = nullptr;
    ListOwner owner;
};

TEST_F(vaqUITableViewTest, ScrollingReusesCellsAndTheProcessCallbackUpdatesThem)
{
    auto* list = addList(30);
    const int firstFill = owner.created;
    EXPECT_GE(firstFill, 3);
    EXPECT_EQ(owner.reused, 0);
    drag(360, 520, 360, 780, 0.5); // finger up: later cells come into view
    drag(360, 520, 360, 780, 0.5);
    advance(1.0); // the glide settles
    EXPECT_GT(owner.reused, 0);
    EXPECT_LE(owner.created, firstFill + 2) << "cells come back from the reuse queue";
    auto cells = list->getTableView()->getCellsInUse();
    ASSERT_FALSE(cells.empty());
    EXPECT_GT(cells.front()->getIdx(), 2) << "the list has scrolled";
    for (TableViewCell* c : cells) EXPECT_EQ(c->getChildByName("item")->getTag(), c->getIdx());

    list->onShowTable();
    std::vector<unsigned> inUse;
    for (TableViewCell* c : cells) inUse.push_back(unsigned(c->getIdx()));
    EXPECT_EQ(owner.shown, inUse) << "every cell in use, in increasing index order";
}

TEST_F(vaqUITableViewTest, NoCellsNeverCallsTheProcessCallback)
{
    auto* list = addList(0);
    drag(360, 520, 360, 780, 0.3);
    list->onShowTable();
    EXPECT_EQ(owner.created + owner.reused, 0);
    EXPECT_TRUE(owner.shown.empty());
    EXPECT_TRUE(list->getTableView()->getCellsInUse().empty());
}

TEST_F(vaqUITableViewTest, ATapOnACellRunsTheTouchCallbackWithThatCell)
{
    auto* list = addList(30);
    int touches = 0;
    Node* target = nullptr;
    list->setCellTouchCallback(guitest::counter(touches, &target));
    tap(360, 690); // second row from the top: index 1
    ASSERT_EQ(touches, 1);
    EXPECT_EQ(list->getTouchedIndex(), 1u);
    EXPECT_EQ(target, list->getTouchedCell());
    EXPECT_EQ(list->getTouchedCell()->getIdx(), 1);
}

TEST_F(vaqUITableViewTest, CreateFlagMeansVerticalAndSetDirectionFlagMeansHorizontal)
{
    auto* vertical = vaqUITableView::create(Size(400, 300), Size(100, 100), true);
    EXPECT_EQ(vertical->getTableView()->getDirection(), ScrollView::Direction::VERTICAL);
    vertical->setDirection(true);
    EXPECT_EQ(vertical->getTableView()->getDirection(), ScrollView::Direction::HORIZONTAL);
    auto* horizontal = vaqUITableView::create(Size(400, 300), Size(100, 100), false);
    EXPECT_EQ(horizontal->getTableView()->getDirection(), ScrollView::Direction::HORIZONTAL);
    horizontal->setDirection(false);
    EXPECT_EQ(horizontal->getTableView()->getDirection(), ScrollView::Direction::VERTICAL);
}

} // namespace
