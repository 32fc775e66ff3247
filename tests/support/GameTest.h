#pragma once
// The whole game launched on the headless fixture: the real application, the
// generated assets, a recording audio backend and fresh player data per test.
#include "app/GameApplication.h"
#include "support/HeadlessTest.h"
#include <memory>
#include <string>
#include "engine/base/Director.h"

namespace testsupport {

class GameTest : public HeadlessTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs frames until the running scene's class is `name` (at most `seconds`); false if it never comes.
    bool runUntilScene(const std::string& name, double seconds = 30.0);
    template <typename T> T* scene() const { return dynamic_cast<T*>(eng::Director::getInstance()->getRunningScene()); }
    // Trace lines of `event` that contain every one of `parts`.
    size_t countTrace(const std::string& event, std::initializer_list<std::string> parts = {}) const;
    // Starts the game as the desktop does (frame size first: call setFrame before).
    void launch();
    // Ends the launched game and forgets its singletons, so the next launch
    // starts afresh (at a new frame size, with new player data).
    void quit();

    std::unique_ptr<GameApplication> app;

private:
    void installToolkit();
    void shutDown();
};

} // namespace testsupport
