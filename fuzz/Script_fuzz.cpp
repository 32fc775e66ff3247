// The desktop script parser: any text either parses into commands whose
// numbers are within the script's bounds, or fails with "line N: ...".
#include "desktop/Script.h"
#include "fuzz/FuzzSupport.h"
#include <cmath>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Script script;
    std::string error;
    const bool ok = script.parse(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!ok) {
        if (error.rfind("line ", 0) != 0) fuzzsupport::fail("a refused script's error does not name its line");
        return 0;
    }
    if (!error.empty()) fuzzsupport::fail("a script that parsed reports an error");
    for (const ScriptCommand& c : script.commands()) {
        if (!(c.seconds >= 0 && c.seconds <= Script::kMaxSeconds)) fuzzsupport::fail("a time outside its bounds");
        for (float v : {c.x1, c.y1, c.x2, c.y2})
            if (!std::isfinite(v) || std::fabs(v) > Script::kMaxCoordinate) fuzzsupport::fail("a coordinate outside its bounds");
        if (c.line < 1) fuzzsupport::fail("a command without its line number");
    }
    return 0;
}
