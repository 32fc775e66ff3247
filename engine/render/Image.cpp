/*
 * Decodes picture bytes into RGBA8 and encodes them back to PNG. Loading by file name ends in
 * initWithData, which chooses the decoder from the leading bytes. Both decoders leave straight
 * alpha; the premultiplied flag records whether colours have since been multiplied, so that it
 * happens once and encodePNG knows to undo it.
 */
#include "engine/render/Image.h"
#include "engine/base/AtomicFile.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stb_image.h>
#include <stb_image_write.h>
#include <vector>
#if defined(SALON_HAVE_WEBP)
#include <webp/decode.h>
#endif

namespace eng {

void PixelBuffer::Free::operator()(uint8_t* p) const { stbi_image_free(p); }

// Frees the buffer held before. Null bytes force the size to 0, so empty() holds after a failed
// allocation whatever size was asked for.
void PixelBuffer::adopt(uint8_t* bytes, size_t size)
{
    _bytes.reset(bytes);
    _size = bytes ? size : 0;
}

// A size of 0 still asks for one byte, because malloc(0) may return null and would look like a
// failure. The old pixels are gone either way.
bool PixelBuffer::allocate(size_t size)
{
    // The decoder's allocator is the C library's: one free() serves both.
    auto* p = static_cast<uint8_t*>(std::malloc(std::max<size_t>(size, 1)));
    adopt(p, size);
    return p != nullptr;
}

bool Image::isWebP(const uint8_t* data, size_t size)
{
    // Bytes 4 to 7 hold a length and are not compared. The size test comes first so that short
    // input is never read past its end.
    return size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0;
}

bool Image::initWithWebP(const uint8_t* data, size_t size, const std::string& nameForLog)
{
#if defined(SALON_HAVE_WEBP)
    int w = 0, h = 0;
    if (!WebPGetInfo(data, size, &w, &h) || w <= 0 || h <= 0) {
        log("image: cannot decode '%s' — its WebP header is damaged", nameForLog.c_str());
        return false;
    }
    const size_t stride = size_t(w) * 4, bytes = stride * size_t(h);
    if (!_data.allocate(bytes)) {
        log("image: no memory for the %dx%d pixels of '%s'", w, h, nameForLog.c_str());
        return false;
    }
    if (!WebPDecodeRGBAInto(data, size, _data.data(), bytes, int(stride))) {
        // A failed decode may have filled part of the buffer, so it is dropped; width and height
        // are set only after success.
        _data.reset();
        log("image: cannot decode '%s' — its WebP data is damaged", nameForLog.c_str());
        return false;
    }
    _width = w;
    _height = h;
    return true;
#else
    log("image: '%s' is a WebP picture, and this build has no WebP decoder (libwebp-dev)", nameForLog.c_str());
    return false;
#endif
}

bool Image::initWithData(const uint8_t* data, size_t size, const std::string& nameForLog, bool premultiply)
{
    // The web build packs its pictures as lossless WebP under their PNG names.
    if (isWebP(data, size)) {
        if (!initWithWebP(data, size, nameForLog)) return false;
        // Cleared before the call below, which returns at once if the flag is still set from an
        // earlier picture.
        _premultiplied = false;
        if (premultiply) premultiplyAlpha();
        return true;
    }
    int w = 0, h = 0, comp = 0;
    // The 4 asks for RGBA whatever the file holds; the file's own channel count lands in comp and
    // is not needed.
    unsigned char* pixels = stbi_load_from_memory(data, int(size), &w, &h, &comp, 4);
    if (!pixels) {
        log("image: cannot decode '%s' (%s) — is it a valid PNG or JPEG?", nameForLog.c_str(), stbi_failure_reason());
        return false;
    }
    _width = w;
    _height = h;
    _data.adopt(pixels, size_t(w) * size_t(h) * 4);
    _premultiplied = false;
    if (premultiply) premultiplyAlpha();
    return true;
}

bool Image::initWithImageFile(const std::string& filename, bool premultiply)
{
    auto& fu = FileUtils::getInstance();
    std::string path = fu.fullPathForFilename(filename);
    if (path.empty()) {
        log("image: '%s' not found under %s — was the asset generator run?", filename.c_str(), fu.getResourceRoot().c_str());
        return false;
    }
    auto bytes = fu.getDataFromFile(path);
    if (bytes.empty()) {
        log("image: '%s' is empty or unreadable", path.c_str());
        return false;
    }
    return initWithData(bytes.data(), bytes.size(), filename, premultiply);
}

// Copies the pixels, so the caller keeps its buffer, and takes them as straight alpha.
bool Image::initWithRawData(const uint8_t* rgba, int width, int height)
{
    if (width <= 0 || height <= 0) return false;
    // Widened before multiplying: 30000 × 30000 × 4 is 3.6 billion, more than an int holds.
    size_t n = size_t(width) * size_t(height) * 4;
    if (!_data.allocate(n)) return false;
    std::memcpy(_data.data(), rgba, n);
    _width = width;
    _height = height;
    _premultiplied = false;
    return true;
}

void Image::premultiplyAlpha()
{
    // Multiplying twice would darken every half-transparent pixel.
    if (_premultiplied) return;
    premultiplyPixels(_data.data(), _data.size() / 4);
    _premultiplied = true;
}

void Image::premultiplyPixels(uint8_t* p, size_t n)
{
    // round(c × a / 255) as (c × a + 127) / 255, without the division:
    // for t below 65536, t / 255 == (t + 1) × 257 >> 16.
    for (size_t i = 0; i < n; ++i, p += 4) {
        uint32_t a = p[3];
        if (a == 255) continue;
        // Colour 200 at alpha 128: 25600 + 128 = 25728, times 257 is 6612096, shifted down gives
        // 100. The largest sum, 255 × 254 + 128 = 64898, stays below the 65536 limit.
        for (int c = 0; c < 3; ++c) p[c] = uint8_t(((p[c] * a + 128) * 257) >> 16);
    }
}

bool Image::encodePNG(std::vector<uint8_t>& out) const
{
    if (_data.empty()) return false;
    const uint8_t* px = _data.data();
    std::vector<uint8_t> straight;
    if (_premultiplied) {
        straight.assign(_data.begin(), _data.end());
        for (size_t i = 0; i + 3 < straight.size(); i += 4) {
            unsigned a = straight[i + 3];
            // Alpha 0 would divide by zero, and alpha 255 changes nothing.
            if (a == 0 || a == 255) continue;
            // Half the alpha is added to round. 100 at alpha 128 gives 25564 / 128 = 199, so a
            // colour that began as 200 can come back one off. The cap holds colours larger than
            // their alpha at 255.
            for (int c = 0; c < 3; ++c) straight[i + c] = uint8_t(std::min(255u, (straight[i + c] * 255u + a / 2) / a));
        }
        px = straight.data();
    }
    // Into memory, not through stbi_write_png: that one reports success
    // whenever it could open the file, whatever its writes and close said.
    const size_t before = out.size();
    // Captures nothing so that it converts to the plain C callback; the vector travels as the
    // context. Pieces are appended, so several calls also work.
    auto append = [](void* context, void* bytes, int size) {
        auto* v = static_cast<std::vector<uint8_t>*>(context);
        v->insert(v->end(), static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + size);
    };
    // Rows are packed with no padding, hence the stride of width × 4. `out` may have held bytes
    // already, so success also requires that it grew.
    return stbi_write_png_to_func(append, &out, _width, _height, 4, px, _width * 4) != 0 && out.size() > before;
}

bool Image::saveToPNG(const std::string& path) const
{
    std::vector<uint8_t> png;
    // The file is not touched unless encoding succeeded.
    return encodePNG(png) && !AtomicFile::write(png.data(), png.size(), path).empty();
}

// Opens the path as given, without the FileUtils lookup that initWithImageFile does.
bool Image::peekSize(const std::string& path, int& width, int& height)
{
    int comp = 0;
    if (path.empty()) return false;
    // Tried first for PNG and JPEG; stb_image does not read WebP, which is left to the code below.
    if (stbi_info(path.c_str(), &width, &height, &comp) != 0) return true;
#if defined(SALON_HAVE_WEBP)
    // A lossless WebP's size is in its first 30 bytes (an extended one's too).
    uint8_t head[30];
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    size_t got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    // Only the bytes actually read are passed on, so a file shorter than the header fails the
    // check.
    return isWebP(head, got) && WebPGetInfo(head, got, &width, &height) && width > 0 && height > 0;
#else
    return false;
#endif
}

} // namespace eng
