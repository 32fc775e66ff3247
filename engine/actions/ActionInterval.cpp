/*
 * Animates node properties over time and combines such animations into larger ones. The property
 * actions read the node when they start and write the value for progress t on update(t). The
 * relative ones also remember what they last wrote, so changes made by others in between are
 * carried along. Sequence, Spawn and Repeat turn t back into seconds and take their children
 * through startWithTarget, update and stop; RepeatForever counts seconds itself in step(). A child
 * may stop or restart its composite from a callback, so the composites compare _run with a saved
 * copy after updating a child and leave if it changed.
 */
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/nodes/Node.h"
#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// new T, configure, autorelease: the shared tail of every create().
template <typename T, typename Setup>
T* make(float seconds, Setup setup)
{
    return autoreleased(new T(), [&](T* a) {
        // A negative duration counts as 0. The duration is set before the action's own setup runs.
        a->initWithDuration(std::max(seconds, 0.0f));
        setup(a);
    });
}

// The end is returned as it is, because a + (b - a) can differ from b by a rounding error.
float lerp(float a, float b, float t) { return t >= 1.0f ? b : a + (b - a) * t; }

// Takes an int so that values outside the byte range arrive whole: 300 becomes 255 and -20 becomes
// 0 instead of wrapping round.
uint8_t clampByte(int v) { return uint8_t(std::clamp(v, 0, 255)); }

} // namespace

// ---- MoveBy / MoveTo ----

MoveBy* MoveBy::create(float seconds, const Vec2& delta)
{
    return make<MoveBy>(seconds, [&](MoveBy* a) { a->_delta = delta; });
}
MoveBy* MoveBy::clone() const { return create(_duration, _delta); }
MoveBy* MoveBy::reverse() const { return create(_duration, -_delta); }
void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Cleared on each start, so a restarted move does not carry over a shift from its earlier run.
    _shift = Vec2::ZERO;
    if (target) _start = _previous = target->getPosition();
}
Vec2 MoveBy::path(float t) const { return t >= 1.0f ? _start + _delta : _start + _delta * t; }
void MoveBy::update(float t)
{
    if (!_target) return;
    // Whatever moved the node since our last update (another action, the
    // game) is kept, so concurrent moves add up.
    _shift += _target->getPosition() - _previous;
    // For example, a move of 100 from x = 0 last set 50 and something else then put the node at
    // 60. The shift becomes 10, so progress 0.75 sets 85 and the end is 110.
    _previous = path(t) + _shift;
    _target->setPosition(_previous);
}

MoveTo* MoveTo::create(float seconds, const Vec2& position)
{
    return make<MoveTo>(seconds, [&](MoveTo* a) { a->_end = position; });
}
MoveTo* MoveTo::clone() const { return create(_duration, _end); }
void MoveTo::startWithTarget(Node* target)
{
    MoveBy::startWithTarget(target);
    // Needs _start, which the base call has just read. Measuring here rather than in create() lets
    // one action be started again from a different place.
    if (target) _delta = _end - _start;
}
// The end is the point itself (not start + delta, which float may miss by a hair).
Vec2 MoveTo::path(float t) const { return t >= 1.0f ? _end : _start + _delta * t; }

// ---- ScaleTo / ScaleBy ----

ScaleTo* ScaleTo::create(float seconds, float scale) { return create(seconds, scale, scale); }
ScaleTo* ScaleTo::create(float seconds, float sx, float sy)
{
    return make<ScaleTo>(seconds, [&](ScaleTo* a) {
        a->_endX = sx;
        a->_endY = sy;
    });
}
ScaleTo* ScaleTo::clone() const { return create(_duration, _endX, _endY); }
void ScaleTo::startWithTarget(Node* target)
{
    // The start scale is read here and not in create(), so inside a Sequence it includes what
    // earlier children did.
    ActionInterval::startWithTarget(target);
    if (!target) return;
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}
void ScaleTo::update(float t)
{
    if (!_target) return;
    _target->setScaleX(lerp(_startX, _endX, t));
    _target->setScaleY(lerp(_startY, _endY, t));
}

