#pragma once
// Decoded RGBA8 pixels (rows top to bottom, straight alpha) from PNG, JPEG or
// WebP (recognised by its bytes, whatever the file's name: the web build packs
// its pictures as lossless WebP under their PNG names).
// Pure CPU work: safe on a loader thread.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// An image's pixel bytes: the decoder's own buffer, kept as it is (a big
// picture is not copied on its way to the GPU).
class PixelBuffer {
public:
    const uint8_t* data() const { return _bytes.get(); }
    uint8_t* data() { return _bytes.get(); }
    size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    const uint8_t& operator[](size_t i) const { return _bytes.get()[i]; }
    uint8_t& operator[](size_t i) { return _bytes.get()[i]; }
    const uint8_t* begin() const { return data(); }
    const uint8_t* end() const { return data() + _size; }
    // Takes `bytes` (from the C allocator: malloc or the decoder).
    void adopt(uint8_t* bytes, size_t size);
    // Fresh uninitialised bytes; false when there is no memory.
    bool allocate(size_t size);
    void reset() { adopt(nullptr, 0); }

private:
    struct Free {
        void operator()(uint8_t* p) const;
    };
    std::unique_ptr<uint8_t, Free> _bytes;
    size_t _size = 0;
};

class Image {
public:
    // Decodes a whole file's bytes; false (and a log line naming `nameForLog`) on failure.
    // `premultiply` multiplies colour by alpha at once, while the pixels are fresh.
    bool initWithData(const uint8_t* data, size_t size, const std::string& nameForLog = "", bool premultiply = false);
    // Resolves `filename` through FileUtils and decodes it.
    bool initWithImageFile(const std::string& filename, bool premultiply = false);
    bool initWithRawData(const uint8_t* rgba, int width, int height);

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    const PixelBuffer& getData() const { return _data; }
    PixelBuffer& data() { return _data; }
    bool isPremultiplied() const { return _premultiplied; }
    // Multiplies colour by alpha in place (once).
    void premultiplyAlpha();
    // The same for `count` RGBA8 pixels anywhere (a strip of rows).
    static void premultiplyPixels(uint8_t* rgba, size_t count);
    // The picture as PNG bytes (straight alpha, as viewers expect: un-premultiplied
    // if need be) appended to `out`; false when there are no pixels or no memory.
    bool encodePNG(std::vector<uint8_t>& out) const;
    // Writes the PNG whole or not at all (AtomicFile: a temporary, every write
    // checked, synced, renamed); false, and no file under `path`, on failure.
    bool saveToPNG(const std::string& path) const;
    // Drops the pixels (once uploaded, the GPU has its own copy).
    void releasePixels() { _data.reset(); }

    // Width and height from a file's header without decoding it; false when unreadable.
    static bool peekSize(const std::string& path, int& width, int& height);
    // Whether bytes are a WebP picture (its RIFF header).
    static bool isWebP(const uint8_t* data, size_t size);

private:
    bool initWithWebP(const uint8_t* data, size_t size, const std::string& nameForLog);
    int _width = 0, _height = 0;
    PixelBuffer _data;
    bool _premultiplied = false;
};

} // namespace eng
