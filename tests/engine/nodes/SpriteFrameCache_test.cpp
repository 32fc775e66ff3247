// Atlases parsed ahead, in the main thread's spare time: the registration
// takes the parse made then, once, and a file that failed then fails the same
// way with one log line.
#include "support/HeadlessTest.h"
#include "support/LogCapture.h"
#include <algorithm>
#include <fstream>
#include "engine/base/MainThreadQueue.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"

using namespace eng;

namespace {

class SpriteFrameCacheTest : public testsupport::HeadlessTest {
protected:
    void TearDown() override
    {
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        HeadlessTest::TearDown();
    }
    // An atlas of 8 × 8 frames side by side, named as given.
    std::string writeAtlas(const std::string& file, const std::vector<std::string>& names)
    {
        std::string path = tempDir() + file;
        std::ofstream out(path);
        out << "<plist><dict><key>frames</key><dict>";
        for (size_t i = 0; i < names.size(); ++i)
            out << "<key>" << names[i] << "</key><dict><key>frame</key><string>{{" << 8 * i
                << ",0},{8,8}}</string></dict>";
        out << "</dict></dict></plist>";
        return path;
    }
    static Texture2D* texture()
    {
        auto* t = new Texture2D();
        t->initWithData(nullptr, 32, 8);
        t->autorelease();
        return t;
    }
    static int lines(const testsupport::LogCapture& logged, const std::string& text)
    {
        return int(std::count_if(logged.lines.begin(), logged.lines.end(),
                                 [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }
};

TEST_F(SpriteFrameCacheTest, TheRegistrationTakesTheParseMadeAheadOnce)
{
    auto* frames = SpriteFrameCache::getInstance();
    const std::string path = writeAtlas("ahead.plist", {"a.png", "b.png"});
    frames->preloadFiles({path});
    MainThreadQueue::instance().drain();
    writeAtlas("ahead.plist", {"c.png"}); // changed since: the parse made ahead is what counts

    EXPECT_EQ(frames->addSpriteFramesWithFile(path, texture()), 2);
    EXPECT_TRUE(frames->hasSpriteFrame("a.png"));
    EXPECT_TRUE(frames->hasSpriteFrame("b.png"));
    EXPECT_FALSE(frames->hasSpriteFrame("c.png"));

    // Taken: the next registration reads the file as it is now.
    frames->removeSpriteFramesFromFile(path);
    EXPECT_EQ(frames->addSpriteFramesWithFile(path, texture()), 1);
    EXPECT_TRUE(frames->hasSpriteFrame("c.png"));
}

struct FailCase {
    const char* what;
    const char* contents; // null: no file at all
    const char* logSays;
};
void PrintTo(const FailCase& c, std::ostream* os) { *os << c.what; }

class SpriteFrameCacheFailTest : public SpriteFrameCacheTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(SpriteFrameCacheFailTest, AnAtlasThatFailsAheadRegistersNothingAndIsLoggedOnce)
{
    const FailCase& c = GetParam();
    const std::string path = tempDir() + "bad.plist";
    if (c.contents) std::ofstream(path) << c.contents;
    testsupport::LogCapture logged;
    auto* frames = SpriteFrameCache::getInstance();
    frames->preloadFiles({path});
    MainThreadQueue::instance().drain();
    EXPECT_EQ(frames->addSpriteFramesWithFile(path, texture()), 0);
    EXPECT_EQ(lines(logged, "bad.plist"), 1) << ::testing::PrintToString(logged.lines);
    EXPECT_TRUE(logged.mentions(c.logSays)) << ::testing::PrintToString(logged.lines);
}

INSTANTIATE_TEST_SUITE_P(Files, SpriteFrameCacheFailTest,
                         ::testing::Values(FailCase{"Missing", nullptr, "not found"},
                                           FailCase{"Malformed", "<plist><dict><key>frames", "not a valid property list"}),
                         [](const ::testing::TestParamInfo<FailCase>& info) { return info.param.what; });

} // namespace
