#include "engine/render/TextureCache.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Threads.h"
#include "engine/render/Image.h"
#include "engine/render/internal/PngRowReader.h"
#include <algorithm>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace eng {

namespace {

// Decoded pictures are big and short-lived: the C library would keep a freed
// one in the pool of the thread that decoded it, where no other thread can
// reuse it. Buffers of a megabyte and more come straight from the system and
// go straight back.
void returnBigBuffersToTheSystem()
{
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] { mallopt(M_MMAP_THRESHOLD, 1 << 20); });
#endif
}

// What is left of the loaders' pools once the pictures are on the GPU.
void trimPools()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// A file's bytes (resolved `path`); empty (and a log line) when it is missing or unreadable.
std::vector<uint8_t> readFile(const std::string& key, const std::string& path)
{
    if (path.empty()) {
        log("image: '%s' not found under %s — was the asset generator run?", key.c_str(),
            FileUtils::getInstance().getResourceRoot().c_str());
        return {};
    }
    auto bytes = FileUtils::getInstance().getDataFromFile(path);
    if (bytes.empty()) log("image: '%s' is empty or unreadable", path.c_str());
    return bytes;
}

// The pixels of a file's bytes, premultiplied; null (and a log line) when it fails.
std::unique_ptr<Image> decodeBytes(const std::string& key, const std::vector<uint8_t>& bytes)
{
    if (bytes.empty()) return nullptr;
    auto image = std::make_unique<Image>();
    if (!image->initWithData(bytes.data(), bytes.size(), key, true)) return nullptr;
    return image;
}

std::unique_ptr<Image> decode(const std::string& key, const std::string& path)
{
    return decodeBytes(key, readFile(key, path));
}

// Strips of one picture decoded ahead of the main thread's copies at most:
// when the main thread is held up, its loader waits rather than pile them up.
constexpr size_t kStripsAhead = 8;
// Copied strip buffers kept for their loader to fill again: enough for a
// loader and the main thread in step; the rest of a pile-up goes back.
constexpr size_t kSpareStrips = 2;

} // namespace

namespace {
// Main thread: the caches alive, whose pending textures the renderer may draw.
std::vector<TextureCache*>& liveCaches()
{
    static std::vector<TextureCache*> caches;
    return caches;
}
} // namespace

TextureCache::TextureCache()
{
    returnBigBuffersToTheSystem();
    liveCaches().push_back(this);
    Texture2D::setPendingFinisher(&TextureCache::finishPendingTexture);
}

void TextureCache::finishPendingTexture(Texture2D* texture)
{
    for (TextureCache* cache : liveCaches()) {
        auto it = cache->_loads.find(texture->getPath());
        if (it != cache->_loads.end() && it->second->deferred && it->second->texture.get() == texture) {
            std::shared_ptr<Load> load = it->second;
            cache->takeLoad(load);
            return;
        }
    }
}

TextureCache::~TextureCache()
{
    auto& caches = liveCaches();
    caches.erase(std::remove(caches.begin(), caches.end(), this), caches.end());
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _quit = true;
    }
    _cv.notify_all();
    _copied.notify_all();
    for (auto& t : _loaders)
        if (t.joinable()) t.join();
    // The loads no loader took are over too (their tickets end with them): the
    // frames that wait for the loaders' work must not wait for them. The jobs
    // the loaders posted find the cache gone through the token, and their
    // callbacks are dropped with it.
    _queue.clear();
    for (auto& [key, load] : _loads) load->bands.clear(); // a picture in bands and its bands point at each other
}

int TextureCache::loaderThreads() { return int(std::clamp<unsigned>(std::thread::hardware_concurrency() / 2, 1, 4)); }

Texture2D* TextureCache::upload(const std::string& key, Image* image)
{
    auto* tex = new Texture2D();
    if (tex->initWithImage(image)) {
        tex->setPath(key);
        _textures[key] = tex;
    }
    tex->release();
    return getTextureForKey(key);
}

