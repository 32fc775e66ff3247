#pragma once
// Base of every game scene: the hardware back and menu keys as onkeyBack and
// onKeyMenu, an active flag that is true while the scene is on stage, and an
// optional full-screen background colour layer behind everything.
#include "engine/events/Event.h"
#include "engine/nodes/Scene.h"
#include <list>
#include <string>

namespace eng {
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class LayerColor;
class Touch;
} // namespace eng

class CSceneEx : public eng::Scene {
public:
    static CSceneEx* create();
    ~CSceneEx() override;

    void onEnter() override;
    void onExit() override;

    virtual void onKeyPressed(eng::EventKeyboard::KeyCode keyCode, eng::Event* event) {}
    // Back (key code 6) → onkeyBack, menu (18) → onKeyMenu; presses and other keys are ignored.
    virtual void onKeyReleased(eng::EventKeyboard::KeyCode keyCode, eng::Event* event);
    virtual bool TouchBegin(eng::Touch* touch, eng::Event* event) { return false; }
    virtual void TouchMoved(eng::Touch* touch, eng::Event* event) {}
    virtual void TouchEnded(eng::Touch* touch, eng::Event* event) {}
    virtual bool top_touchBegin(eng::Touch* touch, eng::Event* event) { return false; }
    virtual void top_touchMoved(eng::Touch* touch, eng::Event* event) {}
    virtual void top_touchEnded(eng::Touch* touch, eng::Event* event) {}
    virtual void initUI() {}
    virtual std::list<std::string>& getResources() { return _resources; }
    // Quits the game.
    virtual void end();
    virtual bool getIsActive() const { return _isActive; }
    virtual void setIsActive(bool active) { _isActive = active; }
    // Pops this scene; the only scene on the stack ends the game.
    virtual void onkeyBack();
    virtual void onKeyMenu() {}

    // Creates the colour layer (z −2) or, when it exists, changes its RGB only.
    void setSceneBgColor(const eng::Color4B& color);
    void removeBgColor();
    eng::LayerColor* getBgColorLayer() const { return _bgColorLayer; }
    // Whether scenes constructed from now on get an opaque white colour layer.
    static void setEnableBgColor(bool enable) { m_isEnableBgColor = enable; }
    static bool isEnableBgColor() { return m_isEnableBgColor; }

protected:
    CSceneEx();
    bool m_isSceneTouch = false;
    bool m_isTopTouch = false;

private:
    bool _isActive = false;
    std::list<std::string> _resources;
    eng::LayerColor* _bgColorLayer = nullptr;
    eng::EventListenerKeyboard* _keyboardListener = nullptr;
    eng::EventListenerTouchOneByOne* _touchListener = nullptr;
    eng::EventListenerTouchOneByOne* _topTouchListener = nullptr;
    static bool m_isEnableBgColor;
};
