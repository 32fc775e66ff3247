#pragma once
// Textures by file name. Synchronous loads decode and upload at once;
// asynchronous loads decode on the loader threads, largest picture first, and
// each is uploaded on the main thread as soon as it is decoded (while the
// others still decode), its callbacks following in the next main-thread job.
// A PNG of the common kinds goes in strips: the main thread makes its
// texture's storage as soon as its header is read and copies each strip in as
// the loader hands it over, so no full-size copy of the picture is ever made.
// Rejected: making the storage on a thread with a context of its own. On the
// software renderer contexts that share textures take one lock for texture
// work, and faulting the storage's pages in there slowed the loaders as much
// as it spared the main thread.
// A file that is missing or does not decode completes with a null texture
// (and a log line), so a caller counting completions never waits forever.
//
// Deferred loads (a scene built while the previous one stays on screen): the
// synchronous addImage() gives a texture of the right size at once, its
// pixels still to come from the loaders; the director shows the scene once
// none is pending. Drawing a pending texture finishes its load first.
//
// Releasing: the cache holds a texture as long as anything else does (a
// sprite, a sprite frame, the frame on screen); removeUnusedTextures() lets
// go of those nothing else holds, except the ones kept for scenes to come.
#include "engine/base/MainThreadQueue.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace eng {
class TextureCache {
public:
    TextureCache();
    ~TextureCache();

    // Cached texture for `filename`, loading it now if needed; null on failure.
    // A file already loading asynchronously is not decoded twice.
    Texture2D* addImage(const std::string& filename);
    // Calls `callback` on the main thread once the texture is in the cache (at
    // once when it already is; with null when it cannot be loaded).
    void addImageAsync(const std::string& filename, std::function<void(Texture2D*)> callback);
    // Several files at once, so the loaders start with the largest of them;
    // `callback` runs once a file, as addImageAsync's.
    void addImagesAsync(const std::vector<std::string>& filenames, const std::function<void(Texture2D*)>& callback);
    // Registers an uploaded texture under `key` (replaces any other).
    void addTexture(Texture2D* texture, const std::string& key);
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    void removeTexture(Texture2D* texture);
    // Also forgets the pictures in bands (reading their atlases tells them again).
    void removeAllTextures();
    size_t size() const { return _textures.size(); }
    // How many loader threads decode at most (a few, half the cores).
    static int loaderThreads();
    // Rows of a strip that a loader hands over: small beside a picture, big
    // enough that the copies stay few.
    static constexpr int kStripRows = 64;
    // Async loads whose completion has not run yet.
    int pendingAsyncLoads() const { return _asyncInFlight; }

    // ---- deferred loads ----
    // Between begin and end, addImage() of a picture not yet cached gives a
    // texture of the size its file's header says, pending: the loaders decode
    // it, and its storage is made in the frames that follow (a file whose
    // size cannot be read loads at once, as always).
    void beginDeferredLoads() { ++_deferring; }
    void endDeferredLoads() { --_deferring; }
    // Deferred textures whose pixels are not all in yet.
    int deferredLoadsPending() const { return _deferredPending; }
    // Main thread: finishes every deferred load now (decoding a queued one
    // itself, copying a decoding one's strips as they come).
    void finishDeferredLoads();

    // ---- pictures in bands ----
    // The picture `key` (a big atlas) is stored as bands of rows: `key`'s
    // file is the top one, `more` (file names beside it) the others, top to
    // bottom. It loads as one texture of them stacked, each band on its own
    // loader. Told by the sprite-frame cache as it reads the atlas.
    void setPictureBands(const std::string& key, std::vector<std::string> more);

