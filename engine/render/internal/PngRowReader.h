#pragma once
#if !defined(SALON_ENGINE_INTERNALS)
#error "engine/render/internal/PngRowReader.h is the engine's own: pictures are decoded by the texture cache: include engine/render/render.h"
#endif
// A PNG decoded a few rows at a time into RGBA8, each row premultiplied as it
// comes: a big picture goes to the GPU in strips, with no full-size copy of it
// in memory. Takes the common kinds (8-bit RGBA, RGB, grey, grey with alpha,
// and palettes, non-interlaced); open() turns the others down, for the whole-
// picture decoder. Pure CPU work: safe on a loader thread.
#include <cstddef>
#include <cstdint>
#include <string>

namespace eng {

class PngRowReader {
public:
    PngRowReader() = default;
    ~PngRowReader();
    PngRowReader(const PngRowReader&) = delete;
    PngRowReader& operator=(const PngRowReader&) = delete;

    // Reads the header of a file's bytes (kept by the caller until the last
    // row). False, and nothing logged, when it is not a PNG of a kind taken here.
    bool open(const uint8_t* data, size_t size, const std::string& nameForLog);
    int width() const { return _width; }
    int height() const { return _height; }
    // Whether the file at `path` is of a kind taken here, and its size, from
    // its first bytes: what the cache needs to make its storage beforehand.
    static bool takesFile(const std::string& path, int& width, int& height);
    // The next `rows` rows into `out` (width × 4 bytes a row), premultiplied.
    // False (and a log line) when the file breaks off or is corrupt.
    bool readRows(uint8_t* out, int rows);

    // Every reader has this state, kept together for libpng's callbacks.
    struct Source {
        const uint8_t* data = nullptr;
        size_t size = 0, pos = 0;
        char error[160] = {};
    };

private:
    void close();
    void* _png = nullptr;  // png_structp
    void* _info = nullptr; // png_infop
    Source _source;
    std::string _name;
    int _width = 0, _height = 0, _row = 0;
};

} // namespace eng
