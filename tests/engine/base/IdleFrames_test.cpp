// Still frames: a frame that would draw what the screen already shows is not
// submitted, and the framebuffer keeps the right pixels; any change to what is
// drawn (a node, a colour, a uniform, a text, a render target) is submitted.
#include "engine/render/internal/GL.h"
#include "engine/base/Director.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/GLView.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/ui/ScrollView.h"
#include "support/HeadlessTest.h"
#include <functional>
#include <string>

using namespace eng;
using testsupport::HeadlessTest;
using testsupport::Pixel;
using testsupport::near;

namespace {

const Pixel kRed{255, 0, 0, 255};
const Pixel kGreen{0, 255, 0, 255};
const Pixel kBlue{0, 0, 255, 255};
const Pixel kBlack{0, 0, 0, 255};

class IdleFramesTest : public HeadlessTest {
protected:
    unsigned submitted() const { return Director::getInstance()->getRenderer()->getSubmittedFrames(); }
    // Frames submitted over the next `frames` frames.
    unsigned submittedOver(int frames)
    {
        unsigned before = submitted();
        step(frames);
        return submitted() - before;
    }
    static Sprite* square(float x, float y, const Color3B& colour)
    {
        auto* s = Sprite::createWithTexture(Texture2D::getWhite());
        s->setScale(100);
        s->setPosition(Vec2(x, y));
        s->setColor(colour);
        return s;
    }
};

TEST_F(IdleFramesTest, AStillSceneIsSubmittedOnceAndItsPixelsStay)
{
    auto* scene = Scene::create();
    scene->addChild(square(200, 300, Color3B(255, 0, 0)));
    scene->addChild(square(500, 300, Color3B(0, 0, 255)));
    auto* label = Label::createWithSystemFont("Still", "Arial", 40);
    label->setPosition(Vec2(360, 900));
    scene->addChild(label);
    unsigned before = submitted();
    runScene(scene);
    EXPECT_EQ(submitted() - before, 1u);
    const Pixel labelPixel = pixelAt(360, 900);

    EXPECT_EQ(submittedOver(30), 0u);
    EXPECT_EQ(drawCalls(), 2) << "an unsubmitted frame still counts what it would draw";
    EXPECT_EQ(pixelAt(200, 300), kRed);
    EXPECT_EQ(pixelAt(500, 300), kBlue);
    EXPECT_EQ(pixelAt(360, 600), kBlack);
    EXPECT_EQ(pixelAt(360, 900), labelPixel);

    // A screenshot after the skipped frames holds the same picture.
    std::string path = tempDir() + "still.png";
    ASSERT_TRUE(view()->saveScreenshot(path));
    Image img;
    ASSERT_TRUE(img.initWithImageFile(path));
    const uint8_t* px = img.getData().data() + (size_t(1280 - 1 - 300) * 720 + 200) * 4;
    EXPECT_EQ((Pixel{px[0], px[1], px[2], px[3]}), kRed);
}

TEST_F(IdleFramesTest, EveryChangeToWhatIsDrawnIsSubmittedOnceThenTheSceneIsStillAgain)
{
    struct Case {
        const char* what;
        std::function<void(Scene*, Sprite*, Label*)> change;
        float x, y;       // a design point that shows the change (x < 0: not checked)
        Pixel expected;
    } cases[] = {
        {"a sprite moved", [](Scene*, Sprite* s, Label*) { s->setPosition(Vec2(200, 700)); }, 200, 700, kRed},
        {"a sprite's colour", [](Scene*, Sprite* s, Label*) { s->setColor(Color3B(0, 255, 0)); }, 200, 300, kGreen},
        {"a sprite hidden", [](Scene*, Sprite* s, Label*) { s->setVisible(false); }, 200, 300, kBlack},
        {"a sprite's opacity",
         [](Scene*, Sprite* s, Label*) { s->setOpacity(0); }, 200, 300, kBlack},
        {"a blend function", [](Scene*, Sprite* s, Label*) { s->setBlendFunc(BlendFunc{GL_ZERO, GL_ZERO}); }, 200, 300,
         Pixel{0, 0, 0, 0}},
        {"a sprite added", [](Scene* scene, Sprite*, Label*) { scene->addChild(square(600, 1100, Color3B(0, 0, 255))); },
         600, 1100, kBlue},
        {"a label's text", [](Scene*, Sprite*, Label* l) { l->setString("Moving"); }, -1, 0, {}},
        {"the clear colour",
         [](Scene*, Sprite*, Label*) { Director::getInstance()->setClearColor(Color4F(0, 1, 0, 1)); }, 360, 600, kGreen},
        {"the view's pixels lost", [](Scene*, Sprite*, Label*) { Director::getInstance()->getOpenGLView()->invalidate(); },
         200, 300, kRed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Director::getInstance()->setClearColor(Color4F(0, 0, 0, 1));
        auto* scene = Scene::create();
        auto* sprite = square(200, 300, Color3B(255, 0, 0));
        scene->addChild(sprite);
        auto* label = Label::createWithSystemFont("Still", "Arial", 40);
        label->setPosition(Vec2(360, 900));
        scene->addChild(label);
        runScene(scene);
        ASSERT_EQ(submittedOver(5), 0u);

        c.change(scene, sprite, label);
        EXPECT_EQ(submittedOver(1), 1u);
        if (c.x >= 0) {
            EXPECT_EQ(pixelAt(c.x, c.y), c.expected);
        }
        EXPECT_EQ(submittedOver(5), 0u);
    }
    Director::getInstance()->setClearColor(Color4F(0, 0, 0, 1));
}

TEST_F(IdleFramesTest, AUniformChangedBetweenFramesIsSubmittedWithItsNewValue)
{
    GLProgram* tint = GLProgram::createWithFilenames("shader/common.vsh", "shader/colorOverlay.fsh");
    ASSERT_NE(tint, nullptr);
    auto* scene = Scene::create();
    auto* s = square(360, 640, Color3B(255, 255, 255));
    s->setBlendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED);
    auto* state = GLProgramState::getOrCreateWithGLProgram(tint);
    state->setUniformVec3("b_color", 1, 0, 0);
    s->setGLProgramState(state);
    scene->addChild(s);
    runScene(scene);
    EXPECT_TRUE(near(pixelAt(360, 640), kRed));
    EXPECT_EQ(submittedOver(5), 0u);

    state->setUniformVec3("b_color", 0, 0, 1);
    EXPECT_EQ(submittedOver(1), 1u);
    EXPECT_TRUE(near(pixelAt(360, 640), kBlue)) << pixelAt(360, 640);
    state->setUniformVec3("b_color", 0, 0, 1); // the same value again: nothing to draw
    EXPECT_EQ(submittedOver(5), 0u);
}

TEST_F(IdleFramesTest, StencilClippingAndAScissorBoxAreKeptWithTheFrameAndAChangeOfThemIsSubmitted)
{
    auto* scene = Scene::create();
    // Stencil: the left half of a 200 × 200 red square at (100, 100).
    auto* leftHalf = LayerColor::create(Color4B(255, 255, 255, 255), 100, 200);
    auto* clip = ClippingNode::create(leftHalf);
    clip->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 200, 200));
    clip->setPosition(Vec2(100, 100));
    scene->addChild(clip);
    // A scroll view showing the bottom 100 points of a 200-point blue column at (400, 100).
    auto* scroll = ScrollView::create(Size(200, 100));
    scroll->getContainer()->addChild(LayerColor::create(Color4B(0, 0, 255, 255), 200, 200));
    scroll->setPosition(Vec2(400, 100));
    scene->addChild(scroll);
    // Drawn after both: neither the stencil test nor the scissor box may be left on for it.
    scene->addChild(square(360, 900, Color3B(0, 255, 0)));
    runScene(scene);
    struct Probe {
        float x, y;
        Pixel expected;
    } probes[] = {{150, 150, kRed}, {250, 150, kBlack}, {450, 150, kBlue}, {450, 250, kBlack}, {330, 900, kGreen}};
    for (const auto& p : probes) EXPECT_EQ(pixelAt(p.x, p.y), p.expected) << p.x << "," << p.y;

    EXPECT_EQ(submittedOver(10), 0u);
    for (const auto& p : probes) EXPECT_EQ(pixelAt(p.x, p.y), p.expected) << "kept " << p.x << "," << p.y;

    clip->setInverted(true); // the right half now
    EXPECT_EQ(submittedOver(1), 1u);
    EXPECT_EQ(pixelAt(150, 150), kBlack);
    EXPECT_EQ(pixelAt(250, 150), kRed);
    EXPECT_EQ(submittedOver(5), 0u);

    scroll->setViewSize(Size(200, 50)); // only the box changes: the column stays where it was
    EXPECT_EQ(submittedOver(1), 1u);
    EXPECT_EQ(pixelAt(450, 125), kBlue);
    EXPECT_EQ(pixelAt(450, 175), kBlack);
    EXPECT_EQ(pixelAt(330, 900), kGreen);
    EXPECT_EQ(submittedOver(5), 0u);
}

