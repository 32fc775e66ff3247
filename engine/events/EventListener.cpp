/*
 * Builds listeners on the heap and returns them autoreleased: the caller does not own the result,
 * and registering it with the dispatcher is what retains it.
 */
#include "engine/events/EventListener.h"

namespace eng {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create()
{
    auto* l = new EventListenerTouchOneByOne();
    l->autorelease();
    return l;
}

EventListenerKeyboard* EventListenerKeyboard::create()
{
    auto* l = new EventListenerKeyboard();
    l->autorelease();
    return l;
}

EventListenerCustom* EventListenerCustom::create(const std::string& name, std::function<void(EventCustom*)> callback)
{
    auto* l = new EventListenerCustom();
    l->_name = name;
    l->onEvent = std::move(callback);
    l->autorelease();
    return l;
}

} // namespace eng
