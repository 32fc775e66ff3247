// The desktop toolkit: the photo album, the event log, the ad placeholders
// drawn over the frame, and the URL opener that never sees a shell.
#include "app/CStrinCfg.h"
#include "platform/CPlatformDelegate.h"
#include "scene/vaqNodeUtils.h"
#include "tests/platform/PlatformTestSupport.h"
#include "toolkit/desktop/PicturesFolder.h"
#include "toolkit/desktop/UrlOpener.h"
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;
using testsupport::Pixel;
using toolkit::DesktopToolkit;
using toolkit::UrlOpener;

namespace {

// Binary mode keeps the bytes unchanged, so comparing two results compares the files byte for
// byte. A file that cannot be opened reads as "" with no error, so callers need one side known to
// have content.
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
    // The counter goes up when a touch begins, so one tap adds one. The lambda keeps the caller's
    // pointer, so the int must outlive the scene's listener.
    listener->onTouchBegan = [touches](eng::Touch*, eng::Event*) {
        ++*touches;
        return true;
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
    return scene;
}

// The tests compare these exactly with what pixelAt reads back. kBlue is the same colour as the
// layer in blueScene; the other three belong to the placeholders.
const Pixel kBlue{0, 0, 255, 255}, kFrame{255, 196, 0, 255}, kBannerInside{48, 48, 56, 255},
    kInterstitialBack{24, 24, 32, 255};

} // namespace

// Keeps the base class's empty configure, so each test starts with a toolkit whose settings differ
// from the defaults only in the album's parent folder.
class DesktopToolkitTest : public ToolkitTest {};

TEST_F(DesktopToolkitTest, APhotoCopyLandsInTheAlbumFolderByteForByte)
{
    step();
    std::string shot = tempDir() + "2017_3_3_9_5_3.png";
    // Asserted, because the comparison below means nothing without a source picture.
    ASSERT_TRUE(view()->saveScreenshot(shot));
    ASSERT_TRUE(CPlatformDelegate::getInstance()->doCopyPictureToPhoto(shot, "2017_3_3_9_5_3.png"));
    std::string album = tempDir() + "Pictures/Salon/";
    // SetUp passes tempDir() + "Pictures", and the toolkit adds "/Salon/" to it.
    EXPECT_EQ(tk->albumFolder(), album);
    EXPECT_EQ(readFile(album + "2017_3_3_9_5_3.png"), readFile(shot));
    // Nothing half-written is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(album), fs::directory_iterator()), 1);
}

// Calls copyInto directly, so each row can name its own pictures folder without installing another
// toolkit.
TEST_F(DesktopToolkitTest, APhotoCopyThatCannotHappenAnswersFalse)
{
    std::string shot = tempDir() + "a.png";
    // The temporary streams close at the end of their statements, so the contents are on disk
    // before any copy starts. The third one writes nothing and leaves a file of zero length.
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
        // A failed copy must leave nothing under the target name either. In the first row this
        // path runs through a plain file, and fs::exists answers false for that rather than
        // throwing.
        EXPECT_FALSE(fs::exists(toolkit::PicturesFolder::albumFolder(row.pictures) + row.name));
    }
    // A name with a path in it cannot escape the album: the file keeps the source's name.
    std::string album = tempDir() + "P3/Salon/";
    // Joined as it stands, P3/Salon/../../escape.png would be escape.png directly in the temp
    // folder, which is the place checked last. The copy still succeeds, as a.png.
    EXPECT_TRUE(toolkit::PicturesFolder::copyInto(shot, "../../escape.png", album));
    EXPECT_TRUE(fs::exists(album + "a.png"));
    EXPECT_FALSE(fs::exists(tempDir() + "escape.png"));
}

TEST_F(DesktopToolkitTest, TheAlbumFollowsTheOverrideThenSalonPicturesDir)
{
    // The environment belongs to the whole process, so the variable is removed at the end. The
    // checks between are EXPECTs, which carry on after a failure and so reach the unsetenv.
    setenv("SALON_PICTURES_DIR", "/tmp/salon-pictures-env", 1);
    // The variable is set here too, which shows that a folder passed in wins over it.
    EXPECT_EQ(toolkit::PicturesFolder::albumFolder("/given"), "/given/Salon/");
    EXPECT_EQ(toolkit::PicturesFolder::albumFolder(), "/tmp/salon-pictures-env/Salon/");
    unsetenv("SALON_PICTURES_DIR");
}

