// The whole game as a player plays it, through the real executable: the
// selection, the home menu, the five spa steps, the show finale, every makeup
// page, the show finale, the dress-up, the red carpet, a photo saved into the
// album, and back to the selection. The three activity players play it once
// in-process; their touches replayed by build/salon must give the same game:
// the scenes in order, the pages reported, the advertising rhythm, and a
// photo in the pictures folder that shows the dressed princess.
//
// With SALON_SHOTS_DIR set, the replay also runs for each princess at
// 432 × 768 and 1080 × 2340 with screenshots of each finale and score view
// (<dir>/game-<princess>-<size>/…png).
#include "scenes/DressUpFixture.h"
#include "scenes/MakeUpFixture.h"
#include "scenes/SpaFixture.h"
#include "scenes/makeup/CScoreView.h"
#include "scenes/makeup/RedCarpetLayer.h"
#include "scenes/makeup/ShowLayer.h"
#include "gui/vaqUIButton.h"
#include "support/SalonProcess.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stb/stb_image.h>
#include "engine/base/Director.h"
#include "engine/base/UserDefault.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

class WholeGameTest : public spatest::SpaFixture, public makeuptest::MakeUpFixture, public dressuptest::DressUpFixture {
protected:
    void until(const char* sceneClass)
    {
        EXPECT_TRUE(runUntilScene(sceneClass)) << sceneClass;
        script += std::string("until ") + sceneClass + "\n";
    }
    template <typename T> T* onStage() const
    {
        for (Node* c : Director::getInstance()->getRunningScene()->getChildren())
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    // The photo of a finale: the press, the flash and the capture, then save.
    void photograph(Node* photoButton, const std::string& name)
    {
        tapAt(photoButton->getPosition(), photoButton);
        wait(1.3);
        shot(name + "-score");
        CScoreView* view = onStage<CScoreView>();
        ASSERT_NE(view, nullptr);
        vaqUIButton* save = view->getSaveButton();
        ASSERT_NE(save, nullptr);
        tapAt(save->convertToWorldSpace(save->getAnchorPointInPoints()), save);
        for (int k = 0; k < 300 && !countTrace("toolkit", {"doEventByName", "\\\"save\\\""}); ++k) step();
        wait(1.0);
        shot(name + "-saved");
    }

    std::string record(int princess, const Frame& frame)
    {
        setFrame(frame.testW, frame.testH);
        launch();
        script.clear();
        const Size w = Director::getInstance()->getWinSize();
        until("ChooseScene");
        wait(3);
        for (int k = 1; k < princess; ++k) {
            tapAt(Vec2(0.12f * w.width, 0.18f * w.height));
            wait(0.7);
        }
        tapAt(Vec2(0.5f * w.width, 0.18f * w.height));
        until("HomeScene");
        wait(0.5);
        tapAt(Vec2(0.5f * w.width, 0.7f * w.height));
        until("SPAScene");
        wait(0.1);
        spa = scene<SPAScene>();
        playWholeSpa();
        ShowLayer* show = onStage<ShowLayer>();
        EXPECT_NE(show, nullptr);
        if (!show) return script;
        shot("1-spa-finale");
        tapAt(show->getNextButton()->getPosition(), show->getNextButton());
        until("MakeUpScene");
        wait(1.6); // the interstitial takes every touch until it closes
        makeup = scene<MakeUpScene>();
        playWholeMakeUp();
        show = onStage<ShowLayer>();
        EXPECT_NE(show, nullptr);
        if (!show) return script;
        shot("2-makeup-finale");
        tapAt(show->getNextButton()->getPosition(), show->getNextButton());
        until("DressUpScene");
        wait(1.6);
        dressUp = scene<DressUpScene>();
        playOutfits();
        tapAt(Vec2(0.9f * w.width, 0.9f * w.height));
        wait(1.6); // the rate button's interstitial takes every touch until it closes
        RedCarpetLayer* carpet = onStage<RedCarpetLayer>();
        EXPECT_NE(carpet, nullptr);
        if (!carpet) return script;
        shot("3-red-carpet");
        photograph(carpet->getPhotoButton(), "4-photo");
        tapAt(carpet->getHomeButton()->getPosition(), carpet->getHomeButton());
        until("ChooseScene");
        wait(0.5);
        return script;
    }
    static std::string order(const std::string& log, std::initializer_list<const char*> names)
    {
        std::string missing;
        size_t at = 0;
        for (const char* name : names) {
            size_t found = log.find(name, at);
            if (found == std::string::npos) {
                missing += std::string(name) + " ";
                continue;
            }
            at = found;
        }
        return missing;
    }
};

TEST_F(WholeGameTest, FromTheSelectionThroughEveryActivityToTheRedCarpetAndBack)
{
    const std::string replay = record(2, kPhone);
    // The photo the in-process game saved at the red carpet, to hold the replay's against.
    const std::string played = UserDefault::getInstance()->getStringForKey("preSaveImageFile", "");
    std::vector<unsigned char> playedPixels;
    int pw = 0, ph = 0, pn = 0;
    if (unsigned char* p = stbi_load(played.c_str(), &pw, &ph, &pn, 4)) {
        playedPixels.assign(p, p + size_t(pw) * size_t(ph) * 4);
        stbi_image_free(p);
    }
    quit();
    testsupport::SalonProcess salon;
    auto r = salon.run("--size 432x768 --script " + salon.script("game.txt", replay) + " --trace " + salon.path("t.jsonl"));
    ASSERT_EQ(r.code, 0) << r.output;

    std::string scenes;
    for (const auto& line : salon.traceLines(salon.path("t.jsonl"), "scene")) {
        auto at = line.find("\"class\":\"");
        scenes += line.substr(at + 9, line.find('"', at + 9) - at - 9) + " ";
    }
    EXPECT_EQ(scenes, "LoadingScene ChooseScene HomeScene SPAScene MakeUpScene DressUpScene ChooseScene ");

    const std::string events = fileText(salon.dataDir() + "/toolkit-events.jsonl");
    EXPECT_EQ(order(events, {"\"actor_2\"", "\"spa\"", "\"spa1\"", "\"spa2\"", "\"spa3\"", "\"spa4\"", "\"spa5\"", "\"spa6\"",
                             "\"makeup\"", "\"makeup1\"", "\"makeup8\"", "\"makeup0\"", "\"dressup\"", "\"showpage\"",
                             "\"photo\"", "\"save\""}),
              "")
        << events;
    // The advertising rhythm: every activity and the home menu show the banner
    // and preload an interstitial; the finales hide the banner; each show
    // finale's next shows an interstitial, and so does the red carpet's rate
    // button on the day's first red carpet; no back was pressed, so no paced one.
    auto count = [&events](const std::string& what) {
        size_t n = 0;
        for (size_t at = events.find(what); at != std::string::npos; at = events.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("\"doRequestFullAd\""), 4u) << "home, spa, makeup, dress-up";
    EXPECT_EQ(count("\"doShowFullAd\""), 3u) << "the two show finales' next buttons, and the red carpet's rate button";
    EXPECT_EQ(order(events, {"doRequestFullAd", "\"spa1\"", "setBannerVisible\",\"args\":[false]", "doShowFullAd", "\"makeup1\"",
                             "doShowFullAd", "\"showpage\""}),
              "");
    EXPECT_EQ(count("copyToPhoto"), 1u);

    // The photo in the pictures folder shows the dressed princess.
    fs::path album = fs::path(salon.dataDir()) / "Pictures" / "Salon";
    ASSERT_TRUE(fs::exists(album)) << album;
    std::string photo;
    for (const auto& e : fs::directory_iterator(album)) photo = e.path().string();
    ASSERT_FALSE(photo.empty());
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(photo.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 720);
    EXPECT_EQ(h, 1280);
    // The jacket over her chest (the doll's photo node: 720 wide, from y 0) is not the wall behind her.
    auto at = [&](int x, int y) { return px + (size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4; };
    const unsigned char* chest = at(int(0.554f * 720), int(0.68f * 1280));
    const unsigned char* wall = at(60, int(0.68f * 1280));
    EXPECT_GT(std::abs(chest[0] - wall[0]) + std::abs(chest[1] - wall[1]) + std::abs(chest[2] - wall[2]), 40);
    // And the replay reached the very look the game played in-process
    // photographed: the same makeup, clothes and red carpet, every channel of
    // every pixel within 8.
    ASSERT_EQ(pw, w);
    ASSERT_EQ(ph, h);
    size_t off = 0;
    for (size_t i = 0; i < playedPixels.size(); ++i) off += std::abs(int(playedPixels[i]) - int(px[i])) > 8;
    EXPECT_EQ(off, 0u) << off << " of " << playedPixels.size() << " channel values differ";
    stbi_image_free(px);
}

TEST_F(WholeGameTest, ScreenshotsOfEachFinaleForEachPrincessWhenAsked)
{
    screenshotsForEachPrincess("game", {kPhone, kTall}, [this](int princess, const Frame& f) { return record(princess, f); },
                               "4-photo-saved");
}

} // namespace
