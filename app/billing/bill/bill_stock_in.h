#pragma once

#include "app/billing/bill/bill_screen_field.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>

namespace quillet {

// The stock-in area of the bill screen that StockInFields offers the stock-in panel: the new
// product form's fields, unit and rate, the refill rows' "+ Qty" fields, the stock search and
// the CSV import's progress. Plain state: the bill screen's state emits its signals.
class BillStockIn {
public:
    BillScreenField& searchField() { return search_; }
    BillScreenField& newProductNameField() { return newProductName_; }
    BillScreenField& addQtyField() { return addQty_; }
    BillScreenField& salePriceField() { return salePrice_; }
    // Created empty on first use and kept as long as the stock-in area.
    BillScreenField& refillQtyField(qint64 itemId);
    // Empties every "+ Qty" text: after a replaced ledger its item id may name another item.
    void clearRefillTexts();

    const QString& unit() const { return unit_; }
    double taxRate() const { return taxRate_; }
    void setUnit(const QString& unit) { unit_ = unit; }
    void setTaxRate(double rate) { taxRate_ = rate; }

    const std::optional<double>& csvImportProgress() const { return csvImportProgress_; }
    // False when the progress is the same as before.
    bool setCsvImportProgress(std::optional<double> progress);

private:
    BillScreenField search_;
    BillScreenField newProductName_;
    BillScreenField addQty_;
    BillScreenField salePrice_;
    std::map<qint64, std::unique_ptr<BillScreenField>> refillQty_;
    QString unit_ = QStringLiteral("kg");
    double taxRate_ = 5.0;
    std::optional<double> csvImportProgress_;
};

}  // namespace quillet
