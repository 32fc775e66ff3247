/*
 * Holds the widget library's shared settings in one lazily built object. Building it picks the
 * font, applies the stored music switch to both engine volumes, then records the window size, so
 * the director must have its final window size before first use.
 */
#include "gui/vaqUiGlobalData.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/UserDefault.h"
#include <memory>

using namespace eng;

namespace {
std::unique_ptr<vaqUiGlobalData>& instance()
{
    // Handed out by reference so that resetForTest() can empty it; pointers taken from
    // getInstance() before a reset then dangle.
    static std::unique_ptr<vaqUiGlobalData> data;
    return data;
}
} // namespace

vaqUiGlobalData* vaqUiGlobalData::getInstance()
{
    auto& data = instance();
    if (!data) data.reset(new vaqUiGlobalData());
    return data.get();
}

void vaqUiGlobalData::resetForTest() { instance().reset(); }

vaqUiGlobalData::vaqUiGlobalData()
{
    fontName = FileUtils::getInstance().isFileExist("fonts/jianti.ttf") ? "fonts/jianti.ttf" : "DengXian";

    UserDefault* ud = UserDefault::getInstance();
    bool enableMusic = ud->getBoolForKey("enableMusic", true);
    ud->setBoolForKey("enableMusic", enableMusic);
    float volume = enableMusic ? 1.0f : 0.0f;
    SimpleAudioEngine::getInstance()->setBackgroundMusicVolume(volume);
    SimpleAudioEngine::getInstance()->setEffectsVolume(volume);

    winSize = Director::getInstance()->getWinSize();
}