ScaleBy* ScaleBy::create(float seconds, float factor) { return create(seconds, factor, factor); }
ScaleBy* ScaleBy::create(float seconds, float fx, float fy)
{
    return make<ScaleBy>(seconds, [&](ScaleBy* a) {
        a->_fx = fx;
        a->_fy = fy;
    });
}
ScaleBy* ScaleBy::clone() const { return create(_duration, _fx, _fy); }
ScaleBy* ScaleBy::reverse() const
{
    // The reverse multiplies by 1 / factor, which does not exist for 0: after scaling to nothing
    // the old size cannot be worked out from the node.
    if (_fx == 0 || _fy == 0) {
        log("ScaleBy::reverse: a scale factor of 0 cannot be undone; use ScaleTo to restore the size");
        return nullptr;
    }
    return create(_duration, 1.0f / _fx, 1.0f / _fy);
}
void ScaleBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (!target) return;
    // _prevX starts equal to the node's scale, so the first update sees a ratio of 1 unless
    // something else has scaled the node in between.
    _startX = _prevX = target->getScaleX();
    _startY = _prevY = target->getScaleY();
}
void ScaleBy::update(float t)
{
    if (!_target) return;
    // Another scaler's change since our last update multiplies our start.
    float nowX = _target->getScaleX(), nowY = _target->getScaleY();
    // For example, with start 1 and factor 3, progress 0.5 sets 2. If another action doubles that
    // to 4, the start becomes 2 and the end is 6. With a previous value of 0 no ratio can be
    // formed, so the start is left as it was.
    if (_prevX != 0) _startX *= nowX / _prevX;
    if (_prevY != 0) _startY *= nowY / _prevY;
    _prevX = t >= 1.0f ? _startX * _fx : _startX * (1.0f + (_fx - 1.0f) * t);
    _prevY = t >= 1.0f ? _startY * _fy : _startY * (1.0f + (_fy - 1.0f) * t);
    _target->setScaleX(_prevX);
    _target->setScaleY(_prevY);
}

// ---- Fades ----

bool FadeTo::initFade(float seconds, uint8_t opacity)
{
    initWithDuration(std::max(seconds, 0.0f));
    _to = opacity;
    return true;
}
FadeTo* FadeTo::create(float seconds, uint8_t opacity) { return autoreleased(new FadeTo(), &FadeTo::initFade, seconds, opacity); }
FadeTo* FadeTo::clone() const { return create(_duration, _to); }
void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target) _from = target->getOpacity();
}
void FadeTo::update(float t)
{
    // The mix is done in signed numbers, since a fade down has a negative difference: from 255 to
    // 0 at progress 0.5 gives 127.5, rounded to 128.
    if (_target) _target->setOpacity(t >= 1.0f ? _to : clampByte(int(std::lround(_from + (int(_to) - int(_from)) * t))));
}

FadeIn* FadeIn::create(float seconds) { return autoreleased(new FadeIn(), &FadeIn::initFade, seconds, 255); }
FadeIn* FadeIn::clone() const { return create(_duration); }
FadeTo* FadeIn::reverse() const { return FadeOut::create(_duration); }

FadeOut* FadeOut::create(float seconds) { return autoreleased(new FadeOut(), &FadeOut::initFade, seconds, 0); }
FadeOut* FadeOut::clone() const { return create(_duration); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(_duration); }

// ---- Rotations ----

RotateTo* RotateTo::create(float seconds, float degrees)
{
    return make<RotateTo>(seconds, [&](RotateTo* a) { a->_end = degrees; });
}
RotateTo* RotateTo::clone() const { return create(_duration, _end); }
void RotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (!target) return;
    _startX = target->getRotationSkewX();
    _startY = target->getRotationSkewY();
}
void RotateTo::update(float t)
{
    if (!_target) return;
    // Both axes run to the same angle from their own starts, so a node whose two skews differed
    // ends with them equal.
    _target->setRotationSkewX(lerp(_startX, _end, t));
    _target->setRotationSkewY(lerp(_startY, _end, t));
}

