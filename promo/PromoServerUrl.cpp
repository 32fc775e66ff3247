/*
 * Both accessors share one string built on first use, so it is ready even for callers that run
 * during static initialisation.
 */
#include "promo/PromoServerUrl.h"

#ifndef SALON_PROMO_BASE_URL
#define SALON_PROMO_BASE_URL "http://127.0.0.1:8767"
#endif

namespace {
std::string& url()
{
    static std::string value = SALON_PROMO_BASE_URL;
    return value;
}
} // namespace

const std::string& PromoServerUrl::get() { return url(); }

void PromoServerUrl::set(const std::string& value)
{
    // Works on a copy and strips every trailing slash: "a//" becomes "a", and "/" becomes empty.
    std::string v = value;
    while (!v.empty() && v.back() == '/') v.pop_back();
    url() = v;
}
