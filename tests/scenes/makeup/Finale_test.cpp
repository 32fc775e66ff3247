// The finales through the real game: the show finale after the spa and the
// makeup, the red carpet after the dress-up; the photo (flash, shutter,
// capture), the score view, the saved picture, the album copy and its toast.
#include "app/CStrinCfg.h"
#include "gui/MySprite.h"
#include "gui/vaqUIButton.h"
#include "scenes/front/HomeScene.h"
#include "platform/CPlatformDelegate.h"
#include "scene/vaqNodeUtils.h"
#include "scenes/front/ChooseScene.h"
#include "promo/CRateButton.h"
#include "scenes/MakeUpFixture.h"
#include "scenes/makeup/CScoreView.h"
#include "scenes/makeup/DressUpLayer.h"
#include "scenes/makeup/DressUpScene.h"
#include "scenes/makeup/MakeUpLayer.h"
#include "scenes/makeup/MakeUpScene.h"
#include "scenes/makeup/RedCarpetLayer.h"
#include "scenes/makeup/ShowLayer.h"
#include "scenes/spa/SPALayer.h"
#include "scenes/spa/SPAScene.h"
#include "support/FingerReach.h"
#include "support/GameTest.h"
#include "toolkit/desktop/DesktopToolkit.h"
#include <filesystem>
#include <fstream>
#include <stb/stb_image.h>
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Trace.h"
#include "engine/base/UserDefault.h"

using namespace eng;
using testsupport::Pixel;
namespace fs = std::filesystem;

