/*
 * Scrolls a container node by changing its position inside a fixed window. Drag steps, the glide
 * after a fling, timed animations and offsets set by code come together in setOffsetNow, which
 * clamps when bouncing is off and calls onScrolled if the position changed. A touch runs from
 * onTouchBegan through onTouchMoved to endTouch, which starts a glide or springs the content back
 * into bounds. Glide and animation are scheduled under two keys, so stopScrolling can end either
 * before a new motion starts.
 */
#include "engine/ui/ScrollView.h"
#include "engine/base/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/render/internal/GL.h"
#include "engine/render/Renderer.h"
#include <algorithm>
#include <cmath>

namespace eng {

namespace {
constexpr float kMoveThreshold = 8.0f;    // design points on either axis before scrolling starts
constexpr float kBounceSeconds = 0.15f;   // spring back into bounds / animated offsets
constexpr float kGlideFriction = 0.95f;   // glide speed kept per 1/60 s
constexpr float kGlideStopSpeed = 1.0f;   // design points per 1/60 s
const char* const kGlideKey = "ScrollView.glide";
const char* const kAnimKey = "ScrollView.animate";

// Scroll direction as a mask on a motion.
Vec2 project(const Vec2& v, ScrollView::Direction d)
{
    switch (d) {
    case ScrollView::Direction::HORIZONTAL: return {v.x, 0};
    case ScrollView::Direction::VERTICAL: return {0, v.y};
    case ScrollView::Direction::BOTH: return v;
    case ScrollView::Direction::NONE: break;
    }
    return {0, 0};
}
} // namespace

ScrollView::ScrollView() = default;

ScrollView::~ScrollView()
{
    if (_listener) Director::getInstance()->getEventDispatcher()->removeEventListener(_listener.get());
}

ScrollView* ScrollView::create() { return twoPhaseCreate(new ScrollView(), &ScrollView::init); }

ScrollView* ScrollView::create(const Size& viewSize, Node* container)
{
    return twoPhaseCreate(new ScrollView(), &ScrollView::initWithViewSize, viewSize, container);
}

bool ScrollView::init() { return initWithViewSize(Size(200, 200), nullptr); }

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container)
{
    _anchorPoint = Vec2::ZERO;
    setViewSize(viewSize);
    setContainer(container ? container : Node::create());
    return true;
}

// ---------------------------------------------------------------- geometry

void ScrollView::setViewSize(const Size& size)
{
    _viewSize = size;
    // The Node version is named on purpose: this class overrides setContentSize to call
    // setViewSize, so an unqualified call would recurse without end.
    Node::setContentSize(size);
}

void ScrollView::setContainer(Node* container)
{
    // Null is ignored, so once init has set a container the pointer stays non-null, which the
    // geometry methods rely on when they use it unchecked.
    if (!container || container == _container) return;
    if (_container) removeChild(_container, true);
    _container = container;
    _container->setAnchorPoint(Vec2::ZERO);
    _container->setPosition(Vec2::ZERO);
    addChild(_container);
}

void ScrollView::setContainerSize(const Size& size)
{
    _container->setContentSize(size);
    // A smaller container can leave the old offset out of bounds: in a 200-wide view, shrinking
    // from 500 to 300 at x = -300 moves it to x = -100.
    relocateContainer(false);
}

Size ScrollView::getContainerSize() const { return _container->getContentSize(); }

Vec2 ScrollView::getContentOffset() const { return _container->getPosition(); }

Vec2 ScrollView::minContainerOffset() const
{
    Size c = _container->getContentSize();
    float w = c.width * _container->getScaleX(), h = c.height * _container->getScaleY();
    // For a view 200 high, content 500 high gives y from -300 to 0, while content 50 high gives
    // 150 for both limits and is pinned to the top.
    return {std::min(0.0f, _viewSize.width - w), _viewSize.height - h};
}

Vec2 ScrollView::maxContainerOffset() const
{
    Size c = _container->getContentSize();
    float h = c.height * _container->getScaleY();
    return {0.0f, std::max(0.0f, _viewSize.height - h)};
}

Vec2 ScrollView::clampOffset(const Vec2& o) const
{
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    return {std::clamp(o.x, lo.x, hi.x), std::clamp(o.y, lo.y, hi.y)};
}

bool ScrollView::isWorldPointInView(const Vec2& worldPoint) const
{
    return Rect(Vec2::ZERO, _viewSize).containsPoint(convertToNodeSpace(worldPoint));
}

