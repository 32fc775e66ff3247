/*
 * Shows a long list using cell nodes just for the indices in sight. _positions holds the running
 * start of each cell along the list, and layout goes in a fixed order: positions, then container
 * size and offset, then refreshCells. Scrolling reaches refreshCells too, through onScrolled; it
 * recycles cells that left the view and asks the data source for missing ones, which may come from
 * dequeueCell. _cellsUsed stays sorted by index and _indices mirrors it, so both must change
 * together. A touch highlights a cell, and a drag, a cancel or recycling drops it before it can
 * count as a tap.
 */
#include "engine/ui/TableView.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include <algorithm>

namespace eng {

namespace {
bool byIndex(const RefPtr<TableViewCell>& cell, ssize_t idx) { return cell->getIdx() < idx; }
}

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize, Node* container)
{
    return twoPhaseCreate(new TableView(), [&](TableView* t) {
        // Init can already reach refreshCells through setOffsetNow; the data source is set
        // afterwards, so no cells are asked for at that point.
        if (!t->initWithViewSize(viewSize, container)) return false;
        t->_dataSource = dataSource;
        return true;
    });
}

bool TableView::initWithViewSize(const Size& viewSize, Node* container)
{
    if (!ScrollView::initWithViewSize(viewSize, container)) return false;
    _direction = Direction::VERTICAL;
    updateContentSize();
    _laidOut = false; // the first reloadData shows the start of the list
    return true;
}

void TableView::setDelegate(TableViewDelegate* delegate)
{
    _tableDelegate = delegate;
    ScrollView::setDelegate(delegate);
}

// ---------------------------------------------------------------- layout

float TableView::listDistance(const Vec2& p) const
{
    if (_direction == Direction::HORIZONTAL) return p.x;
    if (_fillOrder == VerticalFillOrder::BOTTOM_UP) return p.y;
    // y grows upwards, so for a top-down list 300 high a point at y = 250 is 50 from the start.
    return _positions.back() - p.y;
}

ssize_t TableView::indexAtDistance(float d) const
{
    // Finds the last cell starting at or before d: with positions 0, 50, 100, 150, d = 50 gives
    // cell 1, and d = 150 gives 3, clamped to 2. An empty list also yields 0, so callers check the
    // count first.
    auto it = std::upper_bound(_positions.begin(), _positions.end(), d);
    ssize_t i = ssize_t(it - _positions.begin()) - 1;
    return std::clamp<ssize_t>(i, 0, std::max<ssize_t>(0, cellCount() - 1));
}

Vec2 TableView::offsetFromIndex(ssize_t idx) const
{
    if (idx < 0 || idx >= cellCount()) return Vec2::ZERO;
    if (_direction == Direction::HORIZONTAL) return {_positions[size_t(idx)], 0};
    if (_fillOrder == VerticalFillOrder::BOTTOM_UP) return {0, _positions[size_t(idx)]};
    // Cells are anchored at their bottom-left corner, so top-down uses the cell's far end: with
    // positions 0, 50, 100, 150, cell 0 sits at y = 100.
    return {0, _positions.back() - _positions[size_t(idx) + 1]};
}

ssize_t TableView::indexFromOffset(const Vec2& point) const
{
    ssize_t count = cellCount();
    if (count <= 0) return TableViewCell::INVALID_INDEX;
    Size c = _container->getContentSize();
    bool horizontal = _direction == Direction::HORIZONTAL;
    float across = horizontal ? point.y : point.x;
    float acrossMax = horizontal ? c.height : c.width;
    float d = listDistance(point);
    // indexAtDistance clamps, so without this test a point outside the list would hit the first or
    // last cell.
    if (across < 0 || across > acrossMax || d < 0 || d >= _positions.back()) return TableViewCell::INVALID_INDEX;
    return indexAtDistance(d);
}