Texture2D* TextureCache::addImage(const std::string& filename)
{
    if (filename.empty()) return nullptr;
    if (auto* t = getTextureForKey(filename)) return t;
    auto inFlight = _loads.find(filename);
    if (inFlight != _loads.end()) {
        // Loading already: take the decode rather than repeat it.
        std::shared_ptr<Load> load = inFlight->second;
        takeLoad(load);
        return getTextureForKey(filename);
    }
    if (_deferring > 0)
        if (Texture2D* t = addImageDeferred(filename)) return t;
    if (_bands.count(filename)) {
        // In bands: the loaders take some of them while this thread decodes the others.
        std::shared_ptr<Load> whole = startLoad(filename);
        if (!whole) return nullptr; // a band is missing (logged)
        wakeLoaders();
        takeLoad(whole);
        return getTextureForKey(filename);
    }
    Image image;
    if (!image.initWithImageFile(filename, true)) return nullptr;
    return upload(filename, &image);
}

void TextureCache::takeLoad(const std::shared_ptr<Load>& load)
{
    if (!load->bands.empty()) {
        // A picture in bands is done when each band is.
        const auto bands = load->bands;
        for (const auto& band : bands) takeLoad(band);
        return;
    }
    std::unique_lock<std::mutex> lock(_mutex);
    if (load->state == Load::Taken) return;
    if (load->state == Load::Queued) {
        // The loader that would have had it: its count ends once this is done.
        auto queued = std::find_if(_queue.begin(), _queue.end(), [&](const Queued& q) { return q.load == load; });
        MainThreadQueue::Ticket work = std::move(queued->work);
        _queue.erase(queued);
        load->state = Load::Decoding;
        lock.unlock();
        auto image = decode(load->key, load->path);
        lock.lock();
        load->image = std::move(image);
        load->state = Load::Decoded;
        lock.unlock();
        finish(load);
        return;
    }
    // Its loader may wait for its strips to be copied: copy them meanwhile.
    for (;;) {
        _decoded.wait(lock, [&] { return load->state != Load::Decoding || !load->strips.empty(); });
        if (load->state != Load::Decoding) break;
        std::vector<Load::Strip> strips;
        strips.swap(load->strips);
        const int w = load->width, h = load->height;
        lock.unlock();
        _copied.notify_all();
        copyStrips(*load, w, h, strips);
        lock.lock();
    }
    lock.unlock();
    finish(load);
}

Texture2D* TextureCache::addImageDeferred(const std::string& filename)
{
    std::shared_ptr<Load> load = startLoad(filename, true);
    if (!load) return nullptr; // missing or unreadable: the synchronous load says why
    wakeLoaders();
    return load->texture.get();
}

void TextureCache::setPictureBands(const std::string& key, std::vector<std::string> more)
{
    if (more.empty())
        _bands.erase(key);
    else
        _bands[key] = std::move(more);
}

namespace {
// A file's size from its header: true for a PNG the loaders take in strips
// (`strips`), else through stb; false when it is missing or unreadable.
bool headerSize(const std::string& path, int& w, int& h, bool& strips)
{
    strips = false;
    if (Threads::available() && PngRowReader::takesFile(path, w, h)) return strips = true;
    return Image::peekSize(path, w, h) && w > 0 && h > 0;
}
} // namespace

