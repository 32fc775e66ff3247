/*
 * Draws into a texture of its own instead of the screen, shows the result through a child sprite,
 * and can copy it out as an image or a PNG file. Drawing goes between begin() and end(), which
 * save and restore the outer target on a stack, so pairs may nest. A save passes through two
 * lists: it waits in _pendingSaves until a frame has finished, then sits in _writing while its
 * pixels are encoded, on a worker thread where there are threads. Its result comes back through
 * the main thread queue, and extra references keep the node alive throughout.
 */
#include "engine/nodes/RenderTexture.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Scheduler.h"
#include "engine/base/Threads.h"
#include "engine/render/internal/GL.h"
#include "engine/render/Image.h"
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cmath>
#include <memory>
#include <thread>

namespace eng {

namespace {
// The timer is identified by this key together with the address of _pendingSaves, so schedule and
// unschedule must use the same pair.
constexpr const char* kSaveKey = "RenderTexture.save";

Renderer* renderer() { return Director::getInstance()->getRenderer(); }

// Premultiplied framebuffer pixels to the straight alpha files and images expect.
void unpremultiply(std::vector<uint8_t>& px)
{
    // Divides each colour by alpha with rounding: 64 at alpha 128 gives (16320 + 64) / 128 = 128.
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
        unsigned a = px[i + 3];
        // Alpha 0 would divide by zero, and at 255 the two forms are equal.
        if (a == 0 || a == 255) continue;
        // Additive blending can leave a colour larger than its alpha, for example 200 at alpha
        // 100, which works out at 510 and is held at 255.
        for (int c = 0; c < 3; ++c) px[i + c] = uint8_t(std::min(255u, (px[i + c] * 255u + a / 2) / a));
    }
}
} // namespace

RenderTexture::RenderTexture() = default;

RenderTexture* RenderTexture::create(int width, int height, bool withDepthStencil, float pixelsPerPoint)
{
    return twoPhaseCreate(new RenderTexture(), &RenderTexture::initWithWidthAndHeight, width, height, withDepthStencil,
                          pixelsPerPoint);
}

// Width and height are in points. Size problems and an incomplete framebuffer still return true:
// the node exists but shows an empty sprite and reports no pixels.
bool RenderTexture::initWithWidthAndHeight(int width, int height, bool withDepthStencil, float pixelsPerPoint)
{
    if (!Node::init()) return false;
    // Also protects the division that sets the sprite's scale further down.
    _pixelsPerPoint = pixelsPerPoint > 0 ? pixelsPerPoint : 1.0f;
    bool empty = width <= 0 || height <= 0;
    setContentSize(empty ? Size::ZERO : Size(float(width), float(height)));
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);

    // Rounded up so that a fraction of a pixel at the edge still has room: 33 points at 1.5 pixels
    // per point are 49.5, so 50 pixels.
    int pw = empty ? 1 : int(std::ceil(float(width) * _pixelsPerPoint));
    int ph = empty ? 1 : int(std::ceil(float(height) * _pixelsPerPoint));
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // A reported limit of 0 means the query gave no answer, and the check is skipped.
    if (maxSize > 0 && (pw > maxSize || ph > maxSize)) {
        log("render texture: %d x %d pixels exceeds this GPU's limit of %d — draw it at a lower scale", pw, ph,
            int(maxSize));
        empty = true;
        pw = ph = 1;
        setContentSize(Size::ZERO);
    }
    // A zero-size target still owns a 1×1 framebuffer, so whatever is drawn
    // "into" it never lands on the screen by accident.
    if (empty && (width != 0 || height != 0))
        log("render texture: size %d x %d draws nothing — give it a positive width and height", width, height);

    // A target may be created while another one is being drawn into, so the current bindings are
    // read and put back instead of assuming the screen's.
    GLint oldFbo = 0, oldRb = 0, oldViewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, oldViewport);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFbo);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &oldRb);

    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pw, ph, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // No mipmaps are made, and ES 2 guarantees sizes that are not powers of two only with clamped
    // edges and filters that need no mipmaps; otherwise the texture samples as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    _texture = new Texture2D();
    _texture->release(); // the RefPtr holds the only reference
    _texture->initWithName(tex, pw, ph);

    glGenFramebuffers(1, &_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    if (withDepthStencil) {
        // GLES2 has no combined attachment point: one packed buffer goes on both.
        glGenRenderbuffers(1, &_depthStencil);
        glBindRenderbuffer(GL_RENDERBUFFER, _depthStencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, pw, ph);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
    }
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Retries with colour alone, so a device without this buffer format still gets a picture.
    if (status != GL_FRAMEBUFFER_COMPLETE && _depthStencil) {
        log("render texture: depth24/stencil8 buffer not supported here (status 0x%x) — clipping inside it "
            "will not clip; check GL_OES_packed_depth_stencil",
            unsigned(status));
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        glDeleteRenderbuffers(1, &_depthStencil);
        // Zero is what tells clearBuffers() and the destructor that there is no such buffer.
        _depthStencil = 0;
        status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    }
    bool complete = status == GL_FRAMEBUFFER_COMPLETE;
    if (!complete) log("render texture: framebuffer incomplete (status 0x%x); it will draw nothing", unsigned(status));
    else {
        // New texture memory is undefined: start transparent.
        glViewport(0, 0, pw, ph);
        glClearColor(0, 0, 0, 0);
        glClearDepthf(1);
        glClearStencil(0);
        glStencilMask(0xFF);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | (_depthStencil ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0));
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(oldFbo));
    glBindRenderbuffer(GL_RENDERBUFFER, GLuint(oldRb));
    glViewport(oldViewport[0], oldViewport[1], oldViewport[2], oldViewport[3]);
    // Zero marks a target with nothing to read; newImage() and saveToFile() test it. The texture
    // itself may still be 1 by 1 pixel.
    _pixelsWide = empty || !complete ? 0 : pw;
    _pixelsHigh = empty || !complete ? 0 : ph;

    _sprite = (empty || !complete) ? Sprite::create() : Sprite::createWithTexture(_texture.get());
    // GL keeps the bottom row of a framebuffer first, while sprites expect the top row first.
    _sprite->setFlippedY(true);
    // Brings pixels back to points: 150 pixels at 1.5 pixels per point show as 100 points.
    _sprite->setScale(1.0f / _pixelsPerPoint);
    _sprite->setPosition(Vec2(_contentSize.width * 0.5f, _contentSize.height * 0.5f));
    addChild(_sprite.get());
    return true;
}

