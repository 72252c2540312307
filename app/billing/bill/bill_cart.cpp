/*
 * Keeps the bill screen's cart lines and applies each edit to them. Added lines either merge into
 * a matching line or are appended. Index edits check the index first and report whether they
 * changed anything, and totals go through computeCartTotals. After a ledger replacement,
 * matchItemsAgain relinks each line's item by name, SKU or barcode. Quantities and prices typed as
 * text are parsed with NaN as the fallback, so an unreadable entry fails the range checks and
 * leaves the line as it was.
 */
#include "app/billing/bill/bill_cart.h"

#include "app/billing/bill/product_entry_lookup.h"
#include "app/core/rules/fixed_decimals.h"
#include "app/core/rules/number_input.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace quillet {

namespace {
// NaN as the parse fallback: every comparison with it is false, so `!(qty > 0)` and `!(price >=
// 0)` reject unreadable text without a separate check.
constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();
}  // namespace

QString cartQtyText(double qty) {
    // Whole finite quantities get no decimals (2.0 shows as 2). NaN and infinity fail isfinite and
    // fall to the shortest form, as fractions do.
    if (std::isfinite(qty) && qty == std::floor(qty)) return formatFixedDecimals(qty, 0);
    return QString::number(qty, 'f', QLocale::FloatingPointShortest);
}

void BillCart::addTyped(const CartLine& added) {
    for (CartLine& line : lines_) {
        // The name compares in any case but the unit exactly, and prices closer than 0.001 count
        // as equal, so 18.5 and 18.5004 merge while 18.5 and 18.51 do not. Only the first matching
        // line grows.
        if (line.name.toLower() == added.name.toLower() && line.unit == added.unit &&
            std::abs(line.unitPrice - added.unitPrice) < 0.001) {
            line.qty += added.qty;
            return;
        }
    }
    lines_.append(added);
}

void BillCart::addScanned(const Item& item) {
    for (CartLine& line : lines_) {
        // An id counts only when the scanned item has one and the line is linked to an item. A
        // typed line with the same name and unit also takes the scan, whatever its price.
        const bool sameItem = item.id && line.item && line.item->id == item.id;
        const bool sameName = line.name.toLower() == item.name.toLower() && line.unit == item.unit;
        if (sameItem || sameName) {
            line.qty += 1;
            return;
        }
    }
    lines_.append(cartLineForItem(item, 1, true));
}

void BillCart::loadStored(const Invoice& invoice, const QList<Item>& items) {
    lines_.clear();
    // The stored unit stays, also outside the unit list (its drop-down then shows it after the
    // list), so that saving the edit does not rewrite it.
    for (const InvoiceLine& stored : invoice.lines)
        lines_.append(cartLineFromStored(stored, findItemForLine(items, stored.itemName, stored.itemId)));
}

bool BillCart::holdsItems() const {
    for (const CartLine& line : lines_)
        if (line.item) return true;
    return false;
}

namespace {
// A blank key never matches, so two items that both lack a SKU or barcode are not taken as the
// same by that field.
bool sameKey(const QString& a, const QString& b) {
    const QString key = a.trimmed().toLower();
    return !key.isEmpty() && key == b.trimmed().toLower();
}
// The same item in another catalogue: the first, in the catalogue's order, that bears its name,
// its SKU or its barcode (ids say nothing across ledgers).
std::optional<Item> sameItemIn(const QList<Item>& items, const Item& item) {
    for (const Item& it : items)
        if (sameKey(it.name, item.name) || sameKey(it.sku, item.sku) || sameKey(it.barcode, item.barcode)) return it;
    return std::nullopt;
}
}  // namespace

QStringList BillCart::matchItemsAgain(const QList<Item>& items) {
    QStringList gone;
    for (CartLine& line : lines_) {
        if (!line.item) continue;
        // A line with no match keeps its name, unit and price but loses its item link, and its
        // name goes into the returned list.
        line.item = sameItemIn(items, *line.item);
        if (!line.item) gone << line.name;
    }
    return gone;
}

bool BillCart::decrement(int index) {
    if (!validIndex(index)) return false;
    // With a quantity such as 2.5 the line drops to 1.5. At 1 or anything below it, such as 0.5,
    // the line is removed rather than going to zero or below.
    if (lines_[index].qty > 1)
        lines_[index].qty -= 1;
    else
        lines_.removeAt(index);
    return true;
}

bool BillCart::increment(int index) {
    if (!validIndex(index)) return false;
    lines_[index].qty += 1;
    return true;
}

bool BillCart::setQtyText(int index, const QString& text) {
    if (!validIndex(index)) return false;
    const double qty = parseTypedNumber(text.trimmed(), kNoNumber);
    // Blank or unreadable text parses to NaN and fails this test, as do 0 and negative numbers.
    if (!(qty > 0)) return false;
    if (qty == lines_[index].qty) return false;
    lines_[index].qty = qty;
    return true;
}

bool BillCart::setUnit(int index, const QString& unit) {
    if (!validIndex(index)) return false;
    lines_[index].unit = unit;
    return true;
}

bool BillCart::setPriceText(int index, const QString& text) {
    if (!validIndex(index)) return false;
    const double price = parseTypedNumber(text.trimmed(), kNoNumber);
    // Unlike a quantity, a price of 0 is accepted; NaN from unreadable text still fails.
    if (!(price >= 0)) return false;
    if (price == lines_[index].unitPrice) return false;
    lines_[index].unitPrice = price;
    return true;
}

bool BillCart::remove(int index) {
    if (!validIndex(index)) return false;
    lines_.removeAt(index);
    return true;
}

CartTotals BillCart::totals(bool gstOn, bool interstate, TaxRegime regime, const QList<Item>& items) const {
    // Lines are matched to catalogue items by their name alone here, not by the item link each
    // line carries.
    return computeCartTotals(lines_, gstOn, interstate, regime, [&items](const CartLine& line) {
        return findItemForLine(items, line.name);
    });
}

}  // namespace quillet
