#pragma once
// Where the promotion server lives: a build setting (SALON_PROMO_BASE_URL,
// default a local server on 127.0.0.1), replaced at launch by --promo-url.
// Read by the HTTP sender and the promotion manager when they are created.
#include <string>

class PromoServerUrl {
public:
    // The base URL without a trailing "/" (e.g. "http://127.0.0.1:8767").
    static const std::string& get();
    // Sets it for everything created afterwards; a trailing "/" is dropped.
    static void set(const std::string& url);
};
