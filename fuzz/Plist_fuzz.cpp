// Generic property lists: parse any text, then read every value of the tree
// the ways the engine does (text, number, flag, "{a,b}" numbers).
#include "engine/base/Plist.h"
#include "fuzz/FuzzSupport.h"
#include <cmath>
#include <string>

namespace {
void walk(const eng::PlistValue& v, int depth)
{
    // The root is depth 0, so a value 200 levels below it still passes and one at 201 fails.
    if (depth > 200) fuzzsupport::fail("the tree is deeper than the reader allows");
    const double n = v.asNumber(0);
    if (!std::isfinite(n)) fuzzsupport::fail("a number read back not finite");
    (void)v.asBool();
    float numbers[4];
    if (v.type == eng::PlistValue::Type::String) eng::parsePlistNumbers(v.asString(), numbers, 4);
    for (const auto& [key, child] : v.dict) {
        // Compares addresses: find() must hand back the very entry being visited, not an equal one
        // elsewhere.
        if (v.find(key) != &child) fuzzsupport::fail("find() misses a key of the dictionary");
        walk(child, depth + 1);
    }
    for (const auto& child : v.array) walk(child, depth + 1);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The explicit size keeps zero bytes within the input.
    const std::string text(reinterpret_cast<const char*>(data), size);
    eng::PlistValue root;
    if (eng::parsePlist(text, root, "fuzz.plist")) walk(root, 0);
    float numbers[4];
    // Runs whether or not the text parsed. All four places are read below, so they must be filled
    // even for text without four numbers.
    eng::parsePlistNumbers(text, numbers, 4);
    for (float f : numbers)
        if (!std::isfinite(f)) fuzzsupport::fail("parsePlistNumbers gave a number that is not finite");
    return 0;
}
