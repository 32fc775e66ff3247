// Particle property lists: any effect description sets up a system that
// simulates and draws without undefined behaviour and never holds more
// particles than it was given.
//
// The emitting, simulating and drawing are where a description's numbers turn
// into particles and vertex colours, and they run only with a texture: so this
// target makes a headless EGL context once and draws into a small frame. The
// textures the generated effects name are written (tiny, white) into the
// scratch folder, which is the resource root.
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Plist.h"
#include "engine/base/Types.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/GLViewHeadless.h"
#include "engine/render/Image.h"
#include "fuzz/FuzzSupport.h"
#include <cstdlib>
#include <string>
#include <vector>

using namespace eng;

namespace {
GLViewHeadless* g_view = nullptr;

// A system read from a parsed description, as ParticleSystemQuad::create reads a file.
class Effect : public ParticleSystemQuad {
public:
    static Effect* create(const PlistValue& description)
    {
        auto* e = new Effect();
        e->autorelease();
        return e->initWithDictionary(description, "") ? e : nullptr;
    }
};

// The frames of a run: the first frame of a game has no elapsed time, the
// director clamps a stall to a quarter second.
const float kFrames[] = {0.0f, 1 / 60.0f, 1 / 60.0f, 0.25f, 0.0f, 1 / 60.0f, 0.25f, 1 / 60.0f};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::quietLogs();
    setenv("LP_NUM_THREADS", "0", 0);
    auto& fu = FileUtils::getInstance();
    fu.setResourceRoot(fuzzsupport::scratchDir());
    fu.setSearchPaths({});
    fu.setWritablePath(fuzzsupport::scratchDir() + "data/");
    std::vector<uint8_t> white(4 * 4 * 4, 255);
    Image image;
    image.initWithRawData(white.data(), 4, 4);
    for (const char* name : {"bubble.png", "drop.png", "puff.png", "spark.png"})
        if (!image.saveToPNG(fuzzsupport::scratchDir() + name)) fuzzsupport::fail("cannot write a particle texture");

    g_view = GLViewHeadless::create(64, 64);
    if (!g_view) fuzzsupport::fail("no headless GL context (EGL on Mesa is needed)");
    g_view->retain();
    g_view->setDesignResolutionSize(64, 64, ResolutionPolicy::SHOW_ALL);
    auto* director = Director::getInstance();
    director->reset();
    director->setOpenGLView(g_view);
    director->setDeterministic(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PlistValue root;
    if (!parsePlist(std::string(reinterpret_cast<const char*>(data), size), root, "fuzz.plist") || !root.isDict())
        return 0;
    auto* director = Director::getInstance();
    auto* scene = Scene::create();
    // One system of each position type: each shifts its particles differently when drawn.
    const ParticleSystem::PositionType kTypes[] = {ParticleSystem::PositionType::FREE,
                                                   ParticleSystem::PositionType::RELATIVE,
                                                   ParticleSystem::PositionType::GROUPED};
    std::vector<Effect*> systems;
    for (auto type : kTypes) {
        Effect* ps = Effect::create(root);
        if (!ps) continue;
        ps->setPositionType(type);
        ps->setPosition(Vec2(32, 32));
        scene->addChild(ps);
        systems.push_back(ps);
    }
    director->replaceScene(scene);
    float x = 32;
    for (float dt : kFrames) {
        director->mainLoop(dt);
        x += 3;
        for (auto* ps : systems) {
            ps->setPosition(Vec2(x, 32));
            if (ps->getParticleCount() > ps->getTotalParticles() || ps->getTotalParticles() > ParticleSystem::kMaxParticles)
                fuzzsupport::fail("a system holds more particles than it was given");
        }
    }
    director->reset();
    director->setOpenGLView(g_view);
    AutoreleasePool::instance().clear();
    return 0;
}
