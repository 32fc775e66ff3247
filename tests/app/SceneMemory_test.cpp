// A phone keeps what a player leaves behind only as long as it is of use:
// after each activity and back to the home menu the game holds the same
// pictures as when it first reached the home menu, and a low-memory signal
// on the home menu leaves only the home menu's, which still draws the same.
#include "support/GameTest.h"
#include "engine/base/Director.h"
#include "engine/platform/GLView.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

using namespace eng;

namespace {

class SceneMemoryTest : public testsupport::GameTest {
protected:
    // Design points of the 720 × 1280 design area.
    void toHome()
    {
        ASSERT_TRUE(runUntilScene("ChooseScene"));
        advance(3);
        tap(360, 230); // start
        ASSERT_TRUE(runUntilScene("HomeScene"));
        advance(1);
    }
};

TEST_F(SceneMemoryTest, BackHomeFromEachActivityTheGameHoldsWhatItHeldAtHomeBefore)
{
    launch();
    toHome();
    const size_t home = Texture2D::liveBytes();
    const size_t cached = Director::getInstance()->getTextureCache()->size();
    const struct {
        Vec2 button;
        const char* scene;
    } activities[] = {{Vec2(360, 896), "SPAScene"}, {Vec2(180, 473.6f), "MakeUpScene"}, {Vec2(540, 473.6f), "DressUpScene"}};
    for (const auto& a : activities) {
        size_t inActivity = 0;
        tap(a.button.x, a.button.y);
        ASSERT_TRUE(runUntilScene(a.scene));
        advance(2);
        inActivity = Texture2D::liveBytes();
        EXPECT_GT(inActivity, home) << a.scene << " shows pictures of its own";
        tap(72, 1152);
        ASSERT_TRUE(runUntilScene("HomeScene"));
        advance(2);
        EXPECT_EQ(Texture2D::liveBytes(), home) << "back from " << a.scene;
        EXPECT_EQ(Director::getInstance()->getTextureCache()->size(), cached) << "back from " << a.scene;
    }
}

TEST_F(SceneMemoryTest, LowMemoryOnTheHomeMenuKeepsWhatItShowsAndTheNextSceneStillLoads)
{
    launch();
    toHome();
    const testsupport::Pixel before[] = {pixelAt(360, 896), pixelAt(72, 1152), pixelAt(100, 100)};
    const size_t home = Texture2D::liveBytes();
    GLView::handleLowMemory();
    EXPECT_LT(Texture2D::liveBytes(), home / 2) << "the atlases the home menu does not show go";
    step();
    const testsupport::Pixel after[] = {pixelAt(360, 896), pixelAt(72, 1152), pixelAt(100, 100)};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(after[i], before[i]) << i;
    // Into the spa and back: its tools (atlas frames) come back as it is built.
    tap(360, 896);
    ASSERT_TRUE(runUntilScene("SPAScene"));
    advance(1);
    EXPECT_NE(Director::getInstance()->getTextureCache()->getTextureForKey("img/Spa.png"), nullptr);
    tap(72, 1152);
    ASSERT_TRUE(runUntilScene("HomeScene"));
    advance(2);
    const testsupport::Pixel again[] = {pixelAt(360, 896), pixelAt(72, 1152), pixelAt(100, 100)};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(again[i], before[i]) << i;
}

} // namespace
