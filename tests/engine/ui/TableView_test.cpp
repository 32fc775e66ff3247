// The table view and the scroll view under it: cells made on demand and
// recycled while a scripted finger scrolls, taps on cells, scrolling switched
// off, bounds, and clipping read back as pixels.
#include "engine/ui/UiTestFrames.h"
#include "engine/events/Touch.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewCell.h"
#include "support/HeadlessTest.h"

using namespace eng;
using testsupport::HeadlessTest;
using testsupport::Pixel;

namespace {

// Scripted fingers and stepped frames drive a table view, and the results are read back as content
// offsets, cells in use and pixels. One Source acts as both data source and delegate: the table
// pulls cells from it and reports taps to it, and it logs both for the tests to compare. addTable
// wires that Source to a table in a scene that is not yet running, so a test calls runScene before
// it sends touches. A touch or setting is normally followed by a step, so that a frame has run
// before the state is checked.
const Pixel kRed{255, 0, 0, 255}, kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255};

// Cells of `cellSize`, each holding a non-swallowing listener node like the
// list items' touch sprites; records what the table asks and tells.
class Source : public TableViewDataSource, public TableViewDelegate {
public:
    ssize_t count = 30;
    Size cellSize{400, 100};
    // Counts cells made, not cells handed out, so a recycled cell leaves it unchanged.
    int created = 0;
    std::vector<ssize_t> touched;
    std::vector<ssize_t> itemTouches; // touches seen by the listeners inside cells, by item
    // Empty unless a test sets it, hence the check before the call.
    std::function<void(Touch*)> onItemMove;

    ssize_t numberOfCellsInTableView(TableView*) override { return count; }
    Size cellSizeForTable(TableView*) override { return cellSize; }
    TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) override
    {
        // A recycled cell still has its item child and listener, so the block below must run for
        // new cells only; otherwise each reuse would add a second item and log touches twice.
        TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            ++created;
            auto* item = Node::create();
            item->setContentSize(cellSize);
            cell->addChild(item, 0, "item");
            auto* l = EventListenerTouchOneByOne::create();
            // Swallowing here would keep the touch from the table, which needs it for taps and
            // scrolling.
            l->setSwallowTouches(false);
            l->onTouchBegan = [this, item](Touch* t, Event*) {
                // The touch is converted to the item's own space, so the rectangle starts at zero
                // however far the list has scrolled. Items not under the finger decline, which
                // gives one log entry per touch.
                if (!Rect(Vec2::ZERO, item->getContentSize()).containsPoint(item->convertTouchToNodeSpace(t)))
                    return false;
                // The tag is read at touch time rather than capturing idx, because the cell may
                // have been recycled for another index since this listener was made.
                itemTouches.push_back(item->getTag());
                return true;
            };
            l->onTouchMoved = [this](Touch* t, Event*) {
                if (onItemMove) onItemMove(t);
            };
            Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, item);
        }
        cell->setContentSize(cellSize);
        // Done for new and recycled cells alike; without it a reused cell would still carry the
        // index it was last filled for.
        cell->getChildByName("item")->setTag(int(idx));
        return cell;
    }
    // The index comes from the cell, not from the item's tag, so touched and itemTouches are
    // independent records.
    void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }
};

// Cells in use are consecutive, in increasing order, placed where their index says, in the container.
void expectOrderedCells(TableView* table, bool filledForIndex = true)
{
    auto cells = table->getCellsInUse();
    for (size_t i = 0; i < cells.size(); ++i) {
        ASSERT_EQ(cells[i]->getParent(), table->getContainer());
        EXPECT_EQ(cells[i]->getPosition(), table->offsetFromIndex(cells[i]->getIdx()));
        // Callers pass false after an insert or removal: shifted cells get a new index without
        // being filled again, so their tags lag behind.
        if (filledForIndex) {
            EXPECT_EQ(cells[i]->getChildByName("item")->getTag(), cells[i]->getIdx()) << "cell filled for its index";
        }
        if (i > 0) {
            // Rules out gaps, repeats and wrong order at once: 4, 5, 7 fails at the last pair.
            ASSERT_EQ(cells[i]->getIdx(), cells[i - 1]->getIdx() + 1);
        }
    }
}

