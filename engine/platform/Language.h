#pragma once
// The device language, from the desktop's locale ($LC_ALL, $LC_MESSAGES, $LANG).
namespace eng {

enum class LanguageType : int { ENGLISH = 0, CHINESE = 1, FRENCH, ITALIAN, GERMAN, SPANISH, RUSSIAN, KOREAN, JAPANESE, PORTUGUESE, OTHER };

LanguageType getCurrentLanguage();
// Two-letter code of the device language ("en", "zh", ...).
const char* getCurrentLanguageCode();

} // namespace eng
