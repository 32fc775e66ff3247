/*
 * Fills three fixed arrays of item rows from one JSON file while the manager is constructed. Each
 * filled place holds a counted reference that the destructor gives back, and a null place means no
 * row. File problems are logged and leave the lists empty, and priceListCount() turns such gaps
 * into a count of 0.
 */
#include "app/PriceDataManager.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include <rapidjson/document.h>

using namespace eng;

namespace {

const char* const kFile = "data/value_list.json";

// Reads the array `list` into `places` places; false when `list` is not an array.
bool readList(const rapidjson::Value& root, const char* member, PriceDataModel** places, int count)
{
    // FindMember() reports a missing member through the end iterator, whereas rapidjson's
    // operator[] asserts on one.
    auto it = root.FindMember(member);
    if (it == root.MemberEnd() || !it->value.IsArray()) return false;
    const rapidjson::Value& list = it->value;
    int filled = 0;
    for (rapidjson::SizeType i = 0; i < list.Size() && filled < count; ++i) {
        const rapidjson::Value& element = list[i];
        // A skipped element uses up no place: in [5, {...}] the object lands in place 0. The
        // position in the array therefore decides the place, not the row's "index" value.
        if (!element.IsObject()) continue;
        PriceDataModel* row = PriceDataModel::create();
        // This reference belongs to the place in the array; it is balanced by the release when the
        // row is replaced or the manager is destroyed.
        row->retain();
        auto index = element.FindMember("index");
        // IsInt() rejects 3.0 and "3" alike, so both read as 0; prices below follow the same rule.
        row->setIndex(index != element.MemberEnd() && index->value.IsInt() ? index->value.GetInt() : 0);
        auto name = element.FindMember("name");
        row->setName(name != element.MemberEnd() && name->value.IsString() ? name->value.GetString() : "");
        auto price = element.FindMember("price");
        if (price != element.MemberEnd() && price->value.IsArray()) {
            const rapidjson::Value& prices = price->value;
            // Has to be set before the loop, which takes its bound from getCount().
            row->setCount(int(prices.Size()));
            for (int j = 0; j < row->getCount(); ++j) {
                const rapidjson::Value& p = prices[rapidjson::SizeType(j)];
                row->prices[j] = p.IsInt() ? p.GetInt() : 0;
            }
        } else {
            row->setCount(0);
        }
        // Lets a repeated load replace rows without leaking; places beyond the end of a shorter
        // new list keep their old rows.
        if (places[filled]) places[filled]->release();
        places[filled++] = row;
    }
    return true;
}

} // namespace

PriceDataManager::PriceDataManager() { init(); }

bool PriceDataManager::init()
{
    loadList();
    // True even when loading failed; only the log tells.
    return true;
}

PriceDataManager::~PriceDataManager()
{
    // In the braces the arrays decay to pointers and lose their length, hence the explicit bound.
    // It fits both lists because they share kMakeUpPlaces.
    for (auto* list : {m_makeUpListA, m_makeUpListV})
        for (int i = 0; i < kMakeUpPlaces; ++i)
            if (list[i]) list[i]->release();
    for (auto* row : m_dressUpList)
        if (row) row->release();
    if (m_this == this) m_this = nullptr;
}

void PriceDataManager::loadList()
{
    FileUtils& fu = FileUtils::getInstance();
    if (!fu.isFileExist(kFile)) {
        log("price lists: '%s' not found under the assets — every item list stays empty; was the game data copied?",
            kFile);
        return;
    }
    std::string text = fu.getStringFromFile(kFile);
    rapidjson::Document doc;
    // Iterative: a file nested deeper than the stack must not take the game down.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        log("price lists: '%s' is not a JSON object — every item list stays empty; fix the file", kFile);
        return;
    }
    // The && stops at the first member that is not an array: without "MakeUp_V_List" the dress-up
    // list is not read, while rows already read stay. An empty array counts as read.
    if (readList(doc, "MakeUp_A_List", m_makeUpListA, kMakeUpPlaces) &&
        readList(doc, "MakeUp_V_List", m_makeUpListV, kMakeUpPlaces))
        readList(doc, "DressUp_List", m_dressUpList, kDressUpPlaces);
}

int priceListCount(PriceDataModel* const* list, int places, int category)
{
    // Categories count from 1, so category 3 reads list[2]. The range is checked before the
    // element is touched. A result of 0 can also mean a row without prices.
    if (!list || category < 1 || category > places || !list[category - 1]) return 0;
    return list[category - 1]->getCount();
}