RotateBy* RotateBy::create(float seconds, float degrees)
{
    return make<RotateBy>(seconds, [&](RotateBy* a) { a->_delta = degrees; });
}
RotateBy* RotateBy::clone() const { return create(_duration, _delta); }
RotateBy* RotateBy::reverse() const { return create(_duration, -_delta); }
void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (!target) return;
    _startX = _prevX = target->getRotationSkewX();
    _startY = _prevY = target->getRotationSkewY();
}
void RotateBy::update(float t)
{
    if (!_target) return;
    // Whatever others turned the node by since the last update is added to the start, so rotations
    // running together add up, as moves do in MoveBy.
    _startX += _target->getRotationSkewX() - _prevX;
    _startY += _target->getRotationSkewY() - _prevY;
    float d = t >= 1.0f ? _delta : _delta * t;
    _prevX = _startX + d;
    _prevY = _startY + d;
    _target->setRotationSkewX(_prevX);
    _target->setRotationSkewY(_prevY);
}

// ---- Tints ----

TintTo* TintTo::create(float seconds, uint8_t r, uint8_t g, uint8_t b)
{
    return make<TintTo>(seconds, [&](TintTo* a) { a->_to = Color3B(r, g, b); });
}
TintTo* TintTo::clone() const { return create(_duration, _to.r, _to.g, _to.b); }
void TintTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target) _from = target->getColor();
}
void TintTo::update(float t)
{
    if (!_target) return;
    // The end colour is written directly, without going through the rounding below.
    if (t >= 1.0f) {
        _target->setColor(_to);
        return;
    }
    auto mix = [t](uint8_t a, uint8_t b) { return clampByte(int(std::lround(a + (int(b) - int(a)) * t))); };
    _target->setColor(Color3B(mix(_from.r, _to.r), mix(_from.g, _to.g), mix(_from.b, _to.b)));
}

TintBy* TintBy::create(float seconds, int16_t dr, int16_t dg, int16_t db)
{
    return make<TintBy>(seconds, [&](TintBy* a) {
        a->_dr = dr;
        a->_dg = dg;
        a->_db = db;
    });
}
TintBy* TintBy::clone() const { return create(_duration, int16_t(_dr), int16_t(_dg), int16_t(_db)); }
// Subtracts the same amounts. The stored fields are int, so they are narrowed back to the type
// create() takes.
TintBy* TintBy::reverse() const { return create(_duration, int16_t(-_dr), int16_t(-_dg), int16_t(-_db)); }
void TintBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (!target) return;
    const Color3B& c = target->getColor();
    _start[0] = _prev[0] = c.r;
    _start[1] = _prev[1] = c.g;
    _start[2] = _prev[2] = c.b;
}
void TintBy::update(float t)
{
    if (!_target) return;
    const Color3B& c = _target->getColor();
    // The channels are copied out as int, so that differences and sums below can go under 0 or
    // over 255.
    const int now[3] = {c.r, c.g, c.b};
    const int delta[3] = {_dr, _dg, _db};
    uint8_t out[3];
    for (int i = 0; i < 3; ++i) {
        // _prev holds the unclamped value we last wanted; a change by someone
        // else shifts our start. Clamping alone is not such a change.
        if (now[i] != clampByte(_prev[i])) _start[i] += now[i] - clampByte(_prev[i]);
        // For example, start 200 and delta 100 want 280 at progress 0.8, while the node shows 255.
        // The next update finds 255, which matches the clamped 280, so the start stays 200 and the
        // sum is not distorted by the limit.
        _prev[i] = _start[i] + (t >= 1.0f ? delta[i] : int(std::lround(delta[i] * t)));
        out[i] = clampByte(_prev[i]);
    }
    _target->setColor(Color3B(out[0], out[1], out[2]));
}

// ---- DelayTime, Blink ----

DelayTime* DelayTime::create(float seconds)
{
    return make<DelayTime>(seconds, [](DelayTime*) {});
}
DelayTime* DelayTime::clone() const { return create(_duration); }
DelayTime* DelayTime::reverse() const { return create(_duration); }

