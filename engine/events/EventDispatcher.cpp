/*
 * Keeps registered listeners in one flat list, in the order they were added, and works out the
 * calling order afresh for each touch, key or custom event. orderedListeners walks the scene tree
 * from _sceneRoot to number the nodes, then returns a retained snapshot that the dispatch loops
 * run over. Callbacks may therefore add or remove listeners mid-dispatch; the loops recheck the
 * flags before each call. A touch that begins leaves its claims in the listeners, and later moves
 * and ends are delivered by those claims.
 */
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/nodes/Node.h"
#include <algorithm>

namespace eng {

namespace {
// Assigns each node its position in drawing order.
void numberNodes(Node* node, std::unordered_map<const Node*, int>& order, int& next)
{
    // Both loops below need the children in ascending local z-order: the first stops at the first
    // child that is not negative.
    node->sortAllChildren();
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) numberNodes(children[i], order, next);
    // Children below zero are drawn before their parent. With childless children at z -1, 0 and 2
    // and next at 0, they get 0, 2 and 3, and the node itself gets 1.
    order[node] = next++;
    for (; i < children.size(); ++i) numberNodes(children[i], order, next);
}
} // namespace

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node)
{
    // A listener that is already registered stays where it is; to move it to another node, remove
    // it first.
    if (!listener || !node || listener->_registered) return;
    listener->_node = node;
    listener->_fixedPriority = 0;
    listener->_registered = true;
    _listeners.emplace_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority)
{
    // A refused listener is not retained here and isRegistered() stays false, which is the only
    // sign of the refusal.
    if (!listener || listener->_registered || priority == 0) return;
    listener->_node = nullptr;
    listener->_fixedPriority = priority;
    listener->_registered = true;
    _listeners.emplace_back(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& name, std::function<void(EventCustom*)> cb)
{
    auto* l = EventListenerCustom::create(name, std::move(cb));
    // Priority 1 puts these in the band after the node listeners; equal priorities run in the
    // order added.
    addEventListenerWithFixedPriority(l, 1);
    return l;
}

void EventDispatcher::removeEventListener(EventListener* listener)
{
    if (!listener) return;
    for (auto it = _listeners.begin(); it != _listeners.end(); ++it) {
        if (it->get() == listener) {
            // The fields are reset before the erase, which may drop the last reference. A dispatch
            // in progress still holds the listener in its snapshot and skips it by this flag.
            listener->_registered = false;
            listener->_node = nullptr;
            _listeners.erase(it);
            return;
        }
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive)
{
    if (!node) return;
    std::erase_if(_listeners, [node](const RefPtr<EventListener>& l) {
        if (l->_node == node) {
            l->_registered = false;
            l->_node = nullptr;
            return true;
        }
        return false;
    });
    // Descendants are found through the current child lists, so a child detached earlier keeps its
    // listeners.
    if (recursive)
        for (Node* c : node->getChildren()) removeEventListenersForTarget(c, true);
}

void EventDispatcher::removeCustomEventListeners(const std::string& name)
{
    std::erase_if(_listeners, [&](const RefPtr<EventListener>& l) {
        if (l->getType() == EventListener::Type::Custom && static_cast<EventListenerCustom*>(l.get())->getEventName() == name) {
            l->_registered = false;
            return true;
        }
        return false;
    });
}

void EventDispatcher::removeAllEventListeners()
{
    for (auto& l : _listeners) {
        l->_registered = false;
        l->_node = nullptr;
    }
    _listeners.clear();
}

size_t EventDispatcher::listenerCount() const { return _listeners.size(); }

std::vector<Node*> EventDispatcher::touchTargets()
{
    std::vector<Node*> nodes;
    // Fixed-priority listeners have no node and are left out. A node with several enabled
    // listeners appears once, at the place of its first.
    for (auto& l : orderedListeners(EventListener::Type::TouchOneByOne))
        if (l->_enabled && l->_node && std::find(nodes.begin(), nodes.end(), l->_node) == nodes.end())
            nodes.push_back(l->_node);
    return nodes;
}

std::vector<EventListenerTouchOneByOne*> EventDispatcher::touchListeners()
{
    std::vector<EventListenerTouchOneByOne*> out;
    // The snapshot's references end with this loop; the returned raw pointers then rest on those
    // held by _listeners.
    for (auto& l : orderedListeners(EventListener::Type::TouchOneByOne))
        if (l->_enabled && l->_registered) out.push_back(static_cast<EventListenerTouchOneByOne*>(l.get()));
    return out;
}

std::vector<RefPtr<EventListener>> EventDispatcher::orderedListeners(EventListener::Type type)
{
    std::unordered_map<const Node*, int> order;
    int next = 0;
    // Without a scene root the map stays empty, so no node listener passes the test below and only
    // fixed priorities remain.
    if (_sceneRoot) numberNodes(_sceneRoot, order, next);

    std::vector<RefPtr<EventListener>> before, graph, after;
    for (auto& l : _listeners) {
        if (l->getType() != type) continue;
        if (l->_node) {
            // A running node outside the root's tree has no number and is skipped. This also
            // ensures that order[] in the sort below finds existing entries and never inserts a
            // zero.
            if (!l->_node->isRunning() || !order.count(l->_node)) continue;
            graph.push_back(l);
        } else if (l->_fixedPriority < 0) {
            before.push_back(l);
        } else {
            after.push_back(l);
        }
    }
    auto byPriority = [](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
        return a->_fixedPriority < b->_fixedPriority;
    };
    std::stable_sort(before.begin(), before.end(), byPriority);
    std::stable_sort(after.begin(), after.end(), byPriority);
    // Top-most drawn first; among listeners of one node, the earlier-added
    // first (the sort is stable, and _listeners is in the order added).
    std::stable_sort(graph.begin(), graph.end(), [&](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
        return order[a->_node] > order[b->_node];
    });
    before.insert(before.end(), graph.begin(), graph.end());
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

void EventDispatcher::dispatchTouchEvent(EventTouch::EventCode code, const std::vector<Touch*>& touches)
{
    if (!_enabled) return;
    for (Touch* t : touches) {
        // Holds the touch while callbacks run, in case one of them releases it.
        RefPtr<Touch> keep(t);
        dispatchTouch(code, t);
    }
}

void EventDispatcher::dispatchTouch(EventTouch::EventCode code, Touch* touch)
{
    if (code == EventTouch::EventCode::BEGAN) {
        // Touch objects are reused per finger: forget stale claims from a touch
        // whose end a listener never saw (its node was off stage).
        for (auto& l : _listeners)
            if (l->getType() == EventListener::Type::TouchOneByOne)
                static_cast<EventListenerTouchOneByOne*>(l.get())->_claimed.erase(touch);
    }
    auto listeners = orderedListeners(EventListener::Type::TouchOneByOne);
    EventTouch event;
    event.setEventCode(code);
    event.setTouches({touch});
    for (auto& base : listeners) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(base.get());
        // An earlier callback in this same loop may have removed or disabled this listener since
        // the snapshot was taken.
        if (!l->_registered || !l->_enabled) continue;
        if (l->_node && !l->_node->isRunning()) continue;
        event.setCurrentTarget(l->_node);
        // A callback may take its own node off stage and drop the last
        // reference to it (a button that closes the dialog holding it): the
        // node lives until the callback returns.
        RefPtr<Node> keepNode(l->_node);
        bool claimedNow = false;
        if (code == EventTouch::EventCode::BEGAN) {
            if (l->onTouchBegan && l->onTouchBegan(touch, &event)) {
                // A listener that removed itself in its callback records no claim, so it gets no
                // moves or end, but its true result still counts for swallowing below.
                if (l->_registered) l->_claimed.insert(touch);
                claimedNow = true;
            }
        } else if (l->_claimed.count(touch)) {
            claimedNow = true;
            switch (code) {
            case EventTouch::EventCode::MOVED:
                if (l->onTouchMoved) l->onTouchMoved(touch, &event);
                break;
            case EventTouch::EventCode::ENDED:
                // The claim goes before the callback runs, so hasClaimed() is already false inside
                // it.
                l->_claimed.erase(touch);
                if (l->onTouchEnded) l->onTouchEnded(touch, &event);
                break;
            case EventTouch::EventCode::CANCELLED:
                l->_claimed.erase(touch);
                if (l->onTouchCancelled) l->onTouchCancelled(touch, &event);
                break;
            default: break;
            }
        }
        // Stopping works without a claim. If a begin is stopped here, the listeners further down
        // are never asked, so they hold no claim on the later moves either.
        if (event.isStopped()) return;
        // This applies to moves and ends too: with two claimants, the upper one can start
        // swallowing mid-touch and cut off the lower one.
        if (claimedNow && l->_swallow) return;
    }
}

void EventDispatcher::dispatchKeyboardEvent(EventKeyboard::KeyCode code, bool pressed)
{
    if (!_enabled) return;
    auto listeners = orderedListeners(EventListener::Type::Keyboard);
    EventKeyboard event(code, pressed);
    for (auto& base : listeners) {
        auto* l = static_cast<EventListenerKeyboard*>(base.get());
        if (!l->_registered || !l->_enabled) continue;
        if (l->_node && !l->_node->isRunning()) continue;
        event.setCurrentTarget(l->_node);
        RefPtr<Node> keepNode(l->_node); // as for touches
        // Keys have no claims: a release reaches whichever listeners are eligible at that moment,
        // even ones that never heard the press.
        if (pressed && l->onKeyPressed) l->onKeyPressed(code, &event);
        if (!pressed && l->onKeyReleased) l->onKeyReleased(code, &event);
        if (event.isStopped()) return;
    }
}

void EventDispatcher::dispatchCustomEvent(const std::string& name, void* userData)
{
    // setEnabled(false) silences touches and keys but not custom events, as _enabled is not
    // consulted here. Listeners of every name are ordered first, and the loop picks out the
    // matching ones.
    auto listeners = orderedListeners(EventListener::Type::Custom);
    EventCustom event(name);
    event.setUserData(userData);
    for (auto& base : listeners) {
        auto* l = static_cast<EventListenerCustom*>(base.get());
        if (!l->_registered || !l->_enabled || l->getEventName() != name) continue;
        if (l->onEvent) l->onEvent(&event);
        if (event.isStopped()) return;
    }
}

} // namespace eng
