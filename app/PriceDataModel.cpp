/*
 * Heap-allocates rows for the autorelease pool; keeping one needs a retain.
 */
#include "app/PriceDataModel.h"

PriceDataModel* PriceDataModel::create() { return eng::autoreleased(new PriceDataModel()); }
