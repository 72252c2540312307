/*
 * Totals a cart by running each line through computeLineTax, turning it into a stored invoice line
 * with storedLineFor, and adding its already-rounded figures to the running sums.
 */
#include "app/core/rules/cart_totals.h"

#include "app/core/rules/line_tax.h"

namespace quillet {

CartTotals computeCartTotals(const QList<CartLine> &lines,
                             bool gstOn,
                             bool interstate,
                             TaxRegime regime,
                             const CartItemLookup &itemFor)
{
    // With tax off, regime none means no CGST/SGST/IGST split is made, and the rate of 0 below
    // makes a tax-inclusive price all taxable value.
    const TaxRegime effectiveRegime = gstOn ? regime : TaxRegime::none;
    CartTotals totals;
    totals.lines.reserve(lines.size());
    for (const CartLine &line : lines) {
        const double rate = gstOn ? line.taxRate : 0.0;
        const LineTaxSplit split = computeLineTax(interstate, effectiveRegime, line.taxInclusive, line.qty, rate,
                                                  line.unitPrice, line.discount);

        // The line's own item wins; otherwise the lookup may name one; failing both, the stored
        // line carries no item id.
        std::optional<qint64> itemId;
        if (line.item) {
            itemId = line.item->id;
        } else if (itemFor) {
            if (const std::optional<Item> found = itemFor(line))
                itemId = found->id;
        }

        totals.lines.append(storedLineFor(line, itemId, rate, split));

        totals.subtotal += split.taxableValue;
        totals.discountTotal += line.discount;
        totals.cgstTotal += split.cgst;
        totals.sgstTotal += split.sgst;
        totals.igstTotal += split.igst;
        totals.grandTotal += split.lineTotal;
    }
    return totals;
}

}  // namespace quillet