// ---------------------------------------------------------------- offsets

void ScrollView::setOffsetNow(const Vec2& offset)
{
    Vec2 o = _bounceable ? offset : clampOffset(offset);
    if (o == _container->getPosition()) return;
    _container->setPosition(o);
    onScrolled();
}

void ScrollView::onScrolled()
{
    if (_delegate) _delegate->scrollViewDidScroll(this);
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated)
{
    if (animated) {
        setContentOffsetInDuration(offset, kBounceSeconds);
        return;
    }
    stopScrolling();
    setOffsetNow(offset);
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float seconds)
{
    stopScrolling();
    // A zero duration would divide by zero in the step below, so it becomes a jump.
    if (seconds <= 0) {
        setOffsetNow(offset);
        return;
    }
    _animFrom = getContentOffset();
    _animTo = offset;
    _animElapsed = 0;
    _animDuration = seconds;
    schedule([this](float dt) {
        _animElapsed += dt;
        float t = std::min(1.0f, _animElapsed / _animDuration);
        float e = 1.0f - (1.0f - t) * (1.0f - t); // ease out
        if (t >= 1.0f) {
            // Unscheduled before the final move, because onScrolled may reach a delegate that
            // starts a new animation under the same key, and unscheduling afterwards would cancel
            // that one.
            unschedule(kAnimKey);
            setOffsetNow(_animTo);
        } else {
            setOffsetNow(_animFrom + (_animTo - _animFrom) * e);
        }
    }, kAnimKey);
}

void ScrollView::stopScrolling()
{
    unschedule(kGlideKey);
    unschedule(kAnimKey);
}

void ScrollView::relocateContainer(bool animated)
{
    Vec2 target = clampOffset(getContentOffset());
    if (target == getContentOffset()) return;
    if (animated)
        setContentOffsetInDuration(target, kBounceSeconds);
    else
        setContentOffset(target, false);
}

void ScrollView::glideStep(float dt)
{
    // Scales by elapsed time so the glide slows alike at different frame rates: at dt = 1/30,
    // frames is 2, a speed of 10 moves 20 points and drops to 10 × 0.95² = 9.025.
    float frames = dt * 60.0f;
    Vec2 before = getContentOffset();
    setOffsetNow(before + _scrollDistance * frames);
    _scrollDistance = _scrollDistance * std::pow(kGlideFriction, frames);
    Vec2 now = getContentOffset();
    bool slow = std::fabs(_scrollDistance.x) < kGlideStopSpeed && std::fabs(_scrollDistance.y) < kGlideStopSpeed;
    // Past the bounds the glide ends at once and the content springs back.
    if (slow || !(clampOffset(now) == now)) {
        unschedule(kGlideKey);
        relocateContainer(true);
    }
}

// ---------------------------------------------------------------- touches

void ScrollView::setTouchEnabled(bool on)
{
    _touchEnabled = on;
    // endTouch clears _touch, so later events of that finger no longer match and are ignored; the
    // hook then lets a subclass drop its own touch state.
    if (!on && _touch) {
        endTouch(false);
        onTouchAbandoned();
    }
}

void ScrollView::onEnter()
{
    Node::onEnter();
    if (_listener) return;
    _listener = EventListenerTouchOneByOne::create();
    _listener->setSwallowTouches(false);
    // A delegate called from a handler may remove the view: the dispatcher keeps it alive meanwhile.
    _listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    _listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    _listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    _listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_listener.get(), this);
}

void ScrollView::onExit()
{
    if (_listener) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(_listener.get());
        _listener = nullptr;
    }
    // With the listener gone, no end or cancel will arrive for this finger, so the drag is closed
    // here.
    if (_touch) {
        endTouch(false);
        onTouchAbandoned();
    }
    Node::onExit();
}

