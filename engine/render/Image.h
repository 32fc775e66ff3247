#pragma once
// Decoded RGBA8 pixels (rows top to bottom, straight alpha) from PNG or JPEG.
// Pure CPU work: safe on a loader thread.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class Image {
public:
    // Decodes a whole file's bytes; false (and a log line naming `nameForLog`) on failure.
    bool initWithData(const uint8_t* data, size_t size, const std::string& nameForLog = "");
    // Resolves `filename` through FileUtils and decodes it.
    bool initWithImageFile(const std::string& filename);
    bool initWithRawData(const uint8_t* rgba, int width, int height);

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    const std::vector<uint8_t>& getData() const { return _data; }
    std::vector<uint8_t>& data() { return _data; }
    bool isPremultiplied() const { return _premultiplied; }
    // Multiplies colour by alpha in place (once).
    void premultiplyAlpha();
    // Writes a PNG (straight alpha expected by viewers: un-premultiplies if needed).
    bool saveToPNG(const std::string& path) const;

private:
    int _width = 0, _height = 0;
    std::vector<uint8_t> _data;
    bool _premultiplied = false;
};

} // namespace eng
