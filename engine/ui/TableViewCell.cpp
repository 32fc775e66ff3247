/*
 * Anchors each cell at its bottom-left corner, so its position is that corner.
 */
#include "engine/ui/TableViewCell.h"

namespace eng {

TableViewCell* TableViewCell::create() { return twoPhaseCreate(new TableViewCell(), &TableViewCell::init); }

bool TableViewCell::init()
{
    _anchorPoint = Vec2::ZERO;
    return true;
}

} // namespace eng