std::shared_ptr<TextureCache::Load> TextureCache::startLoad(const std::string& filename, bool deferred)
{
    auto& fu = FileUtils::getInstance();
    auto load = std::make_shared<Load>();
    load->key = filename;
    load->path = fu.fullPathForFilename(filename);
    int w = 0, h = 0;
    bool strips = false;
    const bool sized = headerSize(load->path, w, h, strips);
    if (sized) {
        load->pixels = size_t(w) * size_t(h);
        if (strips) load->width = w, load->height = h;
    }
    std::vector<std::shared_ptr<Load>> parts{load};
    auto banded = _bands.find(filename);
    if (banded != _bands.end() && sized) {
        // One texture from several files of rows stacked: a band a load, each
        // on its own loader, all into the storage of the whole.
        auto whole = std::make_shared<Load>();
        whole->key = filename;
        whole->path = load->path;
        load->whole = whole;
        load->key = filename;
        int height = h;
        bool sound = true;
        const std::string dir = filename.substr(0, filename.rfind('/') + 1);
        for (const std::string& name : banded->second) {
            auto band = std::make_shared<Load>();
            band->key = filename;
            band->path = fu.fullPathForFilename(dir + name);
            int bw = 0, bh = 0;
            bool bandStrips = false;
            if (!headerSize(band->path, bw, bh, bandStrips) || bw != w) {
                log("image: band '%s' of '%s' is missing or not as wide as the picture; the picture is left empty",
                    name.c_str(), filename.c_str());
                sound = false;
                break;
            }
            band->pixels = size_t(bw) * size_t(bh);
            if (bandStrips) band->width = bw, band->height = bh;
            band->whole = whole;
            band->rowOffset = height;
            height += bh;
            parts.push_back(band);
        }
        if (!sound) return nullptr;
        whole->width = w;
        whole->height = height;
        whole->pixels = size_t(w) * size_t(height);
        whole->bands = parts;
        whole->bandsLeft = int(parts.size());
        load = whole;
        h = height;
    }
    if (deferred) {
        if (!sized) return nullptr;
        RefPtr<Texture2D> tex(new Texture2D());
        tex->release(); // the RefPtr's reference is the one
        // Its storage is made in the frames that follow (making it takes as
        // long as decoding a part of it on a software renderer), not while the scene is built.
        if (!tex->initWithSize(w, h)) return nullptr; // beyond the GPU (logged): the synchronous load fails alike
        tex->setPath(filename);
        tex->setPending(true);
        _textures[filename] = tex;
        load->texture = tex;
        load->deferred = true;
        ++_deferredPending;
    }
    _loads[filename] = load;
    // Work for the loader threads; without them it is the main thread's own, no frame waits for it.
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto& part : parts) {
        auto work = Threads::available() ? MainThreadQueue::instance().countWork() : MainThreadQueue::Ticket();
        _queue.push_back({part, std::move(work)});
    }
    return load;
}

void TextureCache::finishDeferredLoads()
{
    std::vector<std::shared_ptr<Load>> deferred;
    for (const auto& [key, load] : _loads)
        if (load->deferred) deferred.push_back(load);
    // The largest last: the loaders are likelier to have it by then.
    std::sort(deferred.begin(), deferred.end(), [](const auto& a, const auto& b) { return a->pixels < b->pixels; });
    for (const auto& load : deferred) takeLoad(load);
}

