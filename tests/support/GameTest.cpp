/*
 * Runs the real application on the headless fixture, with recorded audio and a desktop toolkit
 * that writes its pictures to the test's temporary folder. A test calls launch(), then steps
 * frames until a named scene comes. Both quit() and TearDown() go through shutDown(), but quit()
 * then installs a new toolkit so launch() can be called again.
 */
#include "support/GameTest.h"
#include "support/Singletons.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/platform/JavaBridge.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/Trace.h"
#include "toolkit/desktop/DesktopToolkit.h"

using namespace eng;

namespace testsupport {

void GameTest::SetUp()
{
    HeadlessTest::SetUp();
    // Half the pixels of a 720 × 1280 frame: the same 9:16 design area, drawn faster.
    setFrame(360, 640);
    SimpleAudioEngine::getInstance()->setBackend(std::make_unique<RecordingAudioBackend>());
    installToolkit();
}

void GameTest::installToolkit()
{
    toolkit::DesktopToolkitSettings settings;
    settings.picturesDir = tempDir() + "Pictures";
    toolkit::DesktopToolkit::install(settings);
}

void GameTest::shutDown()
{
    Director::getInstance()->reset();
    eng::JavaBridge::install(nullptr); // joins the desktop toolkit's thread
    app.reset();
    resetSingletons();
}

void GameTest::TearDown()
{
    shutDown();
    HeadlessTest::TearDown();
}

void GameTest::quit()
{
    shutDown();
    installToolkit();
}

void GameTest::launch()
{
    app = std::make_unique<GameApplication>();
    app->initGLContextAttrs();
    ASSERT_TRUE(app->applicationDidFinishLaunching());
}

bool GameTest::runUntilScene(const std::string& name, double seconds)
{
    // The check comes before each step, so a scene already running costs no frame; 0.5 seconds
    // allows 30 steps.
    for (int i = 0; i < int(seconds * 60); ++i) {
        if (Director::getInstance()->getRunningSceneClassName() == name) return true;
        step();
    }
    return Director::getInstance()->getRunningSceneClassName() == name;
}

size_t GameTest::countTrace(const std::string& event, std::initializer_list<std::string> parts) const
{
    size_t n = 0;
    for (const auto& line : Trace::instance().captured(event)) {
        bool all = true;
        for (const auto& p : parts) all = all && line.find(p) != std::string::npos;
        // A line counts once however often the parts occur in it; with no parts, every captured
        // line counts.
        n += all;
    }
    return n;
}

} // namespace testsupport
