/*
 * Keeps observers in one list, in order of registration, and calls the matching ones directly from
 * the posting call. Each entry is shared and carries a removed flag, because a post walks a copy
 * of the list and must still notice removals made by its callbacks.
 */
#include "engine/base/NotificationCenter.h"

namespace eng {

NotificationCenter* NotificationCenter::getInstance()
{
    static NotificationCenter center;
    return &center;
}

void NotificationCenter::addObserver(void* target, std::function<void(Ref*)> callback, const std::string& name, Ref* sender)
{
    // The sender is not compared: the same target and name with another sender is dropped, and the
    // first callback stays.
    for (auto& o : _observers)
        if (!o->removed && o->target == target && o->name == name) return;
    _observers.push_back(std::make_shared<Observer>(Observer{target, std::move(callback), name, sender}));
}

void NotificationCenter::removeObserver(void* target, const std::string& name)
{
    std::erase_if(_observers, [&](const std::shared_ptr<Observer>& o) {
        if (o->target == target && o->name == name) {
            o->removed = true;
            return true;
        }
        return false;
    });
}

int NotificationCenter::removeAllObservers(void* target)
{
    int n = 0;
    std::erase_if(_observers, [&](const std::shared_ptr<Observer>& o) {
        if (o->target == target) {
            o->removed = true;
            ++n;
            return true;
        }
        return false;
    });
    return n;
}

void NotificationCenter::postNotification(const std::string& name, Ref* sender)
{
    // The copy keeps the loop valid and the observers alive while callbacks change _observers.
    auto snapshot = _observers;
    for (auto& o : snapshot) {
        if (o->removed || o->name != name) continue;
        if (o->sender && o->sender != sender) continue;
        o->callback(sender);
    }
}

int NotificationCenter::observerCount(const std::string& name) const
{
    int n = 0;
    for (auto& o : _observers)
        if (o->name == name) ++n;
    return n;
}

} // namespace eng
