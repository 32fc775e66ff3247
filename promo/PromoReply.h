#pragma once
// Reading one list reply of the promotion server: a JSON object with "Code"
// (200 for success) and "Data", an array of games with the strings "Name",
// "StoreUrl", "ImgUrlSmall" and "SN". Pure: no files, no network, any thread.
//
// The reply is outside input: an element is skipped unless it has a "Name"
// string and "StoreUrl" and "ImgUrlSmall" members; unless its name, texts and
// icon path fit the caps of PromoLimits; unless its icon is a plain file name
// under a path on the server (PromoIcon::fileNameOf); and unless its store
// address is one the game opens (isStoreAddress). At most kMaxEntries games
// are kept, in reply order.
#include "promo/sGamesInfo.h"
#include <optional>
#include <string>
#include <vector>

class PromoReply {
public:
    // The games of `body`, names reduced to the device's language (`chinese`:
    // the part before the first ";", else the part after it) and icon
    // addresses as `baseUrl` + "ImgUrlSmall" (local paths left empty).
    // nullopt when the reply is unusable: not JSON, not an object, no "Data"
    // array, or a numeric "Code" other than 200.
    static std::optional<std::vector<sGamesInfo>> parse(const std::string& body, bool chinese, const std::string& baseUrl);
    // Empty, an http:// or https:// address, a market:// address, or an
    // application package id ("com.maker.game"), with no spaces or control
    // characters. Nothing else (file:, javascript:, intent: ...) is opened or
    // reported as an install.
    static bool isStoreAddress(const std::string& address);
};
