/*
 * Carries one dispatch from the dispatcher to the listener callbacks. The dispatcher builds the
 * event, sets the current target before calling touch and key listeners, and checks isStopped
 * after each one, so stopPropagation called in a callback ends the round.
 */
#pragma once
// Events handed to listeners.
#include "engine/base/Ref.h"
#include <string>
#include <vector>

namespace eng {
class Node;
class Touch;

class Event : public Ref {
public:
    enum class Type { Touch, Keyboard, Custom };
    explicit Event(Type t) : _type(t) {}
    Type getType() const { return _type; }
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }
    // The node whose listener is being called.
    Node* getCurrentTarget() const { return _currentTarget; }
    void setCurrentTarget(Node* n) { _currentTarget = n; }

private:
    Type _type;
    // Nothing sets this back to false, so a stopped event stays stopped; the dispatcher builds a
    // new event for each round.
    bool _stopped = false;
    Node* _currentTarget = nullptr;
};

class EventTouch : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };
    EventTouch() : Event(Type::Touch) {}
    EventCode getEventCode() const { return _code; }
    void setEventCode(EventCode c) { _code = c; }
    const std::vector<Touch*>& getTouches() const { return _touches; }
    void setTouches(const std::vector<Touch*>& t) { _touches = t; }

private:
    EventCode _code = EventCode::BEGAN;
    // Plain pointers, not retained: the touches must outlive the event.
    std::vector<Touch*> _touches;
};

class EventKeyboard : public Event {
public:
    // The platform's back key shares its code with Escape; the window maps
    // Escape and Backspace to it.
    enum class KeyCode : int {
        KEY_NONE = 0,
        KEY_BACK = 6,
        // Equal to KEY_BACK, so one switch cannot have a case for both.
        KEY_ESCAPE = 6,
        KEY_MENU = 18,
        KEY_SPACE = 59,
        KEY_ENTER = 35,
    };
    EventKeyboard(KeyCode code, bool pressed) : Event(Type::Keyboard), _code(code), _pressed(pressed) {}
    KeyCode getKeyCode() const { return _code; }
    bool isPressed() const { return _pressed; }

private:
    KeyCode _code;
    bool _pressed;
};

class EventCustom : public Event {
public:
    explicit EventCustom(const std::string& name) : Event(Type::Custom), _name(name) {}
    const std::string& getEventName() const { return _name; }
    void setUserData(void* d) { _userData = d; }
    void* getUserData() const { return _userData; }

private:
    std::string _name;
    // Not owned; whoever dispatches the event must keep the data valid until the listeners return.
    void* _userData = nullptr;
};

} // namespace eng
