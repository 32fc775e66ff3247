// Tint sprites and the makeup list items, on the game's own atlases: frame
// or file by the "#", the last colour wins and alpha never matters, a missing
// shader draws untinted; swatches re-point by tint, tiles by picture.
#include "scene/vaqNodeUtils.h"
#include "scenes/MakeUpFixture.h"
#include "scenes/makeup/ShaderSprite.h"
#include "support/LogCapture.h"
#include "engine/base/FileUtils.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/render/GLProgramCache.h"

using namespace eng;
using testsupport::Pixel;

namespace {

// Checks tinted sprites and makeup list items in two ways: by reading the b_color uniform off a
// sprite's program state, and by reading back drawn pixels. Before each test, SetUp launches the
// game, waits for ChooseScene so that "#" names can resolve, then swaps in an empty stage with a
// black backdrop. A test that draws must add its node to that stage and step or advance before it
// reads pixels.
class ShaderSpriteTest : public makeuptest::MakeUpFixture {
protected:
    void SetUp() override
    {
        MakeUpFixture::SetUp();
        launch();
        ASSERT_TRUE(runUntilScene("ChooseScene")); // the atlases are in the frame cache
        stage = Scene::create();
        // Opaque black at z -1 lies under whatever a test adds at the default z, so bare backdrop
        // counts as neither blue nor red.
        stage->addChild(LayerColor::create(Color4B(0, 0, 0, 255)), -1);
        runScene(stage);
    }
    // The check inside is non-fatal: if b_color was never set, the test is marked failed but
    // carries on with the returned array.
    static std::array<float, 4> tint(ShaderSprite* s)
    {
        std::array<float, 4> c{};
        EXPECT_TRUE(s->getGLProgramState()->getUniform("b_color", c));
        return c;
    }
    Scene* stage = nullptr;
};

TEST_F(ShaderSpriteTest, AHashNamesAFrameOtherwiseAFileAndOneCharacterGivesNothing)
{
    const char* frame = "MakeUp/eyebrow/eyebrowcolor_icon/1.png";
    ShaderSprite* fromFrame = ShaderSprite::create(std::string("#") + frame, SHADER_COLOR_OVERLAY);
    ASSERT_NE(fromFrame, nullptr);
    EXPECT_EQ(fromFrame->getTexture(), SpriteFrameCache::getInstance()->getSpriteFrameByName(frame)->getTexture());
    EXPECT_EQ(fromFrame->getTextureRect().size, SpriteFrameCache::getInstance()->getSpriteFrameByName(frame)->getRect().size);
    ShaderSprite* asFile = ShaderSprite::create(frame, SHADER_COLOR_OVERLAY); // no such loose file
    ASSERT_NE(asFile, nullptr);
    EXPECT_EQ(asFile->getTexture(), nullptr) << "an empty sprite";
    ShaderSprite* loose = ShaderSprite::create("img/beijing.png", SHADER_COLOR_OVERLAY);
    EXPECT_NE(loose->getTexture(), nullptr);
    // A lone "#" and an empty name give null, unlike the unknown file above, which still gives a
    // sprite.
    EXPECT_EQ(ShaderSprite::create("#", SHADER_COLOR_OVERLAY), nullptr);
    EXPECT_EQ(ShaderSprite::create("", SHADER_COLOR_OVERLAY), nullptr);
    // Kinds without a program keep the default one.
    EXPECT_EQ(ShaderSprite::create("img/beijing.png", ShaderType(9))->getGLProgramState(), GLProgramState::getDefault());
    // Separate states keep one sprite's colour from overwriting another's, though both run the
    // same program.
    EXPECT_NE(fromFrame->getGLProgramState(), asFile->getGLProgramState()) << "each sprite has its own state";
    EXPECT_EQ(fromFrame->getGLProgramState()->getGLProgram(), asFile->getGLProgramState()->getGLProgram())
        << "sharing one compiled program";
}

TEST_F(ShaderSpriteTest, TheLastColourWinsAndItsAlphaIsIgnored)
{
    auto* s = ShaderSprite::create("#MakeUp/eyebrow/eyebrowView/1.png", SHADER_COLOR_OVERLAY);
    s->setBlendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED);
    s->setPosition(Vec2(360, 640));
    s->setScale(3);
    stage->addChild(s);
    s->setBlendColor4F(Color4F(1, 0, 0, 1));
    s->setBlendColor4F(Color4F(0, 0, 1, 0)); // blue, and an alpha that must not matter
    EXPECT_EQ(tint(s), (std::array<float, 4>{0, 0, 1, 0}));
    step();
    int blue = 0, red = 0;
    // 60 columns by 24 rows, 1440 samples centred on the sprite; the brows fill only part of that
    // box, so more than 10 blue hits is enough.
    for (float x = 360 - 150; x < 360 + 150; x += 5)
        for (float y = 640 - 60; y < 640 + 60; y += 5) {
            Pixel p = pixelAt(x, y);
            blue += p.b > 100 && p.r < 30;
            red += p.r > 100;
        }
    EXPECT_GT(blue, 10) << "the brows show in the last colour, not transparent";
    EXPECT_EQ(red, 0);
}