Blink* Blink::create(float seconds, int blinks)
{
    // At least one blink, so 0 or a negative count still hides the node once.
    return make<Blink>(seconds, [&](Blink* a) { a->_blinks = std::max(blinks, 1); });
}
Blink* Blink::clone() const { return create(_duration, _blinks); }
Blink* Blink::reverse() const { return create(_duration, _blinks); }
void Blink::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target) _originalVisible = target->isVisible();
}
void Blink::stop()
{
    // A blink cut short during its hidden half would otherwise leave the node invisible.
    if (_target) _target->setVisible(_originalVisible);
    ActionInterval::stop();
}
void Blink::update(float t)
{
    if (!_target) return;
    if (t >= 1.0f) {
        _target->setVisible(_originalVisible);
        return;
    }
    // Each blink is a hidden half followed by a shown half.
    float phase = t * float(_blinks);
    // Keeps only the position within the current blink. With 2 blinks, progress 0.3 gives 0.6 and
    // shows the node; progress 0.55 gives 1.1, so 0.1, and hides it.
    phase -= std::floor(phase);
    _target->setVisible(phase >= 0.5f);
}

// ---- Sequence ----

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions, bool stopAtNull)
{
    auto* s = new Sequence();
    float total = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) {
            // The argument-list form of create() ends at its null terminator, while the vector
            // form skips nulls and keeps what follows.
            if (stopAtNull) break;
            continue;
        }
        // Each child starts where the sum so far stands: durations 1, 0 and 2 give start times 0,
        // 1 and 1 and a total of 3.
        s->_startTimes.push_back(total);
        s->_actions.emplace_back(a);
        total += a->getDuration();
    }
    s->initWithDuration(total);
    s->autorelease();
    return s;
}
Sequence* Sequence::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two)
{
    if (!one || !two) log("Sequence::createWithTwoActions: an action is null; the sequence runs only the other");
    return create(std::vector<FiniteTimeAction*>{one, two}, false);
}
Sequence* Sequence::clone() const
{
    std::vector<FiniteTimeAction*> copies;
    for (auto& a : _actions) copies.push_back(a->clone());
    return create(copies, false);
}
Sequence* Sequence::reverse() const
{
    std::vector<FiniteTimeAction*> rev;
    for (auto it = _actions.rbegin(); it != _actions.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        // One child without a reverse makes the whole result null, since a sequence missing that
        // step would not undo this one.
        if (!r) return nullptr;
        rev.push_back(r);
    }
    return create(rev, false);
}
void Sequence::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Tells an update() loop still on the call stack that its position is out of date.
    ++_run;
    _current = 0;
    _currentStarted = false;
}
void Sequence::stop()
{
    ++_run;
    if (_currentStarted && _current < _actions.size()) {
        // Cleared before the call, so a nested stop() coming from the child does not stop it a
        // second time.
        _currentStarted = false;
        _actions[_current]->stop();
    }
    ActionInterval::stop();
}
// Plays through every child the time has reached. With durations 1, 0 and 2, a jump to t = 0.5 is
// 1.5 seconds: the first child gets update(1) and stop, the second is started, updated to 1 and
// stopped, and the third starts and gets (1.5 - 1) / 2 = 0.25.
void Sequence::update(float t)
{
    if (!_target) return;
    const unsigned run = _run;
    Node* target = _target;
    const double now = t >= 1.0f ? double(_duration) : double(t) * _duration;
    while (_current < _actions.size()) {
        FiniteTimeAction* a = _actions[_current].get();
        const double start = _startTimes[_current];
        // The tolerance lets a child start on time when t * _duration lands a hair below its
        // start.
        if (now + TIME_EPSILON < start) break;
        if (!_currentStarted) {
            _currentStarted = true;
            a->startWithTarget(target);
        }
        const float d = a->getDuration();
        // At t >= 1 the remaining children are finished whatever the rounding of the summed times.
        // A child of duration 0 that gets past the check above also counts as finishing, so the
        // division by d below is not reached with 0.
        const bool finishes = t >= 1.0f || now + TIME_EPSILON >= start + d;
        a->update(finishes ? 1.0f : std::clamp(float((now - start) / d), 0.0f, 1.0f));
        if (_run != run) return; // the child stopped or restarted us
        if (!finishes) break;
        _currentStarted = false;
        a->stop();
        if (_run != run) return;
        // Advanced only after the _run check: if the child's stop() restarted the sequence,
        // _current is already back at 0 and adding 1 would skip the first child.
        ++_current;
    }
}

