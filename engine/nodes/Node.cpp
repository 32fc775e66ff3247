/*
 * Keeps a tree of reference-counted nodes and drives their time on stage, inherited colour and
 * placement. Children come in through insertChild and are removed through detachChild, which pair
 * retain with release, while the callers' running flag decides whether enter and exit callbacks
 * fire. Actions and timers live in the Director's managers, keyed by node, and are handed over
 * paused while the node is off stage. Drawing walks from parent to child, refreshing colour,
 * composing transforms and sorting before anything is drawn.
 */
#include "engine/nodes/Node.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/nodes/Scene.h"
#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// Shared by all parents and only incremented, so a later insertion or reorder gets a higher number
// than its siblings.
unsigned g_orderOfArrival = 0;
}

Node::Node() = default;

Node* Node::create() { return twoPhaseCreate(new Node(), &Node::init); }

Node::~Node()
{
    // Children were retained by us; they lose their parent.
    for (Node* child : _children) {
        // Cleared before the release, since a child that someone else still retains would
        // otherwise point at a destroyed parent.
        child->_parent = nullptr;
        child->release();
    }
    _children.clear();
    auto* d = Director::getInstance();
    // The managers refer to this node by address, so its entries must go before the memory does.
    d->getActionManager()->removeAllActionsFromTarget(this);
    d->getScheduler()->unscheduleAllForTarget(this);
    d->getEventDispatcher()->removeEventListenersForTarget(this);
}

// ---------------------------------------------------------------- hierarchy

void Node::addChild(Node* child) { addChild(child, child ? child->_localZOrder : 0); }

