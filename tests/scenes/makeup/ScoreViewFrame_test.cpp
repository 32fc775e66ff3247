// The score view's frame at every screen shape from 3:4 to 9:21: the photo
// fills the frame's window, and nothing of the live screen under the view
// shows between the photo and the frame. Read back at the real sizes.
#include "gui/MySprite.h"
#include "gui/vaqUIButton.h"
#include "scenes/makeup/CScoreView.h"
#include "scenes/makeup/MakeUpLayer.h"
#include "scenes/makeup/MakeUpScene.h"
#include "scenes/makeup/ShowLayer.h"
#include "support/FramePixels.h"
#include "support/GameTest.h"
#include "engine/base/Director.h"

using namespace eng;
using testsupport::Pixel;

namespace {

struct Screen {
    int w, h;
};
void PrintTo(const Screen& s, std::ostream* os) { *os << s.w << "x" << s.h; }

class ScoreViewFrameTest : public testsupport::GameTest, public ::testing::WithParamInterface<Screen> {
protected:
    template <typename T> T* onStage() const
    {
        for (Node* c : Director::getInstance()->getRunningScene()->getChildren())
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    void tapNode(Node* n)
    {
        const Vec2 p = n->convertToWorldSpace(n->getAnchorPointInPoints());
        tap(p.x, p.y);
        advance(0.1);
    }
};

TEST_P(ScoreViewFrameTest, ThePhotoFillsTheFramesWindowAndNoLiveScreenShowsAroundIt)
{
    setFrame(GetParam().w, GetParam().h);
    launch();
    ASSERT_TRUE(runUntilScene("ChooseScene"));
    auto* makeup = MakeUpScene::create();
    Director::getInstance()->replaceScene(makeup);
    step(2);
    MakeUpLayer* layer = makeup->getMakeUpLayer();
    for (int k = 0; k < 8; ++k) { // the pages by their own rule, to the show finale
        layer->onNextPage(layer->getNextButton());
        advance(0.1);
    }
    ShowLayer* show = onStage<ShowLayer>();
    ASSERT_NE(show, nullptr);
    tapNode(show->getPhotoButton());
    advance(1.2);
    CScoreView* score = onStage<CScoreView>();
    ASSERT_NE(score, nullptr);
    ASSERT_NE(score->getSaveButton(), nullptr);
    Node* frame = score->getSaveButton()->getParent();

    // The live screen turns magenta under the view; the photo keeps what it caught.
    const Size w = Director::getInstance()->getWinSize();
    Director::getInstance()->getRunningScene()->addChild(LayerColor::create(Color4B(255, 0, 255, 255), w.width, w.height), 499);
    step();
    testsupport::FramePixels frameNow(view());

    // Inside the frame, clear of its rounded corners: the window with the frame's mat around it.
    const Vec2 lo = frame->convertToWorldSpace(Vec2(0.08f * frame->getContentSize().width, 0.08f * frame->getContentSize().height));
    const Vec2 hi = frame->convertToWorldSpace(Vec2(0.92f * frame->getContentSize().width, 0.92f * frame->getContentSize().height));
    const float stride = frameNow.pointsPerPixel();
    int live = 0, lowest = 100000, highest = -1;
    for (float y = lo.y; y < hi.y; y += stride)
        for (float x = lo.x; x < hi.x; x += stride) {
            const Pixel p = frameNow.at(x, y);
            if (p.r > 230 && p.g < 30 && p.b > 230) {
                ++live;
                lowest = std::min(lowest, int(y));
                highest = std::max(highest, int(y));
            }
        }
    EXPECT_EQ(live, 0) << "pixels of the live screen inside the frame, rows " << lowest << " to " << highest << " (frame "
                       << lo.y << " to " << hi.y << ")";
}

std::string screenName(const ::testing::TestParamInfo<Screen>& info)
{
    return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
}
INSTANTIATE_TEST_SUITE_P(Screens, ScoreViewFrameTest,
                         ::testing::Values(Screen{1200, 1600}, Screen{1080, 2340}, Screen{1080, 2520}), screenName);

} // namespace