TEST_F(DesktopToolkitTest, EachLoggedCallIsOneJsonLineInTheEventLogAndTheTrace)
{
    // Gives the log a known time: both calls below happen with no frame between them, so both
    // lines carry 1.000.
    advance(1.0);
    auto* f = CPlatformDelegate::getInstance();
    f->doEventByName("say \"hi\" 名");
    f->doEventVaule("coins", -3);
    f->getBannerHeight(); // a query: not an event
    std::string log = readFile(DesktopToolkit::eventLogPath());
    // Comparing the whole file also proves that the query wrote no line. The quotes inside the
    // text are escaped, the UTF-8 character goes through as it is, and -3 stays a bare number.
    EXPECT_EQ(log,
              "{\"t\":1.000,\"class\":\"cn/nelvora/toolkit/FunctionLibrary\",\"method\":\"doEventByName\","
              "\"args\":[\"say \\\"hi\\\" 名\"]}\n"
              "{\"t\":1.000,\"class\":\"cn/nelvora/toolkit/FunctionLibrary\",\"method\":\"doEventVaule\","
              "\"args\":[\"coins\",-3]}\n");
    auto trace = eng::Trace::instance().captured("toolkit");
    ASSERT_EQ(trace.size(), 2u);
    EXPECT_NE(trace[1].find("\"method\":\"doEventVaule\""), std::string::npos);
    // In the trace, args is a string holding the array's text, while in the log it is a real
    // array. field() matches only quoted values and drops the escaping backslashes, which gives
    // back ["coins",-3].
    EXPECT_EQ(field(trace[1], "args"), "[\"coins\",-3]");
}

TEST_F(DesktopToolkitTest, TheBannerIsAPlaceholderStripOverTheFrameNeverInTheScene)
{
    int touches = 0;
    runScene(blueScene(&touches));
    // Counted before the banner shows, so the equal count afterwards proves the strip was not
    // added as a child of the scene.
    size_t children = eng::Director::getInstance()->getRunningScene()->getChildrenCount();
    auto* f = CPlatformDelegate::getInstance();
    f->setBannerIsAtTop(false);
    f->setBannerVisible(true);
    step();
    // y counts from the bottom: the bottom banner is found at y 20 and the top one at y 1260. x 1
    // hits its coloured edge, x 20 its inside.
    EXPECT_EQ(pixelAt(1, 50), kFrame);
    EXPECT_EQ(pixelAt(20, 20), kBannerInside);
    EXPECT_EQ(pixelAt(20, 1260), kBlue);
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene()->getChildrenCount(), children);

    // The position changes while the banner is showing, and one frame must both draw it at the top
    // and clear the bottom.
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
    // Two opposite corners stand for full cover of the window.
    EXPECT_EQ(pixelAt(5, 5), kInterstitialBack);
    EXPECT_EQ(pixelAt(715, 1275), kInterstitialBack);
    // The first tap closes the interstitial and is used up by it, so the counter stays 0. The same
    // tap again reaches the layer and makes it 1.
    tap(100, 100);
    EXPECT_EQ(touches, 0);
    EXPECT_FALSE(tk->isInterstitialShown());
    tap(100, 100);
    EXPECT_EQ(touches, 1);
    EXPECT_EQ(pixelAt(5, 5), kBlue);

    // Left alone, it goes after 1.5 s of game time.
    f->doShowInterstitialAd();
    // 1.4 s is just short of the limit and 1.4 + 0.2 = 1.6 s just past it, so the two checks
    // bracket 1.5 s.
    advance(1.4);
    EXPECT_TRUE(tk->isInterstitialShown());
    advance(0.2);
    EXPECT_FALSE(tk->isInterstitialShown());
    EXPECT_EQ(pixelAt(5, 5), kBlue);
}

