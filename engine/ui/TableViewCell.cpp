/*
 * Builds empty cells anchored at their bottom-left corner, the point by which a table places them.
 */
#include "engine/ui/TableViewCell.h"

namespace eng {

TableViewCell* TableViewCell::create()
{
    auto* c = new TableViewCell();
    if (c->init()) {
        c->autorelease();
        return c;
    }
    delete c;
    return nullptr;
}

bool TableViewCell::init()
{
    _anchorPoint = Vec2::ZERO;
    return true;
}

} // namespace eng
