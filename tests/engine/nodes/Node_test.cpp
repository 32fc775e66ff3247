// Colour and opacity down the tree: a node shows its own colour and opacity,
// times its parent's displayed ones only where that parent opts in to
// cascading, level by level; the rule holds from the moment a child is added,
// not only after the next frame, and the pixels follow it.
#include "support/HeadlessTest.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"

using namespace eng;
using testsupport::Pixel;

namespace {

class NodeCascadeTest : public testsupport::HeadlessTest {};

struct CascadeCase {
    const char* what;
    bool parentOpacity, parentColor; // does the parent cascade
    bool childOpacity, childColor;   // does the child cascade to the grandchild
    uint8_t childShows, grandchildShows;
    Color3B childColour, grandchildColour;
};

// Parent: opacity 128, colour (255, 0, 255). Child: opacity 128, colour (255, 255, 0).
// Grandchild: opacity 255, white.
const CascadeCase kCases[] = {
    {"nobody cascades", false, false, false, false, 128, 255, {255, 255, 0}, {255, 255, 255}},
    {"the parent only", true, true, false, false, 64, 255, {255, 0, 0}, {255, 255, 255}},
    {"the child only", false, false, true, true, 128, 128, {255, 255, 0}, {255, 255, 0}},
    {"both", true, true, true, true, 64, 64, {255, 0, 0}, {255, 0, 0}},
    {"opacity but not colour", true, false, true, false, 64, 64, {255, 255, 0}, {255, 255, 255}},
    {"colour but not opacity", false, true, false, true, 128, 255, {255, 0, 0}, {255, 0, 0}},
};

TEST_F(NodeCascadeTest, DisplayedValuesMultiplyOnlyWhereAParentOptsIn)
{
    for (const CascadeCase& c : kCases) {
        SCOPED_TRACE(c.what);
        auto* parent = Node::create();
        parent->setOpacity(128);
        parent->setColor(Color3B(255, 0, 255));
        parent->setCascadeOpacityEnabled(c.parentOpacity);
        parent->setCascadeColorEnabled(c.parentColor);
        auto* child = Node::create();
        child->setOpacity(128);
        child->setColor(Color3B(255, 255, 0));
        child->setCascadeOpacityEnabled(c.childOpacity);
        child->setCascadeColorEnabled(c.childColor);
        auto* grandchild = Node::create();
        child->addChild(grandchild);
        parent->addChild(child);
        // Right after adding, before any frame...
        EXPECT_EQ(int(child->getDisplayedOpacity()), int(c.childShows));
        EXPECT_EQ(int(grandchild->getDisplayedOpacity()), int(c.grandchildShows));
        EXPECT_EQ(child->getDisplayedColor(), c.childColour);
        EXPECT_EQ(grandchild->getDisplayedColor(), c.grandchildColour);
        // ...and the same after one is drawn.
        auto* scene = Scene::create();
        scene->addChild(parent);
        runScene(scene);
        EXPECT_EQ(int(child->getDisplayedOpacity()), int(c.childShows));
        EXPECT_EQ(int(grandchild->getDisplayedOpacity()), int(c.grandchildShows));
        EXPECT_EQ(child->getDisplayedColor(), c.childColour);
        EXPECT_EQ(grandchild->getDisplayedColor(), c.grandchildColour);
        EXPECT_EQ(parent->getDisplayedOpacity(), 128) << "the parent shows its own";
    }
}

// Adding a child under a faded or tinted parent that does not cascade used to
// pass the parent's values down until the next frame.
TEST_F(NodeCascadeTest, AChildAddedUnderAParentThatDoesNotCascadeKeepsItsOwnValues)
{
    auto* scene = Scene::create();
    auto* parent = Node::create();
    parent->setOpacity(100);
    parent->setColor(Color3B(255, 0, 0));
    scene->addChild(parent);
    runScene(scene); // the parent has been drawn faded and red
    auto* child = Node::create();
    parent->addChild(child);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    EXPECT_EQ(child->getDisplayedColor(), Color3B::WHITE);

    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 100) << "opting in reaches the children at once";
    auto* second = Node::create();
    parent->addChild(second);
    EXPECT_EQ(second->getDisplayedOpacity(), 100);
    EXPECT_EQ(second->getDisplayedColor(), Color3B(255, 0, 0));
}

// The pixels: a white square under a red, half-faded parent, at each level.
TEST_F(NodeCascadeTest, WhatIsDrawnFollowsTheDisplayedValues)
{
    auto* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 0, 0, 255)));
    auto* parent = Node::create();
    parent->setColor(Color3B(255, 0, 0));
    parent->setOpacity(128);
    parent->setCascadeColorEnabled(true);
    parent->setCascadeOpacityEnabled(true);
    scene->addChild(parent);
    auto* tinted = LayerColor::create(Color4B(255, 255, 255, 255), 100, 100);
    tinted->setPosition(Vec2(100, 100));
    parent->addChild(tinted);
    auto* under = LayerColor::create(Color4B(255, 255, 255, 255), 100, 100);
    under->setPosition(Vec2(200, 0)); // at (300, 100): a child of the square, which does not cascade
    tinted->addChild(under);
    runScene(scene);
    EXPECT_TRUE(testsupport::near(pixelAt(150, 150), Pixel{128, 0, 0, 255})) << pixelAt(150, 150);
    EXPECT_EQ(pixelAt(350, 150), (Pixel{255, 255, 255, 255}));

    // A fade of the parent reaches the square on the next frame, not the one below it.
    parent->runAction(FadeTo::create(0.5f, 0));
    advance(1.0);
    EXPECT_EQ(pixelAt(150, 150), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(pixelAt(350, 150), (Pixel{255, 255, 255, 255}));
}

// A node has one parent: adding it to a second leaves it where it is, drawn once.
class NodeTest : public testsupport::HeadlessTest {};

TEST_F(NodeTest, ANodeAddedToASecondParentStaysWithTheFirst)
{
    RefPtr<Node> first(Node::create()), second(Node::create()), child(Node::create());
    first->addChild(child.get());
    second->addChild(child.get());
    EXPECT_EQ(child->getParent(), first.get());
    EXPECT_EQ(first->getChildrenCount(), 1u);
    EXPECT_EQ(second->getChildrenCount(), 0u);
    first->removeChild(child.get(), true);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(second->getChildrenCount(), 0u);
    second->addChild(child.get());
    EXPECT_EQ(child->getParent(), second.get()) << "free again, it can be added elsewhere";
}

} // namespace
