// The promotion server's list replies: any body gives at most 20 games, each
// with a name within its cap, an icon address on the server whose file name
// is a plain one for the icon folder, and a store address the game opens.
#include "engine/base/FileUtils.h"
#include "fuzz/FuzzSupport.h"
#include "promo/PromoIcon.h"
#include "promo/PromoLimits.h"
#include "promo/PromoReply.h"
#include <string>

namespace {
const std::string kBase = "http://127.0.0.1:8767";

void check(const std::string& body, bool chinese)
{
    const auto games = PromoReply::parse(body, chinese, kBase);
    if (!games) return;
    if (games->size() > PromoLimits::kMaxEntries) fuzzsupport::fail("more games kept than the cap");
    for (const sGamesInfo& g : *games) {
        if (g.name.size() > PromoLimits::kMaxNameBytes) fuzzsupport::fail("a name past its cap");
        if (g.imgUrl.compare(0, kBase.size() + 1, kBase + "/") != 0) fuzzsupport::fail("an icon off the server");
        const std::string file = PromoIcon::fileNameOf(g.imgUrl);
        if (file.empty() || !PromoIcon::isInFolder(PromoIcon::pathOf(file))) fuzzsupport::fail("an icon name outside the folder");
        if (!PromoReply::isStoreAddress(g.storeUrl)) fuzzsupport::fail("a store address the game does not open");
        if (g.sn.size() > PromoLimits::kMaxTextBytes || g.storeUrl.size() > PromoLimits::kMaxTextBytes)
            fuzzsupport::fail("a text past its cap");
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::quietLogs();
    eng::FileUtils::getInstance().setWritablePath(fuzzsupport::scratchDir() + "data/");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    check(body, false);
    check(body, true);
    return 0;
}
