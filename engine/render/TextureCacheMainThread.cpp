// The texture cache's asynchronous loads where there are no threads (the web
// build for a page that is not cross-origin isolated): the main thread takes
// the loader threads' place, one picture a frame, the largest first. Each is
// uploaded as soon as it is decoded and its callbacks follow in the next
// main-thread job, as with the loaders, so the loading scene still moves and
// the page still answers between two pictures.
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include <algorithm>

namespace eng {

namespace {
const char* const kDecodeKey = "TextureCache.decodeOnMainThread";
} // namespace

void TextureCache::decodeOnMainThread()
{
    // The director owns this cache and outlives it with its scheduler: the
    // timer is the cache's as long as the cache is there.
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    if (scheduler->isScheduled(kDecodeKey, this)) return;
    scheduler->schedule([this](float) { decodeNextOnMainThread(); }, this, 0, false, kDecodeKey);
}

void TextureCache::decodeNextOnMainThread()
{
    std::shared_ptr<Load> load;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_queue.empty()) {
            // Synchronous loads took the rest.
            Director::getInstance()->getScheduler()->unschedule(kDecodeKey, this);
            return;
        }
        auto largest = std::max_element(_queue.begin(), _queue.end(),
                                        [](const auto& a, const auto& b) { return a.load->pixels < b.load->pixels; });
        load = std::move(largest->load);
        _queue.erase(largest);
        load->state = Load::Decoding;
    }
    auto image = std::make_unique<Image>();
    // A band of a picture is its own file.
    if (!image->initWithImageFile(load->whole ? load->path : load->key, true)) image.reset(); // logged; the callbacks get null
    {
        std::lock_guard<std::mutex> lock(_mutex);
        load->image = std::move(image);
        load->state = Load::Decoded;
        if (_queue.empty()) Director::getInstance()->getScheduler()->unschedule(kDecodeKey, this);
    }
    finish(load);
}

} // namespace eng
