/*
 * Keeps the stock-in area's "+ Qty" fields, created on demand per item id, and reports whether the
 * CSV import progress actually changed.
 */
#include "app/billing/bill/bill_stock_in.h"

namespace quillet {

BillScreenField& BillStockIn::refillQtyField(qint64 itemId) {
    // operator[] inserts a null pointer for an unseen id, which the next line fills.
    auto& slot = refillQty_[itemId];
    if (!slot) slot = std::make_unique<BillScreenField>();
    return *slot;
}

void BillStockIn::clearRefillTexts() {
    for (auto& [id, field] : refillQty_)
        if (!field->text().isEmpty()) field->setControllerText(QString());
}

bool BillStockIn::setCsvImportProgress(std::optional<double> progress) {
    if (progress == csvImportProgress_) return false;
    csvImportProgress_ = progress;
    return true;
}

}  // namespace quillet
