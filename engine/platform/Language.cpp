/*
 * Derives a two-letter language code from environment variables and maps it to a LanguageType. The
 * first variable with a usable value wins: "fr_CA.UTF-8" gives "fr" and FRENCH. With none the code
 * is "en", and a code missing from the table maps to OTHER.
 */
#include "engine/platform/Language.h"
#include <cstdlib>
#include <cstring>

namespace eng {

const char* getCurrentLanguageCode()
{
    // Static because the caller gets a pointer to it; a later call rewrites the same buffer.
    static char code[3];
    const char* vars[] = {"SALON_LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* v : vars) {
        const char* value = std::getenv(v);
        if (value && std::strlen(value) >= 2 && std::strcmp(value, "C") != 0 && std::strncmp(value, "POSIX", 5) != 0) {
            // Setting bit 0x20 lowers an ASCII letter: 'D' (0x44) becomes 'd' (0x64).
            code[0] = char(value[0] | 0x20);
            code[1] = char(value[1] | 0x20);
            code[2] = 0;
            return code;
        }
    }
    return "en";
}

LanguageType getCurrentLanguage()
{
    static const struct {
        const char* code;
        LanguageType type;
    } table[] = {{"en", LanguageType::ENGLISH}, {"zh", LanguageType::CHINESE}, {"fr", LanguageType::FRENCH},
                 {"it", LanguageType::ITALIAN}, {"de", LanguageType::GERMAN},  {"es", LanguageType::SPANISH},
                 {"ru", LanguageType::RUSSIAN}, {"ko", LanguageType::KOREAN},  {"ja", LanguageType::JAPANESE},
                 {"pt", LanguageType::PORTUGUESE}};
    const char* code = getCurrentLanguageCode();
    for (auto& e : table)
        if (std::strcmp(e.code, code) == 0) return e.type;
    return LanguageType::OTHER;
}

} // namespace eng
