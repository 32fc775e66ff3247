// The finger's reach, which every player fixture asks before a touch: inside
// the window, on a node that is shown, not under a node that takes the touch
// first, and what is seen at that point.
#include "support/FingerReach.h"
#include "support/HeadlessTest.h"
#include "toolkit/desktop/DesktopToolkit.h"
#include <functional>
#include <string>
#include <vector>
#include "engine/base/Director.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "engine/events/EventDispatcher.h"

using namespace eng;
using testsupport::whyUntouchable;

namespace {

class FingerReachTest : public testsupport::HeadlessTest {
public: // the cases arrange the scene through a reference to the fixture
    void SetUp() override
    {
        HeadlessTest::SetUp();
        fresh();
    }
    // A new scene with the red target square at (100, 100), in a container.
    void fresh()
    {
        scene = Scene::create();
        runScene(scene);
        holder = Node::create();
        scene->addChild(holder);
        target = square(Color4B(200, 40, 40, 255), Vec2(100, 100), holder);
    }
    LayerColor* square(const Color4B& c, const Vec2& at, Node* parent, float side = 100)
    {
        auto* l = LayerColor::create(c, side, side);
        l->setPosition(at);
        parent->addChild(l);
        return l;
    }
    // A listener on `n` that takes every touch.
    void listen(Node* n, bool swallow)
    {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [](Touch*, Event*) { return true; };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    }
    Scene* scene = nullptr;
    Node* holder = nullptr;
    LayerColor* target = nullptr;
    RefPtr<Node> kept; // a target taken off stage stays alive
};

TEST_F(FingerReachTest, RefusesWhatNoFingerCouldTouch)
{
    struct Case {
        const char* name;
        std::function<void(FingerReachTest&)> arrange;
        Vec2 at;
        const char* why; // a part of the reason, or "" when the touch can be made
    };
    const Size w = Director::getInstance()->getWinSize();
    const std::vector<Case> cases = {
        {"shown and uncovered", [](FingerReachTest&) {}, Vec2(150, 150), ""},
        {"beside the window", [](FingerReachTest& t) { t.target->setPositionX(-80); }, Vec2(-10, 150), "outside"},
        {"above the window", [&](FingerReachTest& t) { t.target->setPositionY(w.height - 50); }, Vec2(150, w.height + 10),
         "outside"},
        {"hidden", [](FingerReachTest& t) { t.target->setVisible(false); }, Vec2(150, 150), "hidden"},
        {"in a hidden container", [](FingerReachTest& t) { t.holder->setVisible(false); }, Vec2(150, 150), "hidden"},
        {"at opacity 0", [](FingerReachTest& t) { t.target->setOpacity(0); }, Vec2(150, 150), "not what is seen"},
        {"taken off stage", [](FingerReachTest& t) { t.kept = t.target; t.target->removeFromParent(); },
         Vec2(150, 150), "not on stage"},
        {"under a picture drawn on top", [](FingerReachTest& t) { t.square(Color4B(20, 90, 200, 255), Vec2(120, 120), t.scene); },
         Vec2(150, 150), "not what is seen"},
        {"beside a picture drawn on top", [](FingerReachTest& t) { t.square(Color4B(20, 90, 200, 255), Vec2(160, 100), t.scene, 40); },
         Vec2(120, 150), ""},
        {"under a see-through layer that takes every touch", [&](FingerReachTest& t) {
             LayerColor* dialog = t.square(Color4B(0, 0, 0, 0), Vec2::ZERO, t.scene, std::max(w.width, w.height));
             t.listen(dialog, true);
         }, Vec2(150, 150), "takes the touch"},
        {"under a dimming layer that takes every touch", [&](FingerReachTest& t) {
             LayerColor* dialog = t.square(Color4B(0, 0, 0, 120), Vec2::ZERO, t.scene, std::max(w.width, w.height));
             t.listen(dialog, true);
         }, Vec2(150, 150), "takes the touch"},
        {"under a see-through layer that lets touches through", [&](FingerReachTest& t) {
             LayerColor* glass = t.square(Color4B(0, 0, 0, 0), Vec2::ZERO, t.scene, std::max(w.width, w.height));
             t.listen(glass, false);
         }, Vec2(150, 150), ""},
        {"a listener of its own, under nothing", [](FingerReachTest& t) { t.listen(t.target, true); }, Vec2(150, 150), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        c.arrange(*this);
        step();
        const std::string why = whyUntouchable(c.at, target);
        if (*c.why) {
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
        } else {
            EXPECT_EQ(why, "");
        }
    }
}

TEST_F(FingerReachTest, WithoutANodeOnlyTheWindowAndWhatTakesEveryTouchCount)
{
    EXPECT_EQ(whyUntouchable(Vec2(5, 5)), "") << "a tap on an empty place";
    EXPECT_NE(whyUntouchable(Vec2(5, -1)).find("outside"), std::string::npos);
    EXPECT_EQ(testsupport::whyOutsideWindow(Vec2(150, 150)), "");
    // An interstitial: a listener ahead of the whole scene that takes every touch.
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(true);
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(l, -10);
    EXPECT_NE(whyUntouchable(Vec2(150, 150)).find("every touch"), std::string::npos);
    EXPECT_NE(whyUntouchable(Vec2(150, 150), target).find("every touch"), std::string::npos);
    Director::getInstance()->getEventDispatcher()->removeEventListener(l);
    EXPECT_EQ(whyUntouchable(Vec2(150, 150), target), "");
}

// The toolkit's ad banner lies over the bottom of the game: a finger there taps the ad.
TEST_F(FingerReachTest, TheAdBannerCoversItsStrip)
{
    toolkit::DesktopToolkitSettings settings;
    settings.picturesDir = tempDir() + "Pictures";
    toolkit::DesktopToolkit::install(settings);
    JavaBridge::call(toolkit::DesktopToolkit::kFunctionLibrary, "setBannerVisible", "(Z)V", {JavaValue::ofBool(true)});
    const float strip = toolkit::DesktopToolkit::kBannerHeight;
    EXPECT_NE(whyUntouchable(Vec2(150, strip - 1)).find("banner"), std::string::npos);
    EXPECT_NE(whyUntouchable(Vec2(150, 10), target).find("banner"), std::string::npos);
    EXPECT_EQ(whyUntouchable(Vec2(150, strip + 1), target), "") << "just above the banner";
    JavaBridge::install(nullptr); // joins the toolkit's thread
    EXPECT_EQ(whyUntouchable(Vec2(150, 10)), "") << "no banner without the toolkit";
}

} // namespace
