// Notifications: a post reaches the observers registered when it starts,
// minus those removed meanwhile; observers added during a post hear the next
// one; a sender filter and the one-registration-per-name rule hold.
#include "engine/base/NotificationCenter.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace eng;

namespace {

// Checks who hears a post and in what order, by registering small recording callbacks in the one
// shared notification centre. The addresses of the four `targets` ints serve as observer
// identities; their values are never used. Each recorder appends its number to `calls`, so
// comparing that vector after a post shows both who was called and the order. The centre outlives
// each fixture and the callbacks capture `this`, so TearDown takes every target out before the
// fixture is destroyed.
class NotificationCenterTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (int& t : targets) nc->removeAllObservers(&t);
    }
    // Observer `i` of `name`, recording "<i>" when called.
    void observe(int i, const std::string& name = kName)
    {
        nc->addObserver(&targets[i], [this, i](Ref*) { calls.push_back(i); }, name);
    }
    static inline const std::string kName = "test.notification";
    NotificationCenter* nc = NotificationCenter::getInstance();
    int targets[4] = {};
    std::vector<int> calls;
};

using Calls = std::vector<int>;

TEST_F(NotificationCenterTest, AnObserverRemovedByAnEarlierOneIsNotCalled)
{
    nc->addObserver(&targets[0], [this](Ref*) {
        calls.push_back(0);
        // Both removals happen while the post is under way, before observers 1 and 2 have had
        // their turn. Observer 3 is still called, and the count of 2 afterwards is targets 0 and
        // 3.
        nc->removeObserver(&targets[1], kName);
        nc->removeAllObservers(&targets[2]);
    }, kName);
    observe(1);
    observe(2);
    observe(3);
    nc->postNotification(kName);
    EXPECT_EQ(calls, (Calls{0, 3}));
    EXPECT_EQ(nc->observerCount(kName), 2);
}

TEST_F(NotificationCenterTest, ObserversAddedDuringAPostHearTheNextOne)
{
    nc->addObserver(&targets[0], [this](Ref*) {
        calls.push_back(0);
        // The second post runs this again, but target 1 already holds the name by then, so it is
        // still called only once.
        observe(1);
    }, kName);
    nc->postNotification(kName);
    EXPECT_EQ(calls, (Calls{0}));
    calls.clear();
    nc->postNotification(kName);
    EXPECT_EQ(calls, (Calls{0, 1}));
}

TEST_F(NotificationCenterTest, AnObserverMayRemoveItselfAndComeBackForTheNextPost)
{
    int seen = 0;
    // Declared before it is assigned so that the lambda can capture it by reference and register
    // itself again.
    std::function<void(Ref*)> again;
    again = [&](Ref*) {
        ++seen;
        nc->removeObserver(&targets[0], kName);
        nc->addObserver(&targets[0], again, kName);
    };
    nc->addObserver(&targets[0], again, kName);
    observe(1);
    nc->postNotification(kName);
    EXPECT_EQ(seen, 1) << "the one that came back does not hear the same post";
    EXPECT_EQ(calls, (Calls{1}));
    nc->postNotification(kName);
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(nc->observerCount(kName), 2);
}

TEST_F(NotificationCenterTest, APostFromInsideAPostReachesEveryoneOnce)
{
    bool nested = false;
    nc->addObserver(&targets[0], [&](Ref*) {
        calls.push_back(0);
        if (!nested) {
            // Set before the inner post; otherwise observer 0 would post again from each call
            // without end.
            nested = true;
            nc->postNotification(kName);
        }
    }, kName);
    observe(1);
    nc->postNotification(kName);
    // Outer 0 posts, the inner post calls 0 and 1 in full, then the outer post goes on to 1.
    EXPECT_EQ(calls, (Calls{0, 0, 1, 1}));
}

TEST_F(NotificationCenterTest, OnlyTheNameAndTheChosenSenderAreHeard)
{
    struct Sender : Ref {};
    Sender senderObject, strangerObject; // only their addresses matter
    Ref* sender = &senderObject;
    Ref* stranger = &strangerObject;
    nc->addObserver(&targets[0], [this](Ref*) { calls.push_back(0); }, kName, sender);
    observe(1);
    observe(2, "test.other");
    nc->postNotification(kName, stranger);
    EXPECT_EQ(calls, (Calls{1}));
    calls.clear();
    nc->postNotification(kName, sender);
    EXPECT_EQ(calls, (Calls{0, 1}));
    calls.clear();
    nc->postNotification(kName);
    EXPECT_EQ(calls, (Calls{1})) << "no sender is not the chosen sender";
}

TEST_F(NotificationCenterTest, ATargetRegistersAtMostOncePerName)
{
    observe(0);
    nc->addObserver(&targets[0], [this](Ref*) { calls.push_back(100); }, kName);
    observe(0, "test.other");
    EXPECT_EQ(nc->observerCount(kName), 1);
    nc->postNotification(kName);
    EXPECT_EQ(calls, (Calls{0})) << "the first registration stands";
    // One registration for each of the two names; the refused duplicate adds nothing.
    EXPECT_EQ(nc->removeAllObservers(&targets[0]), 2);
    nc->postNotification(kName);
    nc->postNotification("test.other");
    EXPECT_EQ(calls, (Calls{0}));
}

} // namespace
