#pragma once
// An off-screen picture that nodes are drawn into: a GL framebuffer with an
// RGBA8 colour texture and, on request, a combined depth24/stencil8 buffer
// (needed by clipping nodes drawn into it).
//
// Drawing into it:
//     rt->beginWithClear(0, 0, 0, 0);
//     node->visit(renderer, AffineTransform::IDENTITY);  // design position = target pixel
//     rt->end();
// Between begin() and end() the target's local coordinates apply: origin at its
// bottom-left corner, one design point per pixel (or `pixelsPerPoint`). The
// renderer draws at once, so the pixels are there as soon as end() returns.
// begin/end pairs nest (a target drawn while another is bound).
//
// Showing it: the RenderTexture is a node whose child getSprite() shows the
// texture, so visiting the RenderTexture draws the picture. Its content size is
// the target size and its anchor defaults to the middle: setPosition() places
// the picture's centre. Other sprites may use getSprite()->getTexture().
//
// A zero size gives a target that draws nothing (begin/end do nothing).
// Main thread only (GL).
#include "engine/base/AtomicFile.h"
#include "engine/nodes/Sprite.h"
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Image;

class RenderTexture : public Node {
public:
    // Called on the main thread once a save finished: the full path written, or
    // "" when the file could not be written.
    using SaveCallback = std::function<void(RenderTexture*, const std::string& fullPath)>;

    // A target of width × height design points (pixels × pixelsPerPoint), RGBA8,
    // with a depth24/stencil8 buffer when withDepthStencil. Autoreleased.
    static RenderTexture* create(int width, int height, bool withDepthStencil = false, float pixelsPerPoint = 1.0f);
    bool initWithWidthAndHeight(int width, int height, bool withDepthStencil, float pixelsPerPoint);
    ~RenderTexture() override;

    // Flushes the renderer and makes the target the drawing destination:
    // framebuffer, viewport of its pixel size, projection over its design size.
    void begin();
    // begin(), then clears colour (0..1, straight alpha; stored premultiplied).
    void beginWithClear(float r, float g, float b, float a);
    // ... and the depth buffer (0..1).
    void beginWithClear(float r, float g, float b, float a, float depth);
    // ... and the stencil buffer.
    void beginWithClear(float r, float g, float b, float a, float depth, int stencil);
    // Flushes and restores the framebuffer, viewport and projection begin() found.
    void end();
    // Clears the whole target to the colour now (outside or inside begin/end).
    void clear(float r, float g, float b, float a);
    void clearDepth(float depth);
    void clearStencil(int stencil);

    // The sprite showing the texture (a child of this node; flipped vertically
    // because framebuffer rows run bottom-up). Owned by this node.
    Sprite* getSprite() const { return _sprite.get(); }
    // Pixel size of the texture.
    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    bool hasDepthStencil() const { return _depthStencil != 0; }
    // True between begin() and end().
    bool isDrawing() const { return !_saved.empty(); }

    // Writes the picture as a PNG (straight alpha; isRGBA false drops alpha,
    // i.e. the picture over black). A relative name goes into
    // FileUtils::getWritablePath(). The pixels are read on a later frame, after
    // the current one has drawn; the file is written on a worker thread, whole
    // or not at all (AtomicFile); then `callback` runs on the main thread with
    // the path written: `fileName`'s, or with IfTaken::NextFreeName the first
    // free numbered name ("a-2.png") when that one is taken. This node is kept
    // alive until then. False (nothing scheduled) for an empty name or a
    // zero-size target.
    bool saveToFile(const std::string& fileName, bool isRGBA = true, SaveCallback callback = nullptr,
                    AtomicFile::IfTaken ifTaken = AtomicFile::IfTaken::Replace);
    // The current pixels (rows top to bottom, straight alpha); null for a zero-size target. Caller owns it.
    std::unique_ptr<Image> newImage();

protected:
    RenderTexture();

private:
    struct SavedState {
        int framebuffer;
        int viewport[4];
    };
    struct PendingSave {
        std::string path;
        bool rgba;
        AtomicFile::IfTaken ifTaken;
        SaveCallback callback;
        unsigned afterFrame;
    };
    std::vector<uint8_t> readPixelsTopDown();
    void clearBuffers(unsigned mask, float r, float g, float b, float a, float depth, int stencil);
    void runPendingSaves();
    void finishSave(size_t id, const std::string& written, int error);

    RefPtr<Sprite> _sprite;
    RefPtr<Texture2D> _texture;
    unsigned _fbo = 0, _depthStencil = 0;
    int _pixelsWide = 0, _pixelsHigh = 0;
    float _pixelsPerPoint = 1;
    std::vector<SavedState> _saved;
    std::vector<PendingSave> _pendingSaves;
    std::vector<std::pair<size_t, PendingSave>> _writing;
    size_t _nextSaveId = 0;
};

} // namespace eng
