#pragma once
// One recommended game of the promotion server's lists.
#include <string>

struct sGamesInfo {
    std::string sn;        // the game's serial, for show and click reports
    std::string name;      // in the device's language
    std::string storeUrl;  // opened by the facade's doOpenStoreUrl
    std::string imgUrl;    // the promotion server's base URL + "ImgUrlSmall"
    std::string localPath; // the icon folder + the icon's file name (PromoIcon)
};
