// The string table: which elements of "config/strMap.xml" count, duplicates,
// case, broken files showing keys, the packaged tables in both language
// folders, and the application deleting the table at exit.
#include "app/CStrinCfg.h"
#include "app/GameApplication.h"
#include "support/HeadlessTest.h"
#include <filesystem>
#include <fstream>
#include "engine/base/FileUtils.h"

using namespace eng;

namespace {

// Checks text lookup by writing small packages to a temporary folder and comparing what
// getLocalString returns. The table is loaded on demand and kept in CStrinCfg::m_this, so a test
// that changes the package or the search paths must delete it before the next lookup. A key
// without an entry comes back as its own text, and several checks use that to tell found from not
// found. The last two tests leave the temporary packages aside and look at the game's own tables
// and the application's exit.
class CStrinCfgTest : public testsupport::HeadlessTest {
protected:
    // Makes a package whose only file is config/strMap.xml with `xml` (none when null).
    void package(const char* xml)
    {
        // Makes the next lookup load again. Deleting is harmless when nothing is loaded, because
        // m_this is then null.
        delete CStrinCfg::m_this;
        std::string root = tempDir() + "pkg/";
        // Without this the file of the previous case would remain when xml is null.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root + "config");
        // An empty string still creates a file, with nothing in it; null creates none. The cases
        // "empty file" and "no file" rest on this difference.
        if (xml) std::ofstream(root + "config/strMap.xml") << xml;
        FileUtils::getInstance().setResourceRoot(root);
    }
};

TEST_F(CStrinCfgTest, WhichEntriesTheTableReads)
{
    // Where text equals key, the case expects that no entry is found. The two cases with a foreign
    // element differ only in its place: after the first item it counts, before it it does not.
    struct Case {
        const char* what;
        const char* xml;
        const char* key;
        const char* text;
    } cases[] = {
        {"no file", nullptr, "saveTip", "saveTip"},
        {"a plain entry", R"(<string><item key="saveTip" value="Saved"/></string>)", "saveTip", "Saved"},
        {"the later duplicate wins",
         R"(<string><item key="saveTip" value="A"/><item key="saveTip" value="B"/></string>)", "saveTip", "B"},
        {"a foreign element after the first item",
         R"(<string><item key="a" value="1"/><text key="saveTip" value="T"/></string>)", "saveTip", "T"},
        {"a foreign element before the first item",
         R"(<string><text key="saveTip" value="T"/><item key="a" value="1"/></string>)", "saveTip", "saveTip"},
        {"keys differ in case", R"(<string><item key="savetip" value="lower"/></string>)", "saveTip", "saveTip"},
        {"an entry without a value", R"(<string><item key="saveTip"/><item key="b" value="2"/></string>)", "saveTip",
         "saveTip"},
        {"entities and spaces", R"(<string><item key="k" value="  a &amp; b  "/></string>)", "k", "  a & b  "},
        {"UTF-8 text", R"(<string><item key="saveTip" value="照片已保存"/></string>)", "saveTip", "照片已保存"},
        {"another root", R"(<strings><item key="saveTip" value="Saved"/></strings>)", "saveTip", "saveTip"},
        {"no item", R"(<string><entry key="saveTip" value="Saved"/></string>)", "saveTip", "saveTip"},
        {"not XML", "<string><item key=\"saveTip\" value=\"Sav", "saveTip", "saveTip"},
        {"empty file", "", "saveTip", "saveTip"},
    };
    for (const Case& c : cases) {
        package(c.xml);
        EXPECT_STREQ(getLocalString(c.key), c.text) << c.what;
    }
}

TEST_F(CStrinCfgTest, TheTableIsReadOnceAndItsTextsStayValid)
{
    package(R"(<string><item key="exitGame" value="Leave?"/></string>)");
    // The pointer itself is kept, to be compared after the file has changed.
    const char* first = getLocalString("exitGame");
    // Rewriting the file changes nothing until the table is deleted.
    std::ofstream(tempDir() + "pkg/config/strMap.xml", std::ios::trunc)
        << R"(<string><item key="exitGame" value="Quit?"/></string>)";
    // Compares addresses, not characters: the second lookup must return the very same text, so
    // callers may hold on to it while the table lives.
    EXPECT_EQ(getLocalString("exitGame"), first);
    EXPECT_STREQ(first, "Leave?");
    // A null key gives an empty text, unlike an unknown key, which gives itself.
    EXPECT_STREQ(getLocalString(nullptr), "");

    delete CStrinCfg::m_this;
    // The destructor has to reset the pointer, because the next lookup takes a non-null m_this for
    // a loaded table.
    EXPECT_EQ(CStrinCfg::m_this, nullptr);
    EXPECT_STREQ(getLocalString("exitGame"), "Quit?");
}

TEST_F(CStrinCfgTest, ThePackagedTablesSpeakTheLanguageOfTheirFolder)
{
    struct Case {
        std::vector<std::string> searchPaths;
        const char* saveTip;
    } cases[] = {
        {{}, "Your photo has been saved to the album!"},
        {{"english"}, "Your photo has been saved to the album!"},
        {{"chinese"}, "照片已保存到相册！"},
    };
    for (const Case& c : cases) {
        // The table in memory belongs to the previous folder; it must go, or the new search path
        // would have no effect on the lookup.
        delete CStrinCfg::m_this;
        FileUtils::getInstance().setSearchPaths(c.searchPaths);
        SCOPED_TRACE(c.searchPaths.empty() ? "root" : c.searchPaths[0]);
        EXPECT_STREQ(getLocalString("saveTip"), c.saveTip);
        // A key that came back unchanged would be missing from this folder's table.
        for (const char* key : {"exitGame", "saveTip", "saveFaild"}) EXPECT_STRNE(getLocalString(key), key) << key;
    }
    // The search paths belong to a shared object, so they are put back for the tests that follow.
    FileUtils::getInstance().setSearchPaths({});
}

TEST_F(CStrinCfgTest, TheApplicationDeletesTheTableAtExit)
{
    {
        GameApplication app;
        getLocalString("saveTip");
        // Makes sure that a table exists before the application ends. Otherwise the null check
        // below would pass without anything having been deleted.
        ASSERT_NE(CStrinCfg::m_this, nullptr);
    }
    EXPECT_EQ(CStrinCfg::m_this, nullptr);
}

} // namespace
