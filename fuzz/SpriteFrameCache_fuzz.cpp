// Atlas property lists: every frame read from any text lies inside the
// texture it is cut from, with finite numbers. The reading needs only the
// texture's size, so no GL context: a 2048 × 2048 texture (as large as any
// atlas we generate) stands in.
#include "engine/base/Plist.h"
#include "engine/nodes/internal/AtlasFrame.h"
#include "fuzz/FuzzSupport.h"
#include <cmath>
#include <string>
#include <vector>

namespace {
constexpr int kWide = 2048, kHigh = 2048;

bool finite(float v) { return std::isfinite(v); }
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    eng::PlistValue root;
    if (!eng::parsePlist(std::string(reinterpret_cast<const char*>(data), size), root, "img/fuzz.plist")) return 0;
    (void)eng::atlasTextureFile(root, "img/fuzz.plist");
    std::vector<eng::AtlasFrame> frames;
    eng::readAtlasFrames(root, kWide, kHigh, "img/fuzz.plist", frames);
    for (const eng::AtlasFrame& f : frames) {
        const eng::Rect& r = f.rect;
        if (!finite(r.origin.x) || !finite(r.origin.y) || !finite(r.size.width) || !finite(r.size.height) ||
            !finite(f.offset.x) || !finite(f.offset.y) || !finite(f.sourceSize.width) || !finite(f.sourceSize.height))
            fuzzsupport::fail("an atlas frame with a number that is not finite");
        const float w = f.rotated ? r.size.height : r.size.width, h = f.rotated ? r.size.width : r.size.height;
        if (r.size.width <= 0 || r.size.height <= 0 || r.origin.x < 0 || r.origin.y < 0 ||
            r.origin.x + w > kWide + 0.5f || r.origin.y + h > kHigh + 0.5f)
            fuzzsupport::fail("an atlas frame outside its texture");
    }
    return 0;
}
