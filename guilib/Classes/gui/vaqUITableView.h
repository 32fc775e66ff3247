#pragma once
// The scrolling item list of the makeup and dress-up panels: a plain node
// holding one engine table view, whose data-source and delegate questions it
// turns into call-actions owned by the list's user. The user fills cells in
// the process callback, reading currentIndex and getCurrentCell(): with no
// current cell it calls addCell() and fills the new one, otherwise it updates
// the recycled cell for the new index.
//
//   auto* list = vaqUITableView::create(viewSize, cellSize, true);
//   list->setDirection(true);                        // horizontal
//   list->setCellProcessCallback(CallFuncN::create(...));
//   layer->addChild(list);
//   list->cellCount = n;
//   list->reloadData();
//
// Mind the flag: create(..., vertical = true) scrolls vertically, while
// setDirection(horizontal = true) scrolls horizontally.
//
// Callbacks are call-actions, retained while set; the list sets their target
// (the cell concerned) and executes them. The list's content size is the
// view size and its anchor the centre.
#include "engine/actions/ActionInstant.h"
#include "engine/ui/TableView.h"
#include <functional>

class vaqUITableView : public eng::Node, public eng::TableViewDataSource, public eng::TableViewDelegate {
public:
    using CellSizeFunction = std::function<eng::Size(eng::TableView*, ssize_t)>;

    // A list of viewSize (design points) with cells of cellSize, vertical when `vertical`. Autoreleased.
    static vaqUITableView* create(const eng::Size& viewSize, const eng::Size& cellSize, bool vertical);
    ~vaqUITableView() override;
    using eng::Node::init;
    bool init(const eng::Size& viewSize, const eng::Size& cellSize, bool vertical);

    // Run with the tapped cell as target; touchedIndex is its index.
    virtual eng::CallFunc* getCellTouchCallback() const { return _cellTouchCallback.get(); }
    virtual void setCellTouchCallback(eng::CallFunc* action);
    // Builds or refreshes the cell at currentIndex (target: the recycled cell, or null).
    virtual eng::CallFunc* getCellProcessCallback() const { return _cellProcessCallback.get(); }
    virtual void setCellProcessCallback(eng::CallFunc* action);
    // Run (its tag set to the index) whenever a cell's size is asked; its result is not used.
    virtual eng::CallFunc* getCellSizeCallback() const { return _cellSizeCallback.get(); }
    virtual void setCellSizeCallback(eng::CallFunc* action);
    // Refreshes a visible cell (target: the cell) for onShowTable().
    virtual eng::CallFunc* getCellShowCallback() const { return _cellShowCallback.get(); }
    virtual void setCellShowCallback(eng::CallFunc* action);
    // Stored for the user; the list does not apply it.
    virtual eng::Vec2 getOriginContentOffset() const { return _originContentOffset; }
    virtual void setOriginContentOffset(const eng::Vec2& offset) { _originContentOffset = offset; }

    // true: horizontal scrolling; false: vertical (the opposite sense of create's flag).
    void setDirection(bool horizontal);
    // Drops and rebuilds the cells, asking for count, sizes and cells again.
    void reloadData();
    // Runs the show callback for every cell in use, in increasing index order.
    void onShowTable();
    // A new empty cell for currentIndex, of the cell size; becomes the current cell. Autoreleased.
    eng::TableViewCell* addCell();
    // The cell being processed or shown (null when none).
    eng::TableViewCell* getCurrentCell() const { return _currentCell.get(); }
    // The inner table view (owned by the list as its child).
    eng::TableView* getTableView() const { return _tableView; }
    // The last cell tapped and its index.
    eng::TableViewCell* getTouchedCell() const { return _touchedCell.get(); }
    unsigned int getTouchedIndex() const { return _touchedIndex; }
    // An optional size per index (replaces the fixed cell size).
    void setTabelViewNonFixCellSizeCallback(CellSizeFunction fn) { _cellSizeFunction = std::move(fn); }

    // Data source and delegate of the inner table view.
    ssize_t numberOfCellsInTableView(eng::TableView* table) override;
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, ssize_t idx) override;
    eng::Size tableCellSizeForIndex(eng::TableView* table, ssize_t idx) override;
    eng::Size cellSizeForTable(eng::TableView* table) override;
    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;
    void scrollViewDidScroll(eng::ScrollView* view) override {}
    void scrollViewDidZoom(eng::ScrollView* view) override {}

    // Number of cells; written by the user before reloadData().
    unsigned int cellCount = 0;
    // Index of the cell being processed or shown; read by the user in its callbacks.
    unsigned int currentIndex = 0;

protected:
    vaqUITableView() = default;
    static void setAction(eng::RefPtr<eng::CallFunc>& slot, eng::CallFunc* action);

    eng::RefPtr<eng::CallFunc> _cellTouchCallback;
    eng::RefPtr<eng::CallFunc> _cellProcessCallback;
    eng::RefPtr<eng::CallFunc> _cellSizeCallback;
    eng::RefPtr<eng::CallFunc> _cellShowCallback;
    eng::Size _cellSize;
    eng::Size _viewSize;
    eng::RefPtr<eng::TableViewCell> _touchedCell;
    unsigned int _touchedIndex = 0;
    eng::Vec2 _originContentOffset;
    eng::TableView* _tableView = nullptr;
    eng::RefPtr<eng::TableViewCell> _currentCell;
    CellSizeFunction _cellSizeFunction;
};
