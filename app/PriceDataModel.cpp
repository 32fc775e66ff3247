/*
 * Rows come out autoreleased, so a caller keeping one must retain it.
 */
#include "app/PriceDataModel.h"

PriceDataModel* PriceDataModel::create()
{
    auto* row = new PriceDataModel();
    row->autorelease();
    return row;
}
