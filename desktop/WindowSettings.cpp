/*
 * Carries the window's size and full-screen choice between the stored settings and a plain struct,
 * using the same three keys both ways.
 */
#include "desktop/WindowSettings.h"
#include "engine/base/UserDefault.h"

namespace {
const char* const kWidth = "window_width";
const char* const kHeight = "window_height";
const char* const kFullScreen = "window_full_screen";

bool inRange(int side) { return side >= WindowSettings::kMinSide && side <= WindowSettings::kMaxSide; }
} // namespace

WindowSettings WindowSettings::load(const eng::UserDefault& store, int defaultWidth, int defaultHeight)
{
    WindowSettings s;
    s.width = store.getIntegerForKey(kWidth, 0);
    s.height = store.getIntegerForKey(kHeight, 0);
    // An absent side reads as 0, which is out of range. One bad side replaces both, so a stored
    // 1000x0 becomes the default pair.
    if (!inRange(s.width) || !inRange(s.height)) {
        s.width = defaultWidth;
        s.height = defaultHeight;
    }
    s.fullScreen = store.getBoolForKey(kFullScreen, false);
    return s;
}

void WindowSettings::store(eng::UserDefault& store) const
{
    // Lives until the method returns, so it spans all three writes.
    eng::UserDefault::Batch one;
    store.setIntegerForKey(kWidth, width);
    store.setIntegerForKey(kHeight, height);
    store.setBoolForKey(kFullScreen, fullScreen);
}
