// The promotion pop-up and the exit dialog through the real game, with the
// local promotion server: the pop-up opens by itself once when the first
// icons are ready, installs and closes with their reports; the exit dialog
// opens once on the back key, opens its game's store page, quits.
#include "PromoServer.h"
#include "app/RandomSeed.h"
#include "gui/vaqUIButton.h"
#include "promo/CAdMenuButton.h"
#include "promo/CAdPopView.h"
#include "promo/CFileDown.h"
#include "promo/CHttpServer.h"
#include "promo/CMyGamesManager.h"
#include "promo/ExitDialog.h"
#include "promo/PromoIcon.h"
#include "promo/PromoServerUrl.h"
#include "scenes/front/ChooseScene.h"
#include "support/GameTest.h"
#include <filesystem>
#include <fstream>
#include <set>
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/render/TextureCache.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

class PromotionViewsTest : public testsupport::GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        ASSERT_GT(server.start(), 0);
        PromoServerUrl::set(server.baseUrl());
        CAdPopView::setEnableShowEvent(false);
        // Frames wait for the local server however busy the machine (the game waits a second at most).
        MainThreadQueue::setNetworkWait(30);
    }
    void TearDown() override
    {
        GameTest::TearDown();
        // A test that made them without launching the game (the game deletes its own).
        delete CSingleton<CMyGamesManager>::m_this;
        delete CSingleton<CHttpServer>::m_this;
        MainThreadQueue::setNetworkWait(1.0);
        server.stop();
    }
    template <typename T> T* onStage() const
    {
        for (Node* c : Director::getInstance()->getRunningScene()->getChildren())
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    // Launch to the selection with the first pop-up open.
    CAdPopView* openWithPopUp()
    {
        launch();
        EXPECT_TRUE(runUntilScene("ChooseScene"));
        for (int i = 0; i < 600 && !onStage<CAdPopView>(); ++i) step();
        advance(0.5);
        return onStage<CAdPopView>();
    }
    void tapButton(Node* b)
    {
        const Vec2 p = b->convertToWorldSpace(b->getAnchorPointInPoints());
        tap(p.x, p.y);
        advance(0.5);
    }
    size_t serverRequests(const std::string& part) const
    {
        size_t n = 0;
        for (const auto& r : server.requests()) n += r.find(part) != std::string::npos;
        return n;
    }
    promo::PromoServer server;
};

TEST_F(PromotionViewsTest, ThePopUpOpensByItselfOnceAndInstallOpensTheStoreWithItsReports)
{
    CAdPopView* pop = openWithPopUp();
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->getTag(), 1000);
    ASSERT_NE(pop->getCurrentEntry(), nullptr);
    EXPECT_EQ(pop->getCurrentEntry()->sn, "G1");
    EXPECT_EQ(pop->getNameLabel()->getString(), "Pony Parlour");
    EXPECT_NE(pop->getIcon()->getTexture(), nullptr);
    EXPECT_EQ(serverRequests("MyAdShowEvent?sn=G1"), 1u) << "the recommend request switched the show reports on";
    tapButton(pop->getInstalBtn());
    EXPECT_EQ(countTrace("toolkit", {"doOpenStoreUrl", "com.nelvora.pony"}), 1u);
    EXPECT_EQ(countTrace("toolkit", {"doEventByName", "RecommentInstall"}), 1u);
    step(5);
    EXPECT_EQ(serverRequests("MyAdClickEvent?sn=G1"), 1u);
    advance(0.5);
    EXPECT_EQ(onStage<CAdPopView>(), nullptr) << "install closes it";
    // A new list arriving does not open it again.
    CSingleton<CMyGamesManager>::getInstance()->doReauestRecommendGames();
    advance(3.0);
    EXPECT_EQ(onStage<CAdPopView>(), nullptr);
}

