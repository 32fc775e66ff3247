#pragma once
// A button made of one display node per state ("title" nodes, usually
// pictures) and optional per-state backgrounds.
//
//   auto* b = ControlButton::create(Sprite::create("ok.png"), nullptr);
//   b->setTitleLabelForState(Sprite::create("ok_down.png"), Control::State::HIGHLIGHTED);
//   b->addTargetWithActionForControlEvents(owner, [](Ref*, Control::EventType) { ... },
//                                          Control::EventType::TOUCH_UP_INSIDE);
//
// The anchor is the centre; the content size is that of the largest state
// node (no margin) and every node is centred on it. A state without its own
// node shows the normal one. The button stays highlighted while a claimed
// finger is inside; with zoom on touch down (the default) it scales by 1.1
// over 0.05 s while highlighted by a touch and back on release. The button
// adopts the nodes it is given (they become its children; they must have no
// parent of their own).
#include "engine/ui/Control.h"
#include <map>

namespace eng {

class ControlButton : public Control {
public:
    // A button with no state nodes (size zero, claims nothing until given one). Autoreleased.
    static ControlButton* create();
    // `title` for the normal state, `background` (may be null) behind it. Autoreleased.
    static ControlButton* create(Node* title, Node* background);
    bool init() override;
    bool initWithTitleAndBackground(Node* title, Node* background);

    // The node shown in `state` (null removes it: the normal one is shown then).
    void setTitleLabelForState(Node* title, State state);
    // The node shown in `state`: its own, else the normal one, else null.
    Node* getTitleLabelForState(State state) const;
    // A background shown behind the title in `state` (null removes it).
    void setBackgroundSpriteForState(Node* background, State state);
    Node* getBackgroundSpriteForState(State state) const;
    // The title node on screen now (null when there is none).
    Node* getCurrentTitle() const;

    // Zoom while pressed (default on).
    void setZoomOnTouchDown(bool on);
    bool getZoomOnTouchDown() const { return _zoomOnTouchDown; }
    // Press zoom factor (default 1.1).
    void setScaleRatio(float ratio) { _scaleRatio = ratio; }
    float getScaleRatio() const { return _scaleRatio; }
    // True between a claimed touch down and its end.
    bool isPushed() const { return _isPushed; }

    void setHighlighted(bool on) override;
    void setEnabled(bool on) override;
    void needsLayout() override;
    void onExit() override;

protected:
    ControlButton();
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void setStateNode(std::map<State, RefPtr<Node>>& nodes, Node* node, State state, int z);
    void updateZoom();
    static Node* lookup(const std::map<State, RefPtr<Node>>& nodes, State state);

    std::map<State, RefPtr<Node>> _titles, _backgrounds;
    bool _zoomOnTouchDown = true;
    bool _isPushed = false;
    bool _zoomedIn = false;
    float _scaleRatio = 1.1f;
    float _restScaleX = 1, _restScaleY = 1;
};

} // namespace eng
