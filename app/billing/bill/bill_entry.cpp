#include "app/billing/bill/bill_entry.h"

#include "app/core/rules/fixed_decimals.h"
#include "app/core/rules/number_input.h"

#include <cmath>
#include <limits>

namespace quillet {

QString entryPriceText(double price) {
    if (std::isfinite(price) && price == std::floor(price)) return formatFixedDecimals(price, 0);
    return formatFixedDecimals(price, 2);
}

void BillEntry::takeItemDefaults(const Item& item) {
    price_.setControllerText(entryPriceText(item.salePrice));
    // The item's own unit, also one outside the list ("pack"): the line must not say "pcs".
    if (!item.unit.trimmed().isEmpty()) unit_ = item.unit;
    taxRate_ = item.taxRate;
}

bool BillEntry::setUnit(const QString& unit) {
    if (unit == unit_) return false;
    unit_ = unit;
    return true;
}

double BillEntry::typedQty() const {
    const double qty = parseTypedNumber(qty_.trimmed(), 1);
    return qty > 0 ? qty : 1;
}

double BillEntry::typedPrice() const {
    return parseTypedNumber(price_.trimmed(), std::numeric_limits<double>::quiet_NaN());
}

CartLine BillEntry::lineFor(const std::optional<Item>& match, const QString& typedName, double qty,
                            double price) const {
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
    scannerMode_ = false;
}

void BillEntry::keepUnknownCode(const QString& code) {
    product_.setControllerText(code);
    price_.clear();
    scannerMode_ = false;
}

}  // namespace quillet
