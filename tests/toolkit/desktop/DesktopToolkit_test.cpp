// The desktop toolkit: the photo album, the event log, the ad placeholders
// drawn over the frame, and the URL opener that never sees a shell and that
// nobody waits for.
#include "app/CStrinCfg.h"
#include "platform/CPlatformDelegate.h"
#include "scene/vaqNodeUtils.h"
#include "support/SmallDisk.h"
#include "tests/platform/PlatformTestSupport.h"
#include "toolkit/desktop/PicturesFolder.h"
#include "toolkit/desktop/UrlOpener.h"
#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include "engine/base/Director.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/GLView.h"
#include "engine/events/EventDispatcher.h"

namespace fs = std::filesystem;
using testsupport::Pixel;
using toolkit::DesktopToolkit;
using toolkit::UrlOpener;

namespace {

// Whole contents as bytes, with no newline translation, so two files can be compared exactly. A
// file that cannot be opened reads as an empty string; zombieChildren leans on this when a process
// ends between the listing and the read.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A blue scene with a touch counter over the whole window.
eng::Scene* blueScene(int* touches)
{
    auto* scene = eng::Scene::create();
    auto* layer = eng::LayerColor::create(eng::Color4B(0, 0, 255, 255));
    scene->addChild(layer);
    auto* listener = eng::EventListenerTouchOneByOne::create();
    // The listener keeps the raw pointer, so the caller's counter has to outlive the scene's
    // handling of touches.
    listener->onTouchBegan = [touches](eng::Touch*, eng::Event*) {
        ++*touches;
        return true;
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
    return scene;
}

// Children of this process that have exited and not been waited for.
std::vector<int> zombieChildren()
{
    std::vector<int> out;
    for (const auto& e : fs::directory_iterator("/proc")) {
        std::string name = e.path().filename().string();
        // Only the all-digit entries of /proc are processes; names such as "self" or "meminfo" are
        // passed over.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string stat = readFile(e.path().string() + "/stat");
        // A stat line reads "812 (sh) Z 40 ...": pid, command name, state, parent pid. The command
        // name may itself hold spaces and parentheses, so the fields are counted from the last ')'
        // and not from the start of the line.
        size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int ppid = 0;
        // The leading space in the format skips the blank after ')'. State 'Z' together with our
        // own pid as parent means a child that has exited but whose status nobody has collected.
        if (sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == getpid() && state == 'Z')
            out.push_back(std::stoi(name));
    }
    return out;
}

// Compared with Pixel's ==, which allows no tolerance: a placeholder drawn even one shade off, or
// blended with the scene below it, fails the test.
const Pixel kBlue{0, 0, 255, 255}, kFrame{255, 196, 0, 255}, kBannerInside{48, 48, 56, 255},
    kInterstitialBack{24, 24, 32, 255};

} // namespace

// Adds nothing to ToolkitTest: it gives these tests a suite name of their own and leaves configure
// alone, which the opener fixtures further down override.
class DesktopToolkitTest : public ToolkitTest {};

TEST_F(DesktopToolkitTest, APhotoCopyLandsInTheAlbumFolderByteForByte)
{
    // Draws a frame first, so that there is a picture for saveScreenshot to write.
    step();
    std::string shot = tempDir() + "2017_3_3_9_5_3.png";
    ASSERT_TRUE(view()->saveScreenshot(shot));
    ASSERT_TRUE(CPlatformDelegate::getInstance()->doCopyPictureToPhoto(shot, "2017_3_3_9_5_3.png"));
    std::string album = tempDir() + "Pictures/Salon/";
    EXPECT_EQ(tk->albumFolder(), album);
    EXPECT_EQ(readFile(album + "2017_3_3_9_5_3.png"), readFile(shot));
    // Nothing half-written is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(album), fs::directory_iterator()), 1);
}

TEST_F(DesktopToolkitTest, APhotoCopyThatCannotHappenAnswersFalse)
{
    std::string shot = tempDir() + "a.png";
    // Each unnamed stream closes at the end of its own statement, so the contents are written out
    // before copyInto opens the file.
    std::ofstream(shot) << "png bytes";
    std::ofstream(tempDir() + "plainfile") << "x";
    std::ofstream(tempDir() + "empty.png");
    struct Row {
        std::string source, name, pictures;
    };
    const std::vector<Row> rows = {
        {shot, "a.png", tempDir() + "plainfile"},      // the pictures "folder" is a file: no folder can be made
        {tempDir() + "missing.png", "m.png", tempDir() + "P1"}, // nothing to copy
        {tempDir() + "empty.png", "e.png", tempDir() + "P2"},   // an empty file is no picture
    };
    for (const auto& row : rows) {
        EXPECT_FALSE(toolkit::PicturesFolder::copyInto(row.source, row.name, toolkit::PicturesFolder::albumFolder(row.pictures)))
            << row.source << " → " << row.pictures;
        // For the first row this path runs through a regular file; fs::exists answers false there
        // instead of throwing.
        EXPECT_FALSE(fs::exists(toolkit::PicturesFolder::albumFolder(row.pictures) + row.name));
    }
    // A name with a path in it cannot escape the album: the file keeps the source's name.
    std::string album = tempDir() + "P3/Salon/";
    EXPECT_TRUE(toolkit::PicturesFolder::copyInto(shot, "../../escape.png", album));
    EXPECT_TRUE(fs::exists(album + "a.png"));
    // Taken literally, P3/Salon/../../escape.png is escape.png directly in the test's folder, so
    // that is where a name used as it stands would have put the picture.
    EXPECT_FALSE(fs::exists(tempDir() + "escape.png"));
}

// `size` bytes standing for a photo.
std::string photoBytes(size_t size)
{
    // The fill repeats every 23 bytes, starting with 'e' at offset 4. A lost or repeated 4096-byte
    // block shifts it by 2 letters, as 4096 leaves 2 when divided by 23, so a comparison notices.
    // The same size gives the same bytes again, which lets tests call this for the expected
    // contents too. The result is at least the 4 bytes of the header.
    std::string s = "\x89PNG";
    while (s.size() < size) s += char('a' + s.size() % 23);
    return s;
}

// Hidden files are listed too, so leftover temporaries show up. Directory order is unspecified,
// hence the sort; expected lists must be in byte order, where '-' comes before '.', and '.' before
// digits and letters. A folder that does not exist throws.
std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(DesktopToolkitTest, APhotoCopyThatFailsPartWayAnswersFalseAndLeavesNothingInTheAlbum)
{
    const std::string shot = tempDir() + "2017_3_3_9_5_3.png";
    // Written by the parent, outside the limit: the child could not create a 200 000-byte file
    // itself.
    std::ofstream(shot, std::ios::binary) << photoBytes(200000);
    const std::string album = tempDir() + "Album/Salon/";
    // Made beforehand, so that namesIn has a folder to list whatever the copy did.
    fs::create_directories(album);
    // A process whose files may not grow past 100 000 bytes: the copy's writes
    // fail part-way, as on a full disk.
    const std::string answer = testsupport::inChildProcess(
        [&] { return toolkit::PicturesFolder::copyInto(shot, "2017_3_3_9_5_3.png", album) ? "true" : "false"; },
        100000);
    // A child that crashed or was killed would give "child failed", so "false" also shows that
    // copyInto came back normally after its write failed.
    EXPECT_EQ(answer, "false");
    EXPECT_EQ(namesIn(album), std::vector<std::string>{}) << "no truncated picture, no temporary";
}

TEST_F(DesktopToolkitTest, APhotoCopyOntoAFullDiskAnswersFalseAndLeavesNothingInTheAlbum)
{
    const std::string pictures = tempDir() + "FullDisk/";
    fs::create_directories(pictures);
    // 65 536 bytes: too few for the 200 000-byte photo, enough for the 20 000-byte one. The disk
    // is a local of the test body, so it is unmounted before TearDown runs.
    testsupport::SmallDisk disk(pictures, 64 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const std::string album = toolkit::PicturesFolder::albumFolder(pictures);
    // Both sources lie outside the mounted folder, so only the copies use up the small disk.
    const std::string big = tempDir() + "2017_3_3_9_5_3.png", small = tempDir() + "2017_3_3_9_5_4.png";
    std::ofstream(big, std::ios::binary) << photoBytes(200000);
    std::ofstream(small, std::ios::binary) << photoBytes(20000);
    // With an empty name the copy takes the source's file name, as the listing at the end of the
    // test confirms.
    EXPECT_FALSE(toolkit::PicturesFolder::copyInto(big, "", album));
    EXPECT_EQ(namesIn(album), std::vector<std::string>{}) << "no truncated picture, no temporary";
    // Tried after the failure on purpose: had the failed copy kept its blocks, the disk would have
    // no room left for these 20 000 bytes.
    EXPECT_TRUE(toolkit::PicturesFolder::copyInto(small, "", album)) << "a photo that fits goes in";
    EXPECT_EQ(readFile(album + "2017_3_3_9_5_4.png"), photoBytes(20000));
    EXPECT_EQ(namesIn(album), std::vector<std::string>{"2017_3_3_9_5_4.png"});
}

TEST_F(DesktopToolkitTest, APhotoCopyNeverReplacesWhatTheAlbumHolds)
{
    const std::string shot = tempDir() + "2017_3_3_9_5_3.png";
    std::ofstream(shot, std::ios::binary) << photoBytes(3000);
    const std::string album = tk->albumFolder();
    fs::create_directories(album);
    // Another game's photo of the same second, a folder under the next name, a
    // folder under the name earlier builds gave the temporary.
    std::ofstream(album + "2017_3_3_9_5_3.png") << "the other game's photo";
    // A folder occupies a name just as a file does. With the plain name and "-2" both taken, the
    // picture has to land under "-3".
    fs::create_directory(album + "2017_3_3_9_5_3-2.png");
    fs::create_directory(album + ".2017_3_3_9_5_3.png.part");
    takeCalls();
    ASSERT_TRUE(CPlatformDelegate::getInstance()->doCopyPictureToPhoto(shot, "2017_3_3_9_5_3.png"));
    EXPECT_EQ(readFile(album + "2017_3_3_9_5_3-3.png"), photoBytes(3000));
    EXPECT_EQ(readFile(album + "2017_3_3_9_5_3.png"), "the other game's photo");
    auto trace = eng::Trace::instance().captured("toolkit");
    ASSERT_FALSE(trace.empty());
    // The path is the one really written, not the one asked for; without it a caller could not
    // tell that the name had changed.
    EXPECT_EQ(field(trace.back(), "path"), album + "2017_3_3_9_5_3-3.png") << "where the picture went";
    EXPECT_EQ(namesIn(album), (std::vector<std::string>{".2017_3_3_9_5_3.png.part", "2017_3_3_9_5_3-2.png",
                                                        "2017_3_3_9_5_3-3.png", "2017_3_3_9_5_3.png"}));
}

TEST_F(DesktopToolkitTest, StartingTheToolkitRemovesOnlyTheAlbumsStaleTemporaries)
{
    const std::string album = tk->albumFolder();
    fs::create_directories(album);
    // Of these six, only the two that start with a dot and carry ".png" before the temporary
    // ending go. ".notes.txt.part" is no picture's temporary, and "2017_3_3_9_5_5.png.tmp-aB3dE9"
    // lacks the dot, so both stay, as do the finished pictures.
    for (const char* n : {".2017_3_3_9_5_3.png.tmp-aB3dE9", ".2017_3_3_9_5_4.png.part", "2017_3_3_9_5_3.png",
                          "holiday.jpg", ".notes.txt.part", "2017_3_3_9_5_5.png.tmp-aB3dE9"})
        std::ofstream(album + n) << "x";
    // The old toolkit ends and the bridge is emptied before the next install, as between two
    // launches. The new one is given the same Pictures folder and so finds the same album.
    tk.reset();
    eng::JavaBridge::install(nullptr);
    toolkit::DesktopToolkitSettings settings;
    settings.picturesDir = tempDir() + "Pictures";
    tk = DesktopToolkit::install(settings); // the next start
    EXPECT_EQ(namesIn(album), (std::vector<std::string>{".notes.txt.part", "2017_3_3_9_5_3.png",
                                                        "2017_3_3_9_5_5.png.tmp-aB3dE9", "holiday.jpg"}));
}

TEST_F(DesktopToolkitTest, TheAlbumFollowsTheOverrideThenSalonPicturesDir)
{
    setenv("SALON_PICTURES_DIR", "/tmp/salon-pictures-env", 1);
    // An argument wins over the variable; the variable counts only when no folder is given.
    EXPECT_EQ(toolkit::PicturesFolder::albumFolder("/given"), "/given/Salon/");
    EXPECT_EQ(toolkit::PicturesFolder::albumFolder(), "/tmp/salon-pictures-env/Salon/");
    // The environment belongs to the whole process, so later tests would inherit the variable. The
    // checks above are EXPECTs, so a failed one still gets here.
    unsetenv("SALON_PICTURES_DIR");
}

TEST_F(DesktopToolkitTest, EachCallIsOneJsonLineInTheEventLogAndTheTraceQueriesWithTheirAnswers)
{
    // The "t" of each record is game time from the virtual clock, which is why the expected lines
    // can say exactly 1.000.
    advance(1.0);
    auto* f = CPlatformDelegate::getInstance();
    f->doEventByName("say \"hi\" 名");
    f->doEventVaule("coins", -3);
    f->getBannerHeight();
    std::string log = readFile(DesktopToolkit::eventLogPath());
    // The whole file is compared, so an extra record fails as well. Quotes are escaped, the
    // non-ASCII character stays as UTF-8, and "result" appears only for the call that returns
    // something.
    EXPECT_EQ(log,
              "{\"t\":1.000,\"class\":\"cn/nelvora/toolkit/FunctionLibrary\",\"method\":\"doEventByName\","
              "\"args\":[\"say \\\"hi\\\" 名\"]}\n"
              "{\"t\":1.000,\"class\":\"cn/nelvora/toolkit/FunctionLibrary\",\"method\":\"doEventVaule\","
              "\"args\":[\"coins\",-3]}\n"
              "{\"t\":1.000,\"class\":\"cn/nelvora/toolkit/FunctionLibrary\",\"method\":\"getBannerHeight\","
              "\"args\":[],\"result\":100}\n");
    auto trace = eng::Trace::instance().captured("toolkit");
    ASSERT_EQ(trace.size(), 3u);
    EXPECT_NE(trace[1].find("\"method\":\"doEventVaule\""), std::string::npos);
    EXPECT_EQ(field(trace[1], "args"), "[\"coins\",-3]");
    // rawField gives the value as it is written in the JSON, so a missing field is "" while an
    // empty string answer would be two quote characters.
    EXPECT_EQ(rawField(trace[1], "result"), "") << "a call without an answer has none";
    EXPECT_EQ(rawField(trace[2], "result"), "100");
}

// The web page reads the same array (JSON.parse), so a float must come out as
// a JSON number that reads back as the float the game passed.
TEST(DesktopToolkitArgumentsTest, ArgumentsAreOneJsonArrayWithFloatsThatReadBackExactly)
{
    using eng::JavaValue;
    EXPECT_EQ(DesktopToolkit::argumentsJson({}), "[]");
    // Nine significant digits are enough for any float to read back as itself, hence 0.100000001
    // for 0.1f. A whole number gets no decimal point, and a default-made JavaValue becomes null.
    EXPECT_EQ(DesktopToolkit::argumentsJson({JavaValue::ofBool(true), JavaValue::ofInt(-3), JavaValue::ofFloat(0.1f),
                                             JavaValue::ofFloat(1234567.0f), JavaValue::ofString("a\"b"), JavaValue()}),
              "[true,-3,0.100000001,1234567,\"a\\\"b\",null]");
}

TEST_F(DesktopToolkitTest, EveryQueryOfEachLibraryIsWrittenDownWithWhatItAnswered)
{
    const std::string F = DesktopToolkit::kFunctionLibrary, R = DesktopToolkit::kRewardedAdsLibrary,
                      S = DesktopToolkit::kSocialShareLibrary;
    struct Row {
        std::string cls, method, signature;
        std::vector<eng::JavaValue> args;
        std::string line; // what the trace and the event log say
    };
    const std::vector<Row> rows = {
        {F, "canShowVedioAd", "()Z", {}, "canShowVedioAd [] = false"},
        {F, "isFullAdFinished", "()Z", {}, "isFullAdFinished [] = true"},
        {F, "getBannerHeight", "()F", {}, "getBannerHeight [] = 100"},
        {F, "GetInstallApps", "()Ljava/lang/String;", {}, "GetInstallApps [] = \"\""},
        {F, "GetDeviceIdentify", "()Ljava/lang/String;", {}, "GetDeviceIdentify [] = \"desktop\""},
        {F, "GetOnlineParam", "(Ljava/lang/String;)Ljava/lang/String;", {eng::JavaValue::ofString("k")},
         "GetOnlineParam [\"k\"] = \"\""},
        {R, "isRewardedAdLoaded", "()Z", {}, "isRewardedAdLoaded [] = false"},
        {S, "getSharePlatform", "()I", {}, "getSharePlatform [] = 0"},
    };
    // Drops what has been recorded so far; from here each takeCalls() in the loop must return
    // exactly the one call just made.
    takeCalls();
    for (const auto& row : rows) {
        ASSERT_TRUE(eng::JavaBridge::call(row.cls, row.method, row.signature, row.args).found) << row.method;
        EXPECT_EQ(takeCalls(), std::vector<std::string>{row.line});
    }
    std::istringstream log(readFile(DesktopToolkit::eventLogPath()));
    std::string line;
    size_t n = 0;
    while (std::getline(log, line)) {
        // Stops before rows[n] is read past its end when the log holds more lines than there were
        // calls; the count after the loop catches a log with fewer.
        ASSERT_LT(n, rows.size()) << line;
        EXPECT_NE(line.find("\"class\":\"" + rows[n].cls + "\""), std::string::npos) << line;
        // The log writes the arguments as JSON, not as a text (none of these has a ',').
        EXPECT_EQ(field(line, "method") + " " + rawField(line, "args") + " = " + rawField(line, "result"), rows[n].line)
            << "the event log says the same";
        ++n;
    }
    EXPECT_EQ(n, rows.size());
}

TEST_F(DesktopToolkitTest, APhotoCopyIsWrittenDownWithHowItWentAndWhereThePictureWent)
{
    std::string shot = tempDir() + "shot.png";
    std::ofstream(shot) << "png bytes";
    auto* f = CPlatformDelegate::getInstance();
    takeCalls();
    ASSERT_TRUE(f->doCopyPictureToPhoto(shot, "kept.png"));
    EXPECT_FALSE(f->doCopyPictureToPhoto(tempDir() + "missing.png", "lost.png"));
    auto trace = eng::Trace::instance().captured("toolkit");
    // An ASSERT, because the lines below index both entries.
    ASSERT_EQ(trace.size(), 2u);
    EXPECT_EQ(summary(trace[0]), "copyToPhoto [\"" + shot + "\",\"kept.png\"] = true");
    EXPECT_EQ(field(trace[0], "path"), tk->albumFolder() + "kept.png");
    EXPECT_EQ(summary(trace[1]), "copyToPhoto [\"" + tempDir() + "missing.png\",\"lost.png\"] = false");
    EXPECT_EQ(field(trace[1], "path"), tk->albumFolder() + "lost.png") << "where it would have gone";
    std::string log = readFile(DesktopToolkit::eventLogPath());
    EXPECT_NE(log.find("\"result\":true,\"path\":\"" + tk->albumFolder() + "kept.png\"}"), std::string::npos) << log;
    EXPECT_NE(log.find("\"result\":false,\"path\":\"" + tk->albumFolder() + "lost.png\"}"), std::string::npos) << log;

    // The path is the copy's own: the call after it has none.
    f->doEventByName("save");
    log = readFile(DesktopToolkit::eventLogPath());
    // The last '{' starts the last record, since no record here nests an object or has a brace in
    // its arguments. The time is 0.000 because this test never advances the clock.
    EXPECT_EQ(log.substr(log.rfind('{')), "{\"t\":0.000,\"class\":\"cn/nelvora/toolkit/FunctionLibrary\","
                                          "\"method\":\"doEventByName\",\"args\":[\"save\"]}\n");
    EXPECT_EQ(rawField(eng::Trace::instance().captured("toolkit").back(), "path"), "");
}

TEST_F(DesktopToolkitTest, TheBannerIsAPlaceholderStripOverTheFrameNeverInTheScene)
{
    int touches = 0;
    runScene(blueScene(&touches));
    // Taken before the banner is shown: the same count afterwards proves that the strip was not
    // added as a child of the scene.
    size_t children = eng::Director::getInstance()->getRunningScene()->getChildrenCount();
    auto* f = CPlatformDelegate::getInstance();
    f->setBannerIsAtTop(false);
    f->setBannerVisible(true);
    step();
    // The banner is 100 high in a window of 720×1280, so y 20 and 50 fall in the bottom strip and
    // y 1260 in the top one. x 1 hits the strip's border, x 20 its inside.
    EXPECT_EQ(pixelAt(1, 50), kFrame);
    EXPECT_EQ(pixelAt(20, 20), kBannerInside);
    EXPECT_EQ(pixelAt(20, 1260), kBlue);
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene()->getChildrenCount(), children);

    f->setBannerIsAtTop(true);
    step();
    EXPECT_EQ(pixelAt(20, 1260), kBannerInside);
    EXPECT_EQ(pixelAt(20, 20), kBlue);

    f->setBannerVisible(false);
    advance(0.2);
    EXPECT_EQ(pixelAt(20, 1260), kBlue);
    f->setBannerIsAtTop(false);
}

TEST_F(DesktopToolkitTest, TheInterstitialCoversTheWindowAndTakesEveryTouchUntilTappedOrTimedOut)
{
    int touches = 0;
    runScene(blueScene(&touches));
    auto* f = CPlatformDelegate::getInstance();
    f->doShowInterstitialAd();
    step();
    EXPECT_EQ(pixelAt(5, 5), kInterstitialBack);
    EXPECT_EQ(pixelAt(715, 1275), kInterstitialBack);
    tap(100, 100);
    // The tap that closes the ad must not fall through to the scene; the next one, at the same
    // point, must. tap() runs its own frames, so the pixel read after it is already up to date.
    EXPECT_EQ(touches, 0);
    EXPECT_FALSE(tk->isInterstitialShown());
    tap(100, 100);
    EXPECT_EQ(touches, 1);
    EXPECT_EQ(pixelAt(5, 5), kBlue);

    // Left alone, it goes after 1.5 s of game time.
    f->doShowInterstitialAd();
    // 1.4 s is just short of the limit, and the further 0.2 s brings the total to 1.6 s, just past
    // it.
    advance(1.4);
    EXPECT_TRUE(tk->isInterstitialShown());
    advance(0.2);
    EXPECT_FALSE(tk->isInterstitialShown());
    EXPECT_EQ(pixelAt(5, 5), kBlue);
}

TEST(UrlOpenerTest, OnlyHttpAndHttpsAddressesWithoutSpacesAreOpened)
{
    struct Row {
        std::string text;
        std::string address; // the store address it stands for ("": none)
        bool opened = true;  // given to the desktop's opener
    };
    // Three outcomes: a web address is accepted and opened, in either case of the scheme; a market
    // address, or a bare package name turned into one, is a valid store address that the desktop
    // does not open; the rest give an empty address.
    const std::vector<Row> rows = {
        {"https://store.example/app?id=1", "https://store.example/app?id=1"},
        {"HTTP://a.example", "HTTP://a.example"},
        {"market://details?id=com.a.b", "market://details?id=com.a.b", false},
        {"com.nelvora.salon", "market://details?id=com.nelvora.salon", false},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"https://", ""},
        {"https://a.example/x y", ""},
        {"https://a.example/\nrm", ""},
        {"-https://a.example", ""},
        {"$(reboot)", ""},
        {"com..x", ""},
        {"", ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(UrlOpener::storeAddress(row.text), row.address) << row.text;
        // The command is a list of words, program first, so the address stays one argument
        // whatever it contains. An empty list means that nothing is to be started.
        auto argv = UrlOpener::commandFor("xdg-open", row.address);
        std::vector<std::string> expected;
        if (!row.address.empty() && row.opened) expected = {"xdg-open", row.address};
        EXPECT_EQ(argv, expected) << row.text;
    }
}

class OpeningToolkitTest : public ToolkitTest {
protected:
    void configure(toolkit::DesktopToolkitSettings& s) override
    {
        // A stand-in opener that writes down the arguments it was given.
        opener = tempDir() + "opener";
        // Writes the argument count and the first argument, a line each, to "opener.args" beside
        // the script. An address split into several words would show as a count above 1.
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$0.args\"\n";
        chmod(opener.c_str(), 0755);
        s.urlOpener = opener;
        // Without this the store calls are only logged, as HeadlessTheStoreCallsAreOnlyLogged
        // checks.
        s.openUrls = true;
    }
    std::string opener;
};

TEST_F(OpeningToolkitTest, TheOpenerGetsTheAddressAsOneArgumentAndNoShellReadsIt)
{
    // It has no spaces, so the address rule lets it through. A shell would end the command at ';',
    // turn ${IFS} into a blank and run touch, creating the file "pwned" that the test looks for.
    std::string hostile = "https://x.example/a;touch${IFS}" + tempDir() + "pwned;`id`$(id)'\"&|";
    CPlatformDelegate::getInstance()->doOpenStoreUrl(hostile);
    step(); // the frame waits for the toolkit's thread to start the opener
    EXPECT_EQ(tk->openerStarts(), 1);
    // The opener runs on its own after it is started, so its output may be read only once it has
    // ended.
    ASSERT_TRUE(tk->waitForOpeners(30.0));
    EXPECT_EQ(readFile(opener + ".args"), "1\n" + hostile + "\n");
    EXPECT_FALSE(fs::exists(tempDir() + "pwned"));

    // Neither a file nor a store address from the promotion server leaves the game.
    for (const char* refused : {"file:///etc/passwd", "market://details?id=com.a.b", "com.a.b"}) {
        CPlatformDelegate::getInstance()->doOpenStoreUrl(refused);
        step();
        // The count is a running total: still 1 means that the refused address started nothing.
        EXPECT_EQ(tk->openerStarts(), 1) << refused;
    }
}

TEST_F(OpeningToolkitTest, EachOpenerIsReapedAsItExitsSoNoneIsLeftAZombie)
{
    for (int k = 0; k < 3; ++k) CPlatformDelegate::getInstance()->doOpenStoreUrl("https://x.example/" + std::to_string(k));
    step();
    EXPECT_EQ(tk->openerStarts(), 3);
    ASSERT_TRUE(tk->waitForOpeners(30.0));
    EXPECT_EQ(tk->openersRunning(), 0);
    // Looks at every child of the test process and not just the toolkit's own list, so an opener
    // that the toolkit had forgotten without waiting for it would show here.
    EXPECT_EQ(zombieChildren(), std::vector<int>{});
}

// An opener that stays open, as a browser does, until the test lets it go.
class LingeringOpenerTest : public ToolkitTest {
protected:
    void configure(toolkit::DesktopToolkitSettings& s) override
    {
        opener = tempDir() + "browser";
        // Opening a pipe for reading blocks until someone opens it for writing, so the script
        // hangs at the redirection until release() opens the other end.
        std::ofstream(opener) << "#!/bin/sh\nread line < \"$0.gate\"\n";
        chmod(opener.c_str(), 0755);
        mkfifo((opener + ".gate").c_str(), 0600);
        s.urlOpener = opener;
        s.openUrls = true;
    }
    void TearDown() override
    {
        // First of all, so that a test that failed early does not leave the script waiting on its
        // pipe for ever.
        release();
        ToolkitTest::TearDown();
    }
    // Lets the opener end: what is written stays in the pipe until it reads it.
    void release()
    {
        // The watchdog thread and TearDown may both call this; the lock and the check below make
        // every call after a successful one do nothing.
        std::lock_guard<std::mutex> lock(_gateMutex);
        if (_gate >= 0) return;
        // Opened for reading and writing, a pipe on Linux opens at once even when nobody reads it
        // yet; write-only with O_NONBLOCK would fail then. O_CLOEXEC keeps the descriptor out of
        // programs started later.
        _gate = open((opener + ".gate").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (_gate >= 0) (void)!write(_gate, "go\n", 3);
    }
    std::string opener;

private:
    std::mutex _gateMutex;
    int _gate = -1; // left open: the pipe must outlive the reader's open
};

TEST_F(LingeringOpenerTest, ABrowserLeftOpenHoldsUpNeitherTheAdCallbacksNorTheExit)
{
    int closed = 0;
    auto* f = CPlatformDelegate::getInstance();
    f->setFullAdClosedCallback([&] { ++closed; });
    f->doOpenStoreUrl("https://store.example/app");
    f->doShowInterstitialAd();
    // Tapped shut, no frame between: the toolkit reports it from its thread, behind the opener's start.
    touchDown(360, 640);
    touchUp(360, 640);
    // The ad is gone as soon as the touch ends; its closed callback arrives later, with a frame.
    EXPECT_FALSE(tk->isInterstitialShown());
    // Real time, bounded: the toolkit's thread is free long before this.
    ASSERT_TRUE(eng::MainThreadQueue::instance().waitForIdle(10.0)) << "the callback waits for the browser";
    // The callback is queued for the main thread, and this frame delivers it.
    step();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(tk->openerStarts(), 1);
    EXPECT_EQ(tk->openersRunning(), 1) << "the browser is still open";

    // The exit does not wait for it either; should it, the watchdog lets the browser go after 10 s.
    std::mutex m;
    std::condition_variable cv;
    bool done = false, hadToRelease = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(m);
        // False only when the 10 s have passed with done still unset. Letting the browser go then
        // turns what would be a hang into a failed check.
        if (!cv.wait_for(lock, std::chrono::seconds(10), [&] { return done; })) {
            hadToRelease = true;
            release();
        }
    });
    // This is the step being timed: it has to return while the script is still blocked on its
    // pipe.
    tk.reset();
    eng::JavaBridge::install(nullptr);
    {
        // Set under the lock, so that the watchdog cannot check done, miss the change and then
        // sleep through the notification.
        std::lock_guard<std::mutex> lock(m);
        done = true;
    }
    cv.notify_all();
    // The join comes before hadToRelease is read, so the plain bool needs no lock, and before the
    // locals that the thread refers to go away.
    watchdog.join();
    EXPECT_FALSE(hadToRelease) << "the toolkit's end waited for the browser";
}

