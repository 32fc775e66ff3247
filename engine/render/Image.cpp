#include "engine/render/Image.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include <stb_image.h>
#include <stb_image_write.h>

namespace eng {

bool Image::initWithData(const uint8_t* data, size_t size, const std::string& nameForLog)
{
    int w = 0, h = 0, comp = 0;
    unsigned char* pixels = stbi_load_from_memory(data, int(size), &w, &h, &comp, 4);
    if (!pixels) {
        log("image: cannot decode '%s' (%s) — is it a valid PNG or JPEG?", nameForLog.c_str(), stbi_failure_reason());
        return false;
    }
    _width = w;
    _height = h;
    _data.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    _premultiplied = false;
    stbi_image_free(pixels);
    return true;
}

bool Image::initWithImageFile(const std::string& filename)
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
    return initWithData(bytes.data(), bytes.size(), filename);
}

bool Image::initWithRawData(const uint8_t* rgba, int width, int height)
{
    if (width <= 0 || height <= 0) return false;
    _width = width;
    _height = height;
    _data.assign(rgba, rgba + size_t(width) * size_t(height) * 4);
    return true;
}

void Image::premultiplyAlpha()
{
    if (_premultiplied) return;
    for (size_t i = 0; i + 3 < _data.size(); i += 4) {
        unsigned a = _data[i + 3];
        _data[i] = uint8_t((_data[i] * a + 127) / 255);
        _data[i + 1] = uint8_t((_data[i + 1] * a + 127) / 255);
        _data[i + 2] = uint8_t((_data[i + 2] * a + 127) / 255);
    }
    _premultiplied = true;
}

bool Image::saveToPNG(const std::string& path) const
{
    if (_data.empty()) return false;
    const std::vector<uint8_t>* out = &_data;
    std::vector<uint8_t> straight;
    if (_premultiplied) {
        straight = _data;
        for (size_t i = 0; i + 3 < straight.size(); i += 4) {
            unsigned a = straight[i + 3];
            if (a == 0 || a == 255) continue;
            for (int c = 0; c < 3; ++c) straight[i + c] = uint8_t(std::min(255u, (straight[i + c] * 255u + a / 2) / a));
        }
        out = &straight;
    }
    return stbi_write_png(path.c_str(), _width, _height, 4, out->data(), _width * 4) != 0;
}

} // namespace eng
