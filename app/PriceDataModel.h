#pragma once
// One row of the price table: an item category (index and name) and one
// integer price per item of it. The first getCount() entries of `prices` are
// valid, the rest are 0; owners read the array directly.
#include "engine/base/Ref.h"
#include <string>

class PriceDataModel : public eng::Ref {
public:
    static constexpr int kMaxPrices = 20;

    // An empty row (index 0, no name, no prices), autoreleased.
    static PriceDataModel* create();
    ~PriceDataModel() override = default;

    virtual int getIndex() const { return m_index; }
    virtual void setIndex(int index) { m_index = index; }
    virtual const std::string& getName() const { return m_name; }
    virtual void setName(const std::string& name) { m_name = name; }
    // The number of valid prices (0 .. kMaxPrices); also the category's item count.
    virtual int getCount() const { return m_count; }
    virtual void setCount(int count) { m_count = count < 0 ? 0 : (count > kMaxPrices ? kMaxPrices : count); }

    int prices[kMaxPrices] = {};

protected:
    PriceDataModel() = default;

private:
    int m_index = 0;
    std::string m_name;
    int m_count = 0;
};
