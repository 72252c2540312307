#pragma once

#include "app/core/records/item.h"
#include "app/core/records/local_date_time.h"

#include <QList>
#include <QString>

#include <functional>

namespace quillet {

// The tax rates of the stock-in panel and its edit dialog, in percent: 0, 5, 12, 18, 28.
const QList<double>& stockTaxChoices();
// A rate as the drop-downs show it: "5%".
QString stockTaxChoiceText(double rate);

// The refill list's filter: the query (trimmed, lower-cased) is empty, or the item's lower-cased
// name, SKU or barcode contains it.
bool matchesStockQuery(const Item& item, const QString& query);
// The goods of the catalogue that the search lists, in catalogue order; services never.
QList<Item> listedStockItems(const QList<Item>& items, const QString& query);

// A stock as the panel writes it: 12 for a whole number, else two decimals (2.50).
QString stockQtyText(double qty);
// A refilled quantity in the shortest floating-point form with at least one decimal: 5.0, 2.5.
QString refillQtyText(double qty);
// The row's line under the name: "Current Stock: 12 kg • Sale: ₹45.00/kg".
QString stockRowDetailText(const Item& item, const std::function<QString(double)>& formatMoney);

// The values of the edit dialog, as texts and choices.
struct StockProductEdit {
    QString name;
    QString salePriceText;
    QString stockText;
    QString sku;
    QString hsnSac;
    QString unit;
    double taxRate = 5;
    bool operator==(const StockProductEdit&) const = default;
};

// The dialog's starting values for an item: unit "pcs" and rate 5 when the item's own are not
// among the choices.
StockProductEdit stockEditFromItem(const Item& item);
// The item as the dialog's values change it. An unreadable (or negative) price and an unreadable
// stock keep the old values; the stock is set, not added to. Barcode, service flag, purchase
// price, tax-inclusive flag, low-stock level and image stay.
Item applyStockEdit(const Item& item, const StockProductEdit& edit, const LocalDateTime& now);
// True when the dialog's stock is to be written: the user changed its text from the one the dialog
// opened with, to a number. Otherwise the ledger's own stock stays (a sale or refill may have
// moved it since the dialog was filled).
bool stockEditSetsStock(const Item& item, const StockProductEdit& edit);

// The SKU of a product that the stock-in form creates: "STK-" + the milliseconds modulo 10000.
QString stockInSku(qint64 msSinceEpoch);

}  // namespace quillet
