// A promotion server that attacks the game (hijacked, misconfigured, or
// anything on the path of a plain-http request): every hostile mode of the
// local server ends in one clear outcome (the list kept, the entry skipped or
// the download refused), with the player's settings and photos untouched, no
// ".part" left, and nothing written outside the icon folder.
#include "engine/base/UserDefault.h"
#include "promo/PromoReply.h"
#include "promo/PromoTestSupport.h"
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace eng;
namespace fs = std::filesystem;
using promo::PromoGame;
using promo::PromoServer;

namespace {

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class HostileServerTest : public promotest::PromoTest {
protected:
    void SetUp() override
    {
        PromoTest::SetUp();
        // The player's own files, beside where icons used to go.
        const std::string data = FileUtils::getInstance().getWritablePath();
        fs::create_directories(data + "Pictures/Salon");
        std::ofstream(data + "UserDefault.xml") << kSettings;
        std::ofstream(data + "toolkit-events.jsonl") << kEvents;
        std::ofstream(data + "Pictures/Salon/photo.png") << kPhoto;
    }
    CMyGamesManager* manager()
    {
        CMyGamesManager* m = CSingleton<CMyGamesManager>::getInstance();
        m->setDownFinishedCall(CallFunc::create([this] { ++chainsEnded; }));
        return m;
    }
    // The full-screen list asked for, and whatever it brings run out.
    const std::vector<sGamesInfo*>& recommend()
    {
        CMyGamesManager* m = manager();
        m->doReauestRecommendGames();
        stepUntil([&] { return chainsEnded > 0; }, 3);
        step(90); // an icon's outcome comes a second after its transfer
        return m->getGamesInfoByType(CMyGamesManager::eFullScreen);
    }
    static std::vector<std::string> names(const std::vector<sGamesInfo*>& games)
    {
        std::vector<std::string> out;
        for (sGamesInfo* g : games) out.push_back(g->name);
        return out;
    }
    // The player's files as they were; nothing but icons in the icon folder, and no ".part" anywhere.
    void expectPlayerFilesUntouched(const std::string& what)
    {
        const std::string data = FileUtils::getInstance().getWritablePath();
        EXPECT_EQ(readFile(data + "UserDefault.xml"), kSettings) << what;
        EXPECT_EQ(readFile(data + "toolkit-events.jsonl"), kEvents) << what;
        EXPECT_EQ(readFile(data + "Pictures/Salon/photo.png"), kPhoto) << what;
        EXPECT_TRUE(fs::is_directory(data + "Pictures")) << what;
        for (const auto& e : fs::recursive_directory_iterator(data)) {
            EXPECT_NE(e.path().extension(), ".part") << what << ": " << e.path();
            if (e.is_regular_file() && e.path().parent_path() == fs::path(PromoIcon::folder()).parent_path()) {
                EXPECT_TRUE(PromoIcon::isWholePicture(e.path().string())) << what << ": " << e.path();
            }
        }
    }
    static constexpr const char* kSettings = "<?xml version=\"1.0\"?><userDefaultRoot><music>false</music></userDefaultRoot>";
    static constexpr const char* kEvents = "{\"event\":\"earlier\"}\n";
    static constexpr const char* kPhoto = "the player's photo";
    int chainsEnded = 0;
};

// A list the server should never be able to make the game keep, or that it
// should not even be able to replace: the good list stays.
TEST_F(HostileServerTest, HostileListRepliesLeaveTheListAsItWas)
{
    const std::vector<std::string> good = {"Pony Parlour", "Mermaid Party", "Cupcake Castle"};
    struct Case {
        const char* what;
        PromoServer::Fault fault;
    } cases[] = {
        {"40,000 games sharing one icon (4.6 MB, past the reply cap)", PromoServer::Fault::HugeList},
        {"a gzip reply that unpacks to 64 MB", PromoServer::Fault::GzipBomb},
        {"a redirect to another host", PromoServer::Fault::RedirectListAway},
    };
    ASSERT_EQ(names(recommend()), good);
    for (const Case& c : cases) {
        server.setFault(c.fault);
        chainsEnded = 0;
        EXPECT_EQ(names(recommend()), good) << c.what;
        EXPECT_EQ(chainsEnded, 0) << c.what;
        expectPlayerFilesUntouched(c.what);
    }
    for (const std::string& r : server.requests()) EXPECT_EQ(r.find("away=1"), std::string::npos) << "not followed: " << r;
    // A redirect on the same server is followed.
    server.setFault(PromoServer::Fault::RedirectListSameHost);
    server.setGames({{"Moved", "market://details?id=com.a.moved", "/icons/1.png", "M"}});
    EXPECT_EQ(names(recommend()), std::vector<std::string>{"Moved"});
}

// Every list entry past the caps, or with a name or address the game would
// not use, is skipped; the others stay, in order.
TEST_F(HostileServerTest, EntriesPastTheCapsOrWithHostileAddressesAreSkipped)
{
    std::vector<PromoGame> games = {
        {"First", "https://store.example/first", "/icons/1.png", "1"},
        {std::string(200000, 'n'), "market://details?id=a.b", "/icons/2.png", "long"}, // within the reply's cap
        {"File store", "file:///etc/passwd", "/icons/2.png", "f"},
        {"Script store", "javascript:alert(1)", "/icons/2.png", "j"},
        {"Intent store", "intent://x#Intent;end", "/icons/2.png", "i"},
        // Icon addresses that are no path on the promotion server: glued to its
        // address they would name another host or port.
        {"Other host", "", ".attacker.example/icons/2.png", "h"},
        {"Other port", "", "0/icons/2.png", "o"},
        {"Package", "com.nelvora.pony", "/icons/2.png", "2"},
    };
    for (int i = 0; i < 40; ++i) games.push_back({"More " + std::to_string(i), "", "/icons/3.png", "m"});
    server.setGames(games);
    const auto start = std::chrono::steady_clock::now();
    const auto& ready = recommend();
    ASSERT_GE(ready.size(), 3u);
    EXPECT_EQ(names(ready)[0], "First");
    EXPECT_EQ(names(ready)[1], "Package");
    EXPECT_EQ(names(ready)[2], "More 0");
    EXPECT_LE(ready.size(), 20u) << "at most 20 games kept of a list";
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0)
        << "a 200,000-character name must not freeze the game";
    expectPlayerFilesUntouched("hostile entries");
}

