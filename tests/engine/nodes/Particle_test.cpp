// Particles: effects emit and draw in one batch, stay where emitted according
// to their position type, stop and remove themselves after their duration, and
// a missing effect or texture is an empty, harmless system.
#include "support/HeadlessTest.h"
#include "support/LogCapture.h"
#include <fstream>
#include <map>
#include <string>
#include <vector>
#include "engine/base/Director.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

using namespace eng;
using testsupport::HeadlessTest;
using testsupport::Pixel;

namespace {

// Drives particle systems through real frames of the headless window and checks them by particle
// counts, sampled pixels, draw calls and log lines. Tests that need exact numbers have writeEffect
// put a small plist in the temp folder, changing only the keys they are about, and then load it by
// its full path. Log lines gather in one shared capture, so a test that looks for a message clears
// it before the load it checks. Frames must run after a scene or position changes, because the
// pixels and draw calls read back belong to the last frame drawn.
class ParticleTest : public HeadlessTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first so that anything logged while the window starts is dropped by
        // the clear; otherwise it would fail the test that expects an empty log.
        HeadlessTest::SetUp();
        logged.lines.clear();
    }
    testsupport::LogCapture logged;

    // Writes an effect into the temp folder: a single white 20-point particle
    // flying right at 100 points/s, overridden by `keys`. Returns its full path.
    std::string writeEffect(const std::string& name, const std::map<std::string, std::string>& keys)
    {
        // With a maximum of one particle and a life of 10 seconds, a test running for about half a
        // second sees the same single particle throughout. The blend pair 1 and 771 is also what
        // the out-of-range tests expect to read back.
        std::map<std::string, std::string> d = {
            {"maxParticles", "1"}, {"duration", "-1"}, {"emitterType", "0"}, {"angle", "0"}, {"speed", "100"},
            {"particleLifespan", "10"}, {"startParticleSize", "20"}, {"finishParticleSize", "-1"},
            {"startColorRed", "1"}, {"startColorGreen", "1"}, {"startColorBlue", "1"}, {"startColorAlpha", "1"},
            {"finishColorRed", "1"}, {"finishColorGreen", "1"}, {"finishColorBlue", "1"}, {"finishColorAlpha", "1"},
            {"blendFuncSource", "1"}, {"blendFuncDestination", "771"}, {"textureFileName", "img/effect/spark.png"},
        };
        // A key missing from the defaults, such as angleVariance, is added rather than replaced.
        // Values are written without XML escaping, which the "not a plist" case relies on: its
        // "<oops" makes the file ill-formed.
        for (auto& [k, v] : keys) d[k] = v;
        // The name is appended directly, so tempDir() has to end in a separator. Writing the same
        // name again replaces the earlier file.
        std::string path = tempDir() + name;
        std::ofstream out(path);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
        for (auto& [k, v] : d) {
            // The texture name is the one string value; the rest are tagged as real, even when a
            // test passes "nan" or "inf".
            bool text = k == "textureFileName";
            out << "  <key>" << k << "</key>\n  <" << (text ? "string" : "real") << ">" << v << "</"
                << (text ? "string" : "real") << ">\n";
        }
        out << "</dict>\n</plist>\n";
        // The stream closes as the function returns, so the file is complete on disk before the
        // caller loads it.
        return path;
    }

    // A 16 × 16 texture cached as "test/atlas.png", for atlas frames.
    static void cacheAtlasTexture()
    {
        std::vector<uint8_t> px(16 * 16 * 4, 255);
        auto* t = new Texture2D();
        t->initWithData(px.data(), 16, 16);
        // This gives up the reference that new created, leaving the texture to whoever else holds
        // it once the pool drains.
        t->autorelease();
        Director::getInstance()->getTextureCache()->addTexture(t, "test/atlas.png");
    }
    bool litAt(float x, float y) const
    {
        // All three channels must pass the threshold, so the black background fails and a white
        // particle may still be dimmed by its soft texture.
        Pixel p = pixelAt(x, y);
        return p.r > 100 && p.g > 100 && p.b > 100;
    }
};

