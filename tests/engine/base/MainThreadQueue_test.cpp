// The count of background work a frame waits for: a ticket counts from the
// moment the work begins until it ends, once, whichever way the work goes (done,
// or its job dropped without running); moving it hands the count over.
#include "engine/base/MainThreadQueue.h"
#include <gtest/gtest.h>
#include <thread>

using namespace eng;

namespace {

class MainThreadQueueTicketTest : public testing::Test {
protected:
    void SetUp() override
    {
        q.drain();
        ASSERT_EQ(q.pendingWork(), 0);
    }
    void TearDown() override { q.drain(); }
    MainThreadQueue& q = MainThreadQueue::instance();
};

TEST_F(MainThreadQueueTicketTest, AJobDroppedWithoutRunningStillEndsItsWork)
{
    struct Case {
        const char* what;
        bool network;
    } cases[] = {{"work", false}, {"network work", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool ran = false;
        {
            // The job holds its ticket, and is thrown away unrun (a cache
            // destroyed with loads still queued, a worker stopped).
            auto job = [&ran, work = c.network ? q.countNetworkWork() : q.countWork()]() mutable {
                ran = true;
                work.end();
            };
            EXPECT_EQ(q.pendingWork(), 1) << "counted while its job waits";
        }
        EXPECT_FALSE(ran);
        EXPECT_EQ(q.pendingWork(), 0);
        EXPECT_TRUE(q.waitForIdle(1));
    }
}

TEST_F(MainThreadQueueTicketTest, AMovedFromTicketEndsNothingAndTheOneMovedIntoEndsOnce)
{
    auto first = q.countWork();
    auto second = q.countWork();
    ASSERT_EQ(q.pendingWork(), 2);
    {
        MainThreadQueue::Ticket moved(std::move(first));
        first.end();
        EXPECT_FALSE(first.counts());
        EXPECT_EQ(q.pendingWork(), 2) << "the moved-from ticket ended nothing";
        EXPECT_TRUE(moved.counts());
        moved.end();
        EXPECT_EQ(q.pendingWork(), 1);
        moved.end();
        EXPECT_EQ(q.pendingWork(), 1) << "a second end() ends nothing more";
    }
    EXPECT_EQ(q.pendingWork(), 1) << "nor does dropping an ended ticket";

    // Assigned over, a ticket ends its own work and takes the other's.
    auto third = q.countNetworkWork();
    ASSERT_EQ(q.pendingWork(), 2);
    second = std::move(third);
    EXPECT_EQ(q.pendingWork(), 1) << "the work `second` counted ended; the network work goes on";
    second = MainThreadQueue::Ticket();
    EXPECT_EQ(q.pendingWork(), 0);
}

// The work moved into a thread's job ends when the thread is done with it,
// after the result is posted, so the frame that waits finds the result.
TEST_F(MainThreadQueueTicketTest, WorkMovedIntoAThreadEndsAfterItsResultIsPosted)
{
    bool delivered = false;
    std::thread worker([this, &delivered, work = q.countWork()]() mutable {
        q.post([&delivered] { delivered = true; });
        work.end();
    });
    EXPECT_TRUE(q.waitForIdle(30));
    worker.join();
    EXPECT_EQ(q.drain(), 1u);
    EXPECT_TRUE(delivered);
    EXPECT_EQ(q.pendingWork(), 0);
}

// Two threads ending one ticket at once (a download handed back by its worker
// while the game hands it back too) lower the count once.
TEST_F(MainThreadQueueTicketTest, TwoThreadsEndingOneTicketLowerTheCountOnce)
{
    auto other = q.countWork();
    for (int round = 0; round < 50; ++round) {
        auto shared = q.countWork();
        std::thread a([&] { shared.end(); });
        std::thread b([&] { shared.end(); });
        a.join();
        b.join();
        ASSERT_EQ(q.pendingWork(), 1) << "round " << round;
    }
    other.end();
    EXPECT_EQ(q.pendingWork(), 0);
}

} // namespace
