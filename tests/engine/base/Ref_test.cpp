// Two-phase creation: create() hands back an object the frame's pool owns, or
// null with the half-built object gone when its init fails; a create() that
// never fails hands the object back whatever init answers. Works for a class
// whose constructor only its own create() may call.
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include <gtest/gtest.h>
#include <string>

using namespace eng;

namespace {

// Counts the living `Made` objects: the constructor raises it and the destructor lowers it, so a
// test can tell exactly when an object is destroyed. The factories of `Made` go through either
// twoPhaseCreate, which can give null, or autoreleased, which does not. The tests clear the
// autorelease pool by hand to play the end of a frame, then read this count.
int g_alive = 0;

class Made : public Ref {
public:
    static Made* create(bool succeed, const std::string& name) { return twoPhaseCreate(new Made(), &Made::init, succeed, name); }
    static Made* createWith(bool succeed)
    {
        // The lambda is written inside a member of `Made`, so it may call the protected `init`.
        return twoPhaseCreate(new Made(), [&](Made* m) { return m->init(succeed, "by lambda"); });
    }
    static Made* createAlways(bool succeed) { return autoreleased(new Made(), &Made::init, succeed, "always"); }
    static Made* createBare() { return autoreleased(new Made()); }
    ~Made() override { --g_alive; }
    std::string name;
    int inits = 0;

protected:
    Made() { ++g_alive; } // only create() makes one
    bool init(bool succeed, const std::string& n)
    {
        ++inits;
        name = n;
        return succeed;
    }
};

class CreationTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The pool is emptied before the count is zeroed: a `Made` left in it would lower the
        // count as it dies, and the other order could leave it at -1.
        AutoreleasePool::instance().clear();
        g_alive = 0;
    }
    void TearDown() override { AutoreleasePool::instance().clear(); }
};

TEST_F(CreationTest, AnObjectWhoseInitSucceedsIsOwnedByTheFrameUntilItEnds)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        Made* (*make)();
        const char* name;
        int inits;
    } cases[] = {
        {"member init with arguments", [] { return Made::create(true, "by member"); }, "by member", 1},
        {"init written as a lambda", [] { return Made::createWith(true); }, "by lambda", 1},
        {"never null, init succeeds", [] { return Made::createAlways(true); }, "always", 1},
        {"never null, init fails", [] { return Made::createAlways(false); }, "always", 1},
        {"no init", [] { return Made::createBare(); }, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Made* m = c.make();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->name, c.name);
        EXPECT_EQ(m->inits, c.inits) << "init runs once, or not at all when none is named";
        EXPECT_EQ(m->getReferenceCount(), 1u);
        EXPECT_TRUE(AutoreleasePool::instance().contains(m)) << "the creator's reference is the frame's";
        EXPECT_EQ(g_alive, 1);
        // Destroys the object, so `m` dangles from here on; everything read through it has to come
        // before.
        AutoreleasePool::instance().clear();
        EXPECT_EQ(g_alive, 0) << "nobody kept it: gone when the frame ends";
    }
}

TEST_F(CreationTest, AnObjectWhoseInitFailsIsGoneAndCreateGivesNull)
{
    EXPECT_EQ(Made::create(false, "failed"), nullptr);
    EXPECT_EQ(g_alive, 0) << "the half-built object is deleted at once";
    EXPECT_EQ(Made::createWith(false), nullptr);
    EXPECT_EQ(g_alive, 0);
    // SetUp emptied the pool and both creations failed, so a single entry here would be a leftover
    // of a failed object, to be released a second time later.
    EXPECT_EQ(AutoreleasePool::instance().size(), 0u) << "nothing of it is left for the frame to release";
}

} // namespace