// Uses a plain TEST because both functions are called on the class, with no toolkit or director
// needed.
TEST(UrlOpenerTest, OnlyHttpHttpsAndMarketAddressesWithoutSpacesAreOpened)
{
    struct Row {
        std::string text;
        std::string address; // "" = not opened
    };
    // An accepted address keeps its spelling, even an upper-case scheme. A bare package name is
    // turned into a market address, but one with an empty part, such as com..x, is refused.
    const std::vector<Row> rows = {
        {"https://store.example/app?id=1", "https://store.example/app?id=1"},
        {"HTTP://a.example", "HTTP://a.example"},
        {"market://details?id=com.a.b", "market://details?id=com.a.b"},
        {"com.nelvora.salon", "market://details?id=com.nelvora.salon"},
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
        // The refused rows pass an empty address on and must get an empty argument list, so a
        // refusal can never become a command.
        auto argv = UrlOpener::commandFor("xdg-open", row.address);
        std::vector<std::string> expected;
        if (!row.address.empty()) expected = {"xdg-open", row.address};
        EXPECT_EQ(argv, expected) << row.text;
    }
}

// Replaces the opener through configure, which SetUp calls after the temp folder is ready and
// before the toolkit is installed, so the script exists by the time the toolkit gets its settings.
class OpeningToolkitTest : public ToolkitTest {
protected:
    void configure(toolkit::DesktopToolkitSettings& s) override
    {
        // A stand-in opener that writes down the arguments it was given.
        opener = tempDir() + "opener";
        // The script writes its argument count, then its first argument, to a file named after
        // itself with ".args" added. An address split in two would show as a count of 2.
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$0.args\"\n";
        // Without the execute bit the script could not be started as a program.
        chmod(opener.c_str(), 0755);
        s.urlOpener = opener;
        s.openUrls = true;
    }
    std::string opener;
};

TEST_F(OpeningToolkitTest, TheOpenerGetsTheAddressAsOneArgumentAndNoShellReadsIt)
{
    // Starts with https and holds no space, so the address check lets it through. A shell would
    // expand ${IFS} to white space and run the touch, creating the file that is checked for below.
    std::string hostile = "https://x.example/a;touch${IFS}" + tempDir() + "pwned;`id`$(id)'\"&|";
    CPlatformDelegate::getInstance()->doOpenStoreUrl(hostile);
    step(); // the frame waits for the toolkit's thread to start the opener and see it exit
    EXPECT_EQ(tk->openerStarts(), 1);
    EXPECT_EQ(readFile(opener + ".args"), "1\n" + hostile + "\n");
    EXPECT_FALSE(fs::exists(tempDir() + "pwned"));

    CPlatformDelegate::getInstance()->doOpenStoreUrl("file:///etc/passwd");
    step();
    // Still 1 from the first address: the file: address was refused before any start.
    EXPECT_EQ(tk->openerStarts(), 1);
}

TEST_F(DesktopToolkitTest, HeadlessTheStoreCallsAreOnlyLogged)
{
    CPlatformDelegate::getInstance()->doOpenStoreUrl("https://store.example/app");
    step();
    // This fixture never sets openUrls, so even an acceptable address starts nothing.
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
    // The rows hold only paths, so making the file here is early enough; it has to exist before
    // the second row's save.
    std::ofstream(tempDir() + "plainfile") << "x";
    int n = 0;
    for (const auto& row : rows) {
        toolkit::DesktopToolkitSettings s;
        s.picturesDir = row.pictures;
        // Takes the place of the toolkit from SetUp. tk must follow, since albumFolder() is asked
        // of it below.
        tk = DesktopToolkit::install(s);
        auto* node = eng::LayerColor::create(eng::Color4B(255, 0, 0, 255), 64, 32);
        // Each row gets its own name, photo0.png then photo1.png, so a file from the first row
        // cannot satisfy the second.
        std::string name = "photo" + std::to_string(n++) + ".png";
        vaq_SaveToFile(node, nullptr, name, true, true);
        step(6);
        EXPECT_EQ(fs::exists(tk->albumFolder() + name), row.copied) << row.pictures;
        // The trace keeps earlier boxes, so the last one belongs to this row. The assertion guards
        // back(), which must not be called on an empty vector.
        auto boxes = eng::Trace::instance().captured("messagebox");
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(field(boxes.back(), "message"), getLocalString(row.key.c_str()));
    }
}