namespace {

// The helpers look among the direct children of whichever scene runs at the moment of the call.
// They follow a scene change, and find nothing that sits deeper, for example inside a layer.
class FinaleTest : public testsupport::GameTest {
protected:
    // The ASSERT leaves this helper alone and not the test that called it; the failure is recorded
    // and the caller goes on.
    void start()
    {
        launch();
        ASSERT_TRUE(runUntilScene("ChooseScene"));
    }
    // The spa walked to its finale without treatments (the steps by their own rule).
    ShowLayer* spaFinale()
    {
        start();
        auto* spa = SPAScene::create();
        Director::getInstance()->replaceScene(spa);
        step(2);
        // Five moves, each given half a second, have to end at step 6. The check is an EXPECT
        // because an ASSERT cannot stand in a function that returns a value.
        for (int k = 0; k < 5; ++k) {
            spa->onClickMove(2);
            advance(0.5);
        }
        EXPECT_EQ(spa->getStep(), 6);
        // Traces of the launch and the spa are dropped here, so a test that expects exactly one ad
        // or one shutter sound counts from the finale on.
        Trace::instance().clearCaptured();
        return spa->getShowLayer();
    }
    // Returns the first child that is a T or derived from it, in child order, and null when there
    // is none; tests use the null to prove that a view is gone.
    template <typename T> T* child() const
    {
        for (Node* c : Director::getInstance()->getRunningScene()->getChildren())
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    // A tap a finger could make (support/FingerReach.h), on `n` when given; any other fails the test.
    void tapAt(const Vec2& p, const Node* n = nullptr)
    {
        // The tap is sent only if the place passes the reach check. Otherwise the failure is
        // recorded and the test runs on without the tap.
        if (testsupport::expectTouchable(p, n, "tap here")) tap(p.x, p.y);
    }
    void tapNode(Node* n)
    {
        // The anchor point is in the node's own coordinates, so the conversion gives its place on
        // screen even when a parent is moved or scaled. The 0.1 s afterwards outlasts the 0.05 s
        // between the release and the click.
        tapAt(n->convertToWorldSpace(n->getAnchorPointInPoints()), n);
        advance(0.1);
    }
    // Photo pressed, flash and capture: the score view is up.
    CScoreView* takePhoto(Node* photoButton)
    {
        tapNode(photoButton);
        // 1.2 s has to cover the flash's 41 frames and the 0.2 s before the score view comes up.
        // The result is null if the photo never got that far, so callers check it first.
        advance(1.2);
        return child<CScoreView>();
    }
    static vaqUIButton* saveButton(CScoreView* view) { return view->getSaveButton(); }
    // Waits (in frames, the writer works in the background) for the completion.
    bool waitForSave()
    {
        // The trace is looked at before each frame, so a save that has already ended costs no
        // frame. After 300 frames without the event the wait gives up and returns false instead of
        // hanging.
        for (int k = 0; k < 300; ++k) {
            if (countTrace("toolkit", {"doEventByName", "save"})) return true;
            step();
        }
        return false;
    }
    // The toast's strip has no name to look for, so it is told by its shape: a colour layer less
    // than 200 points high, which rules out one that fills the window. Null means that no toast is
    // showing.
    LayerColor* toastStrip() const
    {
        for (Node* c : Director::getInstance()->getRunningScene()->getChildren())
            if (auto* l = dynamic_cast<LayerColor*>(c); l && l->getContentSize().height < 200 && !dynamic_cast<Layer*>(c->getParent()))
                return l;
        return nullptr;
    }
    // Takes the first label directly under the scene as the toast's text; the empty string means
    // there is none.
    std::string toastText() const
    {
        for (Node* c : Director::getInstance()->getRunningScene()->getChildren())
            if (auto* l = dynamic_cast<Label*>(c)) return l->getString();
        return "";
    }
};

TEST_F(FinaleTest, TheShowFinaleAfterTheSpaHasItsButtonsAndHidesTheBanner)
{
    ShowLayer* show = spaFinale();
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->getType(), 1);
    EXPECT_EQ(show->getNextButton()->getTag(), ShowLayer::kNextToMakeUpTag);
    EXPECT_EQ(show->getPhotoButton()->getTag(), ShowLayer::kPhotoTag);
    EXPECT_FALSE(CPlatformDelegate::getInstance()->getBannerIsVisible());
    // The pulse is looked for after two seconds, not on the finale's first frame.
    advance(2.0);
    EXPECT_GT(show->getNextButton()->getNumberOfRunningActions(), 0u) << "next pulses";
    tapNode(show->getNextButton());
    advance(0.1);
    EXPECT_EQ(Director::getInstance()->getRunningSceneClassName(), "MakeUpScene");
    EXPECT_EQ(countTrace("toolkit", {"doShowFullAd"}), 1u) << "every time, not paced";
    // The escaped quotes belong to the text searched for, since the event's name is a string
    // nested in the traced message. With them the whole name has to match, so an event such as
    // makeup7 is not counted.
    EXPECT_EQ(countTrace("toolkit", {"doEventByName", "\\\"makeup\\\""}), 1u);
}

TEST_F(FinaleTest, TheShutterPlaysOnTheTwentiethFrameAndTheCaptureComesAfterTheFortyFirst)
{
    ShowLayer* show = spaFinale();
    // tapAt() is used and not tapNode(), whose extra 0.1 s would run an unknown part of the flash
    // before the counting starts.
    tapAt(show->getPhotoButton()->getPosition(), show->getPhotoButton());
    // The click fires 0.05 s after the release, then the flash starts.
    int frames = 0;
    // Stops on the very frame that brings the flash layer, which becomes frame zero for the counts
    // below. Ten frames bound the wait, and the ASSERT after it catches a flash that never came.
    while (!show->getFlashLayer() && frames < 10) {
        step();
        ++frames;
    }
    ASSERT_NE(show->getFlashLayer(), nullptr);
    EXPECT_FALSE(show->getNextButton()->isVisible()) << "no buttons in the photo";
    // 19 frames without the sound and then one more with it pin the shutter to frame 20 exactly; a
    // sound one frame early or late fails one of the two checks.
    step(19);
    EXPECT_EQ(countTrace("audio", {"photo.wav"}), 0u);
    step(1);
    EXPECT_EQ(countTrace("audio", {"photo.wav"}), 1u);
    // 20 + 21 makes 41 frames. The flash has faded to opacity 9 of 255 by then but has not gone,
    // and that remainder is what the saved photo shows.
    step(21);
    EXPECT_EQ(show->getFlashLayer()->getOpacity(), 9);
    EXPECT_EQ(child<CScoreView>(), nullptr) << "0.2 s after the 41st step";
    // 0.25 s is just over the 0.2 s delay, so the view must be up now although it was not a moment
    // ago.
    advance(0.25);
    CScoreView* view = child<CScoreView>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(show->getNextButton()->isVisible());
    EXPECT_EQ(view->getBackgroundName(), "img/beijing.png");
    EXPECT_EQ(countTrace("audio", {"photo.wav"}), 1u) << "once per photo";
}

// At a 3:4 frame, where the window (960 × 1280) is wider than the design.
TEST_F(FinaleTest, TheSavedPhotoHasTheWindowSizeNoButtonsTheFaintFlashAndReachesTheAlbum)
{
    // The frame is set before spaFinale() launches the game, so the whole run has the 3:4 window.
    setFrame(600, 800);
    ShowLayer* show = spaFinale();
    const Size win = Director::getInstance()->getWinSize();
    ASSERT_EQ(win, Size(960, 1280));
    CScoreView* view = takePhoto(show->getPhotoButton());
    ASSERT_NE(view, nullptr);
    vaqUIButton* save = saveButton(view);
    ASSERT_NE(save, nullptr);
    tapNode(save);
    EXPECT_EQ(child<CScoreView>(), nullptr) << "the view goes at once";
    ASSERT_TRUE(waitForSave());
    const std::string path = UserDefault::getInstance()->getStringForKey("preSaveImageFile", "");
    ASSERT_FALSE(path.empty());
    // The parent of a path that ends in a slash is the same folder without the slash, so both
    // sides name the folder that holds the photo.
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(FileUtils::getInstance().getWritablePath()).lexically_normal().parent_path());
    int w = 0, h = 0, n = 0;
    // The 4 asks for four bytes per pixel whatever the file holds; n receives the file's own
    // channel count and is not used. The buffer belongs to the test until stbi_image_free().
    unsigned char* png = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, 960) << "the window's width";
    EXPECT_EQ(h, 1280);
    const float toPhoto = float(w) / win.width;
    // Window points count up from the bottom while the image's rows count down from the top, hence
    // h - 1 - py: in a photo 1280 high, y = 40 reads row 1239. The min() keeps a point on the far
    // edge inside the buffer.
    auto photoAt = [&](float x, float y) {
        const int px = std::min(w - 1, int(x * toPhoto)), py = std::min(h - 1, int(y * toPhoto));
        const unsigned char* p = png + (size_t(h - 1 - py) * size_t(w) + size_t(px)) * 4;
        return Pixel{p[0], p[1], p[2], p[3]};
    };
    // The photo is the screen as it is now with the buttons hidden: the faint
    // flash (opacity 9 of white) over it, which lifts a dark pixel by 3 or
    // more. Compared where the screen is flat and dark enough to show it.
    for (Node* b : {(Node*)show->getPhotoButton(), (Node*)show->getNextButton(), (Node*)show->getBackButton()}) b->setVisible(false);
    // Hiding the buttons changes the picture only when the next frame is drawn, so one has to pass
    // before pixels are read.
    step();
    int compared = 0;
    // In the 960 by 1280 window this grid has 17 columns and 20 rows, so 340 places at most are
    // looked at; the 40-point margin keeps off the edges.
    for (float y = 40; y < win.height - 40; y += 61)
        for (float x = 40; x < win.width - 40; x += 53) {
            const Pixel here = pixelAt(x, y);
            // White at opacity 9 adds (255 - v) * 9 / 255 to a channel v. At 170 that is still 3,
            // more than the tolerance of 1 used below; on brighter places a photo without the
            // flash could pass unnoticed.
            if (std::max({here.r, here.g, here.b}) > 170) continue;
            // The frame has 600 pixels for 960 points and the photo has 960, so an edge falls
            // differently in the two. Only places whose four neighbours, 4 points away, agree
            // within 1 are compared.
            bool flat = true;
            for (float d : {-4.0f, 4.0f}) flat = flat && testsupport::near(pixelAt(x + d, y), here, 1) && testsupport::near(pixelAt(x, y + d), here, 1);
            if (!flat) continue;
            ++compared;
            EXPECT_TRUE(testsupport::near(photoAt(x, y), here, 1)) << "at " << x << "," << y << ": photo " << photoAt(x, y) << " screen " << here;
        }
    // Without this the loop could skip every place and the test would pass having compared
    // nothing.
    EXPECT_GT(compared, 5) << "too few dark, flat places to see the flash";
    stbi_image_free(png);
    EXPECT_EQ(show->getFlashLayer()->getOpacity(), 9);

    // The copy keeps the photo's file name, so the album path can be built from the stored one.
    const std::string album = tempDir() + "Pictures/Salon/" + fs::path(path).filename().string();
    EXPECT_TRUE(fs::exists(album)) << album;
    LayerColor* strip = toastStrip();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getColor(), Color3B(0, 0, 0));
    EXPECT_EQ(toastText(), getLocalString("saveTip"));
    // It slides 60 points down from above the top edge: a half-dark band
    // across the top of the window, 40 points down at its left end.
    advance(0.6);
    EXPECT_EQ(strip->getOpacity(), 128) << "half transparent";
    // Read while the strip covers this point; the same point is read again once the toast has
    // gone, to compare the two.
    const Pixel during = pixelAt(20, win.height - 40);
    advance(2.5);
    EXPECT_EQ(toastStrip(), nullptr) << "the toast removes itself";
    step();
    const Pixel after = pixelAt(20, win.height - 40);
    // Over a nearly black background a half-dark strip would hardly show. With a sum above 150,
    // half of it is at least 75, far more than the tolerance of 12: a sum of 600 has to read about
    // 300 under the strip.
    ASSERT_GT(after.r + after.g + after.b, 150);
    EXPECT_NEAR(during.r + during.g + during.b, (after.r + after.g + after.b) / 2.0, 12.0) << during << " over " << after;
}