TEST_F(ShaderSpriteTest, AMissingShaderDrawsUntintedWithoutACrash)
{
    testsupport::LogCapture logged;
    const std::string root = FileUtils::getInstance().getResourceRoot();
    // The same pictures, but no shader folder: a resource root that holds only the texture.
    FileUtils::getInstance().setResourceRoot(tempDir() + "no-shaders");
    // Without the purge, a program compiled earlier would be served from the cache and the missing
    // folder would never matter.
    GLProgramCache::getInstance().purge();
    auto* s = ShaderSprite::create("#MakeUp/eyebrow/eyebrowView/1.png", SHADER_COLOR_OVERLAY);
    // Restored before the ASSERT below, which returns at once on failure and would leave later
    // code with the wrong root.
    FileUtils::getInstance().setResourceRoot(root);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getGLProgramState(), GLProgramState::getDefault());
    s->setBlendColor4F(Color4F(0, 0, 1, 1));
    std::array<float, 4> c{};
    // A false result means the setter wrote no b_color into the state that untinted sprites share.
    EXPECT_FALSE(GLProgramState::getDefault()->getUniform("b_color", c)) << "the shared default state is untouched";
    s->setPosition(Vec2(360, 640));
    s->setScale(3);
    stage->addChild(s);
    step();
    int blue = 0;
    // The margin of 40 ignores near-grey pixels: red 30 with blue 60 does not count, red 10 with
    // blue 60 does.
    for (float x = 360 - 150; x < 360 + 150; x += 5) blue += pixelAt(x, 640).b > pixelAt(x, 640).r + 40;
    EXPECT_EQ(blue, 0) << "drawn in the mask's own colours";
}

TEST_F(ShaderSpriteTest, SwatchesRePointByTintAndTilesByPicture)
{
    for (int category : {2, 3}) {
        MakeUpListItem* swatch = MakeUpListItem::create(category, 1, 2);
        auto* tinted = dynamic_cast<ShaderSprite*>(swatch->getIcon()->getChildByName("Sprite"));
        ASSERT_NE(tinted, nullptr);
        // A copy taken before updateRecord, so the later comparison is with the old rectangle.
        const Rect base = swatch->getIcon()->getTextureRect();
        swatch->updateRecord(category, 1, 5);
        // Record 5 maps to colour entry 6 in category 2 and 14 in category 3.
        const Color4F want = GameData::getInstance()->getColors(category == 2 ? 6 : 14);
        EXPECT_EQ(tint(tinted), (std::array<float, 4>{want.r, want.g, want.b, 0})) << category;
        EXPECT_EQ(swatch->getIcon()->getTextureRect(), base) << "the swatch base stays";
        // The tag is one more than the record index: 5 gives 6.
        EXPECT_EQ(swatch->getIcon()->getTag(), 6);
    }
    MakeUpListItem* necklace = MakeUpListItem::create(9, 2, 0);
    const Rect tile = necklace->getIcon()->getTextureRect();
    necklace->updateRecord(9, 2, 4);
    EXPECT_EQ(necklace->getIcon()->getTextureRect(), tile) << "the tile stays";
    auto* picture = dynamic_cast<Sprite*>(necklace->getIcon()->getChildByName("Sprite"));
    // Picture files count from 1, so index 4 shows 5.png.
    EXPECT_EQ(picture->getTextureRect(), vaq_GetSpriteFrame("MakeUp/necklace/necklace_icon/5.png")->getRect());
    // These two pairs have no list file name, so a caller must be ready for null.
    EXPECT_EQ(MakeUpListItem::getListFileName(4, 2), nullptr);
    EXPECT_EQ(MakeUpListItem::getListFileName(8, 1), nullptr);
}

TEST_F(ShaderSpriteTest, ATapWithoutASelectCallbackDoesNothingButTheHooksRun)
{
    MakeUpListItem* item = MakeUpListItem::create(6, 1, 0);
    item->setPosition(Vec2(360, 640));
    stage->addChild(item);
    int began = 0, ended = 0;
    // Counts the touch and returns true in one expression.
    item->setTouchBeganCallback([&](Touch*, Event*) { return ++began > 0; });
    item->setTouchEndedCallback([&](Touch*, Event*) { ++ended; });
    tap(360, 640);
    advance(0.2);
    EXPECT_EQ(began, 1);
    EXPECT_EQ(ended, 1);
    int selected = 0;
    // The comparison binds before +=, so a call adds 1 only when the sender is the icon, not the
    // item; the final 1 proves both the count and the sender.
    item->setSelectCallback([&](Ref* sender) { selected += sender == item->getIcon(); });
    tap(360, 640);
    advance(0.2);
    EXPECT_EQ(selected, 1);
}

} // namespace
