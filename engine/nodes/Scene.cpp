/*
 * Makes a node that takes the director's window size once, in init(); nothing here follows later
 * changes.
 */
#include "engine/nodes/Scene.h"
#include "engine/base/Director.h"

namespace eng {

Scene::Scene()
{
    _ignoreAnchorPointForPosition = true;
    _anchorPoint = Vec2(0.5f, 0.5f);
}

Scene* Scene::create() { return twoPhaseCreate(new Scene(), &Scene::init); }

bool Scene::init()
{
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

} // namespace eng