TEST_F(FinaleTest, AnAlbumThatCannotBeWrittenGivesTheRedToastAndKeepsTheFile)
{
    // A regular file cannot contain a folder, so creating blocker/Pictures beneath it must fail on
    // any platform, whatever rights the test runs with.
    std::ofstream(tempDir() + "blocker") << "a file where a folder should be";
    toolkit::DesktopToolkitSettings settings;
    settings.picturesDir = tempDir() + "blocker/Pictures";
    toolkit::DesktopToolkit::install(settings);
    ShowLayer* show = spaFinale();
    CScoreView* view = takePhoto(show->getPhotoButton());
    ASSERT_NE(view, nullptr);
    tapNode(saveButton(view));
    ASSERT_TRUE(waitForSave());
    const std::string path = UserDefault::getInstance()->getStringForKey("preSaveImageFile", "");
    // The failed copy must not cost the player the first file: the stored path still has to lead
    // to a photo.
    EXPECT_TRUE(fs::exists(path)) << "the photo stays in the data directory";
    LayerColor* strip = toastStrip();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getColor(), Color3B(255, 0, 0));
    EXPECT_EQ(toastText(), getLocalString("saveFaild"));
}

TEST_F(FinaleTest, APhotoThatCannotBeWrittenGivesTheRedToastAndNoFile)
{
    ShowLayer* show = spaFinale();
    CScoreView* view = takePhoto(show->getPhotoButton());
    ASSERT_NE(view, nullptr);
    // The data directory is gone by the time the photo is written: a file
    // stands where its folder should be.
    std::ofstream(tempDir() + "blocker") << "a file where a folder should be";
    FileUtils::getInstance().setWritablePath(tempDir() + "blocker/data");
    tapNode(saveButton(view));
    ASSERT_TRUE(waitForSave()) << "the save is reported, though it failed";
    // The default "unset" tells two cases apart: a key that was never written would return it,
    // while the expected empty string shows that the failed save cleared the stored path.
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("preSaveImageFile", "unset"), "");
    EXPECT_EQ(countTrace("toolkit", {"copyToPhoto"}), 0u) << "nothing to copy";
    LayerColor* strip = toastStrip();
    ASSERT_NE(strip, nullptr) << "the player is told";
    EXPECT_EQ(strip->getColor(), Color3B(255, 0, 0));
    EXPECT_EQ(toastText(), getLocalString("saveFaild"));
    // The whole temporary tree is searched, so a photo or a partial one left in another folder
    // would be found too.
    for (const auto& e : fs::recursive_directory_iterator(tempDir()))
        EXPECT_NE(e.path().extension(), ".png") << "no photo anywhere: " << e.path();
}

