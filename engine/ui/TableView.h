#pragma once
// A scroll view that shows a list of cells it asks a data source for,
// creating only the cells in sight and recycling the others.
//
//   table = TableView::create(dataSource, Size(720, 256));
//   table->setDirection(ScrollView::Direction::HORIZONTAL);
//   table->setDelegate(delegate);
//   table->reloadData();
//
// Layout: cells follow one another along the scroll direction, each as large
// as the data source says, index 0 at the left (horizontal) or, vertically,
// at the top (TOP_DOWN, the default) or the bottom (BOTTOM_UP). The first
// reloadData, and the first after the direction or fill order changed,
// shows the start of the list (index 0); later reloads, inserts and removals
// keep the scroll position (for a top-down list, the distance from the top),
// brought back into bounds.
//
// Cells in use are the ones the view rectangle overlaps, kept in increasing
// index order; a cell that scrolls out of sight is removed from the
// container (with cleanup: its actions and timers stop) and queued for
// dequeueCell(). A cell is always a child of the container while in use.
//
// Touches: the table claims like a scroll view and does not swallow, so
// listeners on nodes inside cells (drawn above the table) see each touch
// first. A touch that goes down on a cell and lifts inside the view without
// having moved past the scroll threshold calls tableCellTouched.
//
// Delegate and data source are not retained: clear them (or drop the table)
// before they go. A data source must answer for every index below its count
// and should call dequeueCell() before creating a new cell.
#include "engine/ui/ScrollView.h"
#include "engine/ui/TableViewCell.h"
#include <set>
#include <vector>

namespace eng {
class TableView;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    // Size of the cell at `idx` (design points); defaults to cellSizeForTable.
    virtual Size tableCellSizeForIndex(TableView* table, ssize_t idx) { return cellSizeForTable(table); }
    // Size of every cell when all cells are alike.
    virtual Size cellSizeForTable(TableView* table) { return Size::ZERO; }
    // The cell to show at `idx`: a dequeued cell updated for idx, or a new one. The
    // table adopts it (adds it to its container).
    virtual TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) = 0;
    virtual ssize_t numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    // A cell was tapped.
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) {}
    // A finger went down on a cell / left it (lifted, scrolled or cancelled).
    virtual void tableCellHighlight(TableView* table, TableViewCell* cell) {}
    virtual void tableCellUnhighlight(TableView* table, TableViewCell* cell) {}
    // The cell is about to leave sight and wait for reuse.
    virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell) {}
};

class TableView : public ScrollView {
public:
    enum class VerticalFillOrder { TOP_DOWN, BOTTOM_UP };

    // A vertical table of `viewSize`, filled from the top. It asks `dataSource` for
    // nothing until reloadData(). Autoreleased.
    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize, Node* container = nullptr);
    bool initWithViewSize(const Size& viewSize, Node* container = nullptr) override;

    void setDataSource(TableViewDataSource* source) { _dataSource = source; }
    TableViewDataSource* getDataSource() const { return _dataSource; }
    // Also the scroll delegate.
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* getDelegate() const { return _tableDelegate; }
    // Where index 0 sits in a vertical table (takes effect at the next reloadData).
    void setVerticalFillOrder(VerticalFillOrder order) { _fillOrder = order; }
    VerticalFillOrder getVerticalFillOrder() const { return _fillOrder; }

    // Recycles every cell, asks for the count and sizes again and fills the view.
    void reloadData();
    // A recycled cell to reuse, or null when none waits. Autoreleased (the table
    // adopts it again when the data source returns it).
    TableViewCell* dequeueCell();
    // The cell in use at `idx`, or null when it is out of sight or out of range.
    TableViewCell* cellAtIndex(ssize_t idx) const;
    // Asks the data source for the cell at `idx` again (when it is in sight).
    void updateCellAtIndex(ssize_t idx);
    // The data source has gained an item at `idx` (its count already includes it):
    // later cells move along and the new one is asked for when in sight.
    void insertCellAtIndex(ssize_t idx);
    // The data source has dropped the item at `idx` (its count already excludes it).
    void removeCellAtIndex(ssize_t idx);

    // The cells in use, in increasing index order (owned by the table).
    std::vector<TableViewCell*> getCellsInUse() const;
    // How many recycled cells wait in the reuse queue.
    size_t getReuseQueueSize() const { return _cellsFreed.size(); }
    // Where the cell at `idx` sits in the container (its bottom-left corner).
    Vec2 offsetFromIndex(ssize_t idx) const;
    // The index of the cell under `point` (container coordinates), or INVALID_INDEX.
    ssize_t indexFromOffset(const Vec2& point) const;

protected:
    TableView() = default;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void onTouchAbandoned() override;
    void onScrolled() override;

    ssize_t cellCount() const { return ssize_t(_positions.size()) - 1; }
    void updateCellPositions();
    void updateContentSize();
    // Creates, keeps and recycles cells so that exactly the ones in sight are in use.
    void refreshCells();
    void moveCellOutOfSight(TableViewCell* cell);
    void adoptCell(TableViewCell* cell, ssize_t idx);
    void repositionCellsInUse();
    // Distance along the list (from the start of index 0) of a container point.
    float listDistance(const Vec2& point) const;
    ssize_t indexAtDistance(float d) const;
    void dropTouchedCell();

    TableViewDataSource* _dataSource = nullptr;
    TableViewDelegate* _tableDelegate = nullptr;
    VerticalFillOrder _fillOrder = VerticalFillOrder::TOP_DOWN;
    // _positions[i]: distance of cell i's start from the start of the list; one more than the count.
    std::vector<float> _positions{0.0f};
    std::vector<RefPtr<TableViewCell>> _cellsUsed; // sorted by index
    std::vector<RefPtr<TableViewCell>> _cellsFreed;
    std::set<ssize_t> _indices;
    RefPtr<TableViewCell> _touchedCell;
    bool _laidOut = false;
    bool _refreshing = false;
    Direction _laidOutDirection = Direction::NONE;
    VerticalFillOrder _laidOutOrder = VerticalFillOrder::TOP_DOWN;
};

} // namespace eng
