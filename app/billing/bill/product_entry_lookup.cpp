/*
 * Looks items up in a catalogue list by typed or scanned text. The text is trimmed and lower-cased
 * and compared with each item's lower-cased name, barcode and SKU, and the first match in list
 * order wins. The exact lookups differ only in which field is tried first for each item: the name
 * for typed text, the codes for a scan. findItemForLine adds an id match before this and a
 * substring match after it, while productSuggestions collects every substring match.
 */
#include "app/billing/bill/product_entry_lookup.h"

namespace quillet {

namespace {
// Only the query is trimmed, never the item fields.
QString key(const QString& text) { return text.trimmed().toLower(); }
}  // namespace

std::optional<Item> findItemByText(const QList<Item>& items, const QString& text) {
    const QString q = key(text);
    if (q.isEmpty()) return std::nullopt;
    for (const Item& it : items) {
        // The fields are tried item by item, so an earlier item matching by SKU wins over a later
        // item matching by name.
        if (it.name.toLower() == q) return it;
        if (!it.barcode.isEmpty() && it.barcode.toLower() == q) return it;
        if (!it.sku.isEmpty() && it.sku.toLower() == q) return it;
    }
    return std::nullopt;
}

std::optional<Item> findItemForLine(const QList<Item>& items, const QString& name,
                                    std::optional<qint64> itemId) {
    if (itemId) {
        for (const Item& it : items)
            if (it.id == itemId) return it;
    }
    if (auto exact = findItemByText(items, name)) return exact;
    const QString q = key(name);
    if (q.isEmpty()) return std::nullopt;
    // Example: "sugar" with no exact match returns the first item whose name contains it, such as
    // "Brown Sugar".
    for (const Item& it : items)
        if (it.name.toLower().contains(q)) return it;
    return std::nullopt;
}

std::optional<Item> findItemByCode(const QList<Item>& items, const QString& code) {
    const QString q = key(code);
    if (q.isEmpty()) return std::nullopt;
    for (const Item& it : items) {
        if (!it.barcode.isEmpty() && it.barcode.toLower() == q) return it;
        if (!it.sku.isEmpty() && it.sku.toLower() == q) return it;
        if (it.name.toLower() == q) return it;
    }
    return std::nullopt;
}

bool isItemCode(const QList<Item>& items, const QString& code) {
    const QString q = key(code);
    if (q.isEmpty()) return false;
    for (const Item& it : items) {
        if (!it.barcode.isEmpty() && it.barcode.toLower() == q) return true;
        if (!it.sku.isEmpty() && it.sku.toLower() == q) return true;
    }
    return false;
}

QStringList productSuggestions(const QList<Item>& items, const QString& text) {
    const QString q = key(text);
    QStringList out;
    if (q.isEmpty()) return out;
    for (const Item& it : items) {
        // Names are not deduplicated: two matching items with the same name both add it.
        if (it.name.toLower().contains(q) || it.sku.toLower().contains(q) || it.barcode.toLower().contains(q))
            out << it.name;
    }
    return out;
}

}  // namespace quillet
