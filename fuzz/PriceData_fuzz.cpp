// The price table: any file gives lists whose every row has between 0 and
// kMaxPrices prices and whose places past the file's rows stay empty.
#include "app/PriceDataManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "fuzz/FuzzSupport.h"
#include <filesystem>
#include <string>

namespace {
void check(PriceDataModel* const* list, int places)
{
    // Goes beyond the list's slots: with places 5, c runs from 0 to 6, seven values for five
    // slots, and each must give a count in range.
    for (int c = 0; c <= places + 1; ++c) {
        const int count = priceListCount(list, places, c);
        if (count < 0 || count > PriceDataModel::kMaxPrices) fuzzsupport::fail("a price row with a count out of range");
    }
    for (int i = 0; i < places; ++i) {
        // A null slot is a place without a row.
        if (!list[i]) continue;
        (void)list[i]->getName().size();
        // Starts at the row's own count, so a full row has nothing to check.
        for (int j = list[i]->getCount(); j < PriceDataModel::kMaxPrices; ++j)
            if (list[i]->prices[j] != 0) fuzzsupport::fail("a price past the row's count is not 0");
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::quietLogs();
    auto& fu = eng::FileUtils::getInstance();
    fu.setResourceRoot(fuzzsupport::scratchDir());
    fu.setSearchPaths({});
    std::filesystem::create_directories(fuzzsupport::scratchDir() + "data");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::writeFile(fuzzsupport::scratchDir() + "data/value_list.json", data, size);
    PriceDataManager* prices = PriceDataManager::getInstance();
    check(prices->getMakeUpListA(), PriceDataManager::kMakeUpPlaces);
    check(prices->getMakeUpListV(), PriceDataManager::kMakeUpPlaces);
    check(prices->getDressUpList(), PriceDataManager::kDressUpPlaces);
    // The next input needs a manager that reads its own file, so this one must not outlive the
    // run.
    delete prices;
    // No frame loop drains the pool here; without this, autoreleased objects would pile up from
    // input to input.
    eng::AutoreleasePool::instance().clear();
    return 0;
}
