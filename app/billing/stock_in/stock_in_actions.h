#pragma once

#include "app/billing/stock_in/stock_in_rules.h"
#include "app/core/records/item.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

namespace quillet {

class StockInFields;

// The stock-in panel's operations on the bill screen's state. Each changes the catalogue through
// the app state and reports by a message while the screen is still there. A failing app state
// operation throws and leaves the form's fields as they were (start them with startGuarded).

// The form's save: tops up the product that the typed name finds (name, barcode or SKU, else the
// first name containing it) or adds a new one, then empties the form's three text fields.
QCoro::Task<> quickStockIn(StockInFields* state);
// A row's "+ Add Stock": adds the row's "+ Qty" when it is a number above 0, else does nothing.
QCoro::Task<> addStockToItem(StockInFields* state, Item item);
// The edit dialog's "Save Changes".
QCoro::Task<> saveStockProductEdit(StockInFields* state, Item item, StockProductEdit edit);
// A confirmed delete of a row's item.
QCoro::Task<> deleteConfirmedStockProduct(StockInFields* state, Item item);

}  // namespace quillet
