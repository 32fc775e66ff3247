// The promotion manager against the local server: the recommend request,
// lists parsed with the language rule, icons fetched one after another (not
// at all when on disk), replies replacing lists while shown entries stay
// valid, and the hostile or broken replies that must not hurt.
#include "app/CStrinCfg.h"
#include "promo/PromoTestSupport.h"
#include <cstdlib>
#include <filesystem>
#include "engine/base/FileUtils.h"

using namespace eng;
namespace fs = std::filesystem;
using promo::PromoGame;
using promo::PromoServer;

namespace {

// Runs a live manager against the fixture's local server and compares what it asks for, keeps and
// writes to disk. A typical test sets the server's list or fault, calls recommend(), then checks
// the list, the server's request log and chainsEnded. The manager is a singleton, and manager()
// ties its finished call to this fixture's counter, which rises when an icon chain runs to its
// end. A test that wants to settle a second list must zero the counter first, or the wait in
// recommend() ends at once.
class CMyGamesManagerTest : public promotest::PromoTest {
protected:
    void TearDown() override
    {
        // The variable belongs to the process, not to the fixture, so a language set by one test
        // would carry into the next.
        unsetenv("SALON_LANGUAGE");
        PromoTest::TearDown();
    }
    CMyGamesManager* manager()
    {
        // The finished call is set before any request goes out: with all icons on disk a chain
        // ends within a few steps of the reply, and a callback set later would miss it.
        CMyGamesManager* m = CSingleton<CMyGamesManager>::getInstance();
        m->setDownFinishedCall(CallFunc::create([this] { ++chainsEnded; }));
        return m;
    }
    // The full-screen list requested and, when `settle`, its icon chain run out.
    const std::vector<sGamesInfo*>& recommend(bool settle = true)
    {
        CMyGamesManager* m = manager();
        // Earlier requests stay in the log, so the wait needs a baseline: with five logged, it
        // ends at the sixth.
        const size_t before = server.requests().size();
        m->doReauestRecommendGames();
        EXPECT_TRUE(stepUntil([&] { return server.requests().size() > before; }));
        // A logged request shows only that the server received it; these steps let the reply come
        // back and fill the list.
        step(2);
        // The result is dropped on purpose: whether the chain ended is for the caller to check
        // through chainsEnded.
        if (settle) stepUntil([&] { return chainsEnded > 0; }, 8);
        // This refers to the manager's own list, not a copy, so a later reply can change what the
        // caller sees through it.
        return m->getGamesInfoByType(CMyGamesManager::eFullScreen);
    }
    static std::vector<std::string> names(const std::vector<sGamesInfo*>& games)
    {
        std::vector<std::string> out;
        for (sGamesInfo* g : games) out.push_back(g->name);
        return out;
    }
    int chainsEnded = 0;
};

TEST_F(CMyGamesManagerTest, TheRecommendRequestReportsTheFilterAndTheInstalledGames)
{
    CMyGamesManager* m = manager();
    m->setFilterString("Sorrelwick");
    recommend();
    EXPECT_EQ(server.requests().front(), "POST /api/MyAdRequestEvent?sn=Android_Sorrelwick&installed=null")
        << "no installed games are reported as null";
    // One report at a time: the client sends concurrent requests in any order.
    const size_t before = server.requests().size();
    // The SN carries "&" and "=" to prove it is escaped: pasted in raw, it would reach the server
    // as sn=G1 and x=1.
    m->doRecommendGameShow("G1&x=1");
    ASSERT_TRUE(stepUntil([&] { return server.requests().size() > before; }));
    EXPECT_EQ(server.requests().back().rfind("POST /api/MyAdShowEvent?", 0), 0u);
    EXPECT_EQ(server.lastParams("sn"), std::vector<std::string>{"G1&x=1"}) << "the SN is one value";
    EXPECT_EQ(server.lastParams("x"), std::vector<std::string>{}) << "not two parameters";
    m->doRecommendGameClisk("G2");
    // The show report took the first place past the baseline, so the click is the second.
    ASSERT_TRUE(stepUntil([&] { return server.requests().size() > before + 1; }));
    EXPECT_EQ(server.requests().back(), "POST /api/MyAdClickEvent?sn=G2");
}

TEST_F(CMyGamesManagerTest, IconsComeOneAfterAnotherInReplyOrderAndNamesFollowTheLanguage)
{
    const auto& games = recommend();
    // Three icons but one call: the callback belongs to the chain, not to each icon.
    EXPECT_EQ(chainsEnded, 1);
    EXPECT_EQ(names(games), (std::vector<std::string>{"Pony Parlour", "Mermaid Party", "Cupcake Castle"}));
    EXPECT_EQ(server.iconRequests(), 3);
    for (sGamesInfo* g : games) {
        EXPECT_TRUE(fs::exists(g->localPath)) << g->localPath;
        // folder() is a prefix ending in a slash, and parent_path() of "a/b/" is "a/b", the same
        // as for "a/b/1.png", so both sides compare equal.
        EXPECT_EQ(fs::path(g->localPath).parent_path(), fs::path(PromoIcon::folder()).parent_path()) << "the icon folder";
        EXPECT_EQ(g->imgUrl.rfind(server.baseUrl() + "/icons/", 0), 0u);
    }
    EXPECT_EQ(games[0]->sn, "G1");
    EXPECT_EQ(games[0]->storeUrl, "market://details?id=com.nelvora.pony");
}

TEST_F(CMyGamesManagerTest, AChineseDeviceGetsTheChineseNamesAndTexts)
{
    // The language has to be in place before the reply is parsed, since the names are picked from
    // it then.
    setenv("SALON_LANGUAGE", "zh", 1);
    CMyGamesManager::addLanguage(LanguageType::CHINESE);
    CMyGamesManager::addLanguage(LanguageType::ENGLISH);
    const auto& games = recommend();
    EXPECT_EQ(names(games), (std::vector<std::string>{"小马美容院", "美人鱼派对", "Cupcake Castle"}));
    const auto paths = FileUtils::getInstance().getSearchPaths();
    EXPECT_NE(std::find(paths.begin(), paths.end(), "chinese/"), paths.end());
    // Dropping the string table makes getLocalString build it again under the language set here;
    // one loaded earlier could still hold other texts.
    delete CStrinCfg::m_this;
    const std::string tip = getLocalString("saveTip");
    EXPECT_NE(tip, "saveTip");
    // In UTF-8 this byte leads the characters U+7000 to U+7FFF, so plain English text cannot
    // contain it.
    EXPECT_NE(tip.find("\xe7"), std::string::npos) << "the Chinese string table: " << tip;
}

TEST_F(CMyGamesManagerTest, IconsOnDiskAreNotFetchedAgain)
{
    server.setGames({{"A", "market://a", "/icons/1.png", "A"}, {"B", "market://b", "/icons/2.png", "B"}});
    fs::create_directories(PromoIcon::folder());
    // The copies are named after the last part of each address: "/icons/1.png" is looked for as
    // "1.png".
    for (int i : {1, 2}) fs::copy_file(fs::path(assetDir()) / "logo.png", PromoIcon::folder() + std::to_string(i) + ".png");
    const auto& games = recommend(false);
    EXPECT_EQ(names(games), (std::vector<std::string>{"A", "B"})) << "ready at once";
    EXPECT_EQ(chainsEnded, 1);
    EXPECT_EQ(server.iconRequests(), 0);
}

TEST_F(CMyGamesManagerTest, ElementsWithoutAPictureOrWithAHostileOneAreSkipped)
{
    const std::string longName(300, 'a');
    // Usable entries stand at both ends, so a parser that gave up at the first bad one would lose
    // "Last". Glued to the server's address, "@evil.example" would turn what precedes it into user
    // info and name another host; the 300-letter name is longer than common file systems allow
    // (255 bytes).
    server.setGames({
        {"First", "market://1", "/icons/1.png", "1"},
        {"No picture", "market://x", "", "x"},
        {"Other host", "market://x", "@evil.example/2.png", "x"},
        {"Folder only", "market://x", "/icons/", "x"},
        {"Dot dot", "market://x", "/icons/..", "x"},
        {"Too long", "market://x", "/icons/" + longName + ".png", "x"},
        {"Control", "market://x", "/icons/a\x01.png", "x"},
        {"Last", "market://3", "/icons/3.png", "3"},
    });
    const auto& games = recommend();
    EXPECT_EQ(names(games), (std::vector<std::string>{"First", "Last"}));
    for (const auto& e : fs::directory_iterator(fs::path(FileUtils::getInstance().getWritablePath())))
        EXPECT_TRUE(e.path().filename() == "1.png" || e.path().filename() == "3.png" || e.is_directory() ||
                    e.path().extension() != ".png")
            << e.path();
    EXPECT_FALSE(fs::exists(fs::path(FileUtils::getInstance().getWritablePath()).parent_path() / "2.png"));
}

TEST_F(CMyGamesManagerTest, ANewReplyRetiresTheShownEntriesWhichStayValid)
{
    const auto& first = recommend();
    ASSERT_EQ(first.size(), 3u);
    // The pointer is taken before the second request, because `first` follows the manager's list
    // and not the entries it held.
    sGamesInfo* shown = first[0];
    server.setGames({{"Only;Only", "market://o", "/icons/4.png", "O"}});
    chainsEnded = 0;
    const auto& second = recommend();
    EXPECT_EQ(names(second), std::vector<std::string>{"Only"});
    EXPECT_EQ(CSingleton<CMyGamesManager>::getInstance()->getRetiredCount(), 3u);
    EXPECT_EQ(shown->name, "Pony Parlour") << "a pop-up still showing it reads a valid entry";
}

TEST_F(CMyGamesManagerTest, BrokenRepliesEndInOneClearOutcome)
{
    struct Case {
        const char* what;
        PromoServer::Fault fault;
        bool listsKept; // an HTTP failure keeps the lists; a bad reply empties them
    } cases[] = {
        {"a 500", PromoServer::Fault::Error500, true},
        {"a server that never answers", PromoServer::Fault::Silent, true},
        {"a reply that is not JSON", PromoServer::Fault::BadJson, false},
        {"a 10 MB reply, past the cap on replies", PromoServer::Fault::HugeBody, true},
        {"Code 404", PromoServer::Fault::Code404, false},
    };
    for (const Case& c : cases) {
        // Each case starts from a healthy list of three; otherwise the emptied list of a bad reply
        // would be the start of the next case.
        server.setFault(PromoServer::Fault::None);
        chainsEnded = 0;
        ASSERT_EQ(recommend().size(), 3u) << c.what;
        server.setFault(c.fault);
        // The good chain has just counted one, so the counter is zeroed again before the faulty
        // request.
        chainsEnded = 0;
        CMyGamesManager* m = CSingleton<CMyGamesManager>::getInstance();
        m->doReauestRecommendGames();
        step(10);
        // The condition is never true, so this waits out the whole limit: that nothing happens can
        // only be shown by waiting.
        stepUntil([] { return false; }, 3); // whatever is coming has come
        EXPECT_EQ(m->getGamesInfoByType(CMyGamesManager::eFullScreen).size(), c.listsKept ? 3u : 0u) << c.what;
        EXPECT_EQ(chainsEnded, 0) << c.what;
    }
}

// A reply nested far deeper than any stack is read without recursion: it
// empties the list like any other reply without games, and the game goes on.
TEST_F(CMyGamesManagerTest, ADeeplyNestedReplyIsReadWithoutRunningOutOfStack)
{
    const std::string deep(1000000, '[');
    // The first body is complete JSON with the nesting under a key beside an empty Data; the
    // second nests inside Data and breaks off unclosed.
    for (const std::string& body : {R"({"Code":200,"Data":[],"deep":)" + deep + std::string(deep.size(), ']') + "}",
                                    R"({"Code":200,"Data":)" + deep}) {
        manager()->onMoreFinished(body);
        EXPECT_TRUE(manager()->getGamesInfoByType(CMyGamesManager::eMore).empty());
    }
}

TEST_F(CMyGamesManagerTest, AFailedIconStopsItsChainLeavingTheRestPending)
{
    server.setFault(PromoServer::Fault::TruncatedIcon);
    const auto& games = recommend(false);
    stepUntil([] { return false; }, 3);
    EXPECT_TRUE(games.empty());
    EXPECT_EQ(chainsEnded, 0);
    // Of three icons the failed first one is no longer pending, which leaves 3 - 1 = 2.
    EXPECT_EQ(CSingleton<CMyGamesManager>::getInstance()->getPendingCount(CMyGamesManager::eFullScreen), 2u);
    for (const auto& e : fs::directory_iterator(fs::path(FileUtils::getInstance().getWritablePath())))
        EXPECT_NE(e.path().extension(), ".part") << "nothing partial left behind";
}

} // namespace

namespace {

TEST_F(CMyGamesManagerTest, TheManagerMayGoWhileAnIconIsStillComing)
{
    recommend(false); // the first icon is on its way
    // The download outlives the manager here, so its outcome must not reach the deleted object or
    // the finished call.
    delete CSingleton<CMyGamesManager>::m_this;
    stepUntil([] { return false; }, 2); // its outcome comes to nobody
    EXPECT_EQ(chainsEnded, 0);
}

} // namespace
