// The page has no strip decoder (no libpng in the web build): every picture
// goes to the whole-picture decoder, which the texture cache falls back to
// when the reader turns a file down.
#include "engine/render/internal/PngRowReader.h"

namespace eng {

PngRowReader::~PngRowReader() = default;

bool PngRowReader::open(const uint8_t*, size_t, const std::string&) { return false; }

bool PngRowReader::takesFile(const std::string&, int&, int&) { return false; }

bool PngRowReader::readRows(uint8_t*, int) { return false; }

} // namespace eng
