#pragma once
// The item price lists, read once from "data/value_list.json":
//   "MakeUp_A_List"  10 places: the makeup bottom rows (colours, variants), entry c-1 = category c
//   "MakeUp_V_List"  10 places: the makeup side columns (shapes, styles, accessories)
//   "DressUp_List"    8 places: the dress-up categories
// Each list is an array of {"index": int, "name": text, "price": [int, ...] or null};
// rows fill the places in file order, a list takes at most its places and a
// row at most 20 prices. The lists are read in nesting order: a list that is
// missing (or not an array) stops the reading of the ones after it. A missing
// or unparsable file leaves every place empty (null). A row member of the
// wrong type reads as 0 or "" (a price that is not an integer counts as 0).
//
// Created by the first getInstance() (which reads the file) and kept for the
// rest of the process. Main thread only.
#include "app/PriceDataModel.h"
#include "engine/base/Ref.h"
#include "platform/CSingleton.h"

class PriceDataManager : public CSingleton<PriceDataManager>, public eng::Ref {
    friend class CSingleton<PriceDataManager>;

public:
    static constexpr int kMakeUpPlaces = 10;
    static constexpr int kDressUpPlaces = 8;

    // Releases the rows and clears the singleton pointer (tests; the game keeps it).
    ~PriceDataManager() override;

    // The first of the 10, 10 and 8 places; an empty place is null. Owned by the manager.
    PriceDataModel** getMakeUpListA() { return m_makeUpListA; }
    PriceDataModel** getMakeUpListV() { return m_makeUpListV; }
    PriceDataModel** getDressUpList() { return m_dressUpList; }

    // Fills the lists from the file (see the top of this header); run once by init().
    void loadList();

private:
    PriceDataManager();
    bool init();

    PriceDataModel* m_makeUpListA[kMakeUpPlaces] = {};
    PriceDataModel* m_makeUpListV[kMakeUpPlaces] = {};
    PriceDataModel* m_dressUpList[kDressUpPlaces] = {};
};

// The item count of `category` (1-based) in a list of `places` places, 0 for an
// empty place or a category outside the list.
int priceListCount(PriceDataModel* const* list, int places, int category);
