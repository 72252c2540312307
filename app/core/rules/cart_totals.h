#pragma once

#include "app/core/records/invoice_line.h"
#include "app/core/records/item.h"
#include "app/core/records/tax_regime.h"
#include "app/core/rules/cart_line.h"

#include <QList>

#include <functional>
#include <optional>

namespace quillet {

// The sums of a cart and the invoice lines to store with it. Sums are plain additions of the
// rounded line figures in cart order, not rounded again. The bill's tax total is the sum of
// the lines' taxAmount.
struct CartTotals {
    double subtotal = 0;       // Σ taxable values
    double discountTotal = 0;  // Σ the lines' discounts as entered (not clamped)
    double cgstTotal = 0;
    double sgstTotal = 0;
    double igstTotal = 0;
    double grandTotal = 0;     // Σ line totals
    QList<InvoiceLine> lines;  // one per cart line, in cart order; id and invoiceId unset

    bool operator==(const CartTotals &) const = default;
};

// Finds the catalogue item for a cart line that has none (the bill screen looks it up by name).
using CartItemLookup = std::function<std::optional<Item>(const CartLine &)>;

// Runs computeLineTax over the cart. With gstOn false every line is taken at rate 0 under
// regime none (a tax-inclusive price is then all taxable value) and stored with tax_rate 0.
// Quantities and discounts are stored as entered. A line without an item takes its item id
// from `itemFor` (may be empty); the cart itself is not changed.
CartTotals computeCartTotals(const QList<CartLine> &lines,
                             bool gstOn,
                             bool interstate,
                             TaxRegime regime,
                             const CartItemLookup &itemFor);

}  // namespace quillet