// A node that draws into its render target during the visit, as a rub canvas does while rubbed.
class PaintingNode : public Node {
public:
    RefPtr<RenderTexture> target;
    bool painting = false;
    Color3B colour{255, 0, 0};
    void visit(Renderer* renderer, const AffineTransform& parent, bool parentVisible) override
    {
        if (painting) {
            target->beginWithClear(colour.r / 255.f, colour.g / 255.f, colour.b / 255.f, 1);
            target->end();
        }
        Node::visit(renderer, parent, parentVisible);
    }
};

TEST_F(IdleFramesTest, ARenderTargetDrawnDuringOrBetweenFramesMakesTheFrameShowingItSubmit)
{
    auto* scene = Scene::create();
    auto* painter = new PaintingNode();
    painter->autorelease();
    painter->target = RenderTexture::create(100, 100);
    painter->target->setPosition(Vec2(360, 640));
    painter->addChild(painter->target.get());
    scene->addChild(painter);
    painter->painting = true;
    runScene(scene);
    EXPECT_EQ(pixelAt(360, 640), kRed);

    // Drawn in every frame's visit: every frame is submitted, showing the newest picture.
    painter->colour = Color3B(0, 0, 255);
    EXPECT_EQ(submittedOver(3), 3u);
    EXPECT_EQ(pixelAt(360, 640), kBlue);

    // Not drawn any more: one frame more (the last one drew into the target), then still.
    painter->painting = false;
    EXPECT_EQ(submittedOver(1), 1u);
    EXPECT_EQ(submittedOver(5), 0u);

    // Drawn between frames (a touch handler): the next frame shows it.
    painter->target->beginWithClear(0, 1, 0, 1);
    painter->target->end();
    EXPECT_EQ(submittedOver(1), 1u);
    EXPECT_EQ(pixelAt(360, 640), kGreen);
    EXPECT_EQ(submittedOver(5), 0u);
    EXPECT_EQ(pixelAt(360, 640), kGreen);
}

TEST_F(IdleFramesTest, WithSkippingOffEveryFrameIsSubmitted)
{
    auto* renderer = Director::getInstance()->getRenderer();
    auto* scene = Scene::create();
    scene->addChild(square(200, 300, Color3B(255, 0, 0)));
    runScene(scene);
    renderer->setSkipUnchangedFrames(false);
    EXPECT_EQ(submittedOver(5), 5u);
    EXPECT_EQ(pixelAt(200, 300), kRed);
    renderer->setSkipUnchangedFrames(true);
    EXPECT_EQ(submittedOver(5), 1u) << "the first recorded frame has nothing to compare with";
    EXPECT_EQ(pixelAt(200, 300), kRed);
}

} // namespace