RenderTexture::~RenderTexture()
{
    // The colour texture is not deleted here, because its GL name was handed to the _texture
    // object.
    if (_fbo) glDeleteFramebuffers(1, &_fbo);
    if (_depthStencil) glDeleteRenderbuffers(1, &_depthStencil);
}

// Each call needs one end(). The outer framebuffer and viewport are recorded before this target is
// bound; reading them later would record the target itself.
void RenderTexture::begin()
{
    Renderer* r = renderer();
    r->drawDirectly(); // the target's pixels change: the frame showing them must be drawn
    SavedState s{};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &s.framebuffer);
    glGetIntegerv(GL_VIEWPORT, s.viewport);
    _saved.push_back(s);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    // Sizes come from the texture, because _pixelsWide and _pixelsHigh are 0 for an empty target,
    // which still has its one pixel.
    glViewport(0, 0, _texture->getPixelsWide(), _texture->getPixelsHigh());
    // An empty target has no size, and a projection of zero width or height would divide by zero.
    float w = _contentSize.width > 0 ? _contentSize.width : 1.0f;
    float h = _contentSize.height > 0 ? _contentSize.height : 1.0f;
    // Drawing uses points while the viewport uses pixels: in a target 100 points wide at 1.5
    // pixels per point, x 50 lands on pixel 75.
    r->pushProjection(0, w, 0, h);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a)
{
    begin();
    // The depth and stencil values are placeholders, since the mask selects only colour.
    clearBuffers(GL_COLOR_BUFFER_BIT, r, g, b, a, 1, 0);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depth)
{
    begin();
    clearBuffers(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, r, g, b, a, depth, 0);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depth, int stencil)
{
    begin();
    clearBuffers(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, r, g, b, a, depth, stencil);
}

// Restores what the matching begin() saw: with target B begun inside target A, ending B goes back
// to A and ending A goes back to what was bound before it.
void RenderTexture::end()
{
    if (_saved.empty()) {
        log("render texture: end() without begin() — ignored");
        return;
    }
    renderer()->popProjection(); // flushes into this target first
    SavedState s = _saved.back();
    _saved.pop_back();
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(s.framebuffer));
    glViewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
}

// Has its own begin and end, so it works both outside a pair and inside one.
void RenderTexture::clear(float r, float g, float b, float a)
{
    beginWithClear(r, g, b, a);
    end();
}

void RenderTexture::clearDepth(float depth)
{
    begin();
    clearBuffers(GL_DEPTH_BUFFER_BIT, 0, 0, 0, 0, depth, 0);
    end();
}

void RenderTexture::clearStencil(int stencil)
{
    begin();
    clearBuffers(GL_STENCIL_BUFFER_BIT, 0, 0, 0, 0, 1, stencil);
    end();
}