// ---- Spawn ----

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions, bool stopAtNull)
{
    auto* s = new Spawn();
    float longest = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) {
            if (stopAtNull) break;
            continue;
        }
        s->_actions.emplace_back(a);
        longest = std::max(longest, a->getDuration());
    }
    // Nothing has started yet, so all count as finished and a stop() before the start leaves the
    // children alone.
    s->_finished.assign(s->_actions.size(), true);
    s->initWithDuration(longest);
    s->autorelease();
    return s;
}
Spawn* Spawn::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two)
{
    if (!one || !two) log("Spawn::createWithTwoActions: an action is null; the spawn runs only the other");
    return create(std::vector<FiniteTimeAction*>{one, two}, false);
}
Spawn* Spawn::clone() const
{
    std::vector<FiniteTimeAction*> copies;
    for (auto& a : _actions) copies.push_back(a->clone());
    return create(copies, false);
}
Spawn* Spawn::reverse() const
{
    std::vector<FiniteTimeAction*> rev;
    // The children start together, so unlike in Sequence the list need not be turned round.
    for (auto& a : _actions) {
        FiniteTimeAction* r = a->reverse();
        if (!r) return nullptr;
        rev.push_back(r);
    }
    return create(rev, false);
}
void Spawn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    const unsigned run = ++_run;
    _finished.assign(_actions.size(), true);
    for (size_t i = 0; i < _actions.size(); ++i) {
        // Marked one at a time, just before its start. If a child stops the spawn from here,
        // stop() then reaches only the children already started.
        _finished[i] = false;
        _actions[i]->startWithTarget(target);
        if (_run != run) return;
    }
}
void Spawn::stop()
{
    ++_run;
    for (size_t i = 0; i < _actions.size(); ++i) {
        if (_finished[i]) continue;
        // Set before the call, so a nested stop() passes over this child.
        _finished[i] = true;
        _actions[i]->stop();
    }
    ActionInterval::stop();
}
void Spawn::update(float t)
{
    if (!_target) return;
    const unsigned run = _run;
    const double now = t >= 1.0f ? double(_duration) : double(t) * _duration;
    for (size_t i = 0; i < _actions.size(); ++i) {
        if (_finished[i]) continue;
        FiniteTimeAction* a = _actions[i].get();
        const float d = a->getDuration();
        // Each child runs on its own duration. With children of 1 and 3 seconds, t = 0.5 is 1.5
        // seconds: the first finishes, the second gets 0.5. A duration of 0 finishes at once and
        // so avoids dividing by 0.
        const bool finishes = t >= 1.0f || now + TIME_EPSILON >= d;
        a->update(finishes ? 1.0f : std::clamp(float(now / d), 0.0f, 1.0f));
        if (_run != run) return;
        if (finishes) {
            // Marked before stop(), so the child is stopped once even if its stop() ends the whole
            // spawn.
            _finished[i] = true;
            a->stop();
            if (_run != run) return;
        }
    }
}