TEST_F(ParticleTest, GeneratedEffectEmitsAndDrawsAllItsParticlesInOneDrawCall)
{
    auto* scene = Scene::create();
    auto* ps = ParticleSystemQuad::create("img/effect/1.plist");
    ASSERT_NE(ps, nullptr);
    ps->setPosition(Vec2(360, 640));
    scene->addChild(ps);
    runScene(scene);
    advance(0.5);
    EXPECT_TRUE(ps->isActive());
    EXPECT_GT(ps->getParticleCount(), 5);
    EXPECT_LE(ps->getParticleCount(), ps->getTotalParticles());
    // The scene holds no background layer, so the single draw call is the particles' own.
    EXPECT_EQ(drawCalls(), 1);
    int lit = 0;
    // Samples every fourth point around the emitter, 50 rows of 40, and adds one for each that is
    // not black.
    for (int y = 560; y < 760; y += 4)
        for (int x = 280; x < 440; x += 4) lit += pixelAt(float(x), float(y)) != (Pixel{0, 0, 0, 255});
    EXPECT_GT(lit, 10);
    EXPECT_TRUE(logged.lines.empty()) << logged.lines.front();
}

// The particle is emitted at (200, 600) and flies right for half a second;
// then either the emitter or its parent moves 200 points right.
TEST_F(ParticleTest, PositionTypeDecidesWhetherLiveParticlesFollowTheEmitterOrItsParent)
{
    using PT = ParticleSystem::PositionType;
    // FREE particles stay put whichever node moves, RELATIVE ones move with the parent but not
    // with the emitter, and GROUPED ones move with both.
    struct Case {
        PT type;
        bool moveParent;
        bool followed; // drawn 200 points further right
    } cases[] = {
        {PT::FREE, false, false},    {PT::FREE, true, false},    {PT::RELATIVE, false, false},
        {PT::RELATIVE, true, true},  {PT::GROUPED, false, true}, {PT::GROUPED, true, true},
    };
    std::string effect = writeEffect("one.plist", {});
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << int(c.type) << (c.moveParent ? " parent moved" : " emitter moved"));
        auto* scene = Scene::create();
        auto* parent = Node::create();
        scene->addChild(parent);
        auto* ps = ParticleSystemQuad::create(effect);
        ps->setEmissionRate(1000); // the first particle leaves on the first update
        ps->setPositionType(c.type);
        ps->setPosition(Vec2(200, 600));
        parent->addChild(ps);
        runScene(scene);
        advance(0.5);
        ASSERT_EQ(ps->getParticleCount(), 1);
        (c.moveParent ? static_cast<Node*>(parent) : ps)->setPosition((c.moveParent ? Vec2(200, 0) : Vec2(400, 600)));
        step();
        // This gives x of about 251.7. The particle is 20 points wide, so a small error still hits
        // it, while the second probe, 200 points away, cannot touch the same particle.
        float x = 200 + 100 * 31 / 60.0f; // 31 updates of 1/60 s at 100 points/s
        EXPECT_EQ(litAt(x, 600), !c.followed);
        EXPECT_EQ(litAt(x + 200, 600), c.followed);
    }
}