size_t TextureCache::removeUnusedTextures(bool evenKept)
{
    size_t released = 0;
    for (auto it = _textures.begin(); it != _textures.end();) {
        Texture2D* t = it->second.get();
        const bool unused = t->getReferenceCount() == 1 && !t->isPending() && !_registered.count(it->first) &&
                            (evenKept || !_kept.count(it->first));
        if (unused) {
            released += size_t(t->getPixelsWide()) * size_t(t->getPixelsHigh()) * 4;
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
    if (released) trimPools();
    return released;
}

void TextureCache::addImageAsync(const std::string& filename, std::function<void(Texture2D*)> callback)
{
    enqueue(filename, std::move(callback));
    wakeLoaders();
}

void TextureCache::addImagesAsync(const std::vector<std::string>& filenames, const std::function<void(Texture2D*)>& callback)
{
    for (const auto& f : filenames) enqueue(f, callback);
    wakeLoaders();
}

void TextureCache::enqueue(const std::string& filename, std::function<void(Texture2D*)> callback)
{
    if (auto* t = getTextureForKey(filename); t && !t->isPending()) {
        if (callback) callback(t);
        return;
    }
    ++_asyncInFlight;
    _waiting[filename].push_back(std::move(callback));
    if (_loads.count(filename)) return; // a decode of this file is already on its way
    // Bands that cannot make the picture: it completes with nothing, as a missing file does.
    if (!startLoad(filename)) postCompletion(filename, nullptr);
}

void TextureCache::wakeLoaders()
{
    if (!Threads::available()) return decodeOnMainThread();
    {
        std::lock_guard<std::mutex> lock(_mutex);
        const size_t wanted = std::min(size_t(loaderThreads()), _queue.size());
        while (_loaders.size() < wanted) _loaders.emplace_back([this] { loaderLoop(); });
    }
    _cv.notify_all();
    if (!_makingStorage) {
        _makingStorage = true;
        MainThreadQueue::instance().postEarly([this, alive = std::weak_ptr<int>(_alive)] {
            if (!alive.expired()) makeStorageAhead();
        });
    }
}

void TextureCache::loaderLoop()
{
    for (;;) {
        std::shared_ptr<Load> load;
        MainThreadQueue::Ticket work;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _cv.wait(lock, [this] { return _quit || !_queue.empty(); });
            if (_quit) return;
            // The largest first: it takes longest, and the small ones fill in around it.
            auto largest = std::max_element(_queue.begin(), _queue.end(),
                                            [](const auto& a, const auto& b) { return a.load->pixels < b.load->pixels; });
            load = std::move(largest->load);
            work = std::move(largest->work);
            _queue.erase(largest);
            load->state = Load::Decoding;
        }
        auto bytes = readFile(load->key, load->path);
        std::unique_ptr<Image> image;
        if (!decodeInStrips(load, bytes)) image = decodeBytes(load->key, bytes);
        {
            std::lock_guard<std::mutex> lock(_mutex);
            load->image = std::move(image);
            load->state = Load::Decoded;
        }
        _decoded.notify_all();
        MainThreadQueue::instance().postEarly([this, load, alive = std::weak_ptr<int>(_alive)] {
            if (!alive.expired()) finish(load);
        });
        work.end(); // after the hand-over is posted
    }
}

bool TextureCache::decodeInStrips(const std::shared_ptr<Load>& load, const std::vector<uint8_t>& bytes)
{
    PngRowReader png;
    if (bytes.empty() || !png.open(bytes.data(), bytes.size(), load->key)) return false;
    const int w = png.width(), h = png.height();
    // A deferred texture or a band's picture was made from the header read
    // before: a file changed since goes through the whole-picture decoder,
    // which makes it again (or, for a band, finds it does not fit).
    if ((load->deferred || load->whole) && (load->width != w || load->height != h)) return false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        load->streamed = true;
        if (load->width != w || load->height != h) load->width = w, load->height = h; // the file changed since
    }
    // The storage is made while the rows decode.
    auto copy = [this, load, alive = std::weak_ptr<int>(_alive)] {
        if (!alive.expired()) copyStrips(load);
    };
    MainThreadQueue::instance().postEarly(copy);
    for (int y = 0; y < h; y += kStripRows) {
        Load::Strip strip;
        strip.y = y;
        strip.rows = std::min(kStripRows, h - y);
        {
            // A buffer the main thread has copied from already: its pages are
            // there, where a fresh one would fault every page in again.
            std::lock_guard<std::mutex> lock(_mutex);
            if (!load->spare.empty()) {
                strip.pixels = std::move(load->spare.back());
                load->spare.pop_back();
            }
        }
        const size_t stripBytes = size_t(w) * size_t(strip.rows) * 4;
        bool ok = (strip.pixels.size() >= stripBytes || strip.pixels.allocate(stripBytes)) && png.readRows(strip.pixels.data(), strip.rows);
        std::unique_lock<std::mutex> lock(_mutex);
        _copied.wait(lock, [&] { return _quit || load->strips.size() < kStripsAhead; });
        if (!ok || _quit) {
            load->broken = true; // logged by the reader (or no memory); the callbacks get null
            load->strips.clear();
            break;
        }
        load->strips.push_back(std::move(strip));
        if (load->strips.size() == 1) MainThreadQueue::instance().postEarly(copy);
        lock.unlock();
        _decoded.notify_all(); // a synchronous load waiting for this picture copies it meanwhile
    }
    return true;
}

