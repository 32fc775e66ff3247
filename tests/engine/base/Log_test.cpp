// The engine's log is written from the main thread and from workers (texture
// loaders, downloads, the photo writer) while tests and the runner switch
// quiet mode on the main thread.
#include "engine/base/Log.h"
#include "support/LogCapture.h"
#include <gtest/gtest.h>
#include <thread>

TEST(LogTest, QuietModeMayBeSwitchedWhileAWorkerLogsAndEveryLineStillReachesTheHook)
{
    testsupport::LogCapture capture;
    eng::setLogQuiet(true);
    constexpr int kLines = 50;
    std::thread worker([] {
        for (int i = 0; i < kLines; ++i) eng::log("worker line %d", i);
    });
    for (int i = 0; i < kLines; ++i) eng::setLogQuiet(true);
    worker.join();
    eng::setLogQuiet(false);
    ASSERT_EQ(capture.lines.size(), size_t(kLines));
    EXPECT_EQ(capture.lines.front(), "worker line 0");
    EXPECT_EQ(capture.lines.back(), "worker line 49");
}
