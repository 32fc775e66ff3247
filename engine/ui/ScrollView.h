#pragma once
// A window of `viewSize` design points onto a larger container that the
// finger drags around.
//
// Geometry: the scroll view's own content size is the view size (anchor at
// the bottom-left corner); the container is its child and the content
// offset is the container's position. The container's own content size is
// what can be scrolled. In bounds means:
//   x in [min(0, viewW − containerW), 0]   — a narrow container sits at the left;
//   y in [viewH − containerH, max(0, viewH − containerH)] — a short one at the top.
//
// Touches: one finger at a time, claimed only inside the view rectangle
// while touch-enabled and visible with all ancestors. The listener does NOT
// swallow, so nodes inside the container (drawn above the scroll view) see
// the same touch first and keep it. A finger must move more than 8 points on
// either axis from where it went down before the content scrolls (the same
// rule that cancels a click of a non-swallowing touch sprite); from then on
// the content follows the finger along the scroll direction. When bounceable
// (the default) the content may be dragged past its bounds and springs back
// over 0.15 s on release; otherwise it stops at them. A released fling glides
// on, slowing by 5 % per 1/60 s, on the director's clock.
//
// Drawing: with clipping on (the default) the contents are cut to the view
// rectangle with a GL scissor box (axis-aligned world bounds of the view;
// nested scroll views intersect their boxes).
#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/Node.h"

namespace eng {
class ScrollView;
class Touch;

// Told about scrolling. Not retained by the scroll view: clear it before the delegate goes.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    // The content offset changed (dragging, gliding, bouncing, or set by code).
    virtual void scrollViewDidScroll(ScrollView* view) {}
    // Kept for delegates that answer it; this scroll view does not zoom.
    virtual void scrollViewDidZoom(ScrollView* view) {}
};

class ScrollView : public Node {
public:
    enum class Direction { NONE = -1, HORIZONTAL = 0, VERTICAL = 1, BOTH = 2 };

    // A 200 × 200 view with an empty container. Autoreleased.
    static ScrollView* create();
    // A view of `viewSize` onto `container` (null: a new empty node); the view
    // adopts the container as its child. Autoreleased.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    ~ScrollView() override;
    bool init() override;
    virtual bool initWithViewSize(const Size& viewSize, Node* container = nullptr);

    // Moves the container to `offset` (design points). Out of bounds is allowed only when
    // bounceable. Animated: eases there over 0.15 s. Stops any glide or animation first.
    void setContentOffset(const Vec2& offset, bool animated = false);
    // Eases the container to `offset` over `seconds`.
    void setContentOffsetInDuration(const Vec2& offset, float seconds);
    Vec2 getContentOffset() const;
    // The lowest and highest in-bounds offsets (see the header comment).
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    // Stops a glide, bounce or offset animation where it is.
    void stopScrolling();

    // The visible size (design points); also the view's content size.
    void setViewSize(const Size& size);
    const Size& getViewSize() const { return _viewSize; }
    // Same as setViewSize: a scroll view's content size is its window.
    void setContentSize(const Size& size) override { setViewSize(size); }
    // The scrolled node (owned by the view as its child).
    Node* getContainer() const { return _container; }
    // Replaces the container (the old one is removed with cleanup).
    void setContainer(Node* container);
    // Shorthands for the container's content size.
    void setContainerSize(const Size& size);
    Size getContainerSize() const;

    // Which way the finger scrolls (a table view lays its cells out along it at the next reloadData).
    void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }
    void setBounceable(bool on) { _bounceable = on; }
    bool isBounceable() const { return _bounceable; }
    void setClippingToBounds(bool on) { _clippingToBounds = on; }
    bool isClippingToBounds() const { return _clippingToBounds; }
    // Scrolling by touch on or off. Switching it off during a drag ends that drag at
    // once (the content springs back into bounds); that finger does not scroll again
    // even if scrolling is switched back on before it lifts.
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return _touchEnabled; }
    // True while a claimed finger is on the view.
    bool isDragging() const { return _dragging; }
    // True once the current finger has moved past the 8-point threshold.
    bool isTouchMoved() const { return _touchMoved; }

    void setDelegate(ScrollViewDelegate* delegate) { _delegate = delegate; }
    ScrollViewDelegate* getDelegate() const { return _delegate; }

    // True when `worldPoint` (design points) lies in the view rectangle.
    bool isWorldPointInView(const Vec2& worldPoint) const;

    void onEnter() override;
    void onExit() override;
    void visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentVisible = true) override;

protected:
    ScrollView();
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // The current touch was dropped without an end (scrolling switched off, view left the stage).
    virtual void onTouchAbandoned() {}
    // After every change of the content offset; tells the delegate.
    virtual void onScrolled();
    // Moves the container without stopping animations.
    void setOffsetNow(const Vec2& offset);
    Vec2 clampOffset(const Vec2& offset) const;
    // Brings an out-of-bounds container back into bounds.
    void relocateContainer(bool animated);
    void endTouch(bool allowGlide);
    void glideStep(float dt);

    Node* _container = nullptr; // child of the view
    ScrollViewDelegate* _delegate = nullptr;
    RefPtr<EventListenerTouchOneByOne> _listener;
    RefPtr<Touch> _touch;
    Size _viewSize;
    Direction _direction = Direction::BOTH;
    bool _bounceable = true;
    bool _clippingToBounds = true;
    bool _touchEnabled = true;
    bool _dragging = false;
    bool _touchMoved = false;
    Vec2 _touchStartWorld;
    Vec2 _touchStartLocal, _touchLastLocal;
    Vec2 _scrollDistance; // last move step, design points per 1/60 s
    // Offset animation.
    Vec2 _animFrom, _animTo;
    float _animElapsed = 0, _animDuration = 0;
};

} // namespace eng