TEST_F(PromotionViewsTest, CloseReportsCancelAndNoClick)
{
    CAdPopView* pop = openWithPopUp();
    ASSERT_NE(pop, nullptr);
    const Size w = Director::getInstance()->getWinSize();
    tap(w.width * 0.5f, w.height * 0.95f); // on the veil: nothing
    advance(0.5);
    EXPECT_EQ(onStage<CAdPopView>(), pop);
    tapButton(pop->getCloseBtn());
    EXPECT_EQ(onStage<CAdPopView>(), nullptr);
    EXPECT_EQ(countTrace("toolkit", {"doEventByName", "RecommentCancel"}), 1u);
    EXPECT_EQ(serverRequests("MyAdClickEvent"), 0u);
}

TEST_F(PromotionViewsTest, AnIconThatDoesNotLoadShowsBlankAndIsDeletedAndNoEntryShowsNothing)
{
    launch();
    ASSERT_TRUE(runUntilScene("ChooseScene"));
    CMyGamesManager* games = CSingleton<CMyGamesManager>::getInstance();
    games->setDownFinishedCall(nullptr); // no automatic opening in this test
    // Both launch requests' chains run out (a download in flight still joins the list when it lands).
    for (int i = 0; i < 900 && (games->getGamesInfoByType(CMyGamesManager::eFullScreen).size() < 3 || games->getDownloadCount() > 0); ++i)
        step();
    sGamesInfo* first = games->getGamesInfoByType(CMyGamesManager::eFullScreen).front();
    std::ofstream(first->localPath, std::ios::trunc) << "not a picture";
    Director::getInstance()->getTextureCache()->removeAllTextures(); // as after a restart
    CAdPopView* pop = CAdPopView::create();
    pop->show(nullptr);
    EXPECT_EQ(pop->getIcon()->getTexture(), nullptr) << "a blank icon";
    EXPECT_FALSE(fs::exists(first->localPath)) << "deleted, to be fetched again";
    pop->hide();
    advance(0.5);

    // With nothing ready a tap only asks for a list.
    server.setListBody(std::string("{\"Code\":200,\"Data\":[]}"));
    games->doReauestGamesInfoByType(CMyGamesManager::eFullScreen);
    advance(0.5);
    ASSERT_TRUE(games->getGamesInfoByType(CMyGamesManager::eFullScreen).empty())
        << games->getGamesInfoByType(CMyGamesManager::eFullScreen).size() << " " << server.requests().back();
    const size_t before = server.requests().size();
    CAdMenuButton* button = nullptr;
    for (Node* c : Director::getInstance()->getRunningScene()->getChildren())
        if (auto* b = dynamic_cast<CAdMenuButton*>(c)) button = b;
    ASSERT_NE(button, nullptr);
    EXPECT_LT(button->getPositionX(), 0) << "left of the visible area";
    button->showAd(nullptr);
    advance(0.5);
    EXPECT_EQ(onStage<CAdPopView>(), nullptr);
    EXPECT_EQ(server.requests().size(), before + 1);
}

