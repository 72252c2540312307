#pragma once

#include "app/billing/bill/bill_screen_field.h"
#include "app/core/records/item.h"
#include "app/core/rules/cart_line.h"

#include <QString>

#include <optional>

namespace quillet {

// A price as the entry shows it: 250 for a whole number, else two decimals (18.50).
QString entryPriceText(double price);

// The product entry of the bill screen: the typed product, quantity and price, the unit and tax
// rate the next line takes, and whether scanner mode is on. Plain state: the bill screen's state
// emits changed() for it.
class BillEntry {
public:
    BillScreenField& productField() { return product_; }
    BillScreenField& qtyField() { return qty_; }
    BillScreenField& priceField() { return price_; }
    const QString& unit() const { return unit_; }
    double taxRate() const { return taxRate_; }
    bool scannerMode() const { return scannerMode_; }

    // The matched item's price, unit (when it has one) and rate become the entry's.
    void takeItemDefaults(const Item& item);
    // The product text names no item any more: a price that the last match filled in, and that
    // the person has not typed over since, is cleared (it belonged to that item). The unit and
    // rate stay. False when the price stayed as it was.
    bool dropMatchedPrice();
    // False when the unit is already the entry's.
    bool setUnit(const QString& unit);
    void setScannerMode(bool on) { scannerMode_ = on; }

    // The typed quantity: 1 for a blank, unreadable or not positive text; none for a number too
    // large to take.
    std::optional<double> typedQty() const;
    // The typed price: NaN for a blank or unreadable text (the item's price then applies); none
    // for a number too large to take.
    std::optional<double> typedPrice() const;
    // The line the entry adds: a matched item keeps its name, code and tax, the unit and price
    // are the entry's; a typed name matching no item takes the entry's rate.
    CartLine lineFor(const std::optional<Item>& match, const QString& typedName, double qty, double price) const;

    // After a line was added: empty product and price, quantity 1, scanner mode off.
    void resetAfterAdd();
    // A scanned code that names no item stays in the product field for the user to complete.
    void keepUnknownCode(const QString& code);

private:
    BillScreenField product_;
    BillScreenField qty_{QStringLiteral("1")};
    BillScreenField price_;
    QString unit_ = QStringLiteral("pcs");
    double taxRate_ = 5.0;
    bool scannerMode_ = false;
    bool priceFromMatch_ = false;  // the price text is the one takeItemDefaults put in
};

}  // namespace quillet
