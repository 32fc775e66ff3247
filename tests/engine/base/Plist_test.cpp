// Property lists: the value tree read from an atlas or effect file.
#include "engine/base/Log.h"
#include "engine/base/Plist.h"
#include <gtest/gtest.h>
#include <string>

using namespace eng;

namespace {
PlistValue parse(const std::string& body)
{
    setLogQuiet(true);
    PlistValue root;
    EXPECT_TRUE(parsePlist("<plist version=\"1.0\"><dict>" + body + "</dict></plist>", root, "test.plist"));
    return root;
}
} // namespace

// A key given twice takes its last value whole: nothing of the first one stays
// behind (an array does not grow, a dictionary's entries do not linger under a string).
TEST(PlistTest, ARepeatedKeyTakesOnlyItsLastValue)
{
    const PlistValue arrays = parse("<key>a</key><array><integer>1</integer><integer>2</integer></array>"
                                    "<key>a</key><array><integer>3</integer></array>");
    ASSERT_NE(arrays.find("a"), nullptr);
    ASSERT_EQ(arrays.find("a")->array.size(), 1u);
    EXPECT_EQ(arrays.find("a")->array[0].asNumber(), 3);

    const PlistValue dictThenString = parse("<key>a</key><dict><key>b</key><true/></dict><key>a</key><string>x</string>");
    const PlistValue* a = dictThenString.find("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->type, PlistValue::Type::String);
    EXPECT_TRUE(a->dict.empty());
    EXPECT_EQ(a->asString(), "x");

    const PlistValue stringThenUnknown = parse("<key>a</key><string>x</string><key>a</key><date>today</date>");
    ASSERT_NE(stringThenUnknown.find("a"), nullptr);
    EXPECT_EQ(stringThenUnknown.find("a")->type, PlistValue::Type::None);
    EXPECT_EQ(stringThenUnknown.find("a")->asString("fallback"), "fallback");
}