// Icons named after the player's files land in the icon folder, and nowhere else.
TEST_F(HostileServerTest, IconNamesCannotReachThePlayersFiles)
{
    server.setGames({
        {"Settings", "", "/files/UserDefault.xml", "1"},
        {"Events", "", "/files/toolkit-events.jsonl", "2"},
        {"Pictures", "", "/files/Pictures", "3"},
        {"Part", "", "/files/UserDefault.xml.part", "4"},
        {"Hidden", "", "/files/.hidden", "5"},
    });
    const auto& ready = recommend();
    EXPECT_EQ(names(ready), (std::vector<std::string>{"Settings", "Events", "Pictures"}));
    for (sGamesInfo* g : ready) {
        EXPECT_TRUE(PromoIcon::isInFolder(g->localPath)) << g->localPath;
        EXPECT_TRUE(fs::is_regular_file(g->localPath)) << g->localPath;
    }
    expectPlayerFilesUntouched("icons named after the player's files");
}

// An icon answer that is not a whole picture within the caps never becomes an icon.
TEST_F(HostileServerTest, HostileIconsAreRefusedAndLeaveNothing)
{
    struct Case {
        const char* what;
        PromoServer::Fault fault;
    } cases[] = {
        {"an icon that never ends", PromoServer::Fault::EndlessIcon},
        {"a 16,000 x 16,000 PNG", PromoServer::Fault::GiantPngIcon},
        {"a redirect", PromoServer::Fault::RedirectIcon},
        {"an empty answer", PromoServer::Fault::EmptyIcon},
        {"a page that is not a picture", PromoServer::Fault::NotPictureIcon},
        {"a transfer cut halfway", PromoServer::Fault::TruncatedIcon},
    };
    for (const Case& c : cases) {
        server.setFault(c.fault);
        chainsEnded = 0;
        const auto start = std::chrono::steady_clock::now();
        const auto& ready = recommend();
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0)
            << c.what << ": refused as it comes, not at the download's time limit";
        EXPECT_TRUE(ready.empty()) << c.what;
        EXPECT_EQ(chainsEnded, 0) << c.what << ": the chain stops at the refused icon";
        EXPECT_EQ(manager()->getDownloadCount(), 0u) << c.what;
        EXPECT_FALSE(fs::exists(PromoIcon::pathOf("1.png"))) << c.what;
        expectPlayerFilesUntouched(c.what);
    }
    // The server mends its ways: the icons come.
    server.setFault(PromoServer::Fault::None);
    chainsEnded = 0;
    EXPECT_EQ(recommend().size(), 3u);
}

