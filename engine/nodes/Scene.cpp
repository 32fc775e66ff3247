/*
 * Creates a scene sized to the director's window, with a centred anchor that is ignored for
 * positioning; a scene whose init() fails is deleted and null returned.
 */
#include "engine/nodes/Scene.h"
#include "engine/base/Director.h"

namespace eng {

Scene::Scene()
{
    _ignoreAnchorPointForPosition = true;
    _anchorPoint = Vec2(0.5f, 0.5f);
}

Scene* Scene::create()
{
    auto* s = new Scene();
    if (s->init()) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

bool Scene::init()
{
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

} // namespace eng
