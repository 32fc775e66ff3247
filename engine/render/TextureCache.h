#pragma once
// Textures by file name. Synchronous loads decode and upload at once;
// asynchronous loads decode on the loader thread and upload and call back on
// the main thread. A file that is missing or does not decode completes with a
// null texture (and a log line), so a caller counting completions never waits
// forever.
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace eng {

class TextureCache {
public:
    TextureCache();
    ~TextureCache();

    // Cached texture for `filename`, loading it now if needed; null on failure.
    Texture2D* addImage(const std::string& filename);
    // Calls `callback` on the main thread once the texture is in the cache (at
    // once when it already is; with null when it cannot be loaded).
    void addImageAsync(const std::string& filename, std::function<void(Texture2D*)> callback);
    // Registers an uploaded texture under `key` (replaces any other).
    void addTexture(Texture2D* texture, const std::string& key);
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    void removeTexture(Texture2D* texture);
    void removeAllTextures();
    size_t size() const { return _textures.size(); }
    // How many loader threads decode at most (a few, half the cores).
    static int loaderThreads();
    // Async loads whose completion has not run yet.
    int pendingAsyncLoads() const { return _asyncInFlight; }

private:
    struct Job {
        std::string key, path;
    };
    void loaderLoop();
    std::unordered_map<std::string, RefPtr<Texture2D>> _textures;
    // Callbacks waiting for a key (several requests for one file share one decode).
    std::unordered_map<std::string, std::vector<std::function<void(Texture2D*)>>> _waiting;
    std::mutex _mutex;
    std::condition_variable _cv;
    std::deque<Job> _jobs;
    // Decoding is the slow part of a load: a few loader threads share it.
    std::vector<std::thread> _loaders;
    bool _quit = false;
    int _asyncInFlight = 0;
};

} // namespace eng