    // ---- releasing ----
    // `key`'s texture stays through removeUnusedTextures(false): pictures
    // loaded ahead for the scenes to come.
    void keepTexture(const std::string& key) { _kept.insert(key); }
    // Removes every texture nothing but the cache holds, whose pixels are in
    // and that a file can give again (not one addTexture() registered), with
    // `evenKept` the kept ones too. Returns the bytes of pixels let go.
    size_t removeUnusedTextures(bool evenKept = false);

private:
    // One file on its way: queued, being decoded, decoded (waiting for the
    // main thread), or taken by a synchronous load.
    struct Load {
        enum State { Queued, Decoding, Decoded, Taken };
        std::string key, path;
        size_t pixels = 0;
        State state = Queued;
        std::unique_ptr<Image> image; // set when decoded; null when it failed
        // Decoded in strips: the size once the header is read, the strips
        // not yet copied (both guarded by _mutex), whether a strip failed.
        struct Strip {
            int y = 0, rows = 0;
            PixelBuffer pixels;
        };
        int width = 0, height = 0;
        std::vector<Strip> strips;
        // Strip buffers the main thread has copied, back for the loader to fill again.
        std::vector<PixelBuffer> spare;
        bool streamed = false, broken = false;
        // Main thread: the storage the strips go into (made once the size is
        // known: from the file's first bytes, or its loader's header).
        RefPtr<Texture2D> texture;
        bool storageTried = false;
        // A deferred load: `texture` is the one the cache already handed out.
        bool deferred = false;
        // A band of a picture in bands: its picture's load (whose storage it
        // fills from row `rowOffset` down). The picture's load: its bands
        // (not queued itself), how many are still on their way, whether one failed.
        std::shared_ptr<Load> whole;
        int rowOffset = 0;
        std::vector<std::shared_ptr<Load>> bands;
        int bandsLeft = 0;
        bool failed = false;
    };
    // Main thread: queues the load of `filename` (its bands, for a picture in
    // bands); when `deferred`, its texture is handed out at once, pending.
    // Null when it cannot be loaded that way (size unknown, a band missing).
    std::shared_ptr<Load> startLoad(const std::string& filename, bool deferred = false);
    void finishBand(const std::shared_ptr<Load>& band);
    // What a decoded load hands the main thread as it finishes.
    struct Decoded {
        std::unique_ptr<Image> image;
        std::vector<Load::Strip> strips;
        bool streamed = false, broken = false;
        int width = 0, height = 0;
    };
    // Main thread: takes `load` over (it is Taken from now on) with what its
    // loader left in it; false when a synchronous load took it already.
    bool takeDecoded(Load& load, Decoded& out);
    void finishWhole(const std::shared_ptr<Load>& whole);
    // Main thread: the callbacks waiting for `key` now run in a later job.
    void postCompletion(const std::string& key, RefPtr<Texture2D> tex);
    void complete(std::vector<std::function<void(Texture2D*)>>& callbacks, Texture2D* tex);
    // Main thread: a texture for `filename` whose pixels come from the loaders; null when its size is unknown.
    Texture2D* addImageDeferred(const std::string& filename);
    // Main thread: finishes `load` now: decodes it here when no loader has it yet, or copies its strips as they come.
    void takeLoad(const std::shared_ptr<Load>& load);
    static void finishPendingTexture(Texture2D* texture);
    // Main thread: makes the storage of the largest queued picture that has
    // none, then queues itself again behind the strips handed over meanwhile,
    // so the main thread's spare time goes into the storage of pictures to come.
    void makeStorageAhead();
    void makeStorage(Load& load, int width, int height);
    // Loader thread: decodes `load` in strips (true), or leaves it to the
    // whole-picture decoder (false: not a PNG of a kind taken in strips).
    bool decodeInStrips(const std::shared_ptr<Load>& load, const std::vector<uint8_t>& bytes);
    // Main thread: makes the storage once the size is known and copies the strips handed over so far.
    void copyStrips(const std::shared_ptr<Load>& load);
    void copyStrips(Load& load, int width, int height, std::vector<Load::Strip>& strips);
    // Main thread: queues the load (no loader woken) or answers at once.
    void enqueue(const std::string& filename, std::function<void(Texture2D*)> callback);
    void wakeLoaders();
    void loaderLoop();
    // Without threads (TextureCacheMainThread.cpp): the main thread decodes
    // the queued loads itself, the largest first, one a frame.
    void decodeOnMainThread();
    void decodeNextOnMainThread();
    // Main thread: uploads a decoded load (once) and queues its callbacks.
    void finish(const std::shared_ptr<Load>& load);
    Texture2D* upload(const std::string& key, Image* image);

    std::unordered_map<std::string, RefPtr<Texture2D>> _textures;
    // Main thread: loads in flight and the callbacks waiting for them
    // (several requests for one file share one decode).
    std::unordered_map<std::string, std::shared_ptr<Load>> _loads;
    std::unordered_map<std::string, std::vector<std::function<void(Texture2D*)>>> _waiting;
    std::mutex _mutex;
    std::condition_variable _cv, _decoded, _copied;
    // A load no one has taken yet, with the count the frames wait on until a
    // loader has decoded it and handed it over (no count without loader
    // threads: then the main thread's own work). Guarded by _mutex.
    struct Queued {
        std::shared_ptr<Load> load;
        MainThreadQueue::Ticket work;
    };
    std::vector<Queued> _queue;
    // Decoding is the slow part of a load: a few loader threads share it.
    std::vector<std::thread> _loaders;
    bool _quit = false;
    int _asyncInFlight = 0;
    // Main thread: makeStorageAhead() is queued.
    bool _makingStorage = false;
    int _deferring = 0, _deferredPending = 0;
    std::unordered_set<std::string> _kept;
    // Registered by addTexture(): no file to load them from again.
    std::unordered_set<std::string> _registered;
    // Pictures in bands: the top band's file → the others' names.
    std::unordered_map<std::string, std::vector<std::string>> _bands;
    // Every job this cache posts finds it gone through this token.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

} // namespace eng
