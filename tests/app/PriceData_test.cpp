// The price lists: the nesting rule of the three lists, rows and their
// prices (null, too many, wrong types), places that cap the lists, a file read
// only once, and the packaged table agreeing with the art's item counts.
#include "app/PriceDataManager.h"
#include "support/HeadlessTest.h"
#include <rapidjson/document.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include "engine/base/FileUtils.h"

using namespace eng;

namespace {

using Counts = std::vector<int>; // item count per filled place; -1 marks an empty place

Counts counts(PriceDataModel** list, int places)
{
    Counts c;
    for (int i = 0; i < places; ++i) c.push_back(list[i] ? list[i]->getCount() : -1);
    while (!c.empty() && c.back() == -1) c.pop_back();
    return c;
}

// A list of `rows` rows named r1, r2, ... each with one price.
std::string rowsJson(int rows)
{
    std::ostringstream out;
    out << "[";
    for (int i = 1; i <= rows; ++i) out << (i > 1 ? "," : "") << R"({"index":)" << i << R"(,"name":"r)" << i << R"(","price":[)" << i << "]}";
    out << "]";
    return out.str();
}

class PriceDataTest : public testsupport::HeadlessTest {
protected:
    // A package holding only data/value_list.json with `json` (no file when null).
    void package(const char* json)
    {
        delete CSingleton<PriceDataManager>::m_this;
        root = tempDir() + "pkg/";
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root + "data");
        if (json) std::ofstream(root + "data/value_list.json") << json;
        FileUtils::getInstance().setResourceRoot(root);
    }
    std::string root;
};

TEST_F(PriceDataTest, ListsAreReadInNestingOrderAndCappedToTheirPlaces)
{
    const std::string one = R"([{"index":1,"name":"a","price":[1,2]}])";
    struct Case {
        const char* what;
        std::string json; // "-" for no file
        Counts a, v, d;
    } cases[] = {
        {"no file", "-", {}, {}, {}},
        {"not JSON", "{\"MakeUp_A_List\": [", {}, {}, {}},
        {"root not an object", "[" + one + "]", {}, {}, {}},
        {"all three", R"({"MakeUp_A_List":)" + one + R"(,"MakeUp_V_List":)" + one + R"(,"DressUp_List":)" + one + "}",
         {2}, {2}, {2}},
        {"no A list: nothing at all", R"({"MakeUp_V_List":)" + one + R"(,"DressUp_List":)" + one + "}", {}, {}, {}},
        {"A not an array", R"({"MakeUp_A_List":{},"MakeUp_V_List":)" + one + R"(,"DressUp_List":)" + one + "}",
         {}, {}, {}},
        {"no V list: no dress-up list", R"({"MakeUp_A_List":)" + one + R"(,"DressUp_List":)" + one + "}", {2}, {}, {}},
        {"12 rows into 10 places, 9 into 8",
         R"({"MakeUp_A_List":)" + rowsJson(12) + R"(,"MakeUp_V_List":)" + rowsJson(3) + R"(,"DressUp_List":)" +
             rowsJson(9) + "}",
         Counts(10, 1), Counts(3, 1), Counts(8, 1)},
    };
    for (const Case& c : cases) {
        package(c.json == "-" ? nullptr : c.json.c_str());
        PriceDataManager* m = PriceDataManager::getInstance();
        SCOPED_TRACE(c.what);
        EXPECT_EQ(counts(m->getMakeUpListA(), 10), c.a);
        EXPECT_EQ(counts(m->getMakeUpListV(), 10), c.v);
        EXPECT_EQ(counts(m->getDressUpList(), 8), c.d);
    }
    // The eleventh and twelfth rows were not read: the tenth place holds the tenth row.
    EXPECT_EQ(PriceDataManager::getInstance()->getMakeUpListA()[9]->getName(), "r10");
    EXPECT_EQ(PriceDataManager::getInstance()->getMakeUpListA()[9]->prices[0], 10);
}