// A trickle holds the chain only for the download's total time (shortened here to 1 s).
TEST_F(HostileServerTest, ATricklingIconIsCutOffAtTheTotalTime)
{
    CFileDown::setTotalTimeout(1);
    server.setFault(PromoServer::Fault::TrickleIcon);
    const auto start = std::chrono::steady_clock::now();
    const auto& ready = recommend();
    EXPECT_TRUE(ready.empty());
    EXPECT_EQ(manager()->getDownloadCount(), 0u) << "the download ended";
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 4.0);
    expectPlayerFilesUntouched("a trickling icon");
}

// Cancelling (the game's exit) cuts a transfer at once, however the server sends.
TEST_F(HostileServerTest, CancellingCutsEveryTransferAtOnce)
{
    MainThreadQueue::setNetworkWait(0.3); // frames go on while the icon trickles
    server.setFault(PromoServer::Fault::TrickleIcon);
    CMyGamesManager* m = manager();
    m->doReauestRecommendGames();
    ASSERT_TRUE(stepUntil([&] { return server.iconRequests() > 0; }));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(CFileDown::cancelAll(5.0));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.5)
        << "the worker is woken, not left to its next poll";
    CFileDown::resumeAll();
    step(90);
    EXPECT_TRUE(m->getGamesInfoByType(CMyGamesManager::eFullScreen).empty());
    expectPlayerFilesUntouched("a cancelled download");
}

// A show or click report's reply is never read as a list, whatever the SN.
TEST_F(HostileServerTest, ReportRepliesAreNeverReadAsLists)
{
    server.setGames({{"One", "", "/icons/1.png", "1"}, {"Two", "", "/icons/2.png", "2"}, {"Three", "", "/icons/3.png", "3"},
                     {"Four", "", "/icons/4.png", "4"}});
    const std::vector<std::string> good = {"One", "Two", "Three", "Four"};
    ASSERT_EQ(names(recommend()), good);
    server.setFault(PromoServer::Fault::ReportLists);
    CMyGamesManager* m = manager();
    for (const char* sn : {"1", "2", "3", "4"}) {
        m->doRecommendGameShow(sn);
        m->doRecommendGameClisk(sn);
    }
    step(30);
    for (auto type : {CMyGamesManager::eLeftTop, CMyGamesManager::eExit, CMyGamesManager::eMore})
        EXPECT_TRUE(m->getGamesInfoByType(type).empty()) << type;
    EXPECT_EQ(names(m->getGamesInfoByType(CMyGamesManager::eFullScreen)), good);
    size_t reports = 0;
    for (const std::string& r : server.requests())
        reports += r.find("ShowEvent?sn=") != std::string::npos || r.find("ClickEvent?sn=") != std::string::npos;
    EXPECT_EQ(reports, 8u);
}

// The launch's and the loading scene's requests come back to back: each icon is fetched once.
TEST_F(HostileServerTest, OneFileIsNeverDownloadedTwiceAtOnce)
{
    CMyGamesManager* m = manager();
    m->doReauestRecommendGames();
    m->doReauestRecommendGames();
    stepUntil([&] { return chainsEnded > 0 && m->getDownloadCount() == 0; });
    step(90);
    EXPECT_EQ(server.iconRequests(), 3);
    EXPECT_EQ(names(m->getGamesInfoByType(CMyGamesManager::eFullScreen)),
              (std::vector<std::string>{"Pony Parlour", "Mermaid Party", "Cupcake Castle"}));
}

