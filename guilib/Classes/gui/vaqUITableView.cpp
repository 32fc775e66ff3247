/*
 * Answers the inner table's questions about count, size and cells by running the user's
 * call-actions. A call-action returns nothing, so data passes through shared members: currentIndex
 * tells the callback which item is meant, and _currentCell carries the recycled cell in and the
 * finished cell out. The user sets cellCount and the callbacks first, then calls reloadData(),
 * which makes the table ask again.
 */
#include "gui/vaqUITableView.h"

using namespace eng;

vaqUITableView* vaqUITableView::create(const Size& viewSize, const Size& cellSize, bool vertical)
{
    return eng::twoPhaseCreate(new vaqUITableView(),
                               [&](vaqUITableView* t) { return t->init(viewSize, cellSize, vertical); });
}

vaqUITableView::~vaqUITableView()
{
    // The table is our child but may outlive us for a moment (autorelease):
    // it must not call back into a list that is gone.
    if (_tableView) {
        _tableView->setDataSource(nullptr);
        _tableView->setDelegate(nullptr);
    }
}

bool vaqUITableView::init(const Size& viewSize, const Size& cellSize, bool vertical)
{
    if (!Node::init()) return false;
    // The list is passed as data source while it is still being set up; cellCount is 0 at this
    // point, so it reports no cells.
    _tableView = TableView::create(this, viewSize);
    if (!_tableView) return false;
    _tableView->setDelegate(this);
    _tableView->setDirection(vertical ? ScrollView::Direction::VERTICAL : ScrollView::Direction::HORIZONTAL);
    _tableView->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
    _tableView->setContentOffset(Vec2::ZERO, false);
    setContentSize(viewSize);
    addChild(_tableView);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _cellSize = cellSize;
    _viewSize = viewSize;
    return true;
}

// Assigning to the slot retains the new action and releases the old one; null just releases.
void vaqUITableView::setAction(RefPtr<CallFunc>& slot, CallFunc* action)
{
    if (slot.get() != action) slot = action;
}

void vaqUITableView::setCellTouchCallback(CallFunc* action) { setAction(_cellTouchCallback, action); }
void vaqUITableView::setCellProcessCallback(CallFunc* action) { setAction(_cellProcessCallback, action); }
void vaqUITableView::setCellSizeCallback(CallFunc* action) { setAction(_cellSizeCallback, action); }
void vaqUITableView::setCellShowCallback(CallFunc* action) { setAction(_cellShowCallback, action); }

// Only hands the direction to the inner table; it does not reload the cells.
void vaqUITableView::setDirection(bool horizontal)
{
    _tableView->setDirection(horizontal ? ScrollView::Direction::HORIZONTAL : ScrollView::Direction::VERTICAL);
}

void vaqUITableView::reloadData() { _tableView->reloadData(); }

void vaqUITableView::onShowTable()
{
    // Held while the callbacks run: a callback may reload the table.
    std::vector<RefPtr<TableViewCell>> cells;
    for (TableViewCell* c : _tableView->getCellsInUse()) cells.emplace_back(c);
    for (auto& cell : cells) {
        // Both are set before each callback, as in tableCellAtIndex(), so the same reading code
        // works in either. After the loop they still refer to the last cell.
        _currentCell = cell;
        currentIndex = unsigned(cell->getIdx());
        if (_cellShowCallback) {
            _cellShowCallback->setTarget(cell.get());
            _cellShowCallback->execute();
        }
    }
}

// Takes its index from currentIndex, so that must be right beforehand; the process callback can
// rely on it. Storing the cell in _currentCell is what hands it to tableCellAtIndex().
TableViewCell* vaqUITableView::addCell()
{
    TableViewCell* cell = TableViewCell::create();
    cell->setIdx(ssize_t(currentIndex));
    cell->setContentSize(_cellSizeFunction ? _cellSizeFunction(_tableView, ssize_t(currentIndex)) : _cellSize);
    _currentCell = cell;
    return cell;
}

ssize_t vaqUITableView::numberOfCellsInTableView(TableView*) { return ssize_t(cellCount); }

TableViewCell* vaqUITableView::tableCellAtIndex(TableView* table, ssize_t idx)
{
    TableViewCell* recycled = table->dequeueCell();
    // Must be overwritten even with null, or the cell of the previous request would be returned
    // for this index too. For example, a cell that showed item 2 may come back for item 7: the
    // callback then sees currentIndex 7 and refills it.
    _currentCell = recycled;
    currentIndex = unsigned(idx);
    if (_cellProcessCallback) {
        _cellProcessCallback->setTarget(recycled);
        _cellProcessCallback->execute();
    }
    // The table needs a cell it does not already show: without a process
    // callback (or one that made nothing) an empty cell stands in.
    if (!_currentCell) addCell();
    // A recycled cell still has the size of its former index, so it is measured again; with one
    // fixed size this is not needed.
    if (_cellSizeFunction) _currentCell->setContentSize(_cellSizeFunction(table, idx));
    return _currentCell.get();
}

Size vaqUITableView::tableCellSizeForIndex(TableView* table, ssize_t idx)
{
    // The index travels in the tag, and currentIndex is left alone because it belongs to the cell
    // being processed or shown.
    if (_cellSizeCallback) {
        _cellSizeCallback->setTag(int(idx));
        _cellSizeCallback->execute();
    }
    return _cellSizeFunction ? _cellSizeFunction(table, idx) : _cellSize;
}

Size vaqUITableView::cellSizeForTable(TableView*) { return _cellSize; }

void vaqUITableView::tableCellTouched(TableView*, TableViewCell* cell)
{
    // Retained until the next tap, so the pointer stays valid even if the table drops the cell.
    _touchedCell = cell;
    if (_cellTouchCallback) {
        // Stored before the callback runs, so the callback can read it. It is a copy: a recycled
        // cell may later stand for another index.
        _touchedIndex = unsigned(cell->getIdx());
        _cellTouchCallback->setTarget(cell);
        _cellTouchCallback->execute();
    }
}