class TableViewTest : public HeadlessTest {
protected:
    // A 400 × 300 table at (160, 490): view rect 160..560 × 490..790.
    TableView* addTable(ScrollView::Direction dir, TableView::VerticalFillOrder order = TableView::VerticalFillOrder::TOP_DOWN)
    {
        // Horizontal cells take the full 300 height and are 100 wide, so four fit across the 400
        // view.
        if (dir == ScrollView::Direction::HORIZONTAL) source.cellSize = Size(100, 300);
        auto* t = TableView::create(&source, Size(400, 300));
        t->setDirection(dir);
        t->setVerticalFillOrder(order);
        t->setDelegate(&source);
        t->setPosition(Vec2(160, 490));
        scene->addChild(t);
        // Comes after direction and fill order are set, so the cells are laid out by them.
        t->reloadData();
        return t;
    }
    void SetUp() override
    {
        HeadlessTest::SetUp();
        scene = Scene::create();
    }
    Scene* scene = nullptr;
    Source source;
};

TEST_F(TableViewTest, ScrollingThirtyCellsReusesAFewInIndexOrder)
{
    using D = ScrollView::Direction;
    using O = TableView::VerticalFillOrder;
    struct Case {
        const char* name;
        D dir;
        O order;
        ssize_t firstShown;    // the index at the start edge after reloadData
        Vec2 fingerTowardEnd;  // one drag step that brings later cells in
    };
    const Case cases[] = {
        {"vertical, top down", D::VERTICAL, O::TOP_DOWN, 0, {0, 25}},
        {"vertical, bottom up", D::VERTICAL, O::BOTTOM_UP, 0, {0, -25}},
        {"horizontal", D::HORIZONTAL, O::TOP_DOWN, 0, {-25, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigned in place: the address that tables and item listeners hold stays valid, while
        // counts and logs start afresh.
        source = Source();
        scene = Scene::create();
        auto* table = addTable(c.dir, c.order);
        runScene(scene);
        // Three cells fill the view (four for the horizontal's 100-wide cells).
        ssize_t perView = c.dir == D::HORIZONTAL ? 4 : 3;
        ASSERT_EQ(ssize_t(table->getCellsInUse().size()), perView);
        EXPECT_EQ(table->getCellsInUse().front()->getIdx(), c.firstShown);
        expectOrderedCells(table);
        // Index 0 sits at the start edge of the view.
        Vec2 start = table->getContainer()->convertToWorldSpace(table->offsetFromIndex(0));
        if (c.dir == D::HORIZONTAL) {
            EXPECT_FLOAT_EQ(start.x, 160);
        } else if (c.order == O::TOP_DOWN) {
            // The offset is the cell's bottom edge, so its height of 100 is added to reach the
            // view's top, 490 + 300 = 790.
            EXPECT_FLOAT_EQ(start.y + 100, 790);
        } else {
            EXPECT_FLOAT_EQ(start.y, 490);
        }

        // Several drags towards the end of the list, one finger move per frame.
        Vec2 finger(360, 640);
        size_t most = 0;
        // Eight drags of 10 × 25 points move the finger 2000 in all, but 30 cells leave 3000 − 300
        // = 2700 to scroll (2600 horizontally), so the glides must cover the rest.
        for (int drag = 0; drag < 8; ++drag) {
            touchDown(finger.x, finger.y);
            step();
            Vec2 p = finger;
            for (int i = 0; i < 10; ++i) {
                p += c.fingerTowardEnd;
                touchMove(p.x, p.y);
                step();
                expectOrderedCells(table);
                most = std::max(most, table->getCellsInUse().size());
            }
            touchUp(p.x, p.y);
            advance(0.25); // the next finger catches the glide
            expectOrderedCells(table);
        }
        advance(2.0); // glide and bounce settle
        // A view that is not aligned to cell edges shows parts of one extra cell: 300 points
        // starting halfway into a cell touch four.
        EXPECT_LE(most, size_t(perView + 1));
        EXPECT_LE(source.created, perView + 2) << "cells are reused, not made per index";
        EXPECT_EQ(table->getCellsInUse().back()->getIdx(), 29) << "scrolled to the end";
        // Bottom up, the last cell is at the container's top, so the end is the lowest offset, 300
        // − 3000 = −2700. Top down it is at the bottom, so the end is the highest, 0. Horizontally
        // the container moves left, to 400 − 3000 = −2600.
        EXPECT_EQ(table->getContentOffset(), c.order == O::BOTTOM_UP && c.dir == D::VERTICAL
                                                 ? table->minContainerOffset()
                                                 : (c.dir == D::HORIZONTAL ? table->minContainerOffset()
                                                                           : table->maxContainerOffset()))
            << "the glide ends in bounds, at the end of the list";
    }
}

TEST_F(TableViewTest, ATapTouchesTheCellAndItsItemsSeeTheSameTouch)
{
    auto* table = addTable(ScrollView::Direction::VERTICAL);
    runScene(scene);
    tap(360, 790 - 150); // the second cell from the top
    EXPECT_EQ(source.touched, (std::vector<ssize_t>{1}));
    EXPECT_EQ(source.itemTouches, (std::vector<ssize_t>{1}));

    // Within 8 points it is still a tap; beyond, it is a scroll.
    drag(360, 790 - 50, 360, 790 - 42, 0.1);
    drag(360, 790 - 50, 360, 790 - 30, 0.1);
    // Both drags start on cell 0. The 8-point one still counts as a tap, the 20-point one does
    // not, yet the item logs both because it records where touches begin.
    EXPECT_EQ(source.touched, (std::vector<ssize_t>{1, 0}));
    EXPECT_EQ(source.itemTouches, (std::vector<ssize_t>{1, 0, 0}));
    advance(1.0);
    tap(360, 900); // outside the view
    EXPECT_EQ(source.touched.size(), 2u);
    EXPECT_FALSE(table->isDragging());
}

TEST_F(TableViewTest, SwitchingTouchOffStopsScrollingEvenMidDrag)
{
    auto* table = addTable(ScrollView::Direction::HORIZONTAL);
    runScene(scene);
    Vec2 start = table->getContentOffset();
    table->setTouchEnabled(false);
    drag(500, 640, 200, 640, 0.5);
    advance(0.5);
    EXPECT_EQ(table->getContentOffset(), start);
    EXPECT_EQ(source.itemTouches.size(), 1u) << "the items still get their touches";

    // As the makeup list does: an item turns scrolling off once the finger leaves the list upward.
    table->setTouchEnabled(true);
    source.onItemMove = [table](Touch* t) {
        // Runs inside the item's own touch handling, while the finger is still down.
        if (t->getLocation().y > 790 && table->isTouchEnabled()) table->setTouchEnabled(false);
    };
    touchDown(500, 640);
    step();
    touchMove(450, 640);
    step();
    // Kept as the value the rest of this finger's moves must not change: 450 − 500 = −50.
    float scrolled = table->getContentOffset().x - start.x;
    EXPECT_FLOAT_EQ(scrolled, -50.0f) << "the content follows the finger";
    EXPECT_TRUE(table->isDragging());
    // Ten points further left as well as above the list; the later check for an unchanged −50
    // means this move must not scroll either.
    touchMove(440, 800);
    step();
    EXPECT_FALSE(table->isDragging());
    touchMove(200, 800);
    step();
    table->setTouchEnabled(true); // back on before the finger lifts: that finger still does not scroll
    touchMove(100, 640);
    step();
    touchUp(100, 640);
    advance(0.5);
    EXPECT_FLOAT_EQ(table->getContentOffset().x - start.x, scrolled);
    EXPECT_TRUE(source.touched.empty());

    drag(500, 640, 300, 640, 0.2);
    // The finger travels 200 points left; asking for 150 leaves slack, and any glide only adds to
    // the distance.
    EXPECT_LT(table->getContentOffset().x, start.x + scrolled - 150) << "a new finger scrolls again";
}

TEST_F(TableViewTest, AnEmptyTableIsHarmless)
{
    // Set before addTable, which already loads the data.
    source.count = 0;
    auto* table = addTable(ScrollView::Direction::VERTICAL);
    runScene(scene);
    EXPECT_TRUE(table->getCellsInUse().empty());
    drag(360, 600, 360, 760, 0.3);
    tap(360, 640);
    advance(0.5);
    EXPECT_EQ(source.created, 0);
    EXPECT_TRUE(source.touched.empty());
    EXPECT_EQ(table->cellAtIndex(0), nullptr);
    EXPECT_EQ(table->indexFromOffset(Vec2(10, 10)), TableViewCell::INVALID_INDEX);

    source.count = 2;
    table->reloadData();
    EXPECT_EQ(table->getCellsInUse().size(), 2u);
    source.count = 0;
    table->reloadData();
    EXPECT_TRUE(table->getCellsInUse().empty());
    // Both cells went to the queue when the table emptied, ready for the next dequeueCell.
    EXPECT_EQ(table->getReuseQueueSize(), 2u);
}

TEST_F(TableViewTest, ContentsAreClippedToTheViewRectangle)
{
    auto* view = ScrollView::create(Size(200, 100));
    view->setPosition(Vec2(100, 100)); // 100..300 × 100..200
    auto* content = LayerColor::create(Color4B(255, 0, 0, 255), 600, 600);
    // The content spans 0..600 on screen both ways and so surrounds the view; every black probe
    // below would be red without clipping.
    content->setPosition(Vec2(-100, -100));
    view->getContainer()->addChild(content);
    view->setContainerSize(Size(600, 600));
    scene->addChild(view);
    auto* after = LayerColor::create(Color4B(255, 255, 255, 255), 50, 50);
    // Lies over the red content's area but outside the view, so a clip left active would hide it.
    after->setPosition(Vec2(400, 400));
    scene->addChild(after);
    runScene(scene);

    EXPECT_EQ(pixelAt(101, 101), kRed);
    EXPECT_EQ(pixelAt(299, 199), kRed);
    for (Vec2 p : {Vec2(99, 150), Vec2(301, 150), Vec2(200, 99), Vec2(200, 201), Vec2(50, 50), Vec2(350, 350)})
        EXPECT_EQ(pixelAt(p.x, p.y), kBlack) << p.x << "," << p.y;
    EXPECT_EQ(pixelAt(420, 420), kWhite) << "what is drawn after the view is not clipped";

    view->setClippingToBounds(false);
    // The pixels come from the last drawn frame, so the new setting needs one to show.
    step();
    EXPECT_EQ(pixelAt(350, 350), kRed);
}

TEST_F(TableViewTest, DraggedPastItsBoundsTheContentSpringsBackUnlessNotBounceable)
{
    for (bool bounce : {true, false}) {
        SCOPED_TRACE(bounce ? "bounceable" : "not bounceable");
        source = Source();
        scene = Scene::create();
        auto* table = addTable(ScrollView::Direction::VERTICAL);
        table->setBounceable(bounce);
        runScene(scene);
        Vec2 top = table->getContentOffset();
        // A top-down list opens at its lowest offset, so pulling it further down goes straight out
        // of bounds.
        ASSERT_EQ(top, table->minContainerOffset());
        touchDown(360, 700);
        step();
        for (int i = 1; i <= 10; ++i) {
            touchMove(360, 700 - 10.0f * float(i)); // pulls the top of the list down
            step();
        }
        // One check for both cases: the offset passes the limit exactly when bouncing is on.
        EXPECT_EQ(table->getContentOffset().y < top.y, bounce);
        touchUp(360, 600);
        advance(0.5);
        EXPECT_EQ(table->getContentOffset(), top);
        expectOrderedCells(table);
    }
}

TEST_F(TableViewTest, InsertingAndRemovingShiftTheCellsAfterIt)
{
    source.count = 5;
    auto* table = addTable(ScrollView::Direction::VERTICAL);
    runScene(scene);
    TableViewCell* first = table->cellAtIndex(0);
    // The count changes before the table is told, so it already matches if the table asks again;
    // the removal below keeps the same order.
    ++source.count;
    table->insertCellAtIndex(0);
    // Compares pointers: the same cell object must be kept and renumbered, not replaced.
    EXPECT_EQ(table->cellAtIndex(1), first) << "the old first cell moved down one";
    ASSERT_NE(table->cellAtIndex(0), nullptr);
    EXPECT_EQ(table->cellAtIndex(0)->getChildByName("item")->getTag(), 0) << "asked for at its index";
    expectOrderedCells(table, false);
    --source.count;
    table->removeCellAtIndex(0);
    EXPECT_EQ(table->cellAtIndex(0), first);
    expectOrderedCells(table, false);
    // Removing a cell must not leave a hole: three cells of 100 fill the 300 view again.
    EXPECT_EQ(table->getCellsInUse().size(), 3u);
}

} // namespace
