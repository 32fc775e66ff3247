/*
 * Manages one GL texture name with its size, and counts the pixel bytes of the textures alive.
 * initWithData, initWithSize and initWithName record a size through setPixels, and the destructor
 * takes it out of the count again. A texture can have a size before it has storage: initWithSize
 * sets the first, and a later initWithData makes the second. finishPending reaches the loader
 * through an installed function pointer.
 */
#include "engine/render/Texture2D.h"
#include "engine/base/Log.h"
#include "engine/render/GL.h"
#include "engine/render/Image.h"
#include "engine/base/RefPtr.h"
#include <atomic>
#include <cstdlib>
#include <mutex>

namespace eng {

namespace {
std::atomic<size_t> g_liveBytes{0}, g_peakBytes{0};

// At exit the run says how much picture memory it held, for memory figures.
void reportTextureMemory()
{
    log("textures: %zu bytes of pixels alive at exit, at most %zu at once", g_liveBytes.load(), g_peakBytes.load());
}
} // namespace

namespace {
void (*g_pendingFinisher)(Texture2D*) = nullptr;
} // namespace

void Texture2D::setPendingFinisher(void (*finisher)(Texture2D*)) { g_pendingFinisher = finisher; }

void Texture2D::finishPending(Texture2D* texture)
{
    if (texture && texture->_pending && g_pendingFinisher) g_pendingFinisher(texture);
}

size_t Texture2D::liveBytes() { return g_liveBytes.load(); }
size_t Texture2D::peakLiveBytes() { return g_peakBytes.load(); }

// Takes the old size out before adding the new one: going from 512 x 512 to 1024 x 1024 subtracts
// 1 MiB and adds 4. Setting the same size again, as when storage follows initWithSize, leaves the
// total unchanged.
void Texture2D::setPixels(int w, int h)
{
    static std::once_flag reportAtExit;
    std::call_once(reportAtExit, [] { std::atexit(reportTextureMemory); });
    g_liveBytes -= size_t(_width) * size_t(_height) * 4;
    _width = w;
    _height = h;
    size_t now = g_liveBytes += size_t(w) * size_t(h) * 4;
    size_t peak = g_peakBytes.load();
    // A failed exchange reloads peak, so the loop ends once this value is stored or another thread
    // has stored one at least as high.
    while (now > peak && !g_peakBytes.compare_exchange_weak(peak, now)) {}
}

Texture2D::~Texture2D()
{
    if (_name) glDeleteTextures(1, &_name);
    g_liveBytes -= size_t(_width) * size_t(_height) * 4;
}

bool Texture2D::initWithImage(Image* image)
{
    if (!image || image->getWidth() <= 0 || image->getHeight() <= 0) return false;
    image->premultiplyAlpha();
    return initWithData(image->getData().data(), image->getWidth(), image->getHeight());
}

namespace {
bool withinGpuLimit(int w, int h)
{
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // Zero means the query gave no answer; the check is then skipped.
    if (maxSize > 0 && (w > maxSize || h > maxSize)) {
        log("texture: %d x %d pixels is beyond this GPU's limit of %d — split or shrink the picture; it stays empty", w, h,
            int(maxSize));
        return false;
    }
    return true;
}
} // namespace

bool Texture2D::initWithSize(int w, int h)
{
    if (w <= 0 || h <= 0 || !withinGpuLimit(w, h)) return false;
    setPixels(w, h); // counted now: its storage follows in a frame or two
    return true;
}

bool Texture2D::initWithData(const void* rgba, int w, int h)
{
    if (w <= 0 || h <= 0) return false;
    if (!withinGpuLimit(w, h)) return false;
    while (glGetError() != GL_NO_ERROR) {} // errors of earlier calls are not this upload's
    if (!_name) glGenTextures(1, &_name);
    glBindTexture(GL_TEXTURE_2D, _name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    if (GLenum error = glGetError(); error != GL_NO_ERROR) {
        log("texture: uploading %d x %d pixels failed (GL error 0x%x, out of memory?); it stays empty", w, h, unsigned(error));
        return false;
    }
    // No mipmaps are uploaded, and GL's default minifying filter needs them: without this line the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Comes after the error check, so a failed upload leaves the size and byte counts as they
    // were.
    setPixels(w, h);
    return true;
}

void Texture2D::uploadRows(const void* rgba, int y, int rows)
{
    // Rows that do not fit are refused whole, not clipped: at height 100, y = 96 with 8 rows would
    // end at 104.
    if (!_name || y < 0 || rows <= 0 || y + rows > _height) return;
    glBindTexture(GL_TEXTURE_2D, _name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, _width, rows, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

void Texture2D::initWithName(unsigned glName, int w, int h)
{
    // Wrapping the name it already holds must not delete that name.
    if (_name && _name != glName) glDeleteTextures(1, &_name);
    _name = glName;
    setPixels(w, h);
}

Texture2D* Texture2D::getWhite()
{
    // Recreated if the GL context was (tests make several contexts in one process).
    static RefPtr<Texture2D> white;
    static unsigned contextGeneration = ~0u;
    extern unsigned glContextGeneration();
    if (!white || contextGeneration != glContextGeneration()) {
        const uint8_t px[4] = {255, 255, 255, 255};
        auto* t = new Texture2D();
        t->initWithData(px, 1, 1);
        white = t;
        // Drops the reference that came with new, leaving white as the owner.
        t->release();
        contextGeneration = glContextGeneration();
    }
    return white.get();
}

} // namespace eng
