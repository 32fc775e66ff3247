#pragma once
// The scene-graph node.
//
// Lifecycle, held to everywhere:
//  - addChild retains the child; if the parent is running, the child's
//    onEnter() runs at once (recursively).
//  - onEnter(): the node is on stage; its schedules, actions and event
//    listeners resume. onExit(): it leaves the stage; they pause.
//  - removeChild(child, cleanup=true) runs the child's onExit (if running),
//    then cleanup() (stops its actions, unschedules its timers, recursively),
//    then releases it. A node removed during touch dispatch gets no further
//    touch callbacks: its listeners are skipped while it is off stage and
//    dropped when it is destroyed.
//  - Coordinates are design points, origin bottom-left; rotation in degrees,
//    clockwise positive. Children draw in (local z, insertion) order; those
//    with z < 0 before the node itself.
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Scheduler.h"
#include "engine/base/Types.h"
#include <functional>
#include <string>
#include <vector>

namespace eng {

class Action;
class Renderer;
class Scene;
class Touch;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;
    static Node* create();
    ~Node() override;
    virtual bool init() { return true; }

    // ---- hierarchy ----
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    template <typename T> T getChildByTag(int tag) const { return static_cast<T>(getChildByTag(tag)); }
    template <typename T> T getChildByName(const std::string& name) const { return static_cast<T>(getChildByName(name)); }
    const std::vector<Node*>& getChildren() const { return _children; }
    size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    virtual void reorderChild(Node* child, int localZOrder);
    // The scene this node is in, or null.
    Scene* getScene() const;

    // ---- properties ----
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    // Fraction of the content size the position refers to ((0,0) bottom-left).
    virtual void setAnchorPoint(const Vec2& a);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    Vec2 getAnchorPointInPoints() const { return {_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y}; }
    virtual void setContentSize(const Size& s);
    const Size& getContentSize() const { return _contentSize; }
    // When true the position places the bottom-left corner whatever the anchor
    // (scenes and layers); scale and rotation still pivot on the anchor.
    void setIgnoreAnchorPointForPosition(bool ignore) { _ignoreAnchorPointForPosition = ignore; }
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }
    virtual void setScale(float s) { _scaleX = _scaleY = s; }
    void setScale(float sx, float sy) { _scaleX = sx; _scaleY = sy; }
    virtual void setScaleX(float s) { _scaleX = s; }
    virtual void setScaleY(float s) { _scaleY = s; }
    // The x scale (the y scale when they differ is getScaleY()).
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    virtual void setRotation(float degrees) { _rotationX = _rotationY = degrees; }
    float getRotation() const { return _rotationX; }
    // Rotation of one axis alone: setRotationSkewY(180) mirrors the node left-right.
    void setRotationSkewX(float degrees) { _rotationX = degrees; }
    void setRotationSkewY(float degrees) { _rotationY = degrees; }
    float getRotationSkewX() const { return _rotationX; }
    float getRotationSkewY() const { return _rotationY; }
    virtual void setVisible(bool v) { _visible = v; }
    bool isVisible() const { return _visible; }
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZOrder; }
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }
    // Retained; released when replaced or when the node goes.
    void setUserObject(Ref* object) { _userObject = object; }
    Ref* getUserObject() const { return _userObject.get(); }

    // A node's displayed opacity and colour are its own, times its parent's
    // displayed ones when the parent cascades (off by default: a parent's
    // colour or fade leaves its children alone unless it opts in). Each setter
    // brings the displayed values of the node and of what it cascades to up
    // to date at once.
    virtual void setOpacity(uint8_t opacity)
    {
        _opacity = opacity;
        refreshDisplayed();
    }
    uint8_t getOpacity() const { return _opacity; }
    uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void setColor(const Color3B& color)
    {
        _color = color;
        refreshDisplayed();
    }
    const Color3B& getColor() const { return _color; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    void setCascadeOpacityEnabled(bool on)
    {
        _cascadeOpacity = on;
        inheritDisplayedTree();
    }
    void setCascadeColorEnabled(bool on)
    {
        _cascadeColor = on;
        inheritDisplayedTree();
    }
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
    bool isCascadeColorEnabled() const { return _cascadeColor; }

    // ---- transforms ----
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& world) const;
    Vec2 convertToWorldSpace(const Vec2& local) const;
    // Relative to the anchor point instead of the bottom-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& world) const { return convertToNodeSpace(world) - getAnchorPointInPoints(); }
    Vec2 convertToWorldSpaceAR(const Vec2& local) const { return convertToWorldSpace(local + getAnchorPointInPoints()); }
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;
    // The content rectangle in the parent's coordinates (axis-aligned bounds).
    Rect getBoundingBox() const;

    // ---- lifecycle ----
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish() {}
    virtual void onExitTransitionDidStart() {}
    virtual void onExit();
    // Stops actions and timers of this node and its children.
    virtual void cleanup();
    bool isRunning() const { return _running; }
    // True when this node and all its ancestors are visible and it is on stage.
    bool isVisibleOnStage() const;

    // ---- actions ----
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // ---- timers (keyed; a node's timers run only while it is on stage) ----
    void schedule(SchedulerFunc callback, float interval, unsigned repeat, float delay, const std::string& key);
    void schedule(SchedulerFunc callback, float interval, const std::string& key);
    void schedule(SchedulerFunc callback, const std::string& key) { schedule(std::move(callback), 0, key); }
    void scheduleOnce(SchedulerFunc callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Calls update(dt) every frame while on stage.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) {}

    // ---- drawing ----
    // Draws this node and its children; `parentTransform` maps the parent to world.
    virtual void visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentVisible = true);
    // Draws the node's own content with its node-to-world transform.
    virtual void draw(Renderer* renderer, const AffineTransform& transform) {}
    // Sorts children now (normally done lazily before drawing and dispatch).
    void sortAllChildren();
    // Order of arrival among siblings (for equal z).
    unsigned getOrderOfArrival() const { return _orderOfArrival; }

protected:
    Node();
    // Displayed opacity and colour from the parent's (when it cascades) and our own.
    void inheritDisplayed();
    void inheritDisplayedTree();
    // inheritDisplayed() here and down through the children while a node cascades.
    void refreshDisplayed();
    void insertChild(Node* child, int z);
    void detachChild(Node* child, size_t index, bool cleanup);

    Vec2 _position;
    Vec2 _anchorPoint;
    Size _contentSize;
    float _scaleX = 1, _scaleY = 1;
    float _rotationX = 0, _rotationY = 0;
    bool _ignoreAnchorPointForPosition = false;
    bool _visible = true;
    bool _running = false;
    bool _reorderDirty = false;
    bool _cascadeOpacity = false, _cascadeColor = false;
    uint8_t _opacity = 255, _displayedOpacity = 255;
    Color3B _color, _displayedColor;
    int _localZOrder = 0;
    unsigned _orderOfArrival = 0;
    int _tag = INVALID_TAG;
    std::string _name;
    void* _userData = nullptr;
    RefPtr<Ref> _userObject;
    Node* _parent = nullptr;
    std::vector<Node*> _children;
};

} // namespace eng
