#pragma once
// Readable names for the cases of parameterised tests, so a run lists
// "Drags/...MoveStepsAndLeaving/A30UnitStep" instead of ".../1", and a
// failure names its case. Test names allow letters, digits and '_' only.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

namespace testsupport {

// The letters and digits of `text`, each word capitalised: "a 30-unit step" → "A30UnitStep".
inline std::string caseName(const std::string& text)
{
    std::string out;
    bool wordStart = true;
    for (unsigned char ch : text) {
        if (std::isalnum(ch)) {
            out += wordStart ? char(std::toupper(ch)) : char(ch);
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    return out.empty() ? "Case" : out;
}

// A number as part of a name: 8 → "8", -9 → "Minus9", 0.5 → "0p5".
inline std::string numberName(double v)
{
    std::string out = v < 0 ? "Minus" : "";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", std::fabs(v));
    for (const char* p = buf; *p; ++p) out += *p == '.' ? 'p' : *p;
    return out;
}

} // namespace testsupport
