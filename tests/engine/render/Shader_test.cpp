// Shader programs: the tint program colours a neutral mask with each sprite's
// own uniform while the compiled program is shared; a shader that does not
// build is reported and the sprite keeps drawing with the default program.
#include "support/HeadlessTest.h"
#include "support/LogCapture.h"
#include "engine/render/internal/GL.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLProgramState.h"
#include <string>
#include <vector>

using namespace eng;
using testsupport::HeadlessTest;
using testsupport::Pixel;
using testsupport::near;

namespace {

class ShaderTest : public HeadlessTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so that the lines it logs are cleared and do not count in
        // tests that expect an exact number.
        HeadlessTest::SetUp();
        logged.lines.clear();
    }
    testsupport::LogCapture logged;

    // A 100×100 white mask sprite drawn non-premultiplied, as tinted face parts are.
    Sprite* maskSprite(float x, float y)
    {
        // A white texel passes a tint through unchanged, so the expected pixel is simply the tint
        // colour.
        auto* s = Sprite::createWithTexture(Texture2D::getWhite());
        s->setScale(100);
        s->setPosition(Vec2(x, y));
        s->setBlendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED);
        return s;
    }
};

TEST_F(ShaderTest, EachSpriteTintsWithItsOwnColourWhileSharingOneCompiledProgram)
{
    auto& cache = GLProgramCache::getInstance();
    int compilesBefore = cache.getCompileCount();
    GLProgram* a = GLProgram::createWithFilenames("shader/common.vsh", "shader/colorOverlay.fsh");
    GLProgram* b = GLProgram::createWithFilenames("shader/common.vsh", "shader/colorOverlay.fsh");
    ASSERT_NE(a, nullptr) << (logged.lines.empty() ? "" : logged.lines.back());
    EXPECT_EQ(a, b);
    // A difference, because the cache may already hold the program from earlier: 0 if it does, 1
    // if this is its first use. Two would mean the second request compiled again.
    EXPECT_LE(cache.getCompileCount() - compilesBefore, 1);

    auto* scene = Scene::create();
    // Expected bytes are the tint times 255: 0.5 gives 127.5, hence 128, compared with a tolerance
    // of 2.
    struct Tint {
        float x;
        float r, g, b;
        Pixel expected;
    } tints[] = {
        {150, 1, 0, 0, {255, 0, 0, 255}},
        {350, 0, 0, 1, {0, 0, 255, 255}},
        {550, 0.5f, 1, 0, {128, 255, 0, 255}},
    };
    for (const auto& t : tints) {
        auto* s = maskSprite(t.x, 400);
        // Each sprite needs a state of its own although the program is shared. If these calls
        // returned one state, all three sprites would be drawn with the last tint, (0.5, 1, 0).
        auto* state = GLProgramState::getOrCreateWithGLProgram(a);
        state->setUniformVec3("b_color", 1, 1, 1);
        state->setUniformVec3("b_color", t.r, t.g, t.b); // the last colour set wins
        s->setGLProgramState(state);
        scene->addChild(s);
    }
    // Added after the tinted sprites and given no state: it must stay white, so neither their
    // program nor their uniform may carry over to it.
    auto* plain = maskSprite(360, 800);
    scene->addChild(plain);
    runScene(scene);
    for (const auto& t : tints) EXPECT_TRUE(near(pixelAt(t.x, 400), t.expected, 2)) << t.x << " " << pixelAt(t.x, 400);
    EXPECT_EQ(pixelAt(360, 800), (Pixel{255, 255, 255, 255}));
}

TEST_F(ShaderTest, AShaderThatDoesNotBuildIsLoggedAndTheSpriteKeepsTheDefaultProgram)
{
    const std::string vs = GLProgram::defaultVertexSource();
    const std::string fs = GLProgram::defaultFragmentSource();
    // Each case breaks one stage and takes the default source for the other. In the third both
    // stages compile, and the undeclared varying is only found when they are linked, hence "link"
    // as the word looked for in the log.
    struct Case {
        const char* what;
        std::string vertex, fragment;
        const char* logged;
    } cases[] = {
        {"fragment syntax error", vs, "precision mediump float; void main() { gl_FragColor = vec4(1.0) }", "compile"},
        {"vertex syntax error", "void main() { gl_Position = ; }", fs, "compile"},
        {"varying missing from the vertex shader", vs,
         "precision mediump float; varying vec3 v_missing; void main() { gl_FragColor = vec4(v_missing, 1.0); }",
         "link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        logged.lines.clear();
        auto* sprite = maskSprite(360, 640);
        GLProgram* program = GLProgram::createWithByteArrays(c.vertex, c.fragment, c.what);
        EXPECT_EQ(program, nullptr);
        // Runs only if a program came back against expectation. On the expected path the sprite is
        // left as made, which the checks on its state and pixel rely on.
        if (program) sprite->setGLProgramState(GLProgramState::getOrCreateWithGLProgram(program));
        // Exactly one line: a failed compile must not go on to report a failed link as well. It is
        // an ASSERT because the next checks index the first line.
        ASSERT_EQ(logged.lines.size(), 1u);
        EXPECT_NE(logged.lines[0].find(c.what), std::string::npos) << logged.lines[0];
        EXPECT_NE(logged.lines[0].find(c.logged), std::string::npos) << logged.lines[0];
        // Compared by pointer: the sprite must hold the very state that getDefault() returns.
        EXPECT_EQ(sprite->getGLProgramState(), GLProgramState::getDefault());

        auto* scene = Scene::create();
        scene->addChild(sprite);
        runScene(scene);
        EXPECT_EQ(pixelAt(360, 640), (Pixel{255, 255, 255, 255}));
    }
    // A missing file is reported the same way, naming the file.
    logged.lines.clear();
    // The vertex file is the one the tint test loads, so the fragment file is the one that cannot
    // be found.
    EXPECT_EQ(GLProgram::createWithFilenames("shader/common.vsh", "shader/no_such.fsh"), nullptr);
    ASSERT_EQ(logged.lines.size(), 1u);
    EXPECT_NE(logged.lines[0].find("no_such.fsh"), std::string::npos);
}

} // namespace
