// The manual page of the package has an entry for every flag --help names.
#include "desktop/Options.h"
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>

namespace {

TEST(ManPageTest, HasAnEntryForEveryFlagOfHelp)
{
    std::ifstream in(std::string(SALON_SOURCE_DIR) + "/tools/package/salon.6");
    ASSERT_TRUE(in) << "tools/package/salon.6";
    // Entries are ".B --flag", ".BI --flag ARG" or ".BR --flag ..." lines (roff writes a minus as "\-").
    std::set<std::string> entries;
    std::string line;
    while (std::getline(in, line)) {
        line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
        std::istringstream words(line);
        std::string macro, name;
        if (words >> macro >> name && (macro == ".B" || macro == ".BI" || macro == ".BR")) entries.insert(name);
    }
    const std::string help = Options::usage();
    const std::regex flag(R"(--[a-z][a-z-]*)");
    int flags = 0;
    for (auto it = std::sregex_iterator(help.begin(), help.end(), flag); it != std::sregex_iterator(); ++it, ++flags)
        EXPECT_TRUE(entries.count(it->str())) << it->str() << " is in --help but has no entry in the manual page";
    EXPECT_GE(flags, 16) << "every flag of the table in the README";
}

} // namespace
