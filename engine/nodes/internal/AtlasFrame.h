#pragma once
#if !defined(SALON_ENGINE_INTERNALS)
#error "engine/nodes/internal/AtlasFrame.h is the engine's own: atlases are read by SpriteFrameCache: include engine/nodes/nodes.h"
#endif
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
};

// Appends the frames of `root` (a parsed atlas) that lie inside a texture of
// `pixelsWide` × `pixelsHigh`; a frame without a valid rectangle or outside the
// texture is skipped with a log line. False (and a log line) when `root` has
// no frames dictionary. `nameForLog` names the atlas in log lines.
bool readAtlasFrames(const PlistValue& root, int pixelsWide, int pixelsHigh, const std::string& nameForLog,
                     std::vector<AtlasFrame>& out);

// The texture file of the atlas `plist`: the metadata's textureFileName beside
// the plist, or else the plist's name with ".png" for its extension.
std::string atlasTextureFile(const PlistValue& root, const std::string& plist);

} // namespace eng
