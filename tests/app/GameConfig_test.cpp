// Screen adaptation: the 720 × 1280 design grows in one direction to the
// device's aspect ratio, and the background scale covers the result.
#include "app/GameConfig.h"
#include "support/HeadlessTest.h"
#include "support/ParamName.h"
#include <ostream>
#include "engine/base/Director.h"
#include "engine/platform/GLView.h"

using namespace eng;

namespace {

// Checks how the nominal design size is fitted to device frames, and that the fit is computed
// once. The order of calls matters: the frame, resetForTest and the nominal size come before
// getInstance, which works out the design size and scales from what it finds then and keeps them.
// adpativeScreen afterwards carries the design size to the director and the view. Each row holds a
// frame and its expected results.
struct Case {
    int w, h;
    float designW, designH, wScale, hScale, bgScale;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.w << "x" << c.h << " frame: design " << c.designW << "x" << c.designH << ", scales " << c.wScale << " / "
        << c.hScale << ", background " << c.bgScale;
}

class GameConfigTest : public testsupport::HeadlessTest, public ::testing::WithParamInterface<Case> {};

TEST_P(GameConfigTest, AdaptsTheDesignSizeToTheFrame)
{
    const Case c = GetParam();
    setFrame(c.w, c.h);
    GameConfig::resetForTest();
    Size nominal(720, 1280);
    GameConfig::setDesignDeviceSize(nominal);
    GameConfig* config = GameConfig::getInstance();
    EXPECT_EQ(config->getDesignResolutionSize(), Size(c.designW, c.designH));
    EXPECT_EQ(config->getDesignWScale(), c.wScale);
    EXPECT_EQ(config->getDesignHScale(), c.hScale);
    EXPECT_EQ(config->getBgScale(), c.bgScale);

    config->adpativeScreen();
    EXPECT_EQ(Director::getInstance()->getWinSize(), Size(c.designW, c.designH));
    // Show-all over a design area of the frame's aspect: the viewport fills the frame.
    Rect vp = view()->getViewportRect();
    EXPECT_NEAR(vp.size.width, float(c.w), 0.5f);
    EXPECT_NEAR(vp.size.height, float(c.h), 0.5f);
}

// At 1200x1600 the height stays 1280 and the width grows to 1280 * 1200 / 1600 = 960, so the width
// scale is 960 / 720 = 1.333. The height scale is 0.75 there, not 1, although the height did not
// grow. In these rows the background scale is the larger of the two.
INSTANTIATE_TEST_SUITE_P(Frames, GameConfigTest,
                         ::testing::Values(Case{1080, 1920, 720, 1280, 1.0f, 1.0f, 1.0f},
                                           Case{1200, 1600, 960, 1280, 1.3333334f, 0.75f, 1.3333334f},
                                           Case{1080, 2340, 720, 1560, 1.0f, 1.21875f, 1.21875f},
                                           Case{432, 768, 720, 1280, 1.0f, 1.0f, 1.0f}),
                         [](const ::testing::TestParamInfo<Case>& i) {
                             return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

class GameConfigOnceTest : public testsupport::HeadlessTest {};

TEST_F(GameConfigOnceTest, TheSecondGetInstanceRecomputesNothing)
{
    setFrame(1200, 1600);
    GameConfig::resetForTest();
    Size nominal(720, 1280);
    GameConfig::setDesignDeviceSize(nominal);
    GameConfig* first = GameConfig::getInstance();
    // This frame would give 720x1560 if the size were computed again, so 960x1280 below proves
    // that the first result was kept.
    setFrame(1080, 2340);
    GameConfig* second = GameConfig::getInstance();
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->getDesignResolutionSize(), Size(960, 1280));
    EXPECT_EQ(*GameConfig::getDesignDeviceSize(), Size(720, 1280));
    GameConfig::resetForTest();
}

} // namespace
