// The push button: which touches it claims, the events it reports, and the
// pictures it shows, through the real dispatcher and read back as pixels.
#include "engine/ui/UiTestFrames.h"
#include "engine/nodes/Scene.h"
#include "engine/ui/ScrollView.h"
#include "support/HeadlessTest.h"
#include "engine/ui/Button.h"

using namespace eng;
using testsupport::HeadlessTest;
using testsupport::Pixel;
using uitest::addFrame;
using Type = ui::Widget::TouchEventType;

namespace {

// Sends scripted touches to a push button and compares the recorded events and the pixels on
// screen with the expected ones. The fixture registers flat-colour frames and an empty scene;
// addButton() places a 100-point button at (360, 640), and a test runs the scene before it touches
// anything. Events go into a vector owned by the test, while a changed picture is read back only
// after step() or advance(). Tests that vary how the button is set up build a new scene for each
// pass, so no state carries over.
const Pixel kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255}, kBlack{0, 0, 0, 255};

class ButtonTest : public HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        addFrame("normal.png", 100, 100, uitest::RED);
        addFrame("pressed.png", 100, 100, uitest::BLUE);
        addFrame("disabled.png", 100, 100, uitest::GREEN);
        addFrame("halves.png", 100, 100, uitest::RED, uitest::BLUE);
        scene = Scene::create();
    }
    // A button of the three frames centred at (360, 640), recording its events.
    ui::Button* addButton(Node* parent, std::vector<Type>* events, const std::string& pressed = "pressed.png")
    {
        auto* b = ui::Button::create("normal.png", pressed, "disabled.png", ui::TextureResType::PLIST);
        b->setPosition(Vec2(360, 640));
        // The listener keeps only the pointer, so the vector has to outlive the touches sent to
        // the button. Tests that look at pixels alone pass null.
        if (events) b->addTouchEventListener([events](Ref*, Type t) { events->push_back(t); });
        parent->addChild(b);
        return b;
    }
    Scene* scene = nullptr;
};

TEST_F(ButtonTest, ReleaseInsideEndsAndEverythingElseCancels)
{
    struct Case {
        const char* name;
        std::vector<Vec2> moves; // after the touch goes down at the centre
        Vec2 up;
        bool systemCancel;
        std::vector<Type> expected;
    };
    // The button covers 310..410 × 590..690, so (390, 660) and (370, 640) are inside while (500,
    // 640) and (600, 900) are outside. For a normal release the position at that moment picks the
    // last event: "out and back" crosses the edge and still gets ENDED, and the flick gets
    // CANCELED though no MOVED came first. A system cancel gives CANCELED even at the centre.
    const Case cases[] = {
        {"tap", {}, {360, 640}, false, {Type::BEGAN, Type::ENDED}},
        {"slide inside", {{390, 660}}, {390, 660}, false, {Type::BEGAN, Type::MOVED, Type::ENDED}},
        {"slide out", {{500, 640}}, {500, 640}, false, {Type::BEGAN, Type::MOVED, Type::CANCELED}},
        {"out and back", {{500, 640}, {370, 640}}, {370, 640}, false,
         {Type::BEGAN, Type::MOVED, Type::MOVED, Type::ENDED}},
        {"flick out without a move", {}, {600, 900}, false, {Type::BEGAN, Type::CANCELED}},
        {"system cancel", {}, {360, 640}, true, {Type::BEGAN, Type::CANCELED}},
    };
    std::vector<Type> events;
    auto* b = addButton(scene, &events);
    runScene(scene);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        touchDown(360, 640);
        step();
        for (Vec2 m : c.moves) {
            touchMove(m.x, m.y);
            step();
        }
        if (c.systemCancel)
            touchCancel(c.up.x, c.up.y);
        else
            touchUp(c.up.x, c.up.y);
        step();
        EXPECT_EQ(events, c.expected);
        EXPECT_FALSE(b->isHighlighted());
    }
}

