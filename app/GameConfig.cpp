/*
 * Fits the nominal design size to the shape of the view's frame. The size must be set first;
 * creating the instance then computes the resolution and scales, and a separate call hands the
 * resolution to the view.
 */
#include "app/GameConfig.h"
#include "engine/base/Director.h"
#include "engine/platform/GLView.h"

using namespace eng;

Size GameConfig::_designDeviceSize;
GameConfig* GameConfig::s_instance = nullptr;

GameConfig* GameConfig::getInstance()
{
    if (!s_instance) {
        s_instance = new GameConfig();
        s_instance->initData();
    }
    return s_instance;
}

void GameConfig::setDesignDeviceSize(const Size& size) { _designDeviceSize = size; }
Size* GameConfig::getDesignDeviceSize() { return &_designDeviceSize; }

void GameConfig::resetForTest()
{
    delete s_instance;
    s_instance = nullptr;
}

void GameConfig::initData()
{
    GLView* view = Director::getInstance()->getOpenGLView();
    // Leaves the scales at 1 and the resolution unset. Later getInstance() calls do not try again,
    // but adaptToNewFrame() does.
    if (!view || _designDeviceSize.width <= 0 || _designDeviceSize.height <= 0) return;
    // Single-precision throughout: the scales are compared exactly elsewhere.
    const float W = view->getFrameSize().width, H = view->getFrameSize().height;
    const float dw = _designDeviceSize.width, dh = _designDeviceSize.height;
    const float wr = W / dw;
    const float hr = H / dh;
    // A 1080 × 2340 frame gives wr 1.5, so (2340 / 1.5) / 1280 = 1.21875, with a design of 720 ×
    // 1560.
    setDesignHScale((H / wr) / dh);
    setBgScale(_designHScale);
    Size design;
    if (wr > hr) {
        // Wider than 9:16: keep the full height, widen the design area.
        setDesignWScale((W / hr) / dw);
        setBgScale(_designWScale);
        design = Size(W / hr, dh);
    } else {
        design = Size(dw, H / wr);
    }
    setDesignResolutionSize(design);
}

void GameConfig::adpativeScreen()
{
    if (GLView* view = Director::getInstance()->getOpenGLView())
        view->setDesignResolutionSize(_designResolutionSize.width, _designResolutionSize.height, ResolutionPolicy::SHOW_ALL);
}

void GameConfig::adaptToNewFrame()
{
    // What launch did once: scales reset, then computed from the new frame.
    _designWScale = 1.0f;
    // initData() writes the width scale only for wide frames, so without the reset a tall frame
    // would keep the previous wide one's factor.
    _designHScale = 1.0f;
    _bgScale = 1.0f;
    initData();
    adpativeScreen();
}
