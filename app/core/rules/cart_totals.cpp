#include "app/core/rules/cart_totals.h"

#include "app/core/rules/line_tax.h"

namespace quillet {

CartTotals computeCartTotals(const QList<CartLine> &lines,
                             bool gstOn,
                             bool interstate,
                             TaxRegime regime,
                             const CartItemLookup &itemFor)
{
    const TaxRegime effectiveRegime = gstOn ? regime : TaxRegime::none;
    CartTotals totals;
    totals.lines.reserve(lines.size());
    for (const CartLine &line : lines) {
        const double rate = gstOn ? line.taxRate : 0.0;
        const LineTaxSplit split = computeLineTax(interstate, effectiveRegime, line.taxInclusive, line.qty, rate,
                                                  line.unitPrice, line.discount);

        std::optional<qint64> itemId;
        if (line.item) {
            itemId = line.item->id;
        } else if (itemFor) {
            if (const std::optional<Item> found = itemFor(line))
                itemId = found->id;
        }

        InvoiceLine stored;
        stored.itemId = itemId;
        stored.itemName = line.name;
        stored.hsnSac = line.hsnSac;
        stored.qty = line.qty;
        stored.unit = line.unit;
        stored.unitPrice = line.unitPrice;
        stored.discountAmount = line.discount;
        stored.taxRate = rate;
        stored.taxInclusive = line.taxInclusive;
        stored.cgstAmount = split.cgst;
        stored.sgstAmount = split.sgst;
        stored.igstAmount = split.igst;
        stored.taxAmount = split.taxAmount;
        stored.lineTotal = split.lineTotal;
        totals.lines.append(stored);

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