TEST_F(ParticleTest, FiniteEffectStopsAfterItsDurationAndRemovesItselfWhenTheLastParticleDies)
{
    // Emission ends at 0.5 s and the last particles die by about 0.75 s. The checks fall at 0.45 s
    // (emitting), 0.55 s (stopped, particles left) and 0.85 s (nothing left).
    std::string effect = writeEffect("burst.plist", {{"maxParticles", "20"}, {"duration", "0.5"},
                                                     {"particleLifespan", "0.25"}, {"angleVariance", "180"}});
    auto* scene = Scene::create();
    // The RefPtr keeps the system alive after it leaves the scene, so its count and parent can
    // still be read.
    RefPtr<ParticleSystemQuad> ps = ParticleSystemQuad::create(effect);
    ps->setAutoRemoveOnFinish(true);
    ps->setPosition(Vec2(360, 640));
    scene->addChild(ps.get());
    runScene(scene);
    advance(0.45);
    EXPECT_TRUE(ps->isActive());
    EXPECT_GT(ps->getParticleCount(), 0);
    advance(0.1);
    EXPECT_FALSE(ps->isActive()); // duration over: no more emission
    EXPECT_EQ(ps->getParent(), scene); // but its particles still live
    advance(0.3);
    EXPECT_EQ(ps->getParticleCount(), 0);
    EXPECT_EQ(ps->getParent(), nullptr);
    EXPECT_EQ(drawCalls(), 0);

    // stopSystem ends emission at once; resetSystem starts over with no particles.
    auto* forever = ParticleSystemQuad::create(effect);
    // Replaces the 0.5 s from the file, so that only stopSystem can end the emission.
    forever->setDuration(ParticleSystem::DURATION_INFINITY);
    scene->addChild(forever);
    advance(0.2);
    forever->stopSystem();
    // Taken before the step: with emission stopped the count can fall as particles die, but must
    // not rise.
    int left = forever->getParticleCount();
    step();
    EXPECT_FALSE(forever->isActive());
    EXPECT_LE(forever->getParticleCount(), left);
    forever->resetSystem();
    EXPECT_TRUE(forever->isActive());
    EXPECT_EQ(forever->getParticleCount(), 0);
}

TEST_F(ParticleTest, MissingEffectOrTextureGivesAnEmptySystemThatRemovesItself)
{
    // The effect files are written while this table is built, so each needs its own name to
    // survive until its turn in the loop.
    struct Case {
        const char* what;
        std::string file;
        const char* logged;
    } cases[] = {
        {"missing plist", "img/effect/no_such.plist", "no_such.plist"},
        {"missing texture", writeEffect("bad.plist", {{"textureFileName", "gone.png"}}), "gone.png"},
        {"not a plist", writeEffect("broken.plist", {{"textureFileName", "<oops"}}), "broken.plist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the previous case's messages, since the first line logged is the one compared
        // below.
        logged.lines.clear();
        auto* scene = Scene::create();
        RefPtr<ParticleSystemQuad> ps = ParticleSystemQuad::create(c.file);
        ASSERT_TRUE(ps);
        ps->setAutoRemoveOnFinish(true);
        scene->addChild(ps.get());
        runScene(scene);
        step();
        EXPECT_EQ(ps->getParticleCount(), 0);
        EXPECT_FALSE(ps->isActive());
        EXPECT_EQ(ps->getParent(), nullptr);
        EXPECT_EQ(drawCalls(), 0);
        // An assertion rather than an expectation, because the next line reads the first element.
        ASSERT_FALSE(logged.lines.empty());
        EXPECT_NE(logged.lines[0].find(c.logged), std::string::npos) << logged.lines[0];
    }
}

} // namespace