void TableView::updateCellPositions()
{
    ssize_t count = _dataSource ? std::max<ssize_t>(0, _dataSource->numberOfCellsInTableView(this)) : 0;
    // One entry more than there are cells, so back() is the total length and exists even for an
    // empty list.
    _positions.assign(size_t(count) + 1, 0.0f);
    bool horizontal = _direction == Direction::HORIZONTAL;
    for (ssize_t i = 0; i < count; ++i) {
        Size s = _dataSource->tableCellSizeForIndex(this, i);
        // Negative sizes count as 0, keeping the positions non-decreasing as the binary search
        // requires.
        _positions[size_t(i) + 1] = _positions[size_t(i)] + std::max(0.0f, horizontal ? s.width : s.height);
    }
}

void TableView::updateContentSize()
{
    float total = _positions.back();
    bool horizontal = _direction == Direction::HORIZONTAL;
    float oldHeight = _container->getContentSize().height * _container->getScaleY();
    _container->setContentSize(horizontal ? Size(total, _viewSize.height) : Size(_viewSize.width, total));
    bool relayout = !_laidOut || _laidOutDirection != _direction || _laidOutOrder != _fillOrder;
    _laidOut = true;
    _laidOutDirection = _direction;
    _laidOutOrder = _fillOrder;
    if (relayout) {
        // Show the start of the list: index 0 at the left, top or bottom.
        Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
        Vec2 start = horizontal ? Vec2(hi.x, hi.y)
                                : Vec2(hi.x, _fillOrder == VerticalFillOrder::TOP_DOWN ? lo.y : hi.y);
        stopScrolling();
        setOffsetNow(start);
    } else {
        // A list filled from the top keeps its distance from the top when it grows or shrinks,
        // so the cells in sight stay in sight.
        Vec2 offset = getContentOffset();
        // Growing from 500 to 550 turns offset -300 into -350; in a view 200 high the content's
        // top edge stays at 200.
        if (!horizontal && _fillOrder == VerticalFillOrder::TOP_DOWN)
            offset.y -= _container->getContentSize().height * _container->getScaleY() - oldHeight;
        offset = clampOffset(offset);
        if (!(offset == getContentOffset())) {
            stopScrolling();
            setOffsetNow(offset);
        }
    }
}

void TableView::repositionCellsInUse()
{
    _indices.clear();
    for (auto& c : _cellsUsed) {
        c->setPosition(offsetFromIndex(c->getIdx()));
        _indices.insert(c->getIdx());
    }
}

// ---------------------------------------------------------------- cells

void TableView::reloadData()
{
    dropTouchedCell();
    while (!_cellsUsed.empty()) moveCellOutOfSight(_cellsUsed.back().get());
    updateCellPositions();
    updateContentSize();
    refreshCells();
}

TableViewCell* TableView::dequeueCell()
{
    if (_cellsFreed.empty()) return nullptr;
    RefPtr<TableViewCell> cell = _cellsFreed.back();
    _cellsFreed.pop_back();
    // Alive until the frame ends even if the data source does not return it.
    cell->retain();
    cell->autorelease();
    return cell.get();
}

TableViewCell* TableView::cellAtIndex(ssize_t idx) const
{
    if (!_indices.count(idx)) return nullptr;
    auto it = std::lower_bound(_cellsUsed.begin(), _cellsUsed.end(), idx, byIndex);
    return it != _cellsUsed.end() && (*it)->getIdx() == idx ? it->get() : nullptr;
}

std::vector<TableViewCell*> TableView::getCellsInUse() const
{
    std::vector<TableViewCell*> cells;
    cells.reserve(_cellsUsed.size());
    for (auto& c : _cellsUsed) cells.push_back(c.get());
    return cells;
}

