#pragma once
// The frames an atlas property list describes, read without a texture: the
// texture's size is all the reading needs (a frame outside it is skipped).
#include "engine/base/Types.h"
#include <string>
#include <vector>

namespace eng {

struct PlistValue;

struct AtlasFrame {
    std::string name;
    Rect rect;          // in texture pixels, origin top-left
    bool rotated = false;
    Vec2 offset;
    Size sourceSize;
    int page = 0;       // the atlas's picture it lies on (0: the atlas's own, k: atlasPageFiles()[k])
};

// Appends the frames of `root` (a parsed atlas) that lie inside a texture of
// `pixelsWide` × `pixelsHigh`; a frame without a valid rectangle or outside the
// texture is skipped with a log line. False (and a log line) when `root` has
// no frames dictionary. `nameForLog` names the atlas in log lines.
bool readAtlasFrames(const PlistValue& root, int pixelsWide, int pixelsHigh, const std::string& nameForLog,
                     std::vector<AtlasFrame>& out);
// The same for an atlas in pages: a frame must lie inside the picture of its
// page (`pageSizes[page]`, in pixels); a frame of a page not given is skipped.
bool readAtlasFrames(const PlistValue& root, const std::vector<Size>& pageSizes, const std::string& nameForLog,
                     std::vector<AtlasFrame>& out);

// The texture file of the atlas `plist`: the metadata's textureFileName beside
// the plist, or else the plist's name with ".png" for its extension.
std::string atlasTextureFile(const PlistValue& root, const std::string& plist);

// Every picture of the atlas `plist`: atlasTextureFile() first, then the
// further pages a big atlas is cut into (the metadata's "pages", beside the plist).
std::vector<std::string> atlasPageFiles(const PlistValue& root, const std::string& plist);

} // namespace eng
