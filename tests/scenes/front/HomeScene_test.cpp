// The home menu through the real game: banner and interstitial, back to the
// selection without the entrance, the back key ignored.
#include "app/GameData.h"
#include "platform/CPlatformDelegate.h"
#include "scenes/front/ChooseScene.h"
#include "scenes/front/HomeScene.h"
#include "support/GameTest.h"
#include "engine/base/Director.h"
#include "engine/base/Trace.h"

using namespace eng;

namespace {

class HomeSceneTest : public testsupport::GameTest {
protected:
    HomeScene* openHome()
    {
        launch();
        EXPECT_TRUE(runUntilScene("ChooseScene"));
        advance(3.0);
        Size w = Director::getInstance()->getWinSize();
        tap(w.width * 0.5f, w.height * 0.18f);
        EXPECT_TRUE(runUntilScene("HomeScene", 1.0));
        return scene<HomeScene>();
    }
    void tapAt(float fx, float fy)
    {
        Size w = Director::getInstance()->getWinSize();
        tap(w.width * fx, w.height * fy);
        advance(0.1);
    }
};

TEST_F(HomeSceneTest, ShowsTheBannerAndPreloadsAnInterstitialOnEveryEntry)
{
    openHome();
    auto* platform = CPlatformDelegate::getInstance();
    EXPECT_TRUE(platform->getBannerIsVisible());
    EXPECT_FALSE(platform->getBannerIsAtTop());
    EXPECT_EQ(countTrace("toolkit", {"\"method\":\"setBannerVisible\"", "true"}), 1u);
    EXPECT_EQ(countTrace("toolkit", {"\"method\":\"doRequestFullAd\""}), 1u);
    tapAt(0.1f, 0.9f); // back
    step();
    EXPECT_EQ(Director::getInstance()->getRunningSceneClassName(), "ChooseScene");
    EXPECT_FALSE(platform->getBannerIsVisible()) << "leaving hides the banner";
    EXPECT_GE(countTrace("toolkit", {"\"method\":\"setBannerVisible\"", "false"}), 1u);
    // A second visit shows the banner and requests an interstitial again.
    Size w = Director::getInstance()->getWinSize();
    tap(w.width * 0.5f, w.height * 0.18f);
    ASSERT_TRUE(runUntilScene("HomeScene", 1.0));
    EXPECT_EQ(countTrace("toolkit", {"\"method\":\"doRequestFullAd\""}), 2u);
    EXPECT_TRUE(platform->getBannerIsVisible());
}

// Whatever moved the banner to the top before, the home menu has it at the bottom.
TEST_F(HomeSceneTest, EnteringPutsTheBannerAtTheBottom)
{
    launch();
    ASSERT_TRUE(runUntilScene("ChooseScene"));
    auto* platform = CPlatformDelegate::getInstance();
    platform->setBannerIsAtTop(true);
    Director::getInstance()->replaceScene(HomeScene::create());
    step(2);
    ASSERT_EQ(Director::getInstance()->getRunningSceneClassName(), "HomeScene");
    EXPECT_FALSE(platform->getBannerIsAtTop());
    EXPECT_TRUE(platform->getBannerIsVisible());
}

TEST_F(HomeSceneTest, BackShowsTheSelectionWithoutEntranceAndWhiteInFront)
{
    openHome();
    tapAt(0.1f, 0.9f);
    step();
    auto* choose = scene<ChooseScene>();
    ASSERT_NE(choose, nullptr);
    EXPECT_FALSE(choose->getPeopleMove());
    EXPECT_EQ(choose->getSelectPeople(), 1);
    EXPECT_EQ(choose->princess(1)->getPosition(), ChooseScene::placePosition(0));
    EXPECT_EQ(GameData::getInstance()->getPersonType(), 1) << "the confirmed princess stays stored";
    EXPECT_EQ(choose->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(choose->princess(2)->getNumberOfRunningActions(), 0u) << "no walk";
}

TEST_F(HomeSceneTest, TheBackKeyDoesNothing)
{
    openHome();
    key(EventKeyboard::KeyCode::KEY_BACK);
    step(3);
    EXPECT_EQ(Director::getInstance()->getRunningSceneClassName(), "HomeScene");
    EXPECT_FALSE(Director::getInstance()->isEnded());
}

// The tile drawn at a point of the menu: the top-most child there (the
// background excepted) that is a picture.
Sprite* tileAt(Scene* home, float fx, float fy)
{
    Size w = Director::getInstance()->getWinSize();
    Vec2 p(w.width * fx, w.height * fy);
    Sprite* found = nullptr;
    home->sortAllChildren();
    for (Node* c : home->getChildren()) {
        auto* s = dynamic_cast<Sprite*>(c);
        if (s && s != home->getChildren().front() && c->getBoundingBox().containsPoint(p)) found = s;
    }
    return found;
}

TEST_F(HomeSceneTest, EachTileOpensItsActivityWithAClickAndItsEvent)
{
    openHome();
    struct Tile {
        float fx, fy;
        const char* picture;
        const char* scene;
        const char* event; // as it stands in the traced arguments
    } tiles[] = {
        {0.75f, 0.37f, "img/Choose/dressup.png", "DressUpScene", "\\\"dressup\\\""},
        {0.5f, 0.7f, "img/Choose/spa.png", "SPAScene", "\\\"spa\\\""},
        {0.25f, 0.37f, "img/Choose/makeup.png", "MakeUpScene", "\\\"makeup\\\""},
    };
    for (const Tile& t : tiles) {
        SCOPED_TRACE(t.scene);
        if (Director::getInstance()->getRunningSceneClassName() != "HomeScene") {
            Director::getInstance()->replaceScene(HomeScene::create());
            step(2);
        }
        // The tile there shows its activity's picture...
        Sprite* tile = tileAt(scene<HomeScene>(), t.fx, t.fy);
        ASSERT_NE(tile, nullptr);
        ASSERT_NE(tile->getTexture(), nullptr);
        EXPECT_EQ(tile->getTexture()->getPath(), t.picture);
        EXPECT_FLOAT_EQ(tile->getScale(), 0.7f);
        // ...and a tap on it opens that activity, with the click and its event.
        Trace::instance().clearCaptured();
        tapAt(t.fx, t.fy);
        step();
        EXPECT_EQ(Director::getInstance()->getRunningSceneClassName(), t.scene);
        EXPECT_EQ(countTrace("toolkit", {"\"method\":\"doEventByName\"", t.event}), 1u);
        EXPECT_EQ(countTrace("audio", {"click.wav"}), 1u);
    }
}

} // namespace