TEST_F(FinaleTest, ATapElsewhereOnTheScoreViewHidesItWithoutSaving)
{
    ShowLayer* show = spaFinale();
    ASSERT_NE(takePhoto(show->getPhotoButton()), nullptr);
    // A point near the lower left corner, away from the save button.
    tapAt(Vec2(20, 20));
    advance(1.0);
    EXPECT_EQ(child<CScoreView>(), nullptr);
    // The default is empty here, so a key that is missing and one that is stored empty both count
    // as nothing saved.
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("preSaveImageFile", ""), "");
    EXPECT_EQ(countTrace("toolkit", {"copyToPhoto"}), 0u);
}

TEST_F(FinaleTest, LeavingTheFinaleWhileTheSaveIsWrittenLosesNothing)
{
    ShowLayer* show = spaFinale();
    CScoreView* view = takePhoto(show->getPhotoButton());
    ASSERT_NE(view, nullptr);
    vaqUIButton* save = saveButton(view);
    // tapAt() leaves out the 0.1 s that tapNode() would add, so the scene is replaced as soon as
    // the tap returns.
    tapAt(save->convertToWorldSpace(save->getAnchorPointInPoints()), save);
    Director::getInstance()->replaceScene(HomeScene::create()); // gone before the file is written
    ASSERT_TRUE(waitForSave());
    const std::string path = UserDefault::getInstance()->getStringForKey("preSaveImageFile", "");
    EXPECT_TRUE(fs::exists(path));
    // The album copy is made after the finale has been replaced, so this step may not depend on
    // the finale's layer being alive.
    EXPECT_TRUE(fs::exists(tempDir() + "Pictures/Salon/" + fs::path(path).filename().string()));
    EXPECT_EQ(toastText(), getLocalString("saveTip")) << "the toast shows on the scene that runs now";
}