void TableView::moveCellOutOfSight(TableViewCell* cell)
{
    // The lists may hold the last references, so this one keeps the cell usable to the end.
    RefPtr<TableViewCell> keep(cell);
    if (_touchedCell.get() == cell) dropTouchedCell();
    if (_tableDelegate) _tableDelegate->tableCellWillRecycle(this, cell);
    // Searched after the delegate call, which may itself change _cellsUsed and invalidate an
    // earlier iterator.
    auto it = std::find_if(_cellsUsed.begin(), _cellsUsed.end(), [cell](auto& c) { return c.get() == cell; });
    if (it == _cellsUsed.end()) return; // the delegate recycled it already
    _cellsUsed.erase(it);
    _indices.erase(cell->getIdx());
    cell->reset();
    _cellsFreed.push_back(keep);
    if (cell->getParent() == _container) _container->removeChild(cell, true);
}

void TableView::adoptCell(TableViewCell* cell, ssize_t idx)
{
    // A data source that hands back a cell still in use elsewhere moves it here.
    auto used = std::find_if(_cellsUsed.begin(), _cellsUsed.end(), [cell](auto& c) { return c.get() == cell; });
    if (used != _cellsUsed.end()) {
        _indices.erase(cell->getIdx());
        _cellsUsed.erase(used);
    }
    // Left in the free list, the cell could be dequeued again while on screen.
    std::erase_if(_cellsFreed, [cell](auto& c) { return c.get() == cell; });
    cell->setIdx(idx);
    cell->setAnchorPoint(Vec2::ZERO);
    cell->setPosition(offsetFromIndex(idx));
    if (cell->getParent() != _container) {
        if (cell->getParent()) cell->removeFromParentAndCleanup(false);
        _container->addChild(cell);
    }
    _cellsUsed.insert(std::lower_bound(_cellsUsed.begin(), _cellsUsed.end(), idx, byIndex), RefPtr<TableViewCell>(cell));
    _indices.insert(idx);
}

void TableView::updateCellAtIndex(ssize_t idx)
{
    if (!_dataSource || idx < 0 || idx >= cellCount()) return;
    // Recycled before the request so that dequeueCell can hand this same cell back.
    if (TableViewCell* old = cellAtIndex(idx)) moveCellOutOfSight(old);
    TableViewCell* cell = _dataSource->tableCellAtIndex(this, idx);
    if (!cell) {
        log("table view: the data source gave no cell for index %zd — return a cell from dequeueCell() or "
            "TableViewCell::create()", idx);
        return;
    }
    adoptCell(cell, idx);
}

void TableView::insertCellAtIndex(ssize_t idx)
{
    if (!_dataSource || idx < 0) return;
    ssize_t count = _dataSource->numberOfCellsInTableView(this);
    // The data source must already contain the new item: appending to 3 cells means idx 3 with a
    // count of 4.
    if (idx >= count) return;
    for (auto& c : _cellsUsed)
        if (c->getIdx() >= idx) c->setIdx(c->getIdx() + 1);
    // From here _indices is stale until repositionCellsInUse, which must run before
    // updateContentSize because that can call refreshCells.
    updateCellPositions();
    repositionCellsInUse();
    updateContentSize();
    refreshCells();
}

void TableView::removeCellAtIndex(ssize_t idx)
{
    if (!_dataSource || idx < 0 || idx >= cellCount()) return;
    if (TableViewCell* cell = cellAtIndex(idx)) moveCellOutOfSight(cell);
    // The removed cell is out of the list by now, so closing the gap gives no duplicates: cells 3,
    // 4, 5 without 4 become 3, 4.
    for (auto& c : _cellsUsed)
        if (c->getIdx() > idx) c->setIdx(c->getIdx() - 1);
    updateCellPositions();
    repositionCellsInUse();
    updateContentSize();
    refreshCells();
}