namespace {

// Effect files from elsewhere: counts and blend factors out of range and
// numbers that are not finite are bounded or refused, with a log line.
TEST_F(ParticleTest, HostileNumbersAreBoundedOrRefused)
{
    // 1e12 does not fit a 32-bit int, 2e9 fits but exceeds the limit, and 1e39 is beyond a float's
    // largest value of about 3.4e38. Rows about other keys expect one particle, the default from
    // writeEffect.
    struct Case {
        const char* what;
        std::map<std::string, std::string> keys;
        int particles;
        unsigned src, dst;
        const char* logged;
    } cases[] = {
        {"a trillion particles", {{"maxParticles", "1e12"}}, ParticleSystem::kMaxParticles, 1, 771, "maxParticles"},
        {"two billion", {{"maxParticles", "2e9"}}, ParticleSystem::kMaxParticles, 1, 771, "maxParticles"},
        {"beyond the float range", {{"maxParticles", "1e39"}}, ParticleSystem::kMaxParticles, 1, 771, "maxParticles"},
        {"negative", {{"maxParticles", "-5"}}, 0, 1, 771, "maxParticles"},
        {"nan", {{"maxParticles", "nan"}}, 0, 1, 771, "not a finite number"},
        {"a negative blend factor", {{"blendFuncSource", "-1"}}, 1, 1, 771, "blendFuncSource"},
        {"no such factor", {{"blendFuncDestination", "12345"}}, 1, 1, 771, "blendFuncDestination"},
        {"an infinite angle", {{"angle", "inf"}}, 1, 1, 771, "not a finite number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        logged.lines.clear();
        // Each round overwrites the same file, so the load has to read it afresh. The system never
        // joins a scene: the limits must already hold after create.
        RefPtr<ParticleSystemQuad> ps = ParticleSystemQuad::create(writeEffect("hostile.plist", c.keys));
        ASSERT_TRUE(ps);
        EXPECT_EQ(ps->getTotalParticles(), c.particles);
        EXPECT_EQ(ps->getBlendFunc().src, c.src);
        EXPECT_EQ(ps->getBlendFunc().dst, c.dst);
        // Searches all the lines, so other messages may come before the expected one.
        bool said = false;
        for (const auto& line : logged.lines) said = said || line.find(c.logged) != std::string::npos;
        EXPECT_TRUE(said) << (logged.lines.empty() ? "(nothing logged)" : logged.lines[0]);
    }
}

TEST_F(ParticleTest, AnAtlasFrameOfNoNumbersIsSkipped)
{
    cacheAtlasTexture();
    logged.lines.clear();
    const std::string plist = tempDir() + "atlas.plist";
    // The temporary stream is destroyed at the end of this statement, which flushes the file
    // before it is loaded below.
    std::ofstream(plist) << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
                            "<key>good.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string></dict>"
                            "<key>nan.png</key><dict><key>frame</key><string>{{0,0},{-nan,-nan}}</string></dict>"
                            "</dict></dict></plist>";
    // The plist names no texture, so the cached one is passed in. The 8 × 8 frame fits its 16 × 16
    // pixels and must load even though its neighbour is refused.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist, Director::getInstance()->getTextureCache()->getTextureForKey("test/atlas.png"));
    EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("good.png"), nullptr);
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("nan.png"), nullptr);
    bool said = false;
    for (const auto& line : logged.lines) said = said || line.find("nan.png") != std::string::npos;
    EXPECT_TRUE(said);
    // The frame cache is a shared instance, so the frames are taken out again to keep them from
    // other tests.
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(plist);
}

} // namespace

namespace {

// A life of almost nothing (a denormal lifespan) spreads a colour change over
// no time: the change was infinite, and a frame of no elapsed time then made
// the colour not a number, which no byte can hold (the sanitizer build stops
// on it).
TEST_F(ParticleTest, AnAlmostZeroLifespanKeepsEveryColourANumber)
{
    auto* scene = Scene::create();
    // Green goes from 1 to 0 over 1.41e-45 s, a rate of about -7e44, which overflows a float to
    // minus infinity; multiplied by a frame time of 0 that is not a number.
    auto* ps = ParticleSystemQuad::create(
        writeEffect("short.plist", {{"maxParticles", "36"}, {"particleLifespan", "1.41e-45"}, {"finishColorGreen", "0"}}));
    ASSERT_NE(ps, nullptr);
    ps->setPosition(Vec2(360, 640));
    scene->addChild(ps);
    runScene(scene);
    // Calling mainLoop directly allows frames of zero time, both first and again after frames in
    // which time has passed.
    for (float dt : {0.0f, 1 / 60.0f, 0.25f, 0.0f, 1 / 60.0f}) Director::getInstance()->mainLoop(dt);
    EXPECT_LE(ps->getParticleCount(), 36);
}

} // namespace