TEST_F(FinaleTest, TheMakeUpFinaleLeadsToTheDressUpWithTheChoices)
{
    start();
    auto* makeup = MakeUpScene::create();
    Director::getInstance()->replaceScene(makeup);
    step(2);
    MakeUpLayer* layer = makeup->getMakeUpLayer();
    // The makeup opens on page 1: seven calls lead to page 8 and the eighth leaves it for the
    // finale.
    for (int k = 0; k < 8; ++k) {
        layer->onNextPage(layer->getNextButton());
        advance(0.1);
    }
    ShowLayer* show = child<ShowLayer>();
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->getNextButton()->getTag(), ShowLayer::kNextToDressUpTag);
    // A copy, taken before the tap, because the finale's layer goes with its scene when the
    // dress-up replaces it.
    const ShowLayer::Selections chosen = show->getSelections();
    tapNode(show->getNextButton());
    auto* dressUp = scene<DressUpScene>();
    ASSERT_NE(dressUp, nullptr);
    EXPECT_TRUE(dressUp->getSaveState());
    for (size_t k = 0; k < 10; ++k) EXPECT_EQ(dressUp->getSelections()[k], chosen[k]);
    EXPECT_EQ(countTrace("toolkit", {"doEventByName", "\\\"dressup\\\""}), 1u);
}