TEST_F(DesktopToolkitTest, HeadlessTheStoreCallsAreOnlyLogged)
{
    CPlatformDelegate::getInstance()->doOpenStoreUrl("https://store.example/app");
    step();
    EXPECT_EQ(tk->openerStarts(), 0);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"doOpenStoreUrl [\"https://store.example/app\"]"});
}

TEST_F(DesktopToolkitTest, SavingANodeWithTheCopyFlagPutsItInTheAlbumAndSaysHowItWent)
{
    CPlatformDelegate::getInstance(); // the facade is vaq_SaveToFile's album copier
    struct Row {
        std::string pictures, key;
        bool copied;
    };
    const std::vector<Row> rows = {
        {tempDir() + "Pictures", "saveTip", true},
        {tempDir() + "plainfile", "saveFaild", false}, // no album folder can be made under a file
    };
    std::ofstream(tempDir() + "plainfile") << "x";
    int n = 0;
    for (const auto& row : rows) {
        toolkit::DesktopToolkitSettings s;
        s.picturesDir = row.pictures;
        // The right-hand side runs first, so the new toolkit is installed while tk still holds the
        // previous one, which is let go by the assignment.
        tk = DesktopToolkit::install(s);
        auto* node = eng::LayerColor::create(eng::Color4B(255, 0, 0, 255), 64, 32);
        std::string name = "photo" + std::to_string(n++) + ".png";
        vaq_SaveToFile(node, nullptr, name, true, true);
        // The save is not finished when the call returns; these frames let the file, the album
        // copy and the message box come about before they are checked.
        step(6);
        EXPECT_EQ(fs::exists(tk->albumFolder() + name), row.copied) << row.pictures;
        auto boxes = eng::Trace::instance().captured("messagebox");
        ASSERT_FALSE(boxes.empty());
        // The trace keeps the boxes of earlier rows too, so the last one is this row's. The key is
        // looked up in the game's string table and must keep its spelling, "saveFaild" included.
        EXPECT_EQ(field(boxes.back(), "message"), getLocalString(row.key.c_str()));
    }
}