TEST_F(ButtonTest, ButtonsThatCannotBeUsedClaimNothing)
{
    struct Case {
        const char* name;
        std::function<void(ui::Button*, Node* parent)> spoil;
    };
    const Case cases[] = {
        {"disabled", [](ui::Button* b, Node*) { b->setEnabled(false); }},
        {"invisible", [](ui::Button* b, Node*) { b->setVisible(false); }},
        {"invisible parent", [](ui::Button*, Node* parent) { parent->setVisible(false); }},
        {"touch disabled", [](ui::Button* b, Node*) { b->setTouchEnabled(false); }},
        {"missing picture", [](ui::Button* b, Node*) { b->loadTextureNormal("no/such.png"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene = Scene::create();
        // Added before the button, so it lies below and counts what gets through. Without it, an
        // empty event list could also mean that an unusable button had swallowed the tap.
        uitest::TouchSink below(scene);
        auto* parent = Node::create();
        scene->addChild(parent);
        std::vector<Type> events;
        auto* b = addButton(parent, &events);
        c.spoil(b, parent);
        runScene(scene);
        tap(360, 640);
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(below.began, 1) << "the touch passes to what lies below";
    }
}

TEST_F(ButtonTest, OfTwoOverlappingButtonsTheTopMostClaims)
{
    for (bool swallow : {true, false}) {
        SCOPED_TRACE(swallow ? "top swallows" : "top lets through");
        scene = Scene::create();
        std::vector<Type> lowEvents, topEvents;
        auto* top = addButton(scene, &topEvents);
        auto* low = addButton(scene, &lowEvents);
        // Drawn later wins, whatever the order of creation.
        top->setLocalZOrder(2);
        low->setLocalZOrder(1);
        // Shifted by 40, the top button covers 350..450 against 310..410 for the low one. The tap
        // at x = 380 hits both, the later one at x = 320 only the low one.
        top->setPosition(Vec2(400, 640));
        top->setSwallowTouches(swallow);
        runScene(scene);
        tap(380, 640);
        EXPECT_EQ(topEvents, (std::vector<Type>{Type::BEGAN, Type::ENDED}));
        const std::vector<Type> through{Type::BEGAN, Type::ENDED};
        EXPECT_EQ(lowEvents, swallow ? std::vector<Type>() : through);
        // Where only the lower one lies, it gets the touch.
        topEvents.clear();
        lowEvents.clear();
        tap(320, 640);
        EXPECT_TRUE(topEvents.empty());
        EXPECT_EQ(lowEvents, (std::vector<Type>{Type::BEGAN, Type::ENDED}));
    }
}

TEST_F(ButtonTest, EachStateShowsItsPictureAndEmptyNamesFallBackToNormal)
{
    auto* b = addButton(scene, nullptr);
    auto* plain = ui::Button::create("normal.png", "", "", ui::TextureResType::PLIST);
    plain->setPosition(Vec2(150, 300));
    scene->addChild(plain);
    runScene(scene);
    EXPECT_EQ(b->getContentSize(), Size(100, 100));
    EXPECT_EQ(pixelAt(360, 640), kRed);

    touchDown(360, 640);
    // A second finger, id 1, holds the plain button at the same time, so one frame shows both
    // pressed states and the first finger can slide off without touching the second press.
    touchDown(150, 300, 1);
    step();
    EXPECT_EQ(pixelAt(360, 640), kBlue) << "pressed picture while the finger is inside";
    EXPECT_EQ(pixelAt(150, 300), kRed) << "no pressed picture: the normal one stays";
    touchMove(600, 640);
    step();
    EXPECT_EQ(pixelAt(360, 640), kRed) << "finger slid off";
    touchUp(600, 640);
    touchUp(150, 300, 1);

    b->setEnabled(false);
    plain->setEnabled(false);
    step();
    EXPECT_EQ(pixelAt(360, 640), kGreen);
    EXPECT_EQ(pixelAt(150, 300), kRed);
    b->setEnabled(true);
    // Enabled again first, so the green picture can only come from the bright flag.
    b->setBright(false);
    step();
    EXPECT_EQ(pixelAt(360, 640), kGreen) << "not bright looks disabled";
}

TEST_F(ButtonTest, PressZoomIsOffByDefaultAndGrowsThePictureWhenOn)
{
    // A point 53 points right of the centre: outside the 100-point picture, inside it at 110 %.
    const float edgeX = 360 + 53;
    for (bool zoom : {false, true}) {
        SCOPED_TRACE(zoom ? "zoom on" : "default");
        scene = Scene::create();
        auto* b = addButton(scene, nullptr);
        if (zoom) b->setPressedActionEnabled(true);
        runScene(scene);
        touchDown(360, 640);
        // Gives the zoom time to run before the pixel is read: half the width grows from 50 to 55,
        // and the point at 53 is covered once the scale passes 1.06.
        advance(0.1);
        EXPECT_EQ(pixelAt(edgeX, 640), zoom ? kBlue : kBlack);
        EXPECT_EQ(b->getScale(), 1.0f) << "the button's own scale is the caller's";
        touchUp(360, 640);
        advance(0.1);
        EXPECT_EQ(pixelAt(edgeX, 640), kBlack);
        EXPECT_EQ(pixelAt(360, 640), kRed);
    }
}

TEST_F(ButtonTest, MirroredButtonShowsItsPictureFlipped)
{
    auto* b = ui::Button::create("halves.png", "", "", ui::TextureResType::PLIST);
    b->setPosition(Vec2(360, 640));
    scene->addChild(b);
    runScene(scene);
    EXPECT_EQ(pixelAt(330, 640), kRed);
    b->setFlippedX(true);
    step();
    EXPECT_EQ(pixelAt(330, 640), kBlue);
    EXPECT_EQ(pixelAt(390, 640), kRed);
}

TEST_F(ButtonTest, ListenerFollowsTheStageAndACallbackMayRemoveItsButton)
{
    std::vector<Type> events;
    auto* holder = Node::create();
    scene->addChild(holder);
    auto* b = addButton(holder, &events);
    // The test's own reference keeps the button alive between removeChild() and addChild(); it is
    // given back once the holder has the button again.
    b->retain();
    runScene(scene);

    holder->removeChild(b, false);
    tap(360, 640);
    EXPECT_TRUE(events.empty()) << "off stage: no listener";

    holder->addChild(b);
    b->release();
    // Replaces the listener set by addButton(): were both still called, the tap would record four
    // events, not two.
    b->addTouchEventListener([&events, b](Ref* sender, Type t) {
        events.push_back(t);
        EXPECT_EQ(sender, b);
        // The test gave its own reference back above, so this may drop the last one while the
        // button's callback is still running. The dispatch must survive that, and b is not used
        // afterwards.
        if (t == Type::ENDED) b->removeFromParent();
    });
    tap(360, 640);
    EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::ENDED}));
    EXPECT_TRUE(holder->getChildren().empty());
    tap(360, 640);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(ButtonTest, AButtonScrolledOutOfAClippingViewClaimsNothing)
{
    auto* view = ScrollView::create(Size(200, 200));
    view->setPosition(Vec2(260, 540)); // covers 260..460 × 540..740
    view->setContainerSize(Size(200, 200));
    scene->addChild(view);
    std::vector<Type> events;
    auto* b = addButton(view->getContainer(), &events);
    b->setPosition(Vec2(100, 300)); // world (360, 840): above the view
    runScene(scene);
    // The tap hits the button's own area, 790..890 in height, but the view ends at y = 740, so
    // clipping alone has to refuse it.
    tap(360, 840);
    EXPECT_TRUE(events.empty());
    // Moved, not scrolled: the button comes to world (360, 640), inside the view, and now answers,
    // so the silence before was due to its place.
    b->setPosition(Vec2(100, 100));
    tap(360, 640);
    EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::ENDED}));
}

} // namespace
