/*
 * Maps server paths to files in the icon folder and checks whether a file is a usable picture.
 * fileNameOf is the gate for names, and isInFolder reuses it to test full paths. For contents,
 * isWholePicture goes from cheap to costly: size on disk, dimensions from the header, first and
 * last bytes, then a full decode. File system errors come back as false or end the sweep in
 * removeStaleParts.
 */
#include "promo/PromoIcon.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"
#include "promo/PromoLimits.h"
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

using namespace eng;
namespace fs = std::filesystem;

namespace {
const char kFolder[] = "promo-icons/";
const char kPart[] = ".part";

bool endsWith(const std::string& s, const char* tail)
{
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}
} // namespace

std::string PromoIcon::folder() { return FileUtils::getInstance().getWritablePath() + kFolder; }

bool PromoIcon::makeFolder()
{
    std::error_code ec;
    fs::create_directories(folder(), ec);
    // create_directories returns false for a folder that already exists, so the answer comes from
    // looking at the result.
    return fs::is_directory(folder(), ec);
}

std::string PromoIcon::fileNameOf(const std::string& imagePath)
{
    // Without a slash find_last_of gives npos, and npos + 1 is 0, so the whole text is the name; a
    // path ending in a slash leaves an empty one, refused below.
    const std::string name = imagePath.substr(imagePath.find_last_of('/') + 1);
    if (name.empty() || name.size() > 64 || name[0] == '.' || endsWith(name, kPart)) return "";
    const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    });
    return plain ? name : "";
}

std::string PromoIcon::pathOf(const std::string& fileName) { return folder() + fileName; }

bool PromoIcon::isInFolder(const std::string& path)
{
    const std::string dir = folder();
    // The rest must survive fileNameOf unchanged: "a.png" does, while "sub/a.png" comes back as
    // "a.png" and "x.part" as "", so both fail.
    return path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 &&
           fileNameOf(path.substr(dir.size())) == path.substr(dir.size());
}

bool PromoIcon::fitsCaps(const std::string& path)
{
    std::error_code ec;
    const auto bytes = fs::file_size(path, ec);
    if (ec || bytes == 0 || bytes > std::uintmax_t(PromoLimits::kMaxIconBytes)) return false;
    int width = 0, height = 0;
    if (!Image::peekSize(path, width, height)) return false;
    return width > 0 && height > 0 && width <= PromoLimits::kMaxIconSide && height <= PromoLimits::kMaxIconSide;
}

bool PromoIcon::isWholePicture(const std::string& path)
{
    // Comes first because it bounds what is read into memory and decoded below.
    if (!fitsCaps(path)) return false;
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A cut transfer can still decode (the decoders fill in what is missing):
    // a PNG ends with its IEND chunk, a JPEG with its end-of-image marker.
    static const unsigned char pngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static const unsigned char pngEnd[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
    auto has = [&](const unsigned char* part, size_t n, size_t at) {
        return bytes.size() >= at + n && std::equal(part, part + n, bytes.begin() + long(at));
    };
    // The size test guards the subtraction, which would wrap round for a shorter file.
    const bool png = has(pngSignature, sizeof pngSignature, 0) && bytes.size() >= sizeof pngEnd &&
                     has(pngEnd, sizeof pngEnd, bytes.size() - sizeof pngEnd);
    // At least four bytes, so the start and end markers cannot overlap.
    const bool jpeg = bytes.size() >= 4 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[bytes.size() - 2] == 0xff &&
                      bytes[bytes.size() - 1] == 0xd9;
    if (!png && !jpeg) return false;
    Image image;
    return image.initWithData(bytes.data(), bytes.size(), path);
}

// Deletes regular ".part" files without knowing whether one is still being written, so it must not
// run during a download. A missing folder sets ec at once and gives 0.
int PromoIcon::removeStaleParts()
{
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder(), ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        // Kept apart from ec so that one file that cannot be deleted does not end the loop.
        std::error_code fileEc;
        if (endsWith(p.filename().string(), kPart) && it->is_regular_file(fileEc) && fs::remove(p, fileEc)) ++removed;
    }
    return removed;
}
