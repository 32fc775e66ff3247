#pragma once
// Routes touches, keys and custom events to listeners.
//
// Order: fixed-priority listeners below 0, then listeners attached to nodes in
// drawing order from the top-most drawn node down, then fixed priorities
// above 0. For each new touch, listeners are asked in that order; one that
// claims it (onTouchBegan returns true) gets its moves and end; a claiming
// listener that swallows stops the touch there. Listeners added during a
// dispatch hear the next event; removed ones are not called again. Listeners
// of nodes that are off stage are skipped. A listener's node is retained
// while its callback runs, so a callback may remove and release its own node.
#include "engine/base/RefPtr.h"
#include "engine/events/Event.h"
#include "engine/events/EventListener.h"
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {
class Node;

class EventDispatcher {
public:
    // Retains the listener. A listener can be registered once.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // `priority` must not be 0 (0 is the scene-graph band).
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    EventListenerCustom* addCustomEventListener(const std::string& name, std::function<void(EventCustom*)> callback);
    void removeEventListener(EventListener* listener);
    // Removes the node's listeners (and its descendants' when `recursive`).
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeCustomEventListeners(const std::string& name);
    void removeAllEventListeners();
    void setEnabled(bool on) { _enabled = on; }
    bool isEnabled() const { return _enabled; }
    size_t listenerCount() const;
    // The nodes whose enabled touch listeners a new touch would ask now, in
    // the order it would ask them (the top-most drawn first), each once. For
    // tools that play the game from outside, such as the desktop's monkey.
    std::vector<Node*> touchTargets();
    // The enabled touch listeners a new touch would ask now, in that order
    // (owned by the dispatcher; valid until one is removed). For the same tools,
    // which also need to know which ones swallow.
    std::vector<EventListenerTouchOneByOne*> touchListeners();

    // The running scene's root, whose tree gives the drawing order (the director sets it).
    void setSceneRoot(Node* root) { _sceneRoot = root; }

    void dispatchTouchEvent(EventTouch::EventCode code, const std::vector<Touch*>& touches);
    void dispatchKeyboardEvent(EventKeyboard::KeyCode code, bool pressed);
    void dispatchCustomEvent(const std::string& name, void* userData = nullptr);

private:
    std::vector<RefPtr<EventListener>> orderedListeners(EventListener::Type type);
    void dispatchTouch(EventTouch::EventCode code, Touch* touch);
    std::vector<RefPtr<EventListener>> _listeners;
    Node* _sceneRoot = nullptr;
    bool _enabled = true;
};

} // namespace eng
