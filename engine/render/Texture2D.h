#pragma once
// A GL texture (RGBA8, premultiplied alpha, linear filtering, clamped edges).
// Created and destroyed on the main thread (the GL thread).
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include <cstddef>
#include <string>

namespace eng {
class Image;

class Texture2D : public Ref {
public:
    Texture2D() = default;
    ~Texture2D() override;
    // Uploads the image (premultiplying it first). False when the image is empty.
    bool initWithImage(Image* image);
    // Uploads raw premultiplied RGBA8 pixels (rows top to bottom); data may be null (uninitialised).
    bool initWithData(const void* rgba, int pixelsWide, int pixelsHigh);
    // A texture of this size whose storage is made later (initWithData, with
    // or without pixels): a picture still decoding, its size known from its
    // file. False when the GPU cannot hold that size (logged).
    bool initWithSize(int pixelsWide, int pixelsHigh);
    bool hasStorage() const { return _name != 0; }
    // Copies `rows` rows of premultiplied RGBA8 pixels into the storage from row `y` down.
    void uploadRows(const void* rgba, int y, int rows);
    // Wraps a texture created elsewhere (a render target's); takes ownership.
    void initWithName(unsigned glName, int pixelsWide, int pixelsHigh);

    unsigned getName() const { return _name; }
    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    Size getContentSize() const { return Size(float(_width), float(_height)); }
    bool hasPremultipliedAlpha() const { return true; }
    // The key the texture cache knows it by (its file name), or "".
    const std::string& getPath() const { return _path; }
    void setPath(const std::string& p) { _path = p; }

    // Its pixels are still on their way: the texture cache made its storage at
    // once and its loaders fill it. Drawing it first finishes its load.
    bool isPending() const { return _pending; }
    void setPending(bool pending) { _pending = pending; }
    // Finishes the load of a pending texture on the spot (the renderer calls
    // it before drawing one); the texture cache installs how.
    static void finishPending(Texture2D* texture);
    static void setPendingFinisher(void (*finisher)(Texture2D*));

    // A 1×1 opaque white texture shared by colour layers and draw nodes.
    static Texture2D* getWhite();

    // Bytes of pixels (4 a pixel) of every texture alive now, and the most
    // alive at once: what the GL driver keeps a copy of.
    static size_t liveBytes();
    static size_t peakLiveBytes();

private:
    void setPixels(int w, int h);
    unsigned _name = 0;
    int _width = 0, _height = 0;
    bool _pending = false;
    std::string _path;
};

} // namespace eng
