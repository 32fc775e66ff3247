// The player data store: fresh-install defaults that write nothing, the
// guided rule, the daily mark through midnight and new year, the palette and
// its hex colours, split, the interstitial pacing, and stores left behind by
// other builds.
#include "app/GameData.h"
#include "engine/base/UserDefault.h"
#include "support/HeadlessTest.h"
#include "support/LocalTime.h"
#include <climits>
#include <filesystem>
#include <fstream>
#include <map>

using namespace eng;

namespace {

using testsupport::localTime;

// Drives the player data through simulated launches on a clock the tests can set. Values pass from
// GameData's setters into UserDefault and its XML file; dropping both singletons and asking for
// GameData again loads them back, which tells a stored value from one merely held in memory. Tests
// that plant a store, through UserDefault or by writing the file, must do so before GameData is
// created, because that is when it loads. Hex colours, the palette, splitting and interstitial
// pacing are checked beside this.
class GameDataTest : public testsupport::HeadlessTest {
protected:
    // A new launch: the store is read from disk again and the data reloaded.
    GameData* relaunch()
    {
        // Both singletons have to go. If UserDefault stayed, GameData would reload from the values
        // still in memory, and a setting that never reached the disk would pass.
        GameData::resetForTest();
        UserDefault::destroyInstance();
        return GameData::getInstance();
    }
    void setNow(time_t t)
    {
        // The lambda holds its own copy of t, so it stays valid after this call returns and the
        // clock stands still until the next setNow.
        GameData::setTimeSource([t] { return t; });
    }
    UserDefault* ud() { return UserDefault::getInstance(); }
};

TEST_F(GameDataTest, AFreshInstallHasTheDefaultsAndWritesNothing)
{
    GameData* d = GameData::getInstance();
    EXPECT_EQ(d->getGoldNum(), 1000);
    EXPECT_EQ(d->getDiamondNum(), 0);
    EXPECT_EQ(d->getGameFailTimes(), 0);
    EXPECT_TRUE(d->getIsMusicEnable());
    EXPECT_TRUE(d->getIsSoundEnable());
    EXPECT_FALSE(d->getHasGuided());
    EXPECT_EQ(d->getPersonTypeUnlock(), 1);
    EXPECT_EQ(d->getPersonType(), 1);
    EXPECT_EQ(d->getADFullIndex(), 0);
    EXPECT_FALSE(d->getIsRefresh());
    EXPECT_EQ(d->getSelectIndex(), -2);
    EXPECT_EQ(d->getWheelSurfTime(), 0);
    EXPECT_EQ(d->getRoseHomeTime(), 0);
    EXPECT_FALSE(d->getIsLottery());
    EXPECT_FLOAT_EQ(d->getBlockMoveSpeedScaled(), 1.0f);
    EXPECT_EQ(d->getLatestRelive().tm_year, 0);
    EXPECT_FALSE(d->hasFreeRelivedToday());
    // The getters above returned defaults; a missing key shows that a default is supplied on
    // reading and not written back.
    for (const char* key : {"golds", "diamonds", "fail_times", "music_enable", "sound_enable", "latest_relive",
                            "has_guided", "Choose_UnLock", "refresh_rate", "select_index", "wheelSurf_time",
                            "Rose_Home_Time", "ket_lottery"})
        EXPECT_FALSE(ud()->hasKey(key)) << key;
    EXPECT_FALSE(std::filesystem::exists(ud()->getFilePath())) << "loading must not create the store";
}

TEST_F(GameDataTest, ThePlayerCountsAsGuidedOnceShePlayedBefore)
{
    // Guided follows from a fail_times above 0 or from a latest_relive text being present. A
    // stored fail_times of 0 is not enough, as the second row shows.
    struct Case {
        int failTimes;          // -1: absent
        const char* relive;     // null: absent
        bool guided;
    } cases[] = {
        {-1, nullptr, false},
        {0, nullptr, false},
        {2, nullptr, true},
        {0, "2017,3,3,61", true},
        {0, "2017", true}, // a mark too short to read still shows she played
    };
    for (const Case& c : cases) {
        // The singletons are dropped before the file is removed, so the next ud() starts from an
        // empty store and nothing from the previous row leaks in.
        GameData::resetForTest();
        UserDefault::destroyInstance();
        std::filesystem::remove(tempDir() + "UserDefault.xml");
        if (c.failTimes >= 0) ud()->setIntegerForKey("fail_times", c.failTimes);
        if (c.relive) ud()->setStringForKey("latest_relive", c.relive);
        // Dropping the store after planting the keys makes GameData read them from the file, as a
        // real launch would.
        UserDefault::destroyInstance();
        GameData* d = GameData::getInstance();
        SCOPED_TRACE(testing::Message() << "fail_times " << c.failTimes << ", latest_relive "
                                        << (c.relive ? c.relive : "(absent)"));
        EXPECT_EQ(d->getHasGuided(), c.guided);
        // The derived flag is written only when it comes out true; an unguided player leaves no
        // key behind.
        EXPECT_EQ(ud()->hasKey("has_guided"), c.guided);
        if (c.guided) {
            EXPECT_TRUE(relaunch()->getHasGuided()) << "stored, not just set";
        }
    }
}

TEST_F(GameDataTest, TheDailyMarkReloadsFromItsTextAndShortTextsLeaveItEmpty)
{
    // 3 March 2017 is day 61 counted from zero: 31 days of January, 28 of February, then two more.
    // That is the fourth part of the mark.
    setNow(localTime(2017, 3, 3));
    // With fewer than four parts the whole mark stays zero. With four, the parts are read one by
    // one: an empty or unreadable part becomes 0 and a number too large becomes INT_MAX. So
    // "2017,,3,61" loses its month but still counts as today.
    struct Case {
        const char* stored;
        int year, month, day, yearDay;
        bool today;
    } cases[] = {
        {"2017,3,3,61", 2017, 3, 3, 61, true},
        {"2017,3,3,61,7", 2017, 3, 3, 61, true},  // a longer text from another build: its first four parts
        {"2017,3,3", 0, 0, 0, 0, false},
        {"", 0, 0, 0, 0, false},
        {"2017,,3,61", 2017, 0, 3, 61, true},
        {"a,b,c,d", 0, 0, 0, 0, false},
        {"99999999999,3,3,61", INT_MAX, 3, 3, 61, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ud()->setStringForKey("latest_relive", c.stored);
        GameData* d = relaunch();
        // The mark does not follow the usual std::tm convention: tm_year holds the full year and
        // tm_mon counts from 1, while tm_yday does count from 0. Passing it to a standard time
        // function as it stands would give a wrong date.
        const std::tm& mark = d->getLatestRelive();
        EXPECT_EQ(mark.tm_year, c.year);
        EXPECT_EQ(mark.tm_mon, c.month);
        EXPECT_EQ(mark.tm_mday, c.day);
        EXPECT_EQ(mark.tm_yday, c.yearDay);
        EXPECT_EQ(d->hasFreeRelivedToday(), c.today);
    }
}

TEST_F(GameDataTest, UsingTheDailyMarkStoresTodayAndHoldsUntilLocalMidnight)
{
    setNow(localTime(2017, 3, 3, 9, 5, 3));
    GameData::getInstance()->useFreeRelivedToday();
    EXPECT_EQ(ud()->getStringForKey("latest_relive"), "2017,3,3,61");

    // The last row needs the year to be compared: 2 March 2016 is 31 + 29 + 1 = day 61, the same
    // number as 3 March 2017. The row for 2018 has the same day number too, and again only the
    // year differs.
    struct Case {
        time_t now;
        bool today;
        const char* what;
    } cases[] = {
        {localTime(2017, 3, 3, 0, 0, 0), true, "the same morning"},
        {localTime(2017, 3, 3, 23, 59, 59), true, "a second before midnight"},
        {localTime(2017, 3, 4, 0, 0, 0), false, "midnight"},
        {localTime(2017, 3, 2, 23, 59, 59), false, "the evening before"},
        {localTime(2018, 3, 3, 9, 5, 3), false, "a year later, same date"},
        {localTime(2016, 3, 2, 12), false, "day 61 of another year (leap year 2016)"},
    };
    // One relaunch serves all rows. The mark stays as loaded while the clock moves, since
    // hasFreeRelivedToday asks the time source when it is called.
    GameData* d = relaunch();
    EXPECT_EQ(d->getLatestRelive().tm_mon, 3);
    EXPECT_EQ(d->getLatestRelive().tm_mday, 3);
    for (const Case& c : cases) {
        setNow(c.now);
        EXPECT_EQ(d->hasFreeRelivedToday(), c.today) << c.what;
    }
}

TEST_F(GameDataTest, OnlyYearAndDayOfYearTellToday)
{
    // Month and day of a mark are not compared: a stale month/day with the
    // right day of year is today, matching month/day a year earlier is not.
    setNow(localTime(2017, 3, 4));
    // Today is day 62 of 2017. The third row has the right day number in the wrong year, and the
    // last has today's written date with day 61, so both must fail.
    struct Case {
        const char* stored;
        bool today;
    } cases[] = {
        {"2017,1,1,62", true},
        {"2016,3,4,63", false},
        {"2016,3,3,62", false},
        {"2017,3,4,61", false},
    };
    for (const Case& c : cases) {
        ud()->setStringForKey("latest_relive", c.stored);
        EXPECT_EQ(relaunch()->hasFreeRelivedToday(), c.today) << c.stored;
    }
    // Using the mark sets only year and day of year in memory.
    ud()->setStringForKey("latest_relive", "2016,1,1,0");
    // The mark from 2016 is loaded first, so that the in-memory month has an old value, 1, that
    // can be seen to survive.
    GameData* d = relaunch();
    d->useFreeRelivedToday();
    EXPECT_TRUE(d->hasFreeRelivedToday());
    EXPECT_EQ(d->getLatestRelive().tm_year, 2017);
    EXPECT_EQ(d->getLatestRelive().tm_yday, 62);
    EXPECT_EQ(d->getLatestRelive().tm_mon, 1);
    // The stored text takes the whole current date, so until the next load the store says month 3
    // while memory still says 1.
    EXPECT_EQ(ud()->getStringForKey("latest_relive"), "2017,3,4,62");
}

TEST_F(GameDataTest, HexColoursAndThePalette)
{
    auto c = [](int r, int g, int b) { return Color4F(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, 1.0f); };
    // A text that is not six characters long gives black as a whole. Otherwise the pairs are read
    // separately and a bad pair gives 0 for its own channel: "zzffff" loses only red, and "g0ff0z"
    // keeps only green. Alpha is 1 in all cases.
    struct Case {
        const char* hex;
        Color4F colour;
    } cases[] = {
        {"da9c9f", c(218, 156, 159)}, {"DA9C9F", c(218, 156, 159)}, {"Da9c9F", c(218, 156, 159)},
        {"da9c9", c(0, 0, 0)},        {"da9c9f0", c(0, 0, 0)},      {"", c(0, 0, 0)},
        {"zz0000", c(0, 0, 0)},       {"zzffff", c(0, 255, 255)},   {"g0ff0z", c(0, 255, 0)},
        {"ffffff", c(255, 255, 255)}, {"0a0B0c", c(10, 11, 12)},
    };
    for (const Case& k : cases) {
        Color4F got = GameData::createColor3B_hexStr(k.hex);
        EXPECT_EQ(got, k.colour) << '"' << k.hex << "\" → " << got.r << "," << got.g << "," << got.b << "," << got.a;
    }

    GameData* d = GameData::getInstance();
    // Index 0 is white, and the checked colours lie at 1, 8, 9 and 16, the ends and middle of the
    // palette, where an index off by one would show.
    EXPECT_EQ(d->getColors(0), Color4F(1, 1, 1, 1));
    EXPECT_EQ(d->getColors(1), c(0xda, 0x9c, 0x9f));
    EXPECT_EQ(d->getColors(8), c(0x53, 0x4d, 0x4d));
    EXPECT_EQ(d->getColors(9), c(0x2a, 0x68, 0x81));
    EXPECT_EQ(d->getColors(16), c(0x48, 0x48, 0x48));
    EXPECT_EQ(d->getColors(17), Color4F(1, 1, 1, 1)) << "outside the palette: white, no crash";
    EXPECT_EQ(d->getColors(-1), Color4F(1, 1, 1, 1));
}

TEST_F(GameDataTest, SplitKeepsThePieceAfterTheLastSeparator)
{
    using V = std::vector<std::string>;
    // A text with n separators gives n + 1 pieces, and empty pieces are kept, so positions do not
    // shift. A separator of several characters is matched as a unit: "ab::cd" gives two pieces,
    // not three.
    struct Case {
        const char* text;
        const char* sep;
        V pieces;
    } cases[] = {
        {"2017,3,3,61", ",", {"2017", "3", "3", "61"}},
        {"a,,b", ",", {"a", "", "b"}},
        {"a,", ",", {"a", ""}},
        {"a", ",", {"a"}},
        {"", ",", {""}},
        {",", ",", {"", ""}},
        {"ab::cd", "::", {"ab", "cd"}},
    };
    for (const Case& c : cases) EXPECT_EQ(GameData::split(c.text, c.sep), c.pieces) << '"' << c.text << '"';
}

TEST_F(GameDataTest, EveryFifthQualifyingMomentShowsAnInterstitial)
{
    GameData* d = GameData::getInstance();
    std::vector<int> shown;
    // takeADFullTurn counts as well as answers, so it must be called once per moment. Calls 1 to 4
    // return false, the fifth returns true and the count starts over, which is why the index is 0
    // after 15.
    for (int moment = 1; moment <= 15; ++moment)
        if (d->takeADFullTurn()) shown.push_back(moment);
    EXPECT_EQ(shown, (std::vector<int>{5, 10, 15}));
    EXPECT_EQ(d->getADFullIndex(), 0);
    // Index 3 and person type 3 differ from the fresh values 0 and 1, so the checks after the
    // relaunch can tell a reset from a value that was kept.
    d->setADFullIndex(3);
    d->setPersonType(3);
    GameData* next = relaunch();
    EXPECT_EQ(next->getADFullIndex(), 0) << "the pacing index is memory only";
    EXPECT_EQ(next->getPersonType(), 1) << "the chosen princess is memory only";
}

// Every stored setting the data store has, set through the game's own setter
// on a fresh install, is in the store under the game's key name and holds
// after a relaunch. The key names are the game's, written out here: a setting
// stored under any other name, or one of these missing, fails.
TEST_F(GameDataTest, StoredSettersSurviveARelaunch)
{
    // One setting's check: set runs on a fresh install, holds on the data loaded after a relaunch.
    // The value set has to differ from the default, or holds would pass with nothing stored.
    struct Rule {
        std::function<void(GameData*)> set;
        std::function<bool(GameData*)> holds;
    };
    // The golds rule also covers the lower limit: -5 is set and 0 is expected back, not the
    // default of 1000.
    std::map<std::string, Rule> rules = {
        {"golds", {[](GameData* d) { d->setGoldNum(-5); }, [](GameData* d) { return d->getGoldNum() == 0; }}},
        {"diamonds", {[](GameData* d) { d->setDiamondNum(7); }, [](GameData* d) { return d->getDiamondNum() == 7; }}},
        {"fail_times", {[](GameData* d) { d->setGameFailTimes(3); }, [](GameData* d) { return d->getGameFailTimes() == 3; }}},
        {"music_enable", {[](GameData* d) { d->setIsMusicEnable(false); }, [](GameData* d) { return !d->getIsMusicEnable(); }}},
        {"sound_enable", {[](GameData* d) { d->setIsSoundEnable(false); }, [](GameData* d) { return !d->getIsSoundEnable(); }}},
        {"latest_relive", {[](GameData* d) { d->useFreeRelivedToday(); }, [](GameData* d) { return d->hasFreeRelivedToday(); }}},
        {"has_guided", {[](GameData* d) { d->setHasGuided(true); }, [](GameData* d) { return d->getHasGuided(); }}},
        {"Choose_UnLock", {[](GameData* d) { d->setPersonTypeUnlock(3); }, [](GameData* d) { return d->getPersonTypeUnlock() == 3; }}},
        {"refresh_rate", {[](GameData* d) { d->setIsRefresh(true); }, [](GameData* d) { return d->getIsRefresh(); }}},
        {"select_index", {[](GameData* d) { d->setSelectIndex(4); }, [](GameData* d) { return d->getSelectIndex() == 4; }}},
        {"wheelSurf_time", {[](GameData* d) { d->setWheelSurfTime(1488531903LL); },
                            [](GameData* d) { return d->getWheelSurfTime() == 1488531903LL; }}},
        {"ket_lottery", {[](GameData* d) { d->setIsLottery(true); }, [](GameData* d) { return d->getIsLottery(); }}},
        {"Rose_Home_Time", {[](GameData* d) { d->setRoseHomeTime(1488531000LL); },
                            [](GameData* d) { return d->getRoseHomeTime() == 1488531000LL; }}},
        {"Rose_Home_Gold_Count", {[](GameData* d) { d->setRoseHomeGoldCount(40); },
                                  [](GameData* d) { return d->getRoseHomeGoldCount() == 40; }}},
        {"Rose_Home_QianDai_Count", {[](GameData* d) { d->setRoseHomeQianDaiGold(12); },
                                     [](GameData* d) { return d->getRoseHomeQianDaiGold() == 12; }}},
        {"Rose_Home_ReceiveGold", {[](GameData* d) { d->setReceiveGold(5); }, [](GameData* d) { return d->getReceiveGold() == 5; }}},
        {"Rose_Home_WaterTimes", {[](GameData* d) { d->setWaterTimes(2); }, [](GameData* d) { return d->getWaterTimes() == 2; }}},
    };
    // The latest_relive rule uses the mark and checks it after a relaunch; with a running clock,
    // midnight between the two would fail it.
    setNow(localTime(2017, 3, 3, 9, 5, 3));
    for (const GameData::StoredSetting& setting : GameData::storedSettings()) {
        const std::string key = setting.key;
        auto rule = rules.find(key);
        if (rule == rules.end()) {
            ADD_FAILURE() << "stored under \"" << key << "\", a key the game does not have (or a second time)";
            // The failure is not fatal, so the remaining settings are still checked. Skipping is
            // required, because there is no rule to run through the iterator.
            continue;
        }
        // Each on a fresh install, so no other setting (the guided rule) stands in for it.
        GameData::resetForTest();
        UserDefault::destroyInstance();
        std::filesystem::remove(tempDir() + "UserDefault.xml");
        rule->second.set(GameData::getInstance());
        EXPECT_TRUE(ud()->hasKey(key.c_str())) << key;
        EXPECT_TRUE(rule->second.holds(relaunch())) << key;
        // Erasing a used rule makes the comparison work both ways: a key listed twice finds no
        // rule the second time, and rules left over at the end are settings that storedSettings
        // does not list.
        rules.erase(rule);
    }
    for (const auto& [key, rule] : rules) ADD_FAILURE() << "\"" << key << "\" is not stored";
}

// A store written by a newer or broken build: values of other types, numbers
// out of range, a damaged file. Loading takes what it can read and never fails.
TEST_F(GameDataTest, AStoreFromAnotherBuildLoadsWithoutFailing)
{
    // UserDefault must not be in memory while the file is written by hand, so that the next access
    // reads this text.
    UserDefault::destroyInstance();
    std::string path = tempDir() + "UserDefault.xml";
    std::ofstream(path) << R"(<?xml version="1.0" encoding="UTF-8"?>
<userDefaultRoot version="7">
  <entry key="golds" type="string" value="plenty"/>
  <entry key="diamonds" type="integer" value="-40"/>
  <entry key="fail_times" type="integer" value="99999999999999999999"/>
  <entry key="latest_relive" type="integer" value="12"/>
  <entry key="wheelSurf_time" type="double" value="1e300"/>
  <entry key="Rose_Home_Time" type="double" value="-1e300"/>
  <entry key="Choose_UnLock" type="colour" value="#ff00ff"/>
  <gem key="rubies" count="3"/>
</userDefaultRoot>
)";
    GameData* d = GameData::getInstance();
    // An unreadable gold value and the unknown type of Choose_UnLock fall back to the defaults
    // 1000 and 1, while the negative diamonds become 0.
    EXPECT_EQ(d->getGoldNum(), 1000);
    EXPECT_EQ(d->getDiamondNum(), 0);
    EXPECT_EQ(d->getPersonTypeUnlock(), 1);
    // 1e300 does not fit a 64-bit integer. Just the sign is checked, so the exact limit is left
    // open, but a conversion that wrapped round to the other sign would fail.
    EXPECT_GT(d->getWheelSurfTime(), 0);
    EXPECT_LT(d->getRoseHomeTime(), 0);
    EXPECT_FALSE(d->hasFreeRelivedToday());

    GameData::resetForTest();
    UserDefault::destroyInstance();
    // The text stops inside an attribute name, so golds has no value to read and the default must
    // come back.
    std::ofstream(path, std::ios::trunc) << "<userDefaultRoot><entry key=\"golds\" type=\"integer\" val";
    d = GameData::getInstance();
    EXPECT_EQ(d->getGoldNum(), 1000);
}

} // namespace
