/*
 * Turns a parsed atlas property list into frame records and works out which picture file belongs
 * to it. Both functions only read the parsed tree and share no state, so they can be called in
 * either order. Frames are checked one at a time: a bad one is logged and dropped while the rest
 * are still appended.
 */
#include "engine/nodes/internal/AtlasFrame.h"
#include "engine/base/Log.h"
#include "engine/base/Plist.h"

namespace eng {

namespace {
// No picture of ours comes near this; a larger untrimmed size or offset is a
// damaged file, and later code turns these sizes into pixel counts.
constexpr float kMaxFrameExtent = 16384.0f;

// Both ends are inclusive. The caller picks `low`: 0 for sizes, the negative limit for offsets,
// which may point either way.
bool withinExtent(const float* v, int n, float low)
{
    for (int i = 0; i < n; ++i)
        if (v[i] < low || v[i] > kMaxFrameExtent) return false;
    return true;
}
} // namespace

bool readAtlasFrames(const PlistValue& root, int pixelsWide, int pixelsHigh, const std::string& plist,
                     std::vector<AtlasFrame>& out)
{
    const PlistValue* frames = root.find("frames");
    if (!frames || !frames->isDict()) {
        log("atlas: '%s' has no frames dictionary", plist.c_str());
        return false;
    }
    // Entries of `out` from earlier calls stay, and true comes back even when every frame was
    // skipped.
    for (const auto& [name, f] : frames->dict) {
        if (!f.isDict()) continue;
        float r[4] = {0, 0, 0, 0}, off[2] = {0, 0}, src[2] = {0, 0};
        bool rotated = false;
        if (auto* v = f.find("frame")) {
            if (!parsePlistNumbers(v->asString(), r, 4)) {
                log("atlas: frame '%s' of '%s' has no valid rectangle ('%s'); skipped", name.c_str(), plist.c_str(),
                    v->asString().c_str());
                continue;
            }
        } else if (f.find("x")) { // older layout: separate numbers
            // Only x is required here; a missing width or height stays 0 and the rectangle check
            // below drops the frame.
            r[0] = float(f.find("x")->asNumber());
            r[1] = f.find("y") ? float(f.find("y")->asNumber()) : 0;
            r[2] = f.find("width") ? float(f.find("width")->asNumber()) : 0;
            r[3] = f.find("height") ? float(f.find("height")->asNumber()) : 0;
        }
        if (auto* v = f.find("rotated")) rotated = v->asBool();
        if (auto* v = f.find("offset")) parsePlistNumbers(v->asString(), off, 2);
        // Without these keys the zeros remain, and they pass the extent check.
        if (auto* v = f.find("sourceSize")) parsePlistNumbers(v->asString(), src, 2);
        // A frame outside its texture would sample garbage: skip it.
        float w = rotated ? r[3] : r[2], h = rotated ? r[2] : r[3];
        // The rectangle keeps its unrotated size, so a rotated 30×50 frame at x = 100 covers 50
        // pixels across and needs a texture 150 wide. The half pixel tolerates fractional
        // coordinates.
        if (r[2] <= 0 || r[3] <= 0 || r[0] < 0 || r[1] < 0 || r[0] + w > pixelsWide + 0.5f ||
            r[1] + h > pixelsHigh + 0.5f) {
            log("atlas: frame '%s' of '%s' lies outside its texture; skipped", name.c_str(), plist.c_str());
            continue;
        }
        if (!withinExtent(src, 2, 0.0f) || !withinExtent(off, 2, -kMaxFrameExtent)) {
            log("atlas: frame '%s' of '%s' has an untrimmed size or offset out of range; skipped", name.c_str(),
                plist.c_str());
            continue;
        }
        out.push_back({name, Rect(r[0], r[1], r[2], r[3]), rotated, Vec2(off[0], off[1]), Size(src[0], src[1])});
    }
    return true;
}

std::string atlasTextureFile(const PlistValue& root, const std::string& plist)
{
    std::string textureName;
    if (auto* meta = root.find("metadata"))
        if (auto* t = meta->find("textureFileName")) textureName = t->asString();
    if (textureName.empty()) {
        textureName = plist;
        auto dot = textureName.rfind('.');
        if (dot != std::string::npos) textureName = textureName.substr(0, dot);
        // The directory is still in the name, so "ui/a.plist" gives "ui/a.png" and must not get
        // the prefix added below.
        return textureName + ".png";
    }
    auto slash = plist.rfind('/');
    return slash == std::string::npos ? textureName : plist.substr(0, slash + 1) + textureName;
}

} // namespace eng
