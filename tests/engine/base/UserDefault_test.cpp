// Stored settings: values survive a reload, reading never writes, a damaged
// file is set aside, a newer build's file loads what it can, and a process
// killed mid-write leaves a complete state behind.
#include "support/Singletons.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "support/LogCapture.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <thread>
#include <cfloat>
#include <climits>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tinyxml2.h>
#include <unistd.h>

namespace fs = std::filesystem;
using eng::FileUtils;
using eng::UserDefault;

namespace {


std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/userdefault-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = std::string(tmpl) + "/";
        FileUtils::getInstance().setWritablePath(dir);
        testsupport::resetSingletons();
        logged.lines.clear();
        eng::setLogQuiet(true);
    }
    void TearDown() override
    {
        testsupport::resetSingletons();
        eng::setLogQuiet(false);
        FileUtils::getInstance().setWritablePath("");
        fs::remove_all(dir);
    }
    testsupport::LogCapture logged;
    // Forget the in-memory store and read the file again, as a restart would.
    static UserDefault* reload()
    {
        UserDefault::destroyInstance();
        return UserDefault::getInstance();
    }
    std::string storePath() const { return dir + "UserDefault.xml"; }
    std::vector<std::string> setAside() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(".corrupt-") != std::string::npos)
                names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string dir;
};

TEST_F(UserDefaultTest, EveryTypeSurvivesAReloadExactly)
{
    const std::vector<std::string> strings = {
        "", "plain", "<tag attr=\"q\">&amp; 'apos'</tag>", "line\nbreak\r\n\ttab  ",
        std::string("nul\0inside", 10), "\xff\xfe not UTF-8", "h\xc3\xa9llo \xe6\x97\xa5\xe6\x9c\xac",
        std::string(5000, 'x')};
    const std::vector<int> ints = {0, -1, 42, INT_MIN, INT_MAX};
    const std::vector<float> floats = {0.1f, -2.5f, FLT_MIN, FLT_MAX, 1e-45f, INFINITY};
    const std::vector<double> doubles = {0.1, -1e300, DBL_MIN, DBL_MAX, 5e-324, 1.0 / 3.0};

    UserDefault* ud = UserDefault::getInstance();
    ud->setBoolForKey("b-true", true);
    ud->setBoolForKey("b-false", false);
    for (size_t i = 0; i < strings.size(); ++i) ud->setStringForKey("s" + std::to_string(i), strings[i]);
    for (size_t i = 0; i < ints.size(); ++i) ud->setIntegerForKey("i" + std::to_string(i), ints[i]);
    for (size_t i = 0; i < floats.size(); ++i) ud->setFloatForKey("f" + std::to_string(i), floats[i]);
    for (size_t i = 0; i < doubles.size(); ++i) ud->setDoubleForKey("d" + std::to_string(i), doubles[i]);
    ud->setDoubleForKey("nan", NAN);
    ud->setStringForKey("key with\nnewline", "v");

    ud = reload();
    EXPECT_TRUE(ud->getBoolForKey("b-true", false));
    EXPECT_FALSE(ud->getBoolForKey("b-false", true));
    for (size_t i = 0; i < strings.size(); ++i)
        EXPECT_EQ(ud->getStringForKey("s" + std::to_string(i), "default"), strings[i]) << "string " << i;
    for (size_t i = 0; i < ints.size(); ++i)
        EXPECT_EQ(ud->getIntegerForKey("i" + std::to_string(i), 7), ints[i]) << "int " << i;
    for (size_t i = 0; i < floats.size(); ++i)
        EXPECT_EQ(ud->getFloatForKey("f" + std::to_string(i), 7), floats[i]) << "float " << i;
    for (size_t i = 0; i < doubles.size(); ++i)
        EXPECT_EQ(ud->getDoubleForKey("d" + std::to_string(i), 7), doubles[i]) << "double " << i;
    EXPECT_TRUE(std::isnan(ud->getDoubleForKey("nan", 0)));
    EXPECT_EQ(ud->getStringForKey("key with\nnewline"), "v");
    EXPECT_TRUE(logged.lines.empty());
}

