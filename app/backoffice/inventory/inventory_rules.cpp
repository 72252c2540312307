/*
 * Pure helpers for the inventory page: search filtering, the low-stock test, and the round trip
 * between a stored Item and the dialog's text draft. draftForItem turns the numbers into text
 * through itemNumberText. itemFromDraft parses them back with parseTypedNumber and fills in the
 * defaults. itemDraftSetsStock compares a draft's stock text with draftForItem of the same item to
 * tell whether the user changed it. The last two functions build the card's summary and stock
 * texts.
 */
#include "app/backoffice/inventory/inventory_rules.h"

#include "app/core/rules/number_input.h"

#include <QLocale>

#include <cmath>

namespace quillet {

bool matchesItemQuery(const Item& item, const QString& query) {
    if (query.isEmpty()) return true;
    return item.name.toLower().contains(query) || item.sku.toLower().contains(query) ||
           item.hsnSac.toLower().contains(query);
}

QList<Item> filterItems(const QList<Item>& items, const QString& searchText) {
    // The query is trimmed and lower-cased once here, as matchesItemQuery expects.
    const QString query = searchText.trimmed().toLower();
    QList<Item> listed;
    for (const Item& item : items) {
        if (matchesItemQuery(item, query)) listed.append(item);
    }
    return listed;
}

// The comparison is inclusive: stock 5 with an alert level of 5 counts as low.
bool isLowStock(const Item& item) { return !item.isService && item.stockQty <= item.lowStockAlert; }

QString itemNumberText(double value) {
    // Plain decimals, never an exponent: "1e+05" is no text the field takes, and no text a shop
    // owner reads.
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    // Infinity and NaN are left as Qt prints them and get no ".0".
    if (std::isfinite(value) && !text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return text;
}

ItemDraft draftForItem(const std::optional<Item>& editing) {
    ItemDraft draft;
    if (!editing) return draft;
    draft.name = editing->name;
    draft.sku = editing->sku;
    draft.hsnSac = editing->hsnSac;
    draft.unit = editing->unit;
    draft.salePrice = itemNumberText(editing->salePrice);
    draft.taxRate = itemNumberText(editing->taxRate);
    draft.stock = itemNumberText(editing->stockQty);
    draft.isService = editing->isService;
    draft.taxInclusive = editing->taxInclusive;
    draft.photoPath = editing->imagePath;
    return draft;
}

Item itemFromDraft(const ItemDraft& draft, const std::optional<Item>& editing, const LocalDateTime& now) {
    Item item;
    item.id = editing ? editing->id : std::nullopt;
    item.name = draft.name.trimmed();
    item.sku = draft.sku.trimmed();
    item.hsnSac = draft.hsnSac.trimmed();
    // A new item takes its trimmed SKU as barcode; an edited one keeps its stored barcode.
    item.barcode = editing ? editing->barcode : item.sku;
    item.isService = draft.isService;
    item.taxInclusive = draft.taxInclusive;
    const QString unit = draft.unit.trimmed();
    item.unit = unit.isEmpty() ? QStringLiteral("pcs") : unit;
    item.salePrice = parseTypedNumber(draft.salePrice, 0);
    item.taxRate = parseTypedNumber(draft.taxRate, 0);
    // A service stores stock 0, whatever the stock field says.
    item.stockQty = draft.isService ? 0 : parseTypedNumber(draft.stock, 0);
    item.purchasePrice = editing ? editing->purchasePrice : 0;
    item.lowStockAlert = editing ? editing->lowStockAlert : 5;
    item.imagePath = draft.photoPath;
    item.updatedAt = now;
    return item;
}

bool itemDraftSetsStock(const ItemDraft& draft, const std::optional<Item>& editing) {
    if (!editing) return true;
    // Turning a good into a service writes stock 0; a service that stays a service writes nothing.
    if (draft.isService) return !editing->isService;
    // Compares the trimmed text with the item's own starting text. For stock 10 the dialog showed
    // "10.0", so typing "10" counts as a change and writes the stock.
    return draft.stock.trimmed() != draftForItem(editing).stock.trimmed();
}

QString itemSummaryLine(const Item& item, const QString& salePriceLabel, const QString& formattedPrice) {
    // The tax is rounded to a whole percent, with halves away from zero: 12.5 shows as "Tax 13%".
    QString line = salePriceLabel + QStringLiteral(": ") + formattedPrice + QStringLiteral(" \u2022 Tax ") +
                   QString::number(std::round(item.taxRate), 'f', 0) + QLatin1Char('%');
    if (!item.hsnSac.isEmpty()) line += QStringLiteral(" \u2022 HSN ") + item.hsnSac;
    return line;
}

QString itemStockText(const Item& item) {
    // std::round of -0.4 is -0: print it as 0.
    const double whole = std::round(item.stockQty) + 0.0;
    // For example, stock 2.5 in "kg" shows as "3 kg".
    return QString::number(whole, 'f', 0) + QLatin1Char(' ') + item.unit;
}

}  // namespace quillet