void Node::addChild(Node* child, int z)
{
    if (!child) return;
    if (child->_parent) {
        // A node has one parent; adding it elsewhere is a caller error we survive.
        return;
    }
    insertChild(child, z);
    // The child is already linked, so its onEnter can reach its parent and scene.
    if (_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
    // Covers the whole subtree, because the new parent may cascade a colour or opacity that the
    // child did not have before.
    child->inheritDisplayedTree();
}

void Node::addChild(Node* child, int z, int tag)
{
    if (!child) return;
    // Set before the add so that the child's onEnter already sees its tag.
    child->_tag = tag;
    addChild(child, z);
}

void Node::addChild(Node* child, int z, const std::string& name)
{
    if (!child) return;
    child->_name = name;
    addChild(child, z);
}

void Node::insertChild(Node* child, int z)
{
    // This reference is given back in detachChild or in the parent's destructor.
    child->retain();
    child->_parent = this;
    child->_localZOrder = z;
    child->_orderOfArrival = ++g_orderOfArrival;
    _children.push_back(child);
    // Appending can break the draw order; sorting waits until sortAllChildren, so many additions
    // cost one sort.
    _reorderDirty = true;
}

// The child exits while still linked to its parent, then is cleaned up and unlinked. The release
// comes last because it may destroy the child.
void Node::detachChild(Node* child, size_t index, bool cleanup)
{
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->_parent = nullptr;
    _children.erase(_children.begin() + long(index));
    child->release();
}

void Node::removeChild(Node* child, bool cleanup)
{
    if (!child) return;
    auto it = std::find(_children.begin(), _children.end(), child);
    // A node that is not a direct child is ignored, as is the null that a failed lookup by tag or
    // name passes in.
    if (it == _children.end()) return;
    detachChild(child, size_t(it - _children.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) { removeChild(getChildByTag(tag), cleanup); }
void Node::removeChildByName(const std::string& name, bool cleanup) { removeChild(getChildByName(name), cleanup); }

// Works from the back, so each erase has no later children to shift.
void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    while (!_children.empty()) detachChild(_children.back(), _children.size() - 1, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup)
{
    // The parent may hold the last reference, so this node can be gone when the call returns;
    // touch no member after it.
    if (_parent) _parent->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const
{
    // Searches direct children only and returns the first match in current list order, which
    // sorting can change. Asking for INVALID_TAG finds the first untagged child.
    for (Node* c : _children)
        if (c->_tag == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const
{
    for (Node* c : _children)
        if (c->_name == name) return c;
    return nullptr;
}

void Node::reorderChild(Node* child, int z)
{
    if (!child || child->_parent != this) return;
    child->_localZOrder = z;
    // A fresh number puts the child after siblings of equal z, even if its own z did not change.
    child->_orderOfArrival = ++g_orderOfArrival;
    _reorderDirty = true;
}

void Node::setLocalZOrder(int z)
{
    // Without a parent the value is just stored, and the one-argument addChild uses it later.
    if (_parent)
        _parent->reorderChild(this, z);
    else
        _localZOrder = z;
}

Scene* Node::getScene() const
{
    const Node* n = this;
    while (n->_parent) n = n->_parent;
    // The topmost ancestor counts only if it is a Scene; a detached subtree gives null, and a
    // Scene returns itself.
    return const_cast<Scene*>(dynamic_cast<const Scene*>(n));
}

void Node::sortAllChildren()
{
    if (!_reorderDirty) return;
    // Children with z 0, -1, 0 and arrivals 1, 2, 3 end up as arrivals 2, 1, 3.
    std::stable_sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        if (a->_localZOrder != b->_localZOrder) return a->_localZOrder < b->_localZOrder;
        return a->_orderOfArrival < b->_orderOfArrival;
    });
    _reorderDirty = false;
}

// ---------------------------------------------------------------- properties

void Node::setPosition(const Vec2& p) { _position = p; }
// No transform is cached, so anchor and size can be set in either order; the anchor in points is
// worked out when needed.
void Node::setAnchorPoint(const Vec2& a) { _anchorPoint = a; }
void Node::setContentSize(const Size& s) { _contentSize = s; }

void Node::inheritDisplayed()
{
    uint8_t parentOpacity = (_parent && _parent->_cascadeOpacity) ? _parent->_displayedOpacity : 255;
    const Color3B& p = (_parent && _parent->_cascadeColor) ? _parent->_displayedColor : Color3B::WHITE;
    // Opacity 128 under a displayed parent opacity of 128 gives 128 * 128 / 255 = 64, rounded
    // down. A parent that does not cascade counts as 255 or white, which leaves the value
    // unchanged.
    _displayedOpacity = uint8_t(unsigned(_opacity) * parentOpacity / 255);
    _displayedColor = Color3B(uint8_t(_color.r * p.r / 255), uint8_t(_color.g * p.g / 255), uint8_t(_color.b * p.b / 255));
}

// Descends regardless of the cascade flags. Switching a flag off needs this, since the children
// must return to their own values and refreshDisplayed would stop short of them.
void Node::inheritDisplayedTree()
{
    inheritDisplayed();
    for (Node* c : _children) c->inheritDisplayedTree();
}

void Node::refreshDisplayed()
{
    inheritDisplayed();
    // If neither flag is set, the children do not depend on this node's values and the walk can
    // end.
    if (_cascadeOpacity || _cascadeColor)
        for (Node* c : _children) c->refreshDisplayed();
}

// ---------------------------------------------------------------- transforms

AffineTransform Node::getNodeToParentTransform() const
{
    Vec2 anchor = getAnchorPointInPoints();
    // Negated because positive angles are clockwise here, while sine and cosine turn
    // counter-clockwise.
    float rx = -degreesToRadians(_rotationX), ry = -degreesToRadians(_rotationY);
    // Clockwise rotation: the x axis turns by ry, the y axis by rx.
    float a = std::cos(ry) * _scaleX, b = std::sin(ry) * _scaleX;
    float c = -std::sin(rx) * _scaleY, d = std::cos(rx) * _scaleY;
    // For size 100 × 50, anchor (0.5, 0.5), scale 2 and position (200, 100), the anchor is (50,
    // 25) and the translation (100, 50), so the anchor lands on the position. When the anchor is
    // ignored, adding it first puts the unscaled, unrotated bottom-left corner on the position
    // instead.
    Vec2 pos = _position;
    if (_ignoreAnchorPointForPosition) pos += anchor;
    // translate(pos) * RS * translate(-anchor)
    float tx = pos.x - (a * anchor.x + c * anchor.y);
    float ty = pos.y - (b * anchor.x + d * anchor.y);
    return {a, b, c, d, tx, ty};
}

AffineTransform Node::getNodeToWorldTransform() const
{
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor multiplies on the left, so the node's own transform applies first and the
    // root's last. The chain is walked on every call.
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& world) const { return getWorldToNodeTransform().apply(world); }
Vec2 Node::convertToWorldSpace(const Vec2& local) const { return getNodeToWorldTransform().apply(local); }
Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }
Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const { return convertToNodeSpaceAR(touch->getLocation()); }

Rect Node::getBoundingBox() const
{
    AffineTransform t = getNodeToParentTransform();
    // All four corners are needed, since rotation can make any of them the extreme: a 100 × 50
    // node turned 90 degrees has bounds 50 wide and 100 high. Children are not included.
    Vec2 p[4] = {t.apply({0, 0}), t.apply({_contentSize.width, 0}), t.apply({0, _contentSize.height}),
                 t.apply({_contentSize.width, _contentSize.height})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (auto& q : p) {
        minX = std::min(minX, q.x); maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y); maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// ---------------------------------------------------------------- lifecycle

void Node::onEnter()
{
    // Set before the children enter, so a child added during their callbacks enters at once
    // through addChild.
    _running = true;
    auto* d = Director::getInstance();
    d->getScheduler()->resumeTarget(this);
    d->getActionManager()->resumeTarget(this);
    // Children may be added or removed by a child's onEnter: iterate a copy.
    auto children = _children;
    for (Node* c : children) {
        c->retain();
        if (c->_parent == this && !c->_running) c->onEnter();
        c->release();
    }
}

void Node::onExit()
{
    auto* d = Director::getInstance();
    d->getScheduler()->pauseTarget(this);
    d->getActionManager()->pauseTarget(this);
    // Cleared before the children exit, so a child added from their callbacks is not entered on a
    // node that is leaving.
    _running = false;
    auto children = _children;
    for (Node* c : children) {
        c->retain();
        if (c->_parent == this && c->_running) c->onExit();
        c->release();
    }
}

// Changes neither the running flag nor the parent links, so it also works on a node that is off
// stage.
void Node::cleanup()
{
    stopAllActions();
    unscheduleAllCallbacks();
    for (Node* c : _children) c->cleanup();
}

bool Node::isVisibleOnStage() const
{
    if (!_running) return false;
    for (const Node* n = this; n; n = n->_parent)
        if (!n->_visible) return false;
    return true;
}

// ---------------------------------------------------------------- actions

Action* Node::runAction(Action* action)
{
    if (!action) return nullptr;
    // An action given to a node off stage is added paused, and onEnter resumes it.
    Director::getInstance()->getActionManager()->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() { Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { Director::getInstance()->getActionManager()->removeAction(action); }
void Node::stopActionByTag(int tag) { Director::getInstance()->getActionManager()->removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { Director::getInstance()->getActionManager()->removeAllActionsByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return Director::getInstance()->getActionManager()->getActionByTag(tag, this); }
size_t Node::getNumberOfRunningActions() const
{
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// ---------------------------------------------------------------- timers

void Node::schedule(SchedulerFunc callback, float interval, unsigned repeat, float delay, const std::string& key)
{
    // Off stage the timer is registered paused and waits for resumeTarget in onEnter.
    Director::getInstance()->getScheduler()->schedule(std::move(callback), this, interval, repeat, delay, !_running, key);
}

void Node::schedule(SchedulerFunc callback, float interval, const std::string& key)
{
    schedule(std::move(callback), interval, REPEAT_FOREVER, 0, key);
}

void Node::scheduleOnce(SchedulerFunc callback, float delay, const std::string& key)
{
    // Zero repeats means a single call, made once the delay has passed.
    schedule(std::move(callback), 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) { Director::getInstance()->getScheduler()->unschedule(key, this); }
bool Node::isScheduled(const std::string& key) const { return Director::getInstance()->getScheduler()->isScheduled(key, const_cast<Node*>(this)); }
void Node::unscheduleAllCallbacks() { Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }

void Node::scheduleUpdate()
{
    // The callback holds a bare pointer to this node; the destructor's unscheduleAllForTarget
    // keeps it from outliving the node.
    Director::getInstance()->getScheduler()->scheduleUpdate([this](float dt) { update(dt); }, this, !_running);
}

void Node::unscheduleUpdate() { Director::getInstance()->getScheduler()->unscheduleUpdate(this); }

// ---------------------------------------------------------------- drawing

void Node::visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentVisible)
{
    // Hiding a node skips its whole subtree, including the colour refresh and sorting below.
    if (!_visible) return;
    // Displayed colour and opacity follow the parent's every frame.
    inheritDisplayed();
    // Built from the parent's finished transform and handed down, which avoids climbing the
    // ancestors again for each node.
    AffineTransform world = parentTransform * getNodeToParentTransform();
    // Must come before the loops, which rely on negative z values being first. With z of -2, -1, 0
    // and 3, two children draw behind the node's own content and two in front.
    sortAllChildren();
    size_t i = 0;
    for (; i < _children.size() && _children[i]->_localZOrder < 0; ++i) _children[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < _children.size(); ++i) _children[i]->visit(renderer, world);
}

} // namespace eng