// Clears whatever framebuffer is bound, so it must run between begin() and end().
void RenderTexture::clearBuffers(unsigned mask, float r, float g, float b, float a, float depth, int stencil)
{
    renderer()->flush(); // quads drawn before the clear must not land after it
    // Without a depth/stencil buffer only the colour bit survives; clearDepth() and clearStencil()
    // then end up with an empty mask and change nothing.
    if (!_depthStencil) mask &= GL_COLOR_BUFFER_BIT;
    GLboolean depthMask = GL_TRUE;
    GLint stencilMask = 0xFF;
    GLboolean colorMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    // glClear obeys the write masks and the scissor box, which clipping or other drawing may have
    // narrowed. They are read here, opened for the clear and put back, so the caller's drawing
    // state is the same afterwards.
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilMask);
    glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
    GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    if (scissor) glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    // Opaque values stay as they are, while (1, 0.5, 0) at alpha 0.5 is stored as (0.5, 0.25, 0)
    // with alpha 0.5.
    glClearColor(r * a, g * a, b * a, a); // the target holds premultiplied colour
    glClearDepthf(depth);
    glClearStencil(stencil);
    glClear(mask);
    glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
    glDepthMask(depthMask);
    glStencilMask(GLuint(stencilMask));
    if (scissor) glEnable(GL_SCISSOR_TEST);
}

// Colours come back premultiplied, as the target holds them. Reading makes the CPU wait for the
// GPU to finish, so it is costly to do often.
std::vector<uint8_t> RenderTexture::readPixelsTopDown()
{
    renderer()->flush();
    int w = _pixelsWide, h = _pixelsHigh;
    std::vector<uint8_t> bottomUp(size_t(w) * size_t(h) * 4), out(bottomUp.size());
    GLint oldFbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    // RGBA rows are always a multiple of 4 bytes, so this alignment adds no padding and the row
    // size below is exact.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(oldFbo));
    size_t row = size_t(w) * 4;
    // GL returns the bottom row first: with 3 rows, output row 0 comes from row 2, row 1 from row
    // 1 and row 2 from row 0.
    for (int y = 0; y < h; ++y) std::copy_n(&bottomUp[size_t(h - 1 - y) * row], row, &out[size_t(y) * row]);
    return out;
}

// Reads the pixels at once, unlike saveToFile(), which waits for a frame. Gives null for a target
// without pixels or when the image cannot be built.
std::unique_ptr<Image> RenderTexture::newImage()
{
    if (_pixelsWide <= 0 || _pixelsHigh <= 0) return nullptr;
    auto px = readPixelsTopDown();
    unpremultiply(px);
    auto img = std::make_unique<Image>();
    if (!img->initWithRawData(px.data(), _pixelsWide, _pixelsHigh)) return nullptr;
    return img;
}

// True means the save is queued, not that a file exists; the outcome goes to the callback later.
// When false is returned the callback is never called. The file gets what the target holds when
// the save runs, so drawing done in between shows up in it.
bool RenderTexture::saveToFile(const std::string& fileName, bool isRGBA, SaveCallback callback,
                               AtomicFile::IfTaken ifTaken)
{
    if (fileName.empty()) {
        log("render texture: saveToFile needs a file name (e.g. \"photo.png\")");
        return false;
    }
    if (_pixelsWide <= 0 || _pixelsHigh <= 0) {
        log("render texture: '%s' not saved — the target has no pixels (zero size)", fileName.c_str());
        return false;
    }
    auto& fu = FileUtils::getInstance();
    std::string path = fu.isAbsolutePath(fileName) ? fileName : fu.getWritablePath() + fileName;
    auto* director = Director::getInstance();
    // getTotalFrames() counts finished frames: waiting until it passes today's
    // value means the frame being built now has been drawn.
    _pendingSaves.push_back({path, isRGBA, ifTaken, std::move(callback), director->getTotalFrames()});
    // Only the first waiting save starts the timer and later ones share it. runPendingSaves()
    // stops it when the list runs empty, so the next save starts it again.
    if (_pendingSaves.size() == 1) {
        // Not one of this node's own timers: those pause while it is off stage,
        // and a target made only to be saved never goes on stage.
        // The timer keeps this node alive. Its release is posted rather than
        // done in place: the timer dies inside the scheduler's own bookkeeping,
        // where destroying a node (which unschedules) must not happen.
        struct Keeper {
            RenderTexture* rt;
            ~Keeper()
            {
                // Copied to a local because the posted function runs after this Keeper is gone and
                // must not refer to it.
                RenderTexture* p = rt;
                MainThreadQueue::instance().post([p]() { p->release(); });
            }
        };
        retain();
        // Copies of the timer function share this one Keeper, so the reference taken above is
        // given back exactly once, when the last copy goes.
        std::shared_ptr<Keeper> keep(new Keeper{this}); // no temporary Keeper: its destructor would release
        director->getScheduler()->schedule([keep](float) { keep->rt->runPendingSaves(); }, &_pendingSaves, 0, false,
                                           kSaveKey);
    }
    return true;
}