TEST_F(PromotionViewsTest, TheBackKeyOpensOneExitDialogWhoseClickCarriesItsIndex)
{
    launch();
    ASSERT_TRUE(runUntilScene("ChooseScene"));
    CSingleton<CMyGamesManager>::getInstance()->setDownFinishedCall(nullptr);
    advance(3.0);
    key(EventKeyboard::KeyCode::KEY_BACK);
    step();
    key(EventKeyboard::KeyCode::KEY_BACK);
    step();
    int dialogs = 0;
    ExitDialog* dialog = nullptr;
    for (Node* c : Director::getInstance()->getRunningScene()->getChildren())
        if (auto* d = dynamic_cast<ExitDialog*>(c)) {
            ++dialogs;
            dialog = d;
        }
    ASSERT_EQ(dialogs, 1);
    const int index = dialog->getPromotionIndex();
    ASSERT_GE(index, 1);
    ASSERT_LE(index, 3);
    EXPECT_EQ(countTrace("toolkit", {"doEventByName", "quitAD" + std::to_string(index)}), 1u);
    // Each picture promotes its own game.
    const char* const packages[] = {"", "com.pellmark.Vantowe", "com.pellmark.Quillbrook", "com.pellmark.Tansyfield"};
    tapButton(dialog->getContainer());
    tapButton(dialog->getContainer());
    EXPECT_EQ(countTrace("toolkit", {"doOpenStoreUrl", packages[index]}), 2u) << "picture " << index;
    EXPECT_EQ(countTrace("toolkit", {"quitAD" + std::to_string(index) + "_click"}), 2u);
    // Swipes over the veil, above the picture and below the buttons, reach
    // nothing beneath (they would turn the turntable).
    auto* choose = scene<ChooseScene>();
    ASSERT_NE(choose, nullptr) << Director::getInstance()->getRunningSceneClassName();
    const int selected = choose->getSelectPeople();
    const Size w = Director::getInstance()->getWinSize();
    for (float y : {0.95f, 0.04f}) {
        drag(w.width * 0.7f, w.height * y, w.width * 0.3f, w.height * y, 0.2);
        advance(0.7);
        EXPECT_EQ(choose->getSelectPeople(), selected) << "a swipe at " << y << " of the height";
    }
    // Back closes it; the back key opens it again.
    dialog->onBack();
    step();
    EXPECT_FALSE(choose->getIsDialogEnd());
    key(EventKeyboard::KeyCode::KEY_BACK);
    step();
    EXPECT_TRUE(choose->getIsDialogEnd());
}

// Whichever of the three promotions the dialog draws, its picture opens that
// game's store page (a seed picks the promotion; thirty seeds bring up all three).
TEST_F(PromotionViewsTest, EachOfTheThreePicturesOpensItsOwnGamesStorePage)
{
    launch();
    ASSERT_TRUE(runUntilScene("ChooseScene"));
    advance(3.0);
    struct Unfix {
        ~Unfix() { vaq_SetRandomSeed(std::nullopt); }
    } unfix;
    const char* const packages[] = {"", "com.pellmark.Vantowe", "com.pellmark.Quillbrook", "com.pellmark.Tansyfield"};
    std::set<int> opened;
    for (long k = 1; k <= 30 && opened.size() < 3; ++k) {
        vaq_SetRandomSeed(k * 7919);
        key(EventKeyboard::KeyCode::KEY_BACK);
        step();
        auto* dialog = onStage<ExitDialog>();
        ASSERT_NE(dialog, nullptr) << "seed " << k * 7919;
        const int index = dialog->getPromotionIndex();
        ASSERT_GE(index, 1);
        ASSERT_LE(index, 3);
        const size_t before = countTrace("toolkit", {"doOpenStoreUrl", packages[index]});
        tapButton(dialog->getContainer());
        EXPECT_EQ(countTrace("toolkit", {"doOpenStoreUrl", packages[index]}), before + 1) << "picture " << index;
        opened.insert(index);
        dialog->onBack();
        step();
        ASSERT_EQ(onStage<ExitDialog>(), nullptr);
    }
    EXPECT_EQ(opened, (std::set<int>{1, 2, 3}));
}

// With the seed fixed, every opening of the dialog draws the same promotion,
// and the seed is what decides it: a replayed run shows the same picture.
TEST_F(PromotionViewsTest, AFixedSeedDecidesThePromotionTheDialogShows)
{
    launch();
    ASSERT_TRUE(runUntilScene("ChooseScene"));
    struct Unfix {
        ~Unfix() { vaq_SetRandomSeed(std::nullopt); }
    } unfix;
    std::set<int> picked;
    std::vector<long> seeds{0L, 7L, 1000L, 123456L, 1767225602L};
    for (long k = 1; k <= 25; ++k) seeds.push_back(k * 7919);
    for (long seed : seeds) {
        vaq_SetRandomSeed(seed);
        int shown[2] = {};
        for (int& index : shown) {
            auto* dialog = ExitDialog::create(); // draws when it opens
            Director::getInstance()->getRunningScene()->addChild(dialog, 1000);
            index = dialog->getPromotionIndex();
            dialog->removeFromParent();
        }
        EXPECT_EQ(shown[0], shown[1]) << "seed " << seed;
        picked.insert(shown[0]);
    }
    EXPECT_EQ(picked, (std::set<int>{1, 2, 3})) << "thirty seeds: each of the three promotions comes up";
}

