#pragma once
// Whether a player's finger could make a touch. Every fixture that plays as a
// player asks before each touch, and a touch no finger could make fails the
// test instead of reaching the game:
//
//     if (!testsupport::expectTouchable(point, node)) return;  // a touch going down on `node`
//     if (!testsupport::expectInsideWindow(point)) return;     // a move or the end of a drag
//
// A finger going down at `point` (screen design points, origin bottom-left)
// reaches `node` when:
//  - the point lies inside the window;
//  - no ad the toolkit shows over the game lies there (the banner strip, an
//    interstitial over everything);
//  - the node is on stage, and it and every ancestor are visible;
//  - no node drawn above it takes the touch first: one whose touch listener
//    swallows and whose rectangle holds the point (a shown dialog's dimming
//    layer, a bar, a button). Enabled listeners only, and not a disabled
//    MySprite, which lets touches through;
//  - the node is what is seen there: the screen drawn around the point with
//    and without the node differs. So a node covered by a picture drawn on
//    top, or wholly transparent around the point (at opacity 0, say), is
//    refused; a container of opacity 0 whose children show there is not.
// Without a node, the node the touch would meet first (the top-most one whose
// listener would take it) must be shown (a see-through layer that takes every
// touch, such as a dialog's "tap anywhere", is fine); a tap on an empty place
// is fine too. Name the node whenever the touch means one: only then are
// covers and see-through spots found. A finger that went down may move
// anywhere inside the window.
//
// Needs the running scene on the director (a test on HeadlessTest); draws
// off-screen only, so the frame on screen and the game's time are untouched.
#include "engine/base/Types.h"
#include <string>

namespace eng {
class Node;
} // namespace eng

namespace testsupport {

// "" when the point lies inside the window, else why not.
std::string whyOutsideWindow(const eng::Vec2& point);
// "" when a finger going down at `point` reaches `node` (or, with no node,
// reaches the game there), else why not, naming what is in the way.
std::string whyUntouchable(const eng::Vec2& point, const eng::Node* node = nullptr);

// The same as gtest checks: false, with a failure saying why, when no finger
// could; `what` says what the finger was to do ("tap here", "move here").
bool expectInsideWindow(const eng::Vec2& point, const std::string& what = "");
bool expectTouchable(const eng::Vec2& point, const eng::Node* node = nullptr, const std::string& what = "");

// Where `node`'s centre is drawn, in screen design points: the point a
// player aims a finger at.
eng::Vec2 drawnCentre(const eng::Node* node);

} // namespace testsupport
