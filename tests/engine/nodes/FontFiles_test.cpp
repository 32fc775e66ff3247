// The game ships its CJK font under two names; both are one open face.
#include "support/HeadlessTest.h"
#include <filesystem>
#include "engine/base/FileUtils.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Label.h"

using namespace eng;

namespace {

// Descriptors of this process open on a file named `name`.
int openDescriptorsOn(const std::string& name)
{
    int n = 0;
    std::error_code ec;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        auto target = std::filesystem::read_symlink(fd.path(), ec);
        if (!ec && target.filename() == name) ++n;
    }
    return n;
}

class FontFilesTest : public testsupport::HeadlessTest {};

TEST_F(FontFilesTest, TheSameFontUnderTwoNamesIsOpenedOnce)
{
    auto& fu = FileUtils::getInstance();
    ASSERT_TRUE(fu.isFileExist("fonts/jianti.ttf") && fu.isFileExist("fonts/cn_classic_round.ttf"));
    RefPtr<Label> a(Label::createWithTTF("\xe5\x85\xac\xe4\xb8\xbb", "fonts/jianti.ttf", 30));
    RefPtr<Label> b(Label::createWithTTF("\xe5\x85\xac\xe4\xb8\xbb", "fonts/cn_classic_round.ttf", 30));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->getContentSize(), b->getContentSize());
    EXPECT_GT(a->getContentSize().width, 0);
    EXPECT_EQ(openDescriptorsOn("jianti.ttf") + openDescriptorsOn("cn_classic_round.ttf"), 1);
}

} // namespace