void TextureCache::copyStrips(const std::shared_ptr<Load>& load)
{
    std::vector<Load::Strip> strips;
    int w = 0, h = 0;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (load->state == Load::Taken || load->broken) return; // finish() has it, or it fails
        strips.swap(load->strips);
        w = load->width, h = load->height;
    }
    _copied.notify_all();
    copyStrips(*load, w, h, strips);
}

void TextureCache::copyStrips(Load& load, int w, int h, std::vector<Load::Strip>& strips)
{
    // A band's rows go into the storage of its whole picture, below the bands above it.
    Load& target = load.whole ? *load.whole : load;
    if (load.whole) w = target.width, h = target.height;
    makeStorage(target, w, h);
    for (auto& strip : strips)
        if (target.texture) target.texture->uploadRows(strip.pixels.data(), load.rowOffset + strip.y, strip.rows);
    // The GPU has its copy: a buffer or two go back to the loader, to be filled again.
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (auto& strip : strips)
            if (load.spare.size() < kSpareStrips) load.spare.push_back(std::move(strip.pixels));
    }
    strips.clear();
}

void TextureCache::makeStorage(Load& load, int w, int h)
{
    if (w <= 0 || h <= 0) return;
    if (load.deferred) {
        // The texture handed out already: its storage goes into it.
        if (!load.storageTried && load.texture && !load.texture->hasStorage()) load.texture->initWithData(nullptr, w, h);
        load.storageTried = true;
        return;
    }
    if (load.texture) {
        if (load.texture->getPixelsWide() == w && load.texture->getPixelsHigh() == h) return;
        load.texture = nullptr; // made for an older version of the file
        load.storageTried = false;
    }
    if (load.storageTried) return; // it failed (and logged): not tried again
    load.storageTried = true;
    auto* tex = new Texture2D();
    if (tex->initWithData(nullptr, w, h)) load.texture = tex;
    tex->release();
}

void TextureCache::makeStorageAhead()
{
    std::shared_ptr<Load> next;
    int w = 0, h = 0;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (const Queued& queued : _queue) {
            const std::shared_ptr<Load>& q = queued.load;
            const std::shared_ptr<Load>& l = q->whole ? q->whole : q; // a band's storage is its picture's
            if (l->width > 0 && !l->storageTried && (!next || l->pixels > next->pixels)) next = l;
        }
        if (next) w = next->width, h = next->height;
    }
    if (!next) {
        _makingStorage = false;
        return;
    }
    makeStorage(*next, w, h);
    MainThreadQueue::instance().postEarly([this, alive = std::weak_ptr<int>(_alive)] {
        if (!alive.expired()) makeStorageAhead();
    });
}

bool TextureCache::takeDecoded(Load& load, Decoded& out)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (load.state == Load::Taken) return false;
    load.state = Load::Taken;
    out.image = std::move(load.image);
    out.strips.swap(load.strips);
    out.streamed = load.streamed;
    out.broken = load.broken;
    load.spare.clear();
    out.width = load.width, out.height = load.height;
    return true;
}

void TextureCache::finish(const std::shared_ptr<Load>& load)
{
    if (load->whole) return finishBand(load);
    Decoded decoded;
    if (!takeDecoded(*load, decoded)) return; // a synchronous load finished it
    auto& [image, strips, streamed, broken, w, h] = decoded;
    RefPtr<Texture2D> tex(getTextureForKey(load->key));
    if (streamed && !broken) copyStrips(*load, w, h, strips);
    RefPtr<Texture2D> filled = std::move(load->texture); // the GL thread lets go of it, whatever the outcome
    if (load->deferred) {
        // The scene holds this texture already: its pixels go in, whatever the outcome.
        const bool filledIn = (streamed && !broken && filled->hasStorage()) || (!(streamed && !broken) && image && filled->initWithImage(image.get()));
        if (!filledIn) {
            // Undecodable: transparent rather than whatever the storage held (or none).
            std::vector<uint8_t> clear(size_t(filled->getPixelsWide()) * size_t(filled->getPixelsHigh()) * 4, 0);
            filled->initWithData(clear.data(), filled->getPixelsWide(), filled->getPixelsHigh());
        }
        filled->setPending(false);
        --_deferredPending;
        tex = filled;
    }
    if (!tex && streamed && !broken && filled) {
        filled->setPath(load->key);
        _textures[load->key] = filled;
        tex = filled;
    }
    if (!tex && image) tex = upload(load->key, image.get());
    image.reset(); // the GPU has its copy
    auto it = _loads.find(load->key);
    if (it != _loads.end() && it->second == load) _loads.erase(it);
    postCompletion(load->key, tex);
}