void RenderTexture::runPendingSaves()
{
    unsigned frames = Director::getInstance()->getTotalFrames();
    std::vector<PendingSave> ready;
    for (auto it = _pendingSaves.begin(); it != _pendingSaves.end();) {
        // A save queued when 41 frames were finished stays at 41 and goes ahead at 42.
        if (it->afterFrame < frames) {
            ready.push_back(std::move(*it));
            it = _pendingSaves.erase(it);
        } else {
            ++it;
        }
    }
    if (!ready.empty()) {
        // One read serves all the saves that are ready.
        auto premultiplied = readPixelsTopDown();
        for (auto& save : ready) {
            // Each save gets its own copy, because both branches below change the pixels in place.
            std::vector<uint8_t> px = premultiplied;
            // Half-transparent red is held as (128, 0, 0, 128): with alpha it becomes (255, 0, 0,
            // 128), without it (128, 0, 0, 255).
            if (save.rgba) unpremultiply(px);
            else
                for (size_t i = 3; i < px.size(); i += 4) px[i] = 255; // the picture over black
            // The result finds its entry by number, since threads may finish in any order and
            // entries move as others are erased.
            size_t id = _nextSaveId++;
            // Copied out before the save is moved into _writing, after which its fields can no
            // longer be relied on.
            std::string path = save.path;
            int w = _pixelsWide, h = _pixelsHigh;
            const AtomicFile::IfTaken ifTaken = save.ifTaken;
            _writing.emplace_back(id, std::move(save));
            retain(); // released by finishSave on the main thread
            const bool threads = Threads::available();
            // Counted while a thread writes it: the frames wait for the picture.
            auto work = threads ? MainThreadQueue::instance().countWork() : MainThreadQueue::Ticket();
            // The thread works only on values captured here and uses the node pointer just to pass
            // it on, so the node's members stay with the main thread and need no lock.
            auto encode = [this, id, path, w, h, ifTaken, px = std::move(px), work = std::move(work)]() mutable {
                // Whole or nothing: a full disk or a failing write gives "" here,
                // never a truncated picture under its name.
                Image img;
                std::vector<uint8_t> png;
                std::string written;
                // Reported when building or encoding the image fails before a write is tried.
                int error = ENOMEM;
                if (img.initWithRawData(px.data(), w, h) && img.encodePNG(png)) {
                    written = AtomicFile::write(png.data(), png.size(), path, {ifTaken, false});
                    error = errno;
                }
                auto& queue = MainThreadQueue::instance();
                // Posted even when encoding ran on the main thread, so the callback does not run
                // inside the loop above. The work is marked as ended only after the result is in
                // the queue.
                queue.post([this, id, written, error]() { finishSave(id, written, error); });
                work.end();
            };
            // Encoding a full-screen PNG takes longer than a frame: off the
            // main thread when there are threads, else within this frame.
            if (threads)
                std::thread(std::move(encode)).detach();
            else
                encode();
        }
    }
    // Removing the timer lets its Keeper go, but that release is posted, so the node is not
    // destroyed inside this call.
    if (_pendingSaves.empty()) Director::getInstance()->getScheduler()->unschedule(kSaveKey, &_pendingSaves);
}

// Runs on the main thread once per save started, whether it succeeded or not; an empty `written`
// means failure and is passed to the callback as it is.
void RenderTexture::finishSave(size_t id, const std::string& written, int error)
{
    auto it = std::find_if(_writing.begin(), _writing.end(), [id](const auto& w) { return w.first == id; });
    if (it != _writing.end()) {
        // Taken out of the list before the callback runs, so the callback may queue another save
        // without disturbing this one.
        PendingSave save = std::move(it->second);
        _writing.erase(it);
        if (written.empty())
            log("render texture: cannot write '%s' (%s) — is the disk full, or the folder missing or not writable?",
                save.path.c_str(), std::strerror(error));
        if (save.callback) save.callback(this, written);
    }
    // Gives back the reference taken when the encoding started. It may be the last one, so nothing
    // may touch the node after it.
    release();
}

} // namespace eng