TEST_F(FinaleTest, TheRedCarpetPhotographsAndGoesBackToTheSelectionWithoutTheWalk)
{
    start();
    auto* dressUp = DressUpScene::create();
    Director::getInstance()->replaceScene(dressUp);
    step(2);
    dressUp->getDressUpLayer()->onRedCarpet();
    step();
    RedCarpetLayer* carpet = child<RedCarpetLayer>();
    ASSERT_NE(carpet, nullptr);
    EXPECT_EQ(countTrace("toolkit", {"doShowFullAd"}), 1u) << "the day's first rate button shows an interstitial";
    advance(1.6); // which takes every touch until it closes
    EXPECT_EQ(carpet->getPhotoButton()->getTag(), RedCarpetLayer::kPhotoTag);
    // Its rate button is there, but outside the window.
    CRateButton* rate = nullptr;
    // The rate button is told by its type, since its place is the very thing under test.
    for (Node* c : carpet->getChildren())
        if (auto* r = dynamic_cast<CRateButton*>(c)) rate = r;
    ASSERT_NE(rate, nullptr);
    const Size win = Director::getInstance()->getWinSize();
    // Two opposite corners are converted because a scale or a mirrored parent can swap them; min()
    // and abs() below rebuild an upright rectangle from either order. The added point keeps its
    // size above zero.
    const Vec2 a = rate->convertToWorldSpace(Vec2::ZERO), b = rate->convertToWorldSpace(Vec2(rate->getContentSize()));
    EXPECT_FALSE(Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x) + 1, std::abs(b.y - a.y) + 1)
                     .intersectsRect(Rect(0, 0, win.width, win.height)))
        << "the rate button shows at " << a.x << "," << a.y;
    CScoreView* view = takePhoto(carpet->getPhotoButton());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getBackgroundName(), "img/showpage_beijing.jpg");
    // The score view has to be tapped away before the home button below it can be reached.
    tapAt(Vec2(20, 20));
    advance(1.0);
    tapNode(carpet->getHomeButton());
    auto* choose = scene<ChooseScene>();
    ASSERT_NE(choose, nullptr);
    EXPECT_FALSE(choose->getPeopleMove());
}

// The makeup played with choices a player taps (hair, brows, pupils, every
// accessory), then its finale's next button: the dress-up's small face,
// hair and jewellery show exactly those pictures.
class MakeUpToDressUpTest : public makeuptest::MakeUpFixture {
protected:
    static bool shows(Node* n, const std::string& name)
    {
        // Pictures can share one sheet, so the texture alone does not tell them apart and the
        // rectangle is compared too. A missing part gives a null sprite and so false, and the
        // frame's texture must exist, so two null textures never count as a match.
        auto* s = dynamic_cast<Sprite*>(n);
        SpriteFrame* f = vaq_GetSpriteFrame(name);
        return s && f->getTexture() && s->getTexture() == f->getTexture() && s->getTextureRect() == f->getRect();
    }
};

TEST_F(MakeUpToDressUpTest, TheDressUpWearsWhatTheMakeUpChose)
{
    // The first argument of tapItem() picks the bottom row (true) or the side column (false). Its
    // index counts from 0 and the picture files from 1, so item 2 is picture 3.
    openMakeUp();
    tapItem(false, 2); // hair style 3
    tapItem(true, 3);  // hair colour 4
    nextPage();
    tapItem(false, 2); // brow shape 3
    goToPage(4);
    tapItem(true, 4); // pupils 5
    goToPage(8);
    tapItem(false, 2); // earrings 3
    // Earrings, necklace and tattoo share page 8; tapAccessory() switches the side column between
    // them without turning the page.
    tapAccessory(2);
    tapItem(false, 1); // necklace 2
    tapAccessory(3);
    tapItem(false, 3); // tattoo 4
    nextPage();
    ShowLayer* show = nullptr;
    for (Node* c : Director::getInstance()->getRunningScene()->getChildren())
        if (auto* l = dynamic_cast<ShowLayer*>(c)) show = l;
    ASSERT_NE(show, nullptr);
    wait(0.5);
    tapAt(show->getNextButton()->getPosition());
    wait(0.1);
    auto* dressUp = scene<DressUpScene>();
    ASSERT_NE(dressUp, nullptr) << Director::getInstance()->getRunningSceneClassName();
    Node* photo = dressUp->getPhotoNode();
    // Each choice above, one higher than its index, as the picture it should lead to: hair style
    // item 2 with colour item 3 gives hair_3/4.png.
    const std::pair<const char*, const char*> worn[] = {
        {"hair", "img/MakeUp/hairStyle/hair_3/4.png"},      {"eyebrow", "MakeUp/eyebrow/eyebrowView/3.png"},
        {"eyepupil", "MakeUp/eyepupil/eyepupil_view/5.png"}, {"earrings", "MakeUp/earrings/earrings_view/3.png"},
        {"necklace", "MakeUp/necklace/necklace_view/2.png"}, {"tattoo", "MakeUp/tattoo/tattoo_veiw/4.png"},
    };
    for (auto [part, picture] : worn) EXPECT_TRUE(shows(photo->getChildByName(part), picture)) << part << " is not " << picture;
}

} // namespace