void TextureCache::finishBand(const std::shared_ptr<Load>& band)
{
    Decoded decoded;
    if (!takeDecoded(*band, decoded)) return;
    auto& [image, strips, streamed, broken, w, h] = decoded;
    std::shared_ptr<Load> whole = band->whole;
    if (streamed && !broken) {
        copyStrips(*band, w, h, strips);
    } else if (image && image->getWidth() == whole->width && band->rowOffset + image->getHeight() <= whole->height) {
        makeStorage(*whole, whole->width, whole->height);
        image->premultiplyAlpha();
        if (whole->texture) whole->texture->uploadRows(image->getData().data(), band->rowOffset, image->getHeight());
    } else {
        whole->failed = true; // logged by the decoder, or a band that does not fit
    }
    if (broken) whole->failed = true;
    if (--whole->bandsLeft == 0) finishWhole(whole);
}

void TextureCache::finishWhole(const std::shared_ptr<Load>& whole)
{
    RefPtr<Texture2D> tex(getTextureForKey(whole->key));
    RefPtr<Texture2D> filled = std::move(whole->texture);
    if (whole->deferred) {
        if (whole->failed || !filled->hasStorage()) {
            // A band is missing: transparent rather than part of a picture.
            std::vector<uint8_t> clear(size_t(filled->getPixelsWide()) * size_t(filled->getPixelsHigh()) * 4, 0);
            filled->initWithData(clear.data(), filled->getPixelsWide(), filled->getPixelsHigh());
        }
        filled->setPending(false);
        --_deferredPending;
        tex = filled;
    } else if (!tex && !whole->failed && filled) {
        filled->setPath(whole->key);
        _textures[whole->key] = filled;
        tex = filled;
    } else if (whole->failed) {
        log("image: '%s' could not be made from its bands; it stays empty", whole->key.c_str());
    }
    whole->bands.clear(); // they point back at it
    auto it = _loads.find(whole->key);
    if (it != _loads.end() && it->second == whole) _loads.erase(it);
    postCompletion(whole->key, tex);
}

void TextureCache::postCompletion(const std::string& key, RefPtr<Texture2D> tex)
{
    // The callbacks waiting for this load now (a request made later waits
    // for a load of its own): they are the game's, and run as an ordinary
    // job, never while the main thread only waits.
    auto callbacks = std::make_shared<std::vector<std::function<void(Texture2D*)>>>(std::move(_waiting[key]));
    _waiting.erase(key);
    MainThreadQueue::instance().post([this, callbacks, tex, alive = std::weak_ptr<int>(_alive)] {
        if (!alive.expired()) complete(*callbacks, tex.get());
    });
}

void TextureCache::complete(std::vector<std::function<void(Texture2D*)>>& callbacks, Texture2D* tex)
{
    for (auto& cb : callbacks) {
        --_asyncInFlight;
        if (cb) cb(tex);
    }
    if (_asyncInFlight == 0 && _loads.empty()) trimPools();
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key)
{
    if (!texture) return;
    _textures[key] = texture;
    _registered.insert(key);
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const
{
    auto it = _textures.find(key);
    return it == _textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& key)
{
    _textures.erase(key);
    _registered.erase(key);
}

void TextureCache::removeTexture(Texture2D* texture)
{
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second.get() == texture) {
            _registered.erase(it->first);
            it = _textures.erase(it);
        }
        else
            ++it;
    }
}

void TextureCache::removeAllTextures()
{
    _textures.clear();
    _registered.clear();
    _bands.clear(); // told again as their atlases are read
}

} // namespace eng
