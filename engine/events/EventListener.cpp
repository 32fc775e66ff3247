/*
 * Factories that return autoreleased listeners: one that is neither registered nor retained goes
 * away with the autorelease pool, so register it soon after creating it.
 */
#include "engine/events/EventListener.h"

namespace eng {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() { return autoreleased(new EventListenerTouchOneByOne()); }

EventListenerKeyboard* EventListenerKeyboard::create() { return autoreleased(new EventListenerKeyboard()); }

EventListenerCustom* EventListenerCustom::create(const std::string& name, std::function<void(EventCustom*)> callback)
{
    auto* l = new EventListenerCustom();
    l->_name = name;
    l->onEvent = std::move(callback);
    l->autorelease();
    return l;
}

} // namespace eng
