// Pictures that arrive while the game runs (the web build's packs): the
// selection starts on the first pack; a player who enters the home menu or an
// activity before its pictures arrived sees the loading scene (the logo on
// white) until they do, then that scene, whole; music still on its way starts
// when it comes.
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/AssetPacks.h"
#include "engine/base/Director.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "scenes/front/ActivityEntry.h"
#include "scenes/front/HomeScene.h"
#include "scenes/front/LoadingScene.h"
#include "support/GameTest.h"

using namespace eng;

namespace {

class ActivityEntryTest : public testsupport::GameTest {
protected:
    // The packs of web/packs.txt that matter here, by their pictures (the
    // files are on disk: a pack "arrives" when the test says so).
    void expectPacks()
    {
        auto& packs = AssetPacks::instance();
        packs.expect("home", {"img/home_beijing.jpg", "img/Choose/spa.png", "img/Choose/makeup.png",
                              "img/Choose/dressup.png", "music/bgm.mp3"});
        packs.expect("spa", {"img/Spa.png", "img/Spa.plist", "img/Photo.png", "img/Photo.plist", "img/beijing.png"});
        packs.expect("makeup", {"img/MakeUp.png", "img/MakeUp.plist", "img/MakeUp1.png", "img/MakeUp1.plist",
                                "img/MakeUp2.png", "img/MakeUp2.plist", "img/MakeUp3.png", "img/MakeUp3.plist",
                                "img/hairStyle.png", "img/hairStyle.plist"});
        packs.expect("dressup", {"img/DressUp.png", "img/DressUp.plist", "img/dress_up_icon.png",
                                 "img/dress_up_icon.plist"});
    }
    RecordingAudioBackend* audio() const
    {
        return static_cast<RecordingAudioBackend*>(SimpleAudioEngine::getInstance()->getBackend());
    }
    void tapAt(float fx, float fy)
    {
        Size w = Director::getInstance()->getWinSize();
        tap(w.width * fx, w.height * fy);
    }
    // The logo on white, as the first loading scene shows it.
    void expectLoadingScene()
    {
        EXPECT_EQ(Director::getInstance()->getRunningSceneClassName(), "LoadingScene");
        Size w = Director::getInstance()->getWinSize();
        EXPECT_EQ(pixelAt(5, 5), (testsupport::Pixel{255, 255, 255, 255}));
        EXPECT_EQ(pixelAt(w.width - 5, w.height - 5), (testsupport::Pixel{255, 255, 255, 255}));
    }
    void openSelection()
    {
        expectPacks();
        launch();
        ASSERT_TRUE(runUntilScene("ChooseScene"));
        advance(3.0); // the entrance walk
    }
};

TEST_F(ActivityEntryTest, TheSelectionStartsOnTheFirstPackAndTheMusicWaitsForItsFile)
{
    openSelection();
    auto* frames = SpriteFrameCache::getInstance();
    EXPECT_TRUE(frames->hasSpriteFramesFromFile("img/other_icon.plist"));
    EXPECT_FALSE(frames->hasSpriteFramesFromFile("img/Spa.plist")) << "still on its way";
    EXPECT_FALSE(audio()->isMusicActive()) << "the music's file is still on its way";
    AssetPacks::instance().arrived("home");
    EXPECT_TRUE(audio()->isMusicActive());
    EXPECT_TRUE(audio()->isMusicLooping());
    EXPECT_NE(audio()->musicPath().find("music/bgm.mp3"), std::string::npos);
}

TEST_F(ActivityEntryTest, MusicStoppedBeforeItsFileCameStaysSilent)
{
    openSelection();
    SimpleAudioEngine::getInstance()->stopBackgroundMusic();
    AssetPacks::instance().arrived("home");
    EXPECT_FALSE(audio()->isMusicActive());
}

TEST_F(ActivityEntryTest, TheHomeMenuAndEachActivityWaitBehindTheLoadingSceneForTheirPictures)
{
    openSelection();
    auto& packs = AssetPacks::instance();
    std::vector<std::string> asked;
    packs.setRequestHandler([&](const std::string& name) { asked.push_back(name); });

    tapAt(0.5f, 0.18f); // start
    step(3);
    expectLoadingScene();
    EXPECT_EQ(asked, std::vector<std::string>{"home"});
    advance(2.0);
    expectLoadingScene(); // no timer: it waits for the pictures
    packs.arrived("home");
    ASSERT_TRUE(runUntilScene("HomeScene", 1.0));

    // The spa card, then (back home) the makeup card before the spa's pictures came.
    tapAt(0.5f, 0.7f);
    step(3);
    expectLoadingScene();
    packs.arrived("makeup"); // makeup's own pictures are no use without the spa's
    advance(0.5);
    expectLoadingScene();
    packs.arrived("spa");
    ASSERT_TRUE(runUntilScene("SPAScene", 1.0));
    EXPECT_TRUE(SpriteFrameCache::getInstance()->hasSpriteFramesFromFile("img/Spa.plist"));
    EXPECT_TRUE(SpriteFrameCache::getInstance()->hasSpriteFramesFromFile("img/Photo.plist"));
}

TEST_F(ActivityEntryTest, PicturesAlreadyHereEnterAtOnce)
{
    openSelection();
    for (const char* p : {"home", "spa", "makeup", "dressup"}) AssetPacks::instance().arrived(p);
    // The sheets that came are loaded by the loading scene at the first entry...
    tapAt(0.5f, 0.18f);
    ASSERT_TRUE(runUntilScene("HomeScene", 1.0));
    EXPECT_EQ(countTrace("scene", {"LoadingScene"}), 2u) << "the first one, and one for the sheets that came";
    // ...after which the activities open straight away.
    tapAt(0.25f, 0.37f);
    step(2);
    EXPECT_EQ(Director::getInstance()->getRunningSceneClassName(), "MakeUpScene");
    EXPECT_EQ(countTrace("scene", {"LoadingScene"}), 2u);
}

TEST_F(ActivityEntryTest, WithEveryFileHereNoLoadingSceneStandsBeforeTheActivities)
{
    launch(); // the desktop: nothing on its way
    ASSERT_TRUE(runUntilScene("ChooseScene"));
    advance(3.0);
    tapAt(0.5f, 0.18f);
    step(2);
    EXPECT_EQ(Director::getInstance()->getRunningSceneClassName(), "HomeScene");
    tapAt(0.75f, 0.37f);
    step(2);
    EXPECT_EQ(Director::getInstance()->getRunningSceneClassName(), "DressUpScene");
    EXPECT_EQ(countTrace("scene", {"LoadingScene"}), 1u);
}

} // namespace