// 40,000 games whose icon is on disk: the chain walks them in a loop (no
// recursion as deep as the list), keeping at most 20.
TEST_F(HostileServerTest, AHugeListOfIconsOnDiskIsWalkedWithoutRecursion)
{
    fs::create_directories(PromoIcon::folder());
    std::ofstream(PromoIcon::pathOf("1.png"), std::ios::binary) << PromoServer::iconPng(1);
    const std::string body =
        PromoServer::listJson(std::vector<PromoGame>(40000, {"Same", "market://details?id=a.b", "/icons/1.png", "S"}));
    CMyGamesManager* m = manager();
    m->onFullScreenFinished(body);
    EXPECT_EQ(chainsEnded, 1);
    EXPECT_GE(m->getGamesInfoByType(CMyGamesManager::eFullScreen).size(), 1u);
    EXPECT_LE(m->getGamesInfoByType(CMyGamesManager::eFullScreen).size(), 20u);
    EXPECT_EQ(server.iconRequests(), 0);
}

// An icon file already on disk that is past the caps (a header saying
// 16,000 × 16,000, or far too many bytes) is not taken as the icon: it is
// fetched again, and the whole small icon the server sends takes its place.
TEST_F(HostileServerTest, AnIconOnDiskPastTheCapsIsFetchedAgain)
{
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a header of 16,000 x 16,000", PromoServer::pngHeader(16000, 16000)},
        {"2 MB", PromoServer::iconPng(1) + std::string(2 << 20, 'x')},
    };
    for (const Case& c : cases) {
        fs::remove_all(PromoIcon::folder());
        fs::create_directories(PromoIcon::folder());
        std::ofstream(PromoIcon::pathOf("1.png"), std::ios::binary) << c.bytes;
        const int before = server.iconRequests();
        chainsEnded = 0;
        EXPECT_EQ(recommend().size(), 3u) << c.what;
        EXPECT_EQ(server.iconRequests() - before, 3) << c.what << ": fetched again with the two not on disk";
        EXPECT_TRUE(PromoIcon::isWholePicture(PromoIcon::pathOf("1.png"))) << c.what;
        EXPECT_NE(readFile(PromoIcon::pathOf("1.png")), c.bytes) << c.what;
    }
}

// At start-up the ".part" files a cut-off run left in the icon folder go, and nothing else.
TEST_F(HostileServerTest, StalePartsInTheIconFolderGoAtStartUp)
{
    fs::create_directories(PromoIcon::folder());
    std::ofstream(PromoIcon::pathOf("1.png.part")) << "half";
    std::ofstream(PromoIcon::pathOf("2.png"), std::ios::binary) << PromoServer::iconPng(2);
    const std::string other = FileUtils::getInstance().getWritablePath() + "1.png.part"; // where icons used to go
    std::ofstream(other) << "not ours";
    manager();
    EXPECT_FALSE(fs::exists(PromoIcon::pathOf("1.png.part")));
    EXPECT_TRUE(fs::exists(PromoIcon::pathOf("2.png")));
    EXPECT_TRUE(fs::exists(other)) << "outside the icon folder: not the promotion's to remove";
}

TEST(PromoRedirectTest, OnlyTheSameHostAndNoWeakerSchemeAreFollowed)
{
    struct Row {
        const char* from;
        const char* to;
        bool followed;
    } rows[] = {
        {"http://127.0.0.1:8767/api/x", "http://127.0.0.1:8767/api/y", true},
        {"http://127.0.0.1:8767/api/x", "https://127.0.0.1/api/x", true},
        {"https://promo.example/api", "https://PROMO.example:443/other", true},
        {"https://promo.example/api", "http://promo.example/api", false},
        {"http://127.0.0.1:8767/api/x", "http://localhost:8767/api/x", false},
        {"http://127.0.0.1:8767/api/x", "http://127.0.0.1:9999/api/x", false},
        {"http://promo.example/api", "http://promo.example@evil.example/api", false},
        {"http://promo.example/api", "file:///etc/passwd", false},
        {"http://promo.example/api", "ftp://promo.example/x", false},
    };
    for (const Row& r : rows) EXPECT_EQ(HttpClient::isRedirectAllowed(r.from, r.to), r.followed) << r.from << " -> " << r.to;
}

TEST(PromoStoreAddressTest, OnlyAddressesTheGameOpensAreStoreAddresses)
{
    for (const char* good : {"", "https://store.example/a", "HTTP://a.b", "market://details?id=a.b", "com.nelvora.pony"})
        EXPECT_TRUE(PromoReply::isStoreAddress(good)) << good;
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "intent://x", "https://a b", "market://", "com..a",
                            "content://x", "https://a\n"})
        EXPECT_FALSE(PromoReply::isStoreAddress(bad)) << bad;
}

} // namespace
