#include "engine/render/TextureCache.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/render/Image.h"
#include <algorithm>
#include <memory>

namespace eng {

TextureCache::TextureCache() = default;

TextureCache::~TextureCache()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _quit = true;
    }
    _cv.notify_all();
    for (auto& t : _loaders)
        if (t.joinable()) t.join();
}

int TextureCache::loaderThreads() { return int(std::clamp<unsigned>(std::thread::hardware_concurrency() / 2, 1, 4)); }

Texture2D* TextureCache::addImage(const std::string& filename)
{
    if (filename.empty()) return nullptr;
    if (auto* t = getTextureForKey(filename)) return t;
    Image image;
    if (!image.initWithImageFile(filename)) return nullptr;
    auto* tex = new Texture2D();
    if (!tex->initWithImage(&image)) {
        tex->release();
        return nullptr;
    }
    tex->setPath(filename);
    _textures[filename] = tex;
    tex->release();
    return tex;
}

void TextureCache::addImageAsync(const std::string& filename, std::function<void(Texture2D*)> callback)
{
    if (auto* t = getTextureForKey(filename)) {
        if (callback) callback(t);
        return;
    }
    ++_asyncInFlight;
    auto& waiting = _waiting[filename];
    waiting.push_back(std::move(callback));
    if (waiting.size() > 1) return; // a decode of this file is already on its way
    std::string path = FileUtils::getInstance().fullPathForFilename(filename);
    MainThreadQueue::instance().beginWork();
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _jobs.push_back({filename, path});
        if (_loaders.size() < size_t(loaderThreads())) _loaders.emplace_back([this] { loaderLoop(); });
    }
    _cv.notify_one();
}

void TextureCache::loaderLoop()
{
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _cv.wait(lock, [this] { return _quit || !_jobs.empty(); });
            if (_quit) return;
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        auto image = std::make_shared<Image>();
        bool ok = false;
        if (job.path.empty()) {
            log("image: '%s' not found under %s — was the asset generator run?", job.key.c_str(),
                FileUtils::getInstance().getResourceRoot().c_str());
        } else {
            auto bytes = FileUtils::getInstance().getDataFromFile(job.path);
            ok = !bytes.empty() && image->initWithData(bytes.data(), bytes.size(), job.key);
            if (ok) image->premultiplyAlpha();
        }
        std::string key = job.key;
        MainThreadQueue::instance().post([this, key, image, ok] {
            Texture2D* tex = nullptr;
            if (ok) {
                tex = getTextureForKey(key);
                if (!tex) {
                    tex = new Texture2D();
                    if (tex->initWithImage(image.get())) {
                        tex->setPath(key);
                        _textures[key] = tex;
                    }
                    tex->release();
                    tex = getTextureForKey(key);
                }
            }
            auto callbacks = std::move(_waiting[key]);
            _waiting.erase(key);
            for (auto& cb : callbacks) {
                --_asyncInFlight;
                if (cb) cb(tex);
            }
        });
        MainThreadQueue::instance().endWork();
    }
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key)
{
    if (texture) _textures[key] = texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const
{
    auto it = _textures.find(key);
    return it == _textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& key) { _textures.erase(key); }

void TextureCache::removeTexture(Texture2D* texture)
{
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second.get() == texture)
            it = _textures.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeAllTextures() { _textures.clear(); }

} // namespace eng