// The dialog asks whether to leave; the left button quits, the right one plays on.
TEST_F(PromotionViewsTest, TheExitDialogAsksToLeaveQuitsOnTheLeftAndPlaysOnOnTheRight)
{
    launch();
    ASSERT_TRUE(runUntilScene("ChooseScene"));
    advance(3.0);
    auto openDialog = [this] {
        key(EventKeyboard::KeyCode::KEY_BACK);
        step();
        return onStage<ExitDialog>();
    };
    ExitDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    std::string question;
    for (Node* c : dialog->getChildren())
        if (auto* l = dynamic_cast<Label*>(c)) question = l->getString();
    EXPECT_EQ(question, "Leave the salon now?");
    const Size w = Director::getInstance()->getWinSize();
    tap(0.715f * w.width, 0.15f * w.height);
    advance(0.5);
    EXPECT_EQ(onStage<ExitDialog>(), nullptr) << "play closes the dialog";
    EXPECT_FALSE(Director::getInstance()->isEnded());
    ASSERT_NE(openDialog(), nullptr);
    tap(0.285f * w.width, 0.15f * w.height);
    advance(0.5);
    EXPECT_TRUE(Director::getInstance()->isEnded()) << "quit ends the game";
}

// The selection's promotion button has a picture for its pressed state (the
// same one): pressing it swaps pictures and does not zoom.
TEST_F(PromotionViewsTest, ThePromotionButtonDoesNotZoomWhenPressed)
{
    launch();
    ASSERT_TRUE(runUntilScene("ChooseScene"));
    CSingleton<CMyGamesManager>::getInstance()->setDownFinishedCall(nullptr);
    advance(3.0);
    CAdMenuButton* button = onStage<CAdMenuButton>();
    ASSERT_NE(button, nullptr);
    ASSERT_FALSE(button->getChildren().empty());
    Node* sprite = button->getChildren().front();
    const Vec2 p = button->convertToWorldSpace(Vec2(button->getContentSize().width / 2, button->getContentSize().height / 2));
    const float before = sprite->getScale();
    touchDown(p.x, p.y);
    advance(0.3);
    EXPECT_FLOAT_EQ(sprite->getScale(), before) << "held down";
    touchUp(p.x, p.y);
    advance(0.3);
    EXPECT_FLOAT_EQ(sprite->getScale(), before);
}

TEST_F(PromotionViewsTest, QuitEndsTheGameWithoutEitherCallback)
{
    launch();
    ASSERT_TRUE(runUntilScene("ChooseScene"));
    auto* dialog = ExitDialog::create();
    int confirmed = 0, dismissed = 0;
    dialog->setConfirmCallback([&](Ref*) { ++confirmed; });
    dialog->setDismissCallback([&](Ref*) { ++dismissed; });
    Director::getInstance()->getRunningScene()->addChild(dialog, 1000);
    step();
    dialog->onGameEnd();
    step();
    EXPECT_TRUE(Director::getInstance()->isEnded());
    EXPECT_EQ(confirmed, 0);
    EXPECT_EQ(dismissed, 0);
}

} // namespace

namespace {

// A server with no games to promote: each list it sends back finishes its
// chain at once, and answering that by asking again would keep the game
// asking the server back to back for as long as it runs.
TEST_F(PromotionViewsTest, AnEmptyListIsNotAskedForAgainAndAgain)
{
    server.setListBody(std::string("{\"Code\":200,\"Data\":[]}"));
    launch();
    ASSERT_TRUE(runUntilScene("ChooseScene"));
    advance(5.0);
    const size_t lists = server.requests().size();
    EXPECT_LE(lists, 4u) << "the launch asks twice; then only a tap asks again";
    EXPECT_EQ(onStage<CAdPopView>(), nullptr);
    CAdMenuButton* button = nullptr;
    for (Node* c : Director::getInstance()->getRunningScene()->getChildren())
        if (auto* b = dynamic_cast<CAdMenuButton*>(c)) button = b;
    ASSERT_NE(button, nullptr);
    button->showAd(nullptr); // a tap
    advance(2.0);
    EXPECT_EQ(server.requests().size(), lists + 1);
}

} // namespace

