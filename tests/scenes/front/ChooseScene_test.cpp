// The princess selection through the real game: the entrance walk, the
// turntable by arrows and swipes, start, and the music toggle.
#include "app/Audio.h"
#include "app/GameData.h"
#include "scenes/front/ChooseScene.h"
#include "support/GameTest.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Trace.h"
#include "engine/base/UserDefault.h"

using namespace eng;

namespace {

// Plays the real game from launch to the princess selection with taps and drags, then reads the
// scene's state, the princesses' positions and the captured trace back. By default `open` waits 3
// s, which is past the entrance and its blocker, so touches count from the first line of a test. A
// selection changes as soon as a turn starts, but the princesses reach their places later; that is
// why tests wait 0.6 s before they compare `layout`. Taps are given as fractions of the window.
class ChooseSceneTest : public testsupport::GameTest {
protected:
    // Loading → selection, with or without waiting out the entrance.
    ChooseScene* open(bool waitForEntrance = true)
    {
        launch();
        EXPECT_TRUE(runUntilScene("ChooseScene"));
        if (waitForEntrance) advance(3.0);
        return scene<ChooseScene>();
    }
    // Which princess stands at each place: {front, back right, back left}.
    std::array<int, 3> layout(ChooseScene* s)
    {
        // A 0 left in the result means that no princess stands on that place, as can happen in the
        // middle of a turn. Positions are compared with ==, so a layout is read only after the
        // movement has ended.
        std::array<int, 3> at{0, 0, 0};
        for (int p = 1; p <= 3; ++p)
            for (int place = 0; place < 3; ++place)
                if (s->princess(p)->getPosition() == ChooseScene::placePosition(place)) at[size_t(place)] = p;
        return at;
    }
    Vec2 buttonAt(float fx, float fy) const
    {
        Size w = Director::getInstance()->getWinSize();
        return Vec2(w.width * fx, w.height * fy);
    }
    void tapButton(float fx, float fy)
    {
        Vec2 p = buttonAt(fx, fy);
        tap(p.x, p.y);
    }
    // The left arrow is next and the right one previous: from princess 1, next gives 2 and
    // previous gives 3.
    void next() { tapButton(0.12f, 0.18f); }
    void previous() { tapButton(0.88f, 0.18f); }
};

TEST_F(ChooseSceneTest, EntranceEndsWithWhiteInFrontAndSwipesWaitForTheBlocker)
{
    ChooseScene* s = open(false);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->getPeopleMove());
    advance(1.0);
    drag(500, 800, 200, 800, 0.2); // swallowed by the blocker
    EXPECT_EQ(s->getSelectPeople(), 1);
    // The drag is counted as 0.25 s, so these 1.5 s bring the clock to about 2.75 s, when the walk
    // is over but the blocker is still there.
    advance(2.75 - 1.0 - 0.25);
    step(2);
    EXPECT_EQ(layout(s), (std::array<int, 3>{1, 2, 3})) << "the walk ends in the starting layout";
    advance(0.2); // the blocker goes at 2.8 s
    drag(500, 800, 400, 800, 0.1);
    EXPECT_EQ(s->getSelectPeople(), 2) << "a left swipe brings the back-right princess forward";
}

TEST_F(ChooseSceneTest, ArrowsTurnTheTableAndWrapAround)
{
    ChooseScene* s = open();
    previous();
    advance(0.6);
    EXPECT_EQ(s->getSelectPeople(), 3) << "previous from 1 gives 3";
    // With 3 in front, 1 stands back right and 2 back left: the order round the table stays the
    // same and only its start moves.
    EXPECT_EQ(layout(s), (std::array<int, 3>{3, 1, 2}));
    next();
    advance(0.6);
    EXPECT_EQ(s->getSelectPeople(), 1) << "next from 3 gives 1";
    EXPECT_EQ(layout(s), (std::array<int, 3>{1, 2, 3}));
    EXPECT_EQ(countTrace("audio", {"music/select.wav"}), 2u);
}

TEST_F(ChooseSceneTest, ButtonsWhileTurningChangeNothing)
{
    ChooseScene* s = open();
    next();
    // The next two taps prove something only if the table is really turning, so the test stops
    // here if it isn't.
    ASSERT_EQ(s->getIsMove(), 1);
    next();
    tapButton(0.5f, 0.18f); // start while turning
    EXPECT_EQ(s->getSelectPeople(), 2);
    EXPECT_EQ(Director::getInstance()->getRunningSceneClassName(), "ChooseScene");
    advance(0.6);
    EXPECT_EQ(s->getIsMove(), 0);
    // One turn from {1, 2, 3} gives {2, 3, 1}; a second, queued turn would have put 3 in front.
    EXPECT_EQ(layout(s), (std::array<int, 3>{2, 3, 1}));
}