// Only well-formed UTF-8 of characters XML allows is written as plain text;
// anything else goes into base64, so the file stays a valid XML document for
// any reader, and every value still reads back byte for byte.
TEST_F(UserDefaultTest, TextThatIsNotValidXmlIsStoredAsBase64)
{
    struct Case {
        const char* what;
        std::string text;
        bool plain;
    } cases[] = {
        {"two-byte letter", "h\xc3\xa9", true},
        {"three-byte letters", "\xe6\x97\xa5\xe6\x9c\xac", true},
        {"four-byte emoji", "\xf0\x9f\x98\x80", true},
        {"overlong three-byte slash", "\xe0\x80\xaf", false},
        {"overlong four-byte", "\xf0\x80\x80\xaf", false},
        {"surrogate half", "\xed\xa0\x80", false},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", false},
        {"lead byte F5", "\xf5\x80\x80\x80", false},
        {"U+FFFE", "\xef\xbf\xbe", false},
    };
    UserDefault* ud = UserDefault::getInstance();
    for (size_t i = 0; i < std::size(cases); ++i) ud->setStringForKey("s" + std::to_string(i), cases[i].text);
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.LoadFile(storePath().c_str()), tinyxml2::XML_SUCCESS);
    std::map<std::string, bool> plainByKey;
    for (const tinyxml2::XMLElement* e = doc.RootElement()->FirstChildElement("entry"); e; e = e->NextSiblingElement())
        if (const char* key = e->Attribute("key")) plainByKey[key] = e->Attribute("value") != nullptr;
    ud = reload();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string key = "s" + std::to_string(i);
        SCOPED_TRACE(cases[i].what);
        ASSERT_EQ(plainByKey.count(key), 1u);
        EXPECT_EQ(plainByKey[key], cases[i].plain);
        EXPECT_EQ(ud->getStringForKey(key), cases[i].text);
    }
}

TEST_F(UserDefaultTest, ValuesReadThroughOtherTypesWhenTheyConvert)
{
    UserDefault* ud = UserDefault::getInstance();
    ud->setIntegerForKey("n", 42);
    ud->setDoubleForKey("t", 1234.9);
    ud->setBoolForKey("b", true);
    ud->setStringForKey("word", "hello");
    ud->setStringForKey("digits", "17");
    EXPECT_EQ(ud->getStringForKey("n"), "42");
    EXPECT_EQ(ud->getIntegerForKey("t"), 1234); // truncated, as the game reads whole seconds
    EXPECT_EQ(ud->getIntegerForKey("b"), 1);
    EXPECT_TRUE(ud->getBoolForKey("n"));
    EXPECT_EQ(ud->getIntegerForKey("digits"), 17);
    EXPECT_EQ(ud->getIntegerForKey("word", -5), -5);
    EXPECT_FALSE(ud->getBoolForKey("word", false));
    EXPECT_EQ(ud->getDoubleForKey("word", 2.5), 2.5);
}

