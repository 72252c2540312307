/*
 * Holds the product entry's fields, plus the unit, rate and scanner flag the next cart line takes,
 * and builds that line. takeItemDefaults fills the price, unit and rate from a matched item and
 * marks the price as its own. dropMatchedPrice can then clear that price later, but only if the
 * person has not typed over it. Quantity and price are read from the text when a line is added,
 * and resetAfterAdd or keepUnknownCode then clear the entry for the next one.
 */
#include "app/billing/bill/bill_entry.h"

#include "app/core/rules/fixed_decimals.h"
#include "app/core/rules/number_input.h"

#include <cmath>
#include <limits>

namespace quillet {

QString entryPriceText(double price) {
    if (std::isfinite(price) && price == std::floor(price)) return formatFixedDecimals(price, 0);
    // NaN or infinite prices fail isfinite and also take the two-decimal form.
    return formatFixedDecimals(price, 2);
}

void BillEntry::takeItemDefaults(const Item& item) {
    price_.setControllerText(entryPriceText(item.salePrice));
    priceFromMatch_ = true;
    // The item's own unit, also one outside the list ("pack"): the line must not say "pcs".
    if (!item.unit.trimmed().isEmpty()) unit_ = item.unit;
    taxRate_ = item.taxRate;
}

bool BillEntry::dropMatchedPrice() {
    if (!priceFromMatch_) return false;
    // The flag clears before the typed check, so a later call cannot clear a price the person has
    // set since.
    priceFromMatch_ = false;
    if (price_.typedByPerson() || price_.isEmpty()) return false;
    price_.clear();
    return true;
}

bool BillEntry::setUnit(const QString& unit) {
    if (unit == unit_) return false;
    unit_ = unit;
    return true;
}

std::optional<double> BillEntry::typedQty() const {
    const TypedNumber qty = readTypedNumber(qty_.trimmed());
    if (qty.isOutOfRange()) return std::nullopt;
    // "0" or "-3" gives 1 and "2.5" gives 2.5, so a line never takes a quantity of zero or below
    // from the text.
    return qty.isNumber() && qty.value > 0 ? qty.value : 1.0;
}

std::optional<double> BillEntry::typedPrice() const {
    const TypedNumber price = readTypedNumber(price_.trimmed());
    if (price.isOutOfRange()) return std::nullopt;
    return price.isNumber() ? price.value : std::numeric_limits<double>::quiet_NaN();
}

CartLine BillEntry::lineFor(const std::optional<Item>& match, const QString& typedName, double qty,
                            double price) const {
    // cartLineForItem supplies the item's other fields. The entry's unit, price and quantity then
    // overwrite them, while a match keeps its own name and tax rate.
    CartLine line = match ? cartLineForItem(*match, qty, scannerMode_) : CartLine{};
    line.name = match ? match->name : typedName;
    line.unit = unit_;
    line.unitPrice = price;
    line.taxRate = match ? match->taxRate : taxRate_;
    line.qty = qty;
    return line;
}

void BillEntry::resetAfterAdd() {
    product_.clear();
    qty_.setControllerText(QStringLiteral("1"));
    price_.clear();
    priceFromMatch_ = false;
    scannerMode_ = false;
}

void BillEntry::keepUnknownCode(const QString& code) {
    product_.setControllerText(code);
    // The price and its match flag go, so no price from an earlier match stays with the unknown
    // code.
    price_.clear();
    priceFromMatch_ = false;
    scannerMode_ = false;
}

}  // namespace quillet