TEST_F(PriceDataTest, RowsCarryIndexNameAndPrices)
{
    package(R"({"MakeUp_A_List":[
        {"index":6,"name":"lipstick","price":[0,0,3]},
        {"index":8,"name":"earrings","price":null},
        {"index":2,"name":"many","price":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25]},
        {"index":3,"name":"odd","price":[1,"x",3.5,4]},
        {"name":7,"price":"cheap"},
        "not a row",
        {"index":9,"name":"last","price":[]}
    ]})");
    PriceDataModel** a = PriceDataManager::getInstance()->getMakeUpListA();
    struct Case {
        int index;
        const char* name;
        std::vector<int> prices; // the first count entries
    } cases[] = {
        {6, "lipstick", {0, 0, 3}},
        {8, "earrings", {}},
        {2, "many", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {3, "odd", {1, 0, 0, 4}},
        {0, "", {}},
        {9, "last", {}},
    };
    for (int i = 0; i < 6; ++i) {
        const Case& c = cases[i];
        ASSERT_NE(a[i], nullptr) << "place " << i;
        SCOPED_TRACE(c.name);
        EXPECT_EQ(a[i]->getIndex(), c.index);
        EXPECT_EQ(a[i]->getName(), c.name);
        ASSERT_EQ(a[i]->getCount(), int(c.prices.size()));
        for (int j = 0; j < PriceDataModel::kMaxPrices; ++j)
            EXPECT_EQ(a[i]->prices[j], j < a[i]->getCount() ? c.prices[size_t(j)] : 0) << "price " << j;
    }
    EXPECT_EQ(a[6], nullptr);
    EXPECT_EQ(priceListCount(a, 10, 1), 3);
    EXPECT_EQ(priceListCount(a, 10, 2), 0);
    EXPECT_EQ(priceListCount(a, 10, 7), 0) << "an empty place";
    EXPECT_EQ(priceListCount(a, 10, 11), 0) << "outside the list";
}

// Nesting far deeper than any stack: the file is read without recursion, so
// a well-formed one still gives its lists and a cut one gives none.
TEST_F(PriceDataTest, DeepNestingIsReadWithoutRunningOutOfStack)
{
    const std::string one = R"([{"index":1,"name":"a","price":[1,2]}])";
    const std::string deep(1000000, '[');
    struct Case {
        const char* what;
        std::string json;
        Counts a;
    } cases[] = {
        {"closed", R"({"MakeUp_A_List":)" + one + R"(,"deep":)" + deep + std::string(deep.size(), ']') + "}", {2}},
        {"never closed", R"({"MakeUp_A_List":)" + one + R"(,"deep":)" + deep, {}},
    };
    for (const Case& c : cases) {
        package(c.json.c_str());
        SCOPED_TRACE(c.what);
        EXPECT_EQ(counts(PriceDataManager::getInstance()->getMakeUpListA(), 10), c.a);
    }
}

TEST_F(PriceDataTest, ASecondGetInstanceDoesNotRereadTheFile)
{
    package(R"({"MakeUp_A_List":[{"index":1,"name":"hair","price":[5]}]})");
    PriceDataManager* first = PriceDataManager::getInstance();
    PriceDataModel* row = first->getMakeUpListA()[0];
    std::ofstream(root + "data/value_list.json", std::ios::trunc) << R"({"MakeUp_A_List":[]})";
    EXPECT_EQ(PriceDataManager::getInstance(), first);
    EXPECT_EQ(PriceDataManager::getInstance()->getMakeUpListA()[0], row);
    EXPECT_EQ(row->prices[0], 5);
}

// The makeup and dress-up panels show as many items as the price table says,
// so it must agree with what the art provides: assets/counts.json lists the
// pictures drawn per category.
TEST_F(PriceDataTest, ThePackagedTableMatchesTheArt)
{
    std::ifstream in(std::string(SALON_SOURCE_DIR) + "/assets/counts.json");
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document art;
    art.Parse(text.str().c_str());
    ASSERT_TRUE(art.IsObject()) << "assets/counts.json is missing or broken";

    PriceDataManager* m = PriceDataManager::getInstance();
    int makeup = 0;
    for (auto it = art["makeup"].MemberBegin(); it != art["makeup"].MemberEnd(); ++it, ++makeup) {
        int category = std::atoi(it->name.GetString());
        SCOPED_TRACE(it->name.GetString());
        EXPECT_EQ(priceListCount(m->getMakeUpListA(), 10, category), it->value["bottom"].GetInt());
        EXPECT_EQ(priceListCount(m->getMakeUpListV(), 10, category), it->value["side"].GetInt());
        ASSERT_NE(m->getMakeUpListA()[category - 1], nullptr);
        EXPECT_EQ(m->getMakeUpListA()[category - 1]->getIndex(), category);
        // The makeup layer has no icons for these lists.
        bool bottomRow = category <= 7, sideColumn = category <= 3 || category >= 8;
        EXPECT_EQ(priceListCount(m->getMakeUpListA(), 10, category) > 0, bottomRow) << "bottom row";
        EXPECT_EQ(priceListCount(m->getMakeUpListV(), 10, category) > 0, sideColumn) << "side column";
    }
    EXPECT_EQ(makeup, 10);
    int dressup = 0;
    for (auto it = art["dressup"].MemberBegin(); it != art["dressup"].MemberEnd(); ++it, ++dressup) {
        int category = std::atoi(it->name.GetString());
        EXPECT_EQ(priceListCount(m->getDressUpList(), 8, category), it->value.GetInt()) << it->name.GetString();
    }
    EXPECT_EQ(dressup, 8);
}

} // namespace
