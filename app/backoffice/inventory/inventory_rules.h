#pragma once

#include "app/core/records/item.h"

#include <QList>
#include <QString>

#include <optional>

namespace quillet {

// True when `query` (already trimmed and lower-cased) is empty or the lower-cased name, SKU or
// HSN/SAC code contains it. The barcode is not searched.
bool matchesItemQuery(const Item& item, const QString& query);

// The items listed for a typed search text, in the given order.
QList<Item> filterItems(const QList<Item>& items, const QString& searchText);

// Goods whose stock is at or below their alert level. Services never run low.
bool isLowStock(const Item& item);

// A stored number as the item dialog shows it: the shortest text that reads back the same, with
// ".0" on whole numbers, in plain decimals (120 gives "120.0", 12.5 gives "12.5", 100000 gives
// "100000.0", 0.0001 gives "0.0001").
QString itemNumberText(double value);

// The item dialog's values while it is open.
struct ItemDraft {
    QString name;
    QString sku;
    QString hsnSac;
    QString unit = QStringLiteral("pcs");
    QString salePrice;
    QString taxRate = QStringLiteral("5");
    QString stock = QStringLiteral("10");
    bool isService = false;
    bool taxInclusive = false;
    QString photoPath;
};

// The dialog's starting values: the defaults of a new item, or the item's own values.
ItemDraft draftForItem(const std::optional<Item>& editing);

// The item to save from the dialog's values. Editing keeps the item's id, barcode, purchase price
// and low-stock level; a new item takes its SKU as barcode, purchase price 0 and alert level 5.
Item itemFromDraft(const ItemDraft& draft, const std::optional<Item>& editing, const LocalDateTime& now);
// True when saving the dialog writes its stock: a new item, an item that becomes a service (its
// stock is 0), or a stock text the user changed. Otherwise the ledger's own stock stays, which a
// sale or refill may have moved since the dialog was filled.
bool itemDraftSetsStock(const ItemDraft& draft, const std::optional<Item>& editing);

// The card's second line: "Sale Price: ₹120.00 • Tax 5%" and " • HSN 1006" when there is a code.
QString itemSummaryLine(const Item& item, const QString& salePriceLabel, const QString& formattedPrice);

// The stock as the card shows it: rounded to a whole number, a blank and the unit.
QString itemStockText(const Item& item);

}  // namespace quillet