TEST_F(ChooseSceneTest, ASwipeOfEightDoesNothingAndNineTurnsOnce)
{
    ChooseScene* s = open();
    drag(400, 800, 392, 800, 0.1);
    drag(400, 800, 408, 800, 0.1);
    EXPECT_EQ(s->getSelectPeople(), 1);
    EXPECT_EQ(s->getIsMove(), 0);
    drag(400, 800, 409, 800, 0.1);
    EXPECT_EQ(s->getSelectPeople(), 3) << "right: previous";
    advance(0.6);
    // One long drag turns again only after the turn has finished and 8 more points.
    touchDown(100, 800);
    step();
    touchMove(120, 800);
    step();
    EXPECT_EQ(s->getSelectPeople(), 2);
    touchMove(160, 800); // still turning: ignored
    advance(0.6);
    // The ignored move to 160 must not become the new reference: 128 would then lie 32 to its left
    // and turn the table. One point more, 129, is 9 from 120 and turns it.
    touchMove(128, 800); // measured from where the turn happened (120): only 8
    step();
    EXPECT_EQ(s->getSelectPeople(), 2);
    touchMove(129, 800);
    step();
    touchUp(129, 800);
    EXPECT_EQ(s->getSelectPeople(), 1);
}

TEST_F(ChooseSceneTest, StartStoresThePrincessAndOpensTheHomeMenu)
{
    ChooseScene* s = open();
    next(); // yellow to the front
    // Start is ignored during a turn, so the table has to come to rest first.
    advance(0.6);
    tapButton(0.5f, 0.18f);
    step();
    EXPECT_EQ(GameData::getInstance()->getPersonType(), 2);
    EXPECT_EQ(Director::getInstance()->getRunningSceneClassName(), "HomeScene");
    EXPECT_EQ(countTrace("audio", {"music/click.wav"}), 1u);
    EXPECT_EQ(countTrace("toolkit", {"\"method\":\"doEventByName\"", "actor_2"}), 1u);
    // The toolkit's own event log in the data folder has it too.
    std::string log = FileUtils::getInstance().getStringFromFile(tempDir() + "toolkit-events.jsonl");
    EXPECT_NE(log.find("actor_2"), std::string::npos) << log;
    (void)s;
}

TEST_F(ChooseSceneTest, MusicToggleSwitchesMusicAndSoundTogetherAndRestartsTheTune)
{
    open();
    Audio* audio = Audio::getInstance();
    ASSERT_TRUE(audio->getMusicCanPlay());
    // Only what the two toggle taps cause should be counted below.
    Trace::instance().clearCaptured();
    const int writes = UserDefault::getInstance()->getWriteCount();
    tapButton(0.906f, 0.1f);
    EXPECT_FALSE(audio->getMusicCanPlay());
    EXPECT_FALSE(audio->getSoundCanPlay());
    EXPECT_EQ(UserDefault::getInstance()->getWriteCount(), writes + 1) << "both switches in one rewrite";
    EXPECT_EQ(countTrace("audio", {"playBackgroundMusic"}), 0u) << "switching off starts nothing";
    EXPECT_EQ(countTrace("audio", {"click.wav"}), 0u) << "the click is silent with sound off";
    tapButton(0.906f, 0.1f);
    EXPECT_TRUE(audio->getMusicCanPlay());
    EXPECT_TRUE(audio->getSoundCanPlay());
    EXPECT_EQ(countTrace("audio", {"playBackgroundMusic", "music/bgm.mp3"}), 1u) << "the tune starts from the beginning";
    // Two taps give one click, the second: the switch takes effect before the click is played, so
    // switching off is silent and switching on is heard.
    EXPECT_EQ(countTrace("audio", {"click.wav"}), 1u);
}

TEST_F(ChooseSceneTest, TheTurntableTableIsTheDesigned)
{
    // {selected, princess, place}: 0 front, 1 back right, 2 back left.
    const int cases[][3] = {{1, 1, 0}, {1, 2, 1}, {1, 3, 2}, {2, 2, 0}, {2, 3, 1}, {2, 1, 2}, {3, 3, 0}, {3, 1, 1}, {3, 2, 2}};
    // The place is (princess - selected + 3) mod 3: for princess 1 with 2 selected, (1 - 2 + 3)
    // mod 3 = 2, back left. `placeOf` takes the princess first, while the rows begin with the
    // selected one.
    for (auto& c : cases) EXPECT_EQ(ChooseScene::placeOf(c[1], c[0]), c[2]) << c[0] << "/" << c[1];
}

} // namespace
