// Packs of files that arrive while the game runs: a pack counts as arrived
// once it and every pack expected before it are in; what waits for one runs
// then, in order; a file on its way names its pack.
#include "engine/base/AssetPacks.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using eng::AssetPacks;

namespace {

class AssetPacksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        packs.reset();
        packs.expect("home", {"img/home_beijing.jpg", "music/bgm.mp3"});
        packs.expect("spa", {"img/Spa.png", "img/Spa.plist"});
        packs.expect("makeup", {"img/MakeUp.png"});
    }
    void TearDown() override { packs.reset(); }
    AssetPacks& packs = AssetPacks::instance();
};

TEST_F(AssetPacksTest, APackNeverExpectedHasArrivedAndItsFilesAreNotOnTheirWay)
{
    EXPECT_TRUE(packs.hasArrived("front"));
    EXPECT_EQ(packs.packOnItsWay("logo.png"), "");
    bool ran = false;
    packs.whenArrived("front", [&] { ran = true; });
    EXPECT_TRUE(ran) << "at once";
}

TEST_F(AssetPacksTest, AFileOnItsWayNamesItsPackUntilThePackArrives)
{
    EXPECT_EQ(packs.packOnItsWay("music/bgm.mp3"), "home");
    EXPECT_EQ(packs.packOnItsWay("img/Spa.plist"), "spa");
    packs.arrived("spa");
    EXPECT_EQ(packs.packOnItsWay("img/Spa.plist"), "");
    EXPECT_EQ(packs.packOnItsWay("music/bgm.mp3"), "home");
}

TEST_F(AssetPacksTest, APackCountsAsArrivedOnlyWithEveryPackExpectedBeforeIt)
{
    packs.arrived("makeup"); // its files are in, but it draws the spa's face
    EXPECT_FALSE(packs.hasArrived("makeup"));
    packs.arrived("home");
    EXPECT_TRUE(packs.hasArrived("home"));
    EXPECT_FALSE(packs.hasArrived("spa"));
    EXPECT_FALSE(packs.hasArrived("makeup"));
    packs.arrived("spa");
    EXPECT_TRUE(packs.hasArrived("spa"));
    EXPECT_TRUE(packs.hasArrived("makeup"));
    EXPECT_EQ(packs.onTheirWay(), std::vector<std::string>{});
}

TEST_F(AssetPacksTest, WhatWaitsForAPackRunsOnceWhenItAndThePacksBeforeItAreInInTheOrderGiven)
{
    std::vector<std::string> ran;
    packs.whenArrived("spa", [&] { ran.push_back("spa 1"); });
    packs.whenArrived("home", [&] { ran.push_back("home"); });
    packs.whenArrived("spa", [&] { ran.push_back("spa 2"); });
    packs.arrived("spa");
    EXPECT_EQ(ran, std::vector<std::string>{}) << "home is still on its way";
    packs.arrived("home");
    EXPECT_EQ(ran, (std::vector<std::string>{"spa 1", "home", "spa 2"}));
    packs.arrived("home"); // a repeated arrival runs nothing again
    packs.arrived("nothing"); // nor an unknown one
    EXPECT_EQ(ran.size(), 3u);
}

TEST_F(AssetPacksTest, AJobMayWaitForAnotherPackWhileItRuns)
{
    std::vector<std::string> ran;
    packs.whenArrived("home", [&] {
        ran.push_back("home");
        packs.whenArrived("spa", [&] { ran.push_back("spa"); });
        packs.whenArrived("home", [&] { ran.push_back("home again"); });
    });
    packs.arrived("home");
    EXPECT_EQ(ran, (std::vector<std::string>{"home", "home again"}));
    packs.arrived("spa");
    EXPECT_EQ(ran.back(), "spa");
}

TEST_F(AssetPacksTest, ARequestReachesTheFetcherOnlyForAPackOnItsWay)
{
    std::vector<std::string> asked;
    packs.setRequestHandler([&](const std::string& name) { asked.push_back(name); });
    packs.request("spa");
    packs.request("front");
    packs.arrived("home");
    packs.request("home");
    EXPECT_EQ(asked, std::vector<std::string>{"spa"});
    packs.setRequestHandler(nullptr);
    packs.request("makeup"); // nobody to ask: nothing happens
}

} // namespace
