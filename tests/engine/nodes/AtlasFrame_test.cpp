// Reading an atlas's frames without a texture: what a damaged file may say
// about a frame's untrimmed size and offset.
#include "engine/base/Plist.h"
#include "engine/nodes/internal/AtlasFrame.h"
#include "support/LogCapture.h"
#include <gtest/gtest.h>

namespace {

using namespace eng;

// One atlas entry's offset and sourceSize as raw plist text, pasted unescaped into the XML; `kept`
// says whether the frame must survive reading.
struct FrameCase {
    const char* what;
    const char* offset;
    const char* sourceSize;
    bool kept;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.what; }

class AtlasFrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(AtlasFrameTest, UntrimmedSizesAndOffsetsOutOfRangeAreSkipped)
{
    const FrameCase& c = GetParam();
    // The frame rectangle is the same in every case, so only offset and sourceSize can change the
    // outcome.
    const std::string xml = std::string("<plist><dict><key>frames</key><dict><key>a.png</key><dict>"
                                        "<key>frame</key><string>{{0,0},{8,8}}</string>"
                                        "<key>offset</key><string>") + c.offset + "</string><key>sourceSize</key><string>" +
                            c.sourceSize + "</string></dict></dict></dict></plist>";
    PlistValue root;
    ASSERT_TRUE(parsePlist(xml, root, "test.plist"));
    // Capture starts after parsing, so only messages from reading the frames count.
    testsupport::LogCapture logged;
    std::vector<AtlasFrame> frames;
    // Must succeed even when the sole frame is dropped: one bad entry does not fail the atlas.
    ASSERT_TRUE(readAtlasFrames(root, 16, 16, "test.plist", frames));
    EXPECT_EQ(frames.size(), c.kept ? 1u : 0u);
    // A skipped frame must be named in the log, a kept one must not.
    EXPECT_EQ(logged.mentions("a.png"), !c.kept);
}

// `what` becomes part of the test's name, so it must be unique and alphanumeric. -3e9 lies below
// the 32-bit int minimum of -2147483648.
INSTANTIATE_TEST_SUITE_P(Frames, AtlasFrameTest,
                         ::testing::Values(FrameCase{"Trimmed", "{-2,3}", "{12,14}", true},
                                           FrameCase{"Untrimmed", "{0,0}", "{8,8}", true},
                                           FrameCase{"HugeSourceSize", "{0,0}", "{1e30,8}", false},
                                           FrameCase{"NegativeSourceSize", "{0,0}", "{8,-8}", false},
                                           FrameCase{"HugeOffset", "{-3e9,0}", "{8,8}", false}),
                         [](const ::testing::TestParamInfo<FrameCase>& info) { return info.param.what; });

} // namespace
