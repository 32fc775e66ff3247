/*
 * Builds actions that do their whole work in a single update() and ignore the progress passed to
 * it. create() fills a new object and autoreleases it, and clone() goes back through create() with
 * the stored settings. CallFunc::update() leads to the virtual execute(), which is how CallFuncN
 * gets its own callback run. The actions that change a node do nothing while _target is null.
 */
#include "engine/actions/ActionInstant.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"

namespace eng {

CallFunc* CallFunc::create(std::function<void()> func)
{
    auto* a = new CallFunc();
    a->_func = std::move(func);
    return autoreleased(a);
}
void CallFunc::execute()
{
    // The callback may drop the last reference to us (a stored callback that
    // replaces itself): stay alive until it returns.
    RefPtr<CallFunc> keep(this);
    if (_func) _func();
}
CallFunc* CallFunc::clone() const { return create(_func); }
// A call cannot be undone, so the reverse calls the same function again; this also lets a Sequence
// holding a callback be reversed.
CallFunc* CallFunc::reverse() const { return clone(); }

CallFuncN* CallFuncN::create(std::function<void(Node*)> func)
{
    auto* a = new CallFuncN();
    a->_funcN = std::move(func);
    return autoreleased(a);
}
void CallFuncN::execute()
{
    RefPtr<CallFunc> keep(this);
    // _target is passed on as it is, so the callback receives null when no target was set.
    if (_funcN) _funcN(_target);
}
CallFuncN* CallFuncN::clone() const { return create(_funcN); }
CallFuncN* CallFuncN::reverse() const { return clone(); }

RemoveSelf* RemoveSelf::create(bool cleanup)
{
    auto* a = new RemoveSelf();
    a->_cleanup = cleanup;
    return autoreleased(a);
}
RemoveSelf* RemoveSelf::clone() const { return create(_cleanup); }
void RemoveSelf::update(float)
{
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}

Show* Show::create() { return autoreleased(new Show()); }
Show* Show::clone() const { return create(); }
ActionInstant* Show::reverse() const { return Hide::create(); }
void Show::update(float)
{
    if (_target) _target->setVisible(true);
}

Hide* Hide::create() { return autoreleased(new Hide()); }
Hide* Hide::clone() const { return create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }
void Hide::update(float)
{
    if (_target) _target->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return autoreleased(new ToggleVisibility()); }
ToggleVisibility* ToggleVisibility::clone() const { return create(); }
// Flipping twice restores the first state, so a toggle is undone by another toggle.
ToggleVisibility* ToggleVisibility::reverse() const { return create(); }
void ToggleVisibility::update(float)
{
    if (_target) _target->setVisible(!_target->isVisible());
}

Place* Place::create(const Vec2& position)
{
    auto* a = new Place();
    a->_position = position;
    return autoreleased(a);
}
Place* Place::clone() const { return create(_position); }
void Place::update(float)
{
    if (_target) _target->setPosition(_position);
}

} // namespace eng