TEST_F(UserDefaultTest, ReadingMissingKeysReturnsDefaultsAndWritesNothing)
{
    UserDefault* ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getFilePath(), storePath());
    EXPECT_TRUE(ud->getBoolForKey("music", true));
    EXPECT_FALSE(ud->getBoolForKey("has_guided"));
    EXPECT_EQ(ud->getIntegerForKey("golds", 1000), 1000);
    EXPECT_EQ(ud->getIntegerForKey("select_index", -2), -2);
    EXPECT_EQ(ud->getFloatForKey("f", 1.5f), 1.5f);
    EXPECT_EQ(ud->getDoubleForKey("wheelSurf_time"), 0.0);
    EXPECT_EQ(ud->getStringForKey("latest_relive"), "");
    EXPECT_FALSE(ud->hasKey("golds"));
    ud->deleteValueForKey("golds");
    EXPECT_TRUE(ud->flush());
    reload();
    EXPECT_FALSE(fs::exists(storePath()));
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(UserDefaultTest, DeletedKeysStayDeletedAndUnchangedSetsDoNotRewrite)
{
    UserDefault* ud = UserDefault::getInstance();
    ud->setIntegerForKey("golds", 5);
    ud->setIntegerForKey("diamonds", 6);
    ud->deleteValueForKey("golds");
    ud = reload();
    EXPECT_FALSE(ud->hasKey("golds"));
    EXPECT_EQ(ud->getIntegerForKey("golds", 1000), 1000);
    EXPECT_EQ(ud->getIntegerForKey("diamonds"), 6);

    // Same value again: the file (and so its inode) is left alone.
    struct stat before, after;
    ASSERT_EQ(stat(storePath().c_str(), &before), 0);
    ud->setIntegerForKey("diamonds", 6);
    ASSERT_EQ(stat(storePath().c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
}

TEST_F(UserDefaultTest, DamagedFileReadsAsEmptyAndIsKeptAside)
{
    UserDefault::getInstance()->setStringForKey("latest_relive", "2017,3,3,61");
    UserDefault::getInstance()->setIntegerForKey("golds", 77);
    UserDefault::destroyInstance();
    const std::string good = readFile(storePath());
    ASSERT_NE(good.find("2017,3,3,61"), std::string::npos);

    struct Case { const char* name; std::string bytes; };
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"cut before the closing tag", good.substr(0, good.rfind("</"))},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\xff garbage <<<", 23)},
        {"empty", ""},
        {"another XML document", "<?xml version=\"1.0\"?><plist><dict/></plist>"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        writeFile(storePath(), c.bytes);
        logged.lines.clear();
        UserDefault* ud = reload();
        EXPECT_EQ(ud->getIntegerForKey("golds", -1), -1);
        EXPECT_EQ(ud->getStringForKey("latest_relive"), "");
        const std::string aside = "UserDefault.xml.corrupt-" + std::to_string(n);
        ASSERT_EQ(logged.lines.size(), 1u);
        EXPECT_NE(logged.lines[0].find(aside), std::string::npos) << logged.lines[0];
        EXPECT_EQ(readFile(dir + aside), c.bytes);
        EXPECT_FALSE(fs::exists(storePath())); // nothing written until something changes
        ud->setIntegerForKey("golds", 5);
        EXPECT_EQ(reload()->getIntegerForKey("golds"), 5);
    }
    EXPECT_EQ(setAside().size(), std::size(cases));
}

TEST_F(UserDefaultTest, NewerBuildsFileLoadsWhatItCanAndKeepsTheRest)
{
    writeFile(storePath(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<userDefaultRoot version=\"9\" written-by=\"later\">\n"
              "  <entry key=\"golds\" type=\"integer\" value=\"250\" modified=\"2031-01-01\"/>\n"
              "  <entry key=\"when\" type=\"timestamp\" value=\"2031-01-01T00:00:00Z\"/>\n"
              "  <entry key=\"broken\" type=\"integer\"/>\n"
              "  <entry type=\"string\" value=\"no key\"/>\n"
              "  <entry key=\"music\" type=\"bool\" value=\"false\"><extra>child</extra></entry>\n"
              "  <group name=\"cloud\"><entry key=\"nested\" type=\"string\" value=\"x\"/></group>\n"
              "  <!-- a comment -->\n"
              "  <entry key=\"name\" type=\"string\" value=\"Ann\"/>\n"
              "</userDefaultRoot>\n");
    UserDefault* ud = reload();
    EXPECT_EQ(ud->getIntegerForKey("golds"), 250);
    EXPECT_FALSE(ud->getBoolForKey("music", true));
    EXPECT_EQ(ud->getStringForKey("name"), "Ann");
    EXPECT_EQ(ud->getStringForKey("when", "none"), "none");
    EXPECT_EQ(ud->getIntegerForKey("broken", -1), -1);
    EXPECT_EQ(ud->getStringForKey("nested", "none"), "none");
    EXPECT_TRUE(logged.lines.empty());
    EXPECT_TRUE(setAside().empty());

    // A change rewrites the file: what this build did not understand goes back unchanged,
    // except where the change now owns the key.
    ud->setIntegerForKey("broken", 3);
    const std::string text = readFile(storePath());
    EXPECT_NE(text.find("type=\"timestamp\""), std::string::npos);
    EXPECT_NE(text.find("<group name=\"cloud\">"), std::string::npos);
    EXPECT_NE(text.find("value=\"no key\""), std::string::npos);
    ud = reload();
    EXPECT_EQ(ud->getIntegerForKey("broken"), 3);
    EXPECT_EQ(ud->getIntegerForKey("golds"), 250);
    ud->setStringForKey("when", "now");
    EXPECT_EQ(readFile(storePath()).find("timestamp"), std::string::npos);
    EXPECT_EQ(reload()->getStringForKey("when"), "now");
}

// A carriage return a newer build stored as a character reference (in an
// attribute or in text) is still one after rewrites: XML reads a raw one back
// as a line feed, so it must not be written raw.
TEST_F(UserDefaultTest, CarriageReturnsInWhatANewerBuildWroteSurviveRewrites)
{
    writeFile(storePath(), "<userDefaultRoot version=\"9\">\n"
                           "  <note key=\"a&#13;b\">line&#13;&#10;end&#13;</note>\n"
                           "</userDefaultRoot>\n");
    reload()->setIntegerForKey("golds", 1);
    reload()->setIntegerForKey("golds", 2);
    reload()->setIntegerForKey("golds", 3);
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.LoadFile(storePath().c_str()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* note = doc.RootElement()->FirstChildElement("note");
    ASSERT_NE(note, nullptr);
    ASSERT_NE(note->Attribute("key"), nullptr);
    EXPECT_EQ(std::string(note->Attribute("key")), "a\rb");
    ASSERT_NE(note->GetText(), nullptr);
    EXPECT_EQ(std::string(note->GetText()), "line\r\nend\r");
    EXPECT_EQ(reload()->getIntegerForKey("golds"), 3);
}

// The child writes two keys per step, so every state on disk is one of
//   counter = n, payload = payloadFor(n)      (step complete)
//   counter = n, payload = payloadFor(n - 1)  (counter written, payload not yet)
// and reports each finished write through a pipe. It dies at different
// moments: SIGKILL right after its k-th report (so somewhere in the next
// write), or, to land exactly inside a write, a file-size limit that the
// kernel enforces with SIGXFSZ in the middle of writing the store. The store
// must then hold one of the states above, with every reported write in it.
std::string payloadFor(int n)
{
    // Grows with n, so each step's file is larger than the last.
    std::string s = "step " + std::to_string(n) + ":";
    while (s.size() < 20000 + 1000 * size_t(n)) s += char('a' + (n + int(s.size())) % 26);
    return s;
}

[[noreturn]] void writeStepsForever(int reportFd, long fileSizeLimit)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    prctl(PR_SET_DUMPABLE, 0); // dying of SIGXFSZ leaves no core file
    if (fileSizeLimit > 0) {
        rlimit limit{rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    UserDefault* ud = UserDefault::getInstance();
    int n = ud->getIntegerForKey("counter", 0);
    const char done = 1;
    for (int i = 0; i < 100000; ++i) {
        ++n;
        ud->setIntegerForKey("counter", n);
        if (write(reportFd, &done, 1) != 1) break;
        ud->setStringForKey("payload", payloadFor(n));
        if (write(reportFd, &done, 1) != 1) break;
    }
    _exit(0);
}

TEST_F(UserDefaultTest, AWriterKilledMidWayLeavesACompleteEarlierOrLaterState)
{
    struct Moment { int killAfterWrites; long bytesPastCurrentFile; };
    const Moment moments[] = {{1, 0}, {2, 0}, {3, 0}, {5, 0}, {8, 0}, {13, 0}, {21, 0},
                              {0, 1}, {0, 700}, {0, 2500}, {0, 6000}, {0, 15000}};
    int counter = 0;
    UserDefault::getInstance()->setIntegerForKey("counter", counter);
    UserDefault::getInstance()->setStringForKey("payload", payloadFor(counter));
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.killAfterWrites ? "SIGKILL after " + std::to_string(m.killAfterWrites) + " writes"
                                       : "SIGXFSZ " + std::to_string(m.bytesPastCurrentFile) + " bytes past the file");
        UserDefault::destroyInstance();
        const long limit = m.bytesPastCurrentFile ? long(fs::file_size(storePath())) + m.bytesPastCurrentFile : 0;
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            writeStepsForever(fds[1], limit);
        }
        close(fds[1]);
        int reported = 0;
        for (;;) {
            char buf[64];
            size_t want = m.killAfterWrites ? size_t(m.killAfterWrites - reported) : sizeof buf;
            if (want == 0) break;
            ssize_t got = read(fds[0], buf, std::min(sizeof buf, want));
            if (got <= 0) break; // the size limit ended it
            reported += int(got);
        }
        if (m.killAfterWrites) kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), m.killAfterWrites ? SIGKILL : SIGXFSZ);
        close(fds[0]);

        const int before = counter;
        UserDefault* ud = reload();
        counter = ud->getIntegerForKey("counter", -1);
        const std::string payload = ud->getStringForKey("payload", "missing");
        ASSERT_TRUE(setAside().empty()) << "the store was torn";
        EXPECT_GE(counter, before + (reported + 1) / 2) << "a write the child had finished was lost";
        EXPECT_TRUE(payload == payloadFor(counter) || payload == payloadFor(counter - 1))
            << "counter " << counter << " with payload starting '" << payload.substr(0, 16) << "'";
        // The only word about it: the killed writer's temporary, removed on loading.
        for (const std::string& line : logged.lines)
            EXPECT_NE(line.find("temporary file left"), std::string::npos) << line;
        for (const auto& e : fs::directory_iterator(fs::path(storePath()).parent_path()))
            EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
        // Finish the interrupted step, so the next child starts from a complete one.
        if (payload != payloadFor(counter)) ud->setStringForKey("payload", payloadFor(counter));
    }
}

} // namespace