bool ScrollView::onTouchBegan(Touch* touch, Event*)
{
    if (!_touchEnabled || _touch || !isVisibleOnStage()) return false;
    if (!isWorldPointInView(touch->getLocation())) return false;
    // A finger on a gliding list catches it.
    stopScrolling();
    // The reference keeps the Touch alive, so the pointer comparisons in the later handlers cannot
    // match a new object at the same address.
    _touch = touch;
    _dragging = true;
    _touchMoved = false;
    _touchStartWorld = touch->getLocation();
    _touchStartLocal = _touchLastLocal = convertToNodeSpace(_touchStartWorld);
    _scrollDistance = Vec2::ZERO;
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event*)
{
    if (touch != _touch.get() || !_dragging) return;
    if (!_touchMoved) {
        Vec2 d = touch->getLocation() - _touchStartWorld;
        // Distance is tested on both axes whatever the scroll direction: a sideways move over a
        // vertical list counts as moved even though its step projects to zero.
        if (std::fabs(d.x) <= kMoveThreshold && std::fabs(d.y) <= kMoveThreshold) return;
        _touchMoved = true;
    }
    // Measured from the last used point, so the first step past the threshold includes the
    // distance held back: moves to 5 and then 9 points from the start shift the content by 0 and
    // then 9.
    Vec2 local = convertToNodeSpace(touch->getLocation());
    Vec2 step = project(local - _touchLastLocal, _direction);
    _touchLastLocal = local;
    _scrollDistance = step;
    setOffsetNow(getContentOffset() + step);
}

void ScrollView::onTouchEnded(Touch* touch, Event*)
{
    if (touch != _touch.get()) return;
    endTouch(true);
}

void ScrollView::onTouchCancelled(Touch* touch, Event*)
{
    if (touch != _touch.get()) return;
    endTouch(false);
}

void ScrollView::endTouch(bool allowGlide)
{
    // Decided before _touchMoved is cleared below. A last step of (0.5, 3) is enough, since one
    // axis at 1 or more qualifies.
    bool glide = allowGlide && _touchMoved &&
                 (std::fabs(_scrollDistance.x) >= kGlideStopSpeed || std::fabs(_scrollDistance.y) >= kGlideStopSpeed);
    _touch = nullptr;
    _dragging = false;
    _touchMoved = false;
    if (glide && clampOffset(getContentOffset()) == getContentOffset())
        schedule([this](float dt) { glideStep(dt); }, kGlideKey);
    else
        relocateContainer(true);
}

// ---------------------------------------------------------------- drawing

void ScrollView::visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentVisible)
{
    if (!_visible) return;
    if (!_clippingToBounds) {
        Node::visit(renderer, parentTransform, parentVisible);
        return;
    }
    // The view rectangle's world bounds → normalised device coordinates → framebuffer pixels.
    AffineTransform world = parentTransform * getNodeToParentTransform();
    Vec2 corners[4] = {world.apply({0, 0}), world.apply({_viewSize.width, 0}), world.apply({0, _viewSize.height}),
                       world.apply({_viewSize.width, _viewSize.height})};
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x); maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y); maxY = std::max(maxY, c.y);
    }
    const auto& m = renderer->getProjection(); // column-major orthographic
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    // Projection gives -1 to 1, which is mapped onto the viewport: in one 800 wide starting at 0,
    // -0.5 becomes (-0.5 + 1) × 0.5 × 800 = pixel 200.
    auto toPixelX = [&](float x) { return float(vp[0]) + (m[0] * x + m[12] + 1.0f) * 0.5f * float(vp[2]); };
    auto toPixelY = [&](float y) { return float(vp[1]) + (m[5] * y + m[13] + 1.0f) * 0.5f * float(vp[3]); };
    GLint x0 = GLint(std::lround(std::min(toPixelX(minX), toPixelX(maxX))));
    GLint x1 = GLint(std::lround(std::max(toPixelX(minX), toPixelX(maxX))));
    GLint y0 = GLint(std::lround(std::min(toPixelY(minY), toPixelY(maxY))));
    GLint y1 = GLint(std::lround(std::max(toPixelY(minY), toPixelY(maxY))));

    ScissorState old = renderer->getScissor();
    ScissorState box{true, x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (old.enabled) {
        // Intersects with the enclosing box: outer 100 to 300 and inner 250 to 400 leave x = 250,
        // width 50. Boxes that do not meet would give a negative size, which glScissor rejects,
        // hence the zero floor.
        int bx1 = std::min(x1, old.x + old.width), by1 = std::min(y1, old.y + old.height);
        box.x = std::max(x0, old.x);
        box.y = std::max(y0, old.y);
        box.width = std::max(0, bx1 - box.x);
        box.height = std::max(0, by1 - box.y);
    }
    renderer->setScissor(box); // flushes: what was batched before us is not clipped
    Node::visit(renderer, parentTransform, parentVisible);
    // The saved state goes back rather than clipping being switched off, so siblings inside an
    // outer scroll view are still cut by its box.
    renderer->setScissor(old); // flushes our contents while the box is set
}

} // namespace eng
