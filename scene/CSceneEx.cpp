/*
 * Gives a scene an optional colour layer behind its content and routes key and touch events to its
 * handler methods while it is entered. onEnter creates the listeners and onExit removes them, so a
 * subclass overriding either must call the base version. The touch listeners depend on
 * m_isSceneTouch and m_isTopTouch; the keyboard one is unconditional.
 */
#include "scene/CSceneEx.h"
#include <climits>
#include "engine/base/Director.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/Layer.h"
#include "engine/events/EventDispatcher.h"

using namespace eng;

// The constructor reads this, so a change reaches only scenes created afterwards.
bool CSceneEx::m_isEnableBgColor = false;

CSceneEx* CSceneEx::create() { return eng::twoPhaseCreate(new CSceneEx(), &CSceneEx::init); }

CSceneEx::CSceneEx()
{
    if (m_isEnableBgColor) setSceneBgColor(Color4B(255, 255, 255, 255));
}

CSceneEx::~CSceneEx() = default;

void CSceneEx::setSceneBgColor(const Color4B& color)
{
    if (!_bgColorLayer) {
        _bgColorLayer = LayerColor::create(color);
        addChild(_bgColorLayer, -2);
    } else {
        // Color3B carries no alpha, so on an existing layer color.a is ignored.
        _bgColorLayer->setColor(Color3B(color.r, color.g, color.b));
    }
}

void CSceneEx::removeBgColor()
{
    if (!_bgColorLayer) return;
    _bgColorLayer->removeFromParent();
    // Lets the next setSceneBgColor build a new layer instead of recolouring the removed one.
    _bgColorLayer = nullptr;
}

void CSceneEx::onEnter()
{
    Scene::onEnter();
    setIsActive(true);
    auto* dispatcher = Director::getInstance()->getEventDispatcher();

    _keyboardListener = EventListenerKeyboard::create();
    _keyboardListener->onKeyPressed = [this](EventKeyboard::KeyCode k, Event* e) { onKeyPressed(k, e); };
    _keyboardListener->onKeyReleased = [this](EventKeyboard::KeyCode k, Event* e) { onKeyReleased(k, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(_keyboardListener, this);

    // The flag is read at entry, so it must be set before; a later change waits for the next
    // entry.
    if (m_isSceneTouch) {
        _touchListener = EventListenerTouchOneByOne::create();
        _touchListener->setSwallowTouches(true);
        _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return TouchBegin(t, e); };
        _touchListener->onTouchMoved = [this](Touch* t, Event* e) { TouchMoved(t, e); };
        _touchListener->onTouchEnded = [this](Touch* t, Event* e) { TouchEnded(t, e); };
        dispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
    }
    if (m_isTopTouch) {
        Node* topNode = Node::create();
        // The lowest z order puts this node behind the scene's other children, and scene-graph
        // priority asks the front first, so its listener is offered touches after theirs.
        addChild(topNode, INT_MIN);
        _topTouchListener = EventListenerTouchOneByOne::create();
        _topTouchListener->setSwallowTouches(true);
        _topTouchListener->onTouchBegan = [this](Touch* t, Event* e) { return top_touchBegin(t, e); };
        _topTouchListener->onTouchMoved = [this](Touch* t, Event* e) { top_touchMoved(t, e); };
        _topTouchListener->onTouchEnded = [this](Touch* t, Event* e) { top_touchEnded(t, e); };
        dispatcher->addEventListenerWithSceneGraphPriority(_topTouchListener, topNode);
    }
}

void CSceneEx::onExit()
{
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->removeEventListener(_keyboardListener);
    _keyboardListener = nullptr;
    // Tests the pointers, not the flags, which may have changed since onEnter.
    if (_touchListener) dispatcher->removeEventListener(_touchListener);
    if (_topTouchListener) dispatcher->removeEventListener(_topTouchListener);
    _touchListener = nullptr;
    _topTouchListener = nullptr;
    Scene::onExit();
    setIsActive(false);
}

// Back and menu act on release, not on press; other keys are ignored here.
void CSceneEx::onKeyReleased(EventKeyboard::KeyCode keyCode, Event*)
{
    if (keyCode == EventKeyboard::KeyCode::KEY_BACK)
        onkeyBack();
    else if (keyCode == EventKeyboard::KeyCode::KEY_MENU)
        onKeyMenu();
}

void CSceneEx::end() { Director::getInstance()->end(); }

void CSceneEx::onkeyBack() { Director::getInstance()->popScene(); }