namespace {

TEST_F(UserDefaultTest, AFifoWhereTheFileShouldBeIsSetAsideWithoutHanging)
{
    ASSERT_EQ(mkfifo(storePath().c_str(), 0644), 0);
    UserDefault* ud = UserDefault::getInstance(); // would block for ever opening the FIFO
    EXPECT_FALSE(ud->hasKey("music"));
    EXPECT_EQ(setAside().size(), 1u);
    ud->setBoolForKey("music", false);
    struct stat st {};
    ASSERT_EQ(stat(storePath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_FALSE(reload()->getBoolForKey("music", true));
}

TEST_F(UserDefaultTest, ABatchWritesItsChangesInOneRewrite)
{
    UserDefault* ud = UserDefault::getInstance();
    const int before = ud->getWriteCount();
    {
        UserDefault::Batch one;
        ud->setBoolForKey("music", false);
        ud->setBoolForKey("sound", false);
        EXPECT_EQ(ud->getWriteCount(), before) << "nothing written while the batch lives";
        EXPECT_FALSE(fs::exists(storePath()));
    }
    EXPECT_EQ(ud->getWriteCount(), before + 1);
    EXPECT_FALSE(reload()->getBoolForKey("sound", true));
    EXPECT_FALSE(UserDefault::getInstance()->getBoolForKey("music", true));
}

// Two writers rewriting one file (two game processes on one data directory):
// a reader only ever sees one of the two complete files, never an empty or
// mixed one, and no temporary file is left behind.
TEST_F(UserDefaultTest, TwoWritersNeverPublishAnEmptyOrHalfFile)
{
    const std::string path = dir + "shared.xml";
    const std::string a(4096, 'a'), b(8192, 'b');
    FileUtils::getInstance().writeDataToFileAtomically(std::vector<uint8_t>(a.begin(), a.end()), path);
    std::atomic<bool> done{false};
    auto writer = [&](const std::string& text) {
        const std::vector<uint8_t> bytes(text.begin(), text.end());
        for (int i = 0; i < 300; ++i) FileUtils::getInstance().writeDataToFileAtomically(bytes, path);
    };
    int bad = 0, reads = 0;
    std::thread reader([&] {
        while (!done) {
            const std::string seen = readFile(path);
            ++reads;
            bad += seen != a && seen != b;
        }
    });
    std::thread w1(writer, a), w2(writer, b);
    w1.join();
    w2.join();
    done = true;
    reader.join();
    EXPECT_EQ(bad, 0) << "of " << reads << " reads";
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

} // namespace

// A platform whose files live in memory copies them on after each write: the
// hook runs once per rewrite that reached the file, with the file complete,
// and not for a write that failed or for a set that changed nothing.
TEST_F(UserDefaultTest, TheSavedHookRunsOnceForEachWriteThatReachedTheFile)
{
    struct Unhook {
        ~Unhook() { UserDefault::setOnSaved(nullptr); }
    } unhook;
    std::vector<std::string> seen; // the file as it was when the hook ran
    UserDefault::setOnSaved([&] { seen.push_back(readFile(storePath())); });
    UserDefault* ud = UserDefault::getInstance();
    ud->setIntegerForKey("golds", 5);
    ud->setIntegerForKey("golds", 5);
    {
        UserDefault::Batch one;
        ud->setBoolForKey("music", false);
        ud->setBoolForKey("sound", false);
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0].find("golds"), std::string::npos);
    EXPECT_NE(seen[1].find("sound"), std::string::npos);

    // A data folder that cannot hold the file: the write fails, the hook stays quiet.
    writeFile(dir + "not-a-folder", "x");
    FileUtils::getInstance().setWritablePath(dir + "not-a-folder/");
    UserDefault::destroyInstance();
    UserDefault::getInstance()->setIntegerForKey("golds", 7);
    EXPECT_EQ(seen.size(), 2u);
}
