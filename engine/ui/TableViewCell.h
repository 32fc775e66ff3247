#pragma once
// One cell of a TableView: a plain container node that the data source
// fills. The table places it (anchor bottom-left, position in the table's
// container) and recycles it when it scrolls out of sight.
#include "engine/nodes/Node.h"
#include <sys/types.h>

namespace eng {

class TableViewCell : public Node {
public:
    static constexpr ssize_t INVALID_INDEX = -1;
    // An empty cell (content size zero, index INVALID_INDEX). Autoreleased.
    static TableViewCell* create();
    bool init() override;

    // The index the cell shows, or INVALID_INDEX while it waits for reuse.
    ssize_t getIdx() const { return _idx; }
    void setIdx(ssize_t idx) { _idx = idx; }
    // Forgets the index (the table calls it when recycling).
    void reset() { _idx = INVALID_INDEX; }

protected:
    TableViewCell() = default;
    ssize_t _idx = INVALID_INDEX;
};

} // namespace eng