void TableView::refreshCells()
{
    // The data source may scroll or reload from inside tableCellAtIndex: no nesting.
    if (_refreshing) return;
    _refreshing = true;
    ssize_t count = cellCount();
    float total = _positions.back();

    // The view rectangle in container coordinates, as a span along the list.
    Vec2 off = getContentOffset();
    float sx = _container->getScaleX(), sy = _container->getScaleY();
    if (sx == 0 || sy == 0) sx = sy = 1;
    Vec2 lo(-off.x / sx, -off.y / sy);
    Vec2 hi((_viewSize.width - off.x) / sx, (_viewSize.height - off.y) / sy);
    // Top-down, with a view 200 high, content 500 and offset -300, the corners are y = 300 and
    // 500, giving distances 200 and 0, swapped to a = 0, b = 200.
    float a = listDistance(lo), b = listDistance(hi);
    if (a > b) std::swap(a, b);

    if (count <= 0 || b <= 0 || a >= total) {
        while (!_cellsUsed.empty()) moveCellOutOfSight(_cellsUsed.back().get());
        _refreshing = false;
        return;
    }
    // With 50-point cells, a = 0 and b = 200 give start 0 and end 3: b is nudged just below 200,
    // which would otherwise select cell 4.
    ssize_t start = indexAtDistance(std::max(a, 0.0f));
    // A cell that only touches the far edge is not in sight.
    ssize_t end = std::max(start, indexAtDistance(std::nextafter(std::min(b, total), 0.0f)));

    while (!_cellsUsed.empty() && _cellsUsed.front()->getIdx() < start) moveCellOutOfSight(_cellsUsed.front().get());
    while (!_cellsUsed.empty() && _cellsUsed.back()->getIdx() > end) moveCellOutOfSight(_cellsUsed.back().get());
    // Cells that left were recycled first, so the data source can reuse them here; ones still in
    // sight are left untouched.
    for (ssize_t i = start; i <= end; ++i)
        if (!_indices.count(i)) updateCellAtIndex(i);
    _refreshing = false;
}

void TableView::onScrolled()
{
    refreshCells();
    ScrollView::onScrolled();
}

// ---------------------------------------------------------------- touches

void TableView::dropTouchedCell()
{
    if (!_touchedCell) return;
    RefPtr<TableViewCell> cell = _touchedCell;
    // Cleared before the delegate call, so a reload from inside it does not unhighlight twice.
    _touchedCell = nullptr;
    if (_tableDelegate) _tableDelegate->tableCellUnhighlight(this, cell.get());
}

bool TableView::onTouchBegan(Touch* touch, Event* event)
{
    if (!ScrollView::onTouchBegan(touch, event)) return false;
    _touchedCell = nullptr;
    ssize_t idx = indexFromOffset(_container->convertToNodeSpace(touch->getLocation()));
    if (TableViewCell* cell = cellAtIndex(idx)) {
        _touchedCell = cell;
        if (_tableDelegate) _tableDelegate->tableCellHighlight(this, cell);
    }
    return true;
}

void TableView::onTouchMoved(Touch* touch, Event* event)
{
    ScrollView::onTouchMoved(touch, event);
    if (_touchedCell && isTouchMoved()) dropTouchedCell();
}

void TableView::onTouchEnded(Touch* touch, Event* event)
{
    if (touch == _touch.get() && _touchedCell) {
        RefPtr<TableViewCell> cell = _touchedCell;
        dropTouchedCell();
        // tableCellUnhighlight may have reloaded or recycled, so the cell must still be the one
        // shown at its index before the tap is reported.
        bool stillShown = cell->getIdx() != TableViewCell::INVALID_INDEX && cellAtIndex(cell->getIdx()) == cell.get();
        if (stillShown && isWorldPointInView(touch->getLocation()) && _tableDelegate)
            _tableDelegate->tableCellTouched(this, cell.get());
    }
    ScrollView::onTouchEnded(touch, event);
}

void TableView::onTouchCancelled(Touch* touch, Event* event)
{
    if (touch == _touch.get()) dropTouchedCell();
    ScrollView::onTouchCancelled(touch, event);
}

void TableView::onTouchAbandoned() { dropTouchedCell(); }

} // namespace eng
