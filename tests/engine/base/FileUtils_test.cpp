// Folders and files the game cannot use are said once, clearly: a data
// directory that cannot be created, a log file that cannot be opened.
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "support/LogCapture.h"
#include <gtest/gtest.h>
#include <fstream>
#include <unistd.h>

using eng::FileUtils;

namespace {

TEST(FileUtilsTest, ADataDirectoryThatCannotBeCreatedIsReportedOnce)
{
    testsupport::LogCapture logged;
    char tmpl[] = "/tmp/fileutils-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string blocker = std::string(tmpl) + "/a-file";
    std::ofstream(blocker) << "not a folder";
    FileUtils::getInstance().setWritablePath(blocker + "/data");
    FileUtils::getInstance().getWritablePath();
    FileUtils::getInstance().getWritablePath();
    size_t said = 0;
    for (const auto& line : logged.lines) said += line.find("cannot create the data directory") != std::string::npos;
    EXPECT_EQ(said, 1u);
    FileUtils::getInstance().setWritablePath("");
    unlink(blocker.c_str());
    rmdir(tmpl);
}

TEST(FileUtilsTest, ALogFileThatCannotBeOpenedIsSaid)
{
    testsupport::LogCapture logged;
    eng::setLogFile("/nonexistent-folder/salon.log");
    eng::setLogFile(nullptr);
    ASSERT_FALSE(logged.lines.empty());
    EXPECT_NE(logged.lines.back().find("cannot write the log file"), std::string::npos) << logged.lines.back();
}

} // namespace
