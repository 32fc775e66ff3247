/*
 * Turns a server reply into a list of games, refusing at two levels. parse returns nullopt when
 * the reply as a whole is unusable but only skips an entry that fails a check, so an empty list is
 * a valid result. An entry joins the list after its name, icon path, SN and store address have
 * passed; its localPath stays empty.
 */
#include "promo/PromoReply.h"
#include "promo/PromoIcon.h"
#include "promo/PromoLimits.h"
#include <algorithm>
#include <cctype>
#include <rapidjson/document.h>

namespace {
// The prefix must be in lower case, since only the text is lowered.
bool startsWithNoCase(const std::string& text, const char* prefix)
{
    for (size_t i = 0; prefix[i]; ++i)
        if (i >= text.size() || std::tolower((unsigned char)text[i]) != prefix[i]) return false;
    return true;
}

// Needs at least one inner dot, with none doubled or at the ends: "com.maker.game" passes, "game"
// and "com..game" fail. Colons and slashes fail too, so no address with a scheme gets through
// here.
bool isPackageId(const std::string& text)
{
    if (text.empty() || text.front() == '.' || text.back() == '.' || text.find('.') == std::string::npos ||
        text.find("..") != std::string::npos)
        return false;
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '.'; });
}
} // namespace

bool PromoReply::isStoreAddress(const std::string& address)
{
    if (address.empty()) return true;
    if (std::any_of(address.begin(), address.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; })) return false;
    for (const char* scheme : {"http://", "https://", "market://"})
        if (startsWithNoCase(address, scheme)) return address.size() > std::char_traits<char>::length(scheme);
    return isPackageId(address);
}

std::optional<std::vector<sGamesInfo>> PromoReply::parse(const std::string& body, bool chinese, const std::string& baseUrl)
{
    rapidjson::Document doc;
    // Iterative: a reply nested deeper than the stack must not take the game down.
    doc.Parse<rapidjson::kParseIterativeFlag>(body.c_str(), body.size());
    if (doc.HasParseError() || !doc.IsObject() || doc.MemberCount() == 0 || !doc.HasMember("Data")) return std::nullopt;
    // Read as a double so that 200 and 200.0 both pass; a missing or non-numeric "Code" is not
    // held against the reply.
    if (doc.HasMember("Code") && doc["Code"].IsNumber() && doc["Code"].GetDouble() != 200) return std::nullopt;
    const rapidjson::Value& data = doc["Data"];
    if (!data.IsArray()) return std::nullopt;

    // A missing or non-string member reads as "", which refuses an icon path but is accepted for a
    // store address or SN.
    auto text = [](const rapidjson::Value& v, const char* key) {
        return v.HasMember(key) && v[key].IsString() ? std::string(v[key].GetString(), v[key].GetStringLength()) : std::string();
    };
    std::vector<sGamesInfo> games;
    for (const auto& game : data.GetArray()) {
        // Counts games kept, not elements seen, so skipped ones do not use up the cap.
        if (games.size() >= PromoLimits::kMaxEntries) break;
        if (!game.IsObject() || !game.HasMember("Name") || !game.HasMember("StoreUrl") || !game.HasMember("ImgUrlSmall")) continue;
        if (!game["Name"].IsString() || game["Name"].GetStringLength() > PromoLimits::kMaxNameBytes) continue;
        const std::string image = text(game, "ImgUrlSmall");
        // The icon must be a path on the promotion server: anything else could point the download elsewhere.
        if (image.empty() || image[0] != '/' || image.size() > PromoLimits::kMaxTextBytes ||
            image.find_first_of("@\\ ") != std::string::npos ||
            std::any_of(image.begin(), image.end(), [](char c) { return (unsigned char)c < 0x20 || c == 0x7f; }) ||
            PromoIcon::fileNameOf(image).empty())
            continue;
        sGamesInfo info;
        info.storeUrl = text(game, "StoreUrl");
        info.sn = text(game, "SN");
        if (info.storeUrl.size() > PromoLimits::kMaxTextBytes || info.sn.size() > PromoLimits::kMaxTextBytes ||
            !isStoreAddress(info.storeUrl))
            continue;
        info.name = text(game, "Name");
        // Split at the first semicolon: "A;B" gives "A" for Chinese and "B" otherwise; a name
        // without one is kept whole.
        if (size_t semi = info.name.find(';'); semi != std::string::npos)
            info.name = chinese ? info.name.substr(0, semi) : info.name.substr(semi + 1);
        info.imgUrl = baseUrl + image;
        games.push_back(std::move(info));
    }
    return games;
}