// ---- Repeat ----

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times)
{
    if (!action) {
        log("Repeat::create: the action to repeat is null; pass an action (the repeat does nothing)");
        return nullptr;
    }
    auto* r = new Repeat();
    r->_inner = action;
    r->_times = times;
    // With times = 0 the duration is 0 and the inner action is not started at all.
    r->initWithDuration(action->getDuration() * float(times));
    r->autorelease();
    return r;
}
Repeat* Repeat::clone() const { return create(_inner->clone(), _times); }
Repeat* Repeat::reverse() const
{
    FiniteTimeAction* r = _inner->reverse();
    return r ? create(r, _times) : nullptr;
}
void Repeat::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    ++_run;
    _completed = 0;
    // The first cycle is started here, so update() starts the inner action only from the second
    // cycle on.
    _innerRunning = _times > 0;
    if (_innerRunning) _inner->startWithTarget(target);
}
void Repeat::stop()
{
    ++_run;
    if (_innerRunning) {
        _innerRunning = false;
        _inner->stop();
    }
    ActionInterval::stop();
}
// Finishes as many cycles as the time covers. For 3 cycles of 2 seconds with one completed, 5
// seconds in ends the second cycle, restarts the inner action and gives it (5 - 4) / 2 = 0.5.
void Repeat::update(float t)
{
    if (!_target) return;
    const unsigned run = _run;
    Node* target = _target;
    const double d = _inner->getDuration();
    const double now = t >= 1.0f ? double(_duration) : double(t) * _duration;
    while (_completed < _times) {
        const double cycleStart = d * _completed;
        // An inner action of duration 0 finishes in every pass, so all its cycles run in one
        // update and the division below is not reached.
        const bool finishes = t >= 1.0f || now + TIME_EPSILON >= cycleStart + d;
        if (!_innerRunning) {
            _innerRunning = true;
            _inner->startWithTarget(target);
            if (_run != run) return;
        }
        _inner->update(finishes ? 1.0f : std::clamp(float((now - cycleStart) / d), 0.0f, 1.0f));
        if (_run != run) return;
        if (!finishes) break;
        _innerRunning = false;
        _inner->stop();
        if (_run != run) return;
        // Counted after the _run check, because a restart from the inner action's stop() has
        // already set the count back to 0.
        ++_completed;
    }
}

// ---- RepeatForever ----

RepeatForever* RepeatForever::create(ActionInterval* action)
{
    if (!action) {
        log("RepeatForever::create: the action to repeat is null; pass an action (nothing runs)");
        return nullptr;
    }
    auto* r = new RepeatForever();
    r->_inner = action;
    // The duration is that of one cycle; the repeating itself is done in step().
    r->initWithDuration(action->getDuration());
    r->autorelease();
    return r;
}
RepeatForever* RepeatForever::clone() const { return create(_inner->clone()); }
RepeatForever* RepeatForever::reverse() const
{
    ActionInterval* r = _inner->reverse();
    return r ? create(r) : nullptr;
}
void RepeatForever::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    ++_run;
    _cycleTime = 0;
    _inner->startWithTarget(target);
}
void RepeatForever::stop()
{
    ++_run;
    _inner->stop();
    ActionInterval::stop();
}
void RepeatForever::step(float dt)
{
    if (!_target) return;
    const unsigned run = _run;
    Node* target = _target;
    if (_firstTick) {
        // The frame that starts an action does not advance it.
        _firstTick = false;
        _inner->update(0);
        return;
    }
    _cycleTime += dt;
    const double d = _inner->getDuration();
    // A cycle shorter than this runs once a frame instead of spinning.
    constexpr double kShortest = 1e-4;
    // Bounds the catch-up after one very long frame.
    constexpr int kMaxCyclesPerStep = 10000;
    for (int n = 0; n < kMaxCyclesPerStep; ++n) {
        if (d >= kShortest && _cycleTime + TIME_EPSILON < d) break;
        // Brings the cycle to its exact end before the restart, so a relative action such as
        // MoveBy begins its next cycle from the full distance.
        _inner->update(1);
        if (_run != run) return;
        _inner->stop();
        _inner->startWithTarget(target);
        if (_run != run) return;
        // Keep the overshoot (or the hair under the end) for the next cycle.
        _cycleTime = d >= kShortest ? _cycleTime - d : 0;
        // Puts the new cycle at its beginning, which also covers a remaining time of 0 or just
        // below, when the last line does nothing.
        _inner->update(0);
        if (_run != run) return;
        // Cycles this short leave here, so the division by d at the end runs only with a usable
        // duration.
        if (d < kShortest) return;
    }
    // The upper clamp matters when the cycle limit was hit and more than one cycle is still owed;
    // that time stays in _cycleTime for the next step.
    if (_cycleTime > 0) _inner->update(std::clamp(float(_cycleTime / d), 0.0f, 1.0f));
}

} // namespace eng