namespace {

// The launch's list can be ready before the selection, which carries the
// promotion button, is on stage (a reply can come back within the frame that
// builds it): the pop-up then opens by itself when the button comes on stage,
// in every run alike; a button made while another scene still runs waits for
// the stage too.
TEST_F(PromotionViewsTest, AListReadyBeforeTheButtonIsOnStageOpensThePopUpWhenItEnters)
{
    runScene(Scene::create());
    fs::create_directories(PromoIcon::folder());
    std::ofstream(PromoIcon::pathOf("1.png"), std::ios::binary) << promo::PromoServer::iconPng(1);
    CMyGamesManager* games = CSingleton<CMyGamesManager>::getInstance();
    games->onFullScreenFinished(promo::PromoServer::listJson({{"Pony", "", "/icons/1.png", "G1"}})); // no button yet
    ASSERT_EQ(games->getGamesInfoByType(CMyGamesManager::eFullScreen).size(), 1u);
    step();
    EXPECT_EQ(onStage<CAdPopView>(), nullptr);
    CAdMenuButton* button = CAdMenuButton::create("other_icon/tuijian.png", "other_icon/tuijian.png");
    ASSERT_NE(button, nullptr);
    button->retain();
    step();
    EXPECT_EQ(onStage<CAdPopView>(), nullptr) << "not before the button is on stage";
    Director::getInstance()->getRunningScene()->addChild(button);
    button->release();
    step();
    EXPECT_NE(onStage<CAdPopView>(), nullptr) << "the pop-up opened by itself";
}

// A store address the game does not open (file:, javascript: ...) is neither
// opened nor reported as an install or a click; and the pop-up deletes only
// files of the icon folder.
TEST_F(PromotionViewsTest, OnlyWhatWasOpenedIsReportedAndOnlyIconsAreDeleted)
{
    CAdPopView* pop = openWithPopUp();
    ASSERT_NE(pop, nullptr);
    RefPtr<CAdPopView> keep(pop); // a wrong install would close it
    sGamesInfo* entry = pop->getCurrentEntry();
    ASSERT_NE(entry, nullptr);
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)"}) {
        entry->storeUrl = refused;
        pop->_onInstallBtn();
        advance(0.5);
        EXPECT_EQ(countTrace("toolkit", {"doOpenStoreUrl", refused}), 0u) << refused;
    }
    EXPECT_EQ(countTrace("toolkit", {"RecommentInstall"}), 0u);
    EXPECT_EQ(serverRequests("MyAdClickEvent"), 0u);
    EXPECT_EQ(onStage<CAdPopView>(), pop) << "nothing was opened: the pop-up stays";

    const std::string settings = FileUtils::getInstance().getWritablePath() + "UserDefault.xml";
    // The entry the next pop-up shows: its file not an icon file, and not a
    // picture; named as it is, or through the icon folder and out of it.
    for (const std::string& path : {settings, PromoIcon::folder() + "../UserDefault.xml"}) {
        std::ofstream(settings) << "<userDefaultRoot/>";
        CSingleton<CMyGamesManager>::getInstance()->getGamesInfoByType(CMyGamesManager::eFullScreen).front()->localPath = path;
        CAdPopView* again = CAdPopView::create();
        again->show(nullptr);
        EXPECT_EQ(again->getIcon()->getTexture(), nullptr) << path << ": a blank icon";
        EXPECT_TRUE(fs::exists(settings)) << path << ": not the pop-up's to delete";
        again->hide();
        advance(0.5);
    }
}

} // namespace
