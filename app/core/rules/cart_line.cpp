/*
 * Copies fields between catalogue items, cart lines and stored invoice lines. cartLineForItem
 * starts a line from an item's current sale price and tax. cartLineFromStored restores an edited
 * bill's line from its own stored figures. storedLineFor writes a cart line out with the rate and
 * tax split that computeCartTotals worked out.
 */
#include "app/core/rules/cart_line.h"

#include "app/core/rules/line_tax.h"

namespace quillet {

CartLine cartLineForItem(const Item &item, double qty, bool scanned) {
    // The new line keeps the default discount of 0; only a restored stored line brings a discount
    // with it.
    CartLine line;
    line.item = item;
    line.name = item.name;
    line.hsnSac = item.hsnSac;
    line.unit = item.unit;
    line.unitPrice = item.salePrice;
    line.taxRate = item.taxRate;
    line.taxInclusive = item.taxInclusive;
    line.qty = qty;
    line.scanned = scanned;
    return line;
}

CartLine cartLineFromStored(const InvoiceLine &stored, std::optional<Item> item) {
    CartLine line;
    line.item = std::move(item);
    line.name = stored.itemName;
    line.hsnSac = stored.hsnSac;
    line.unit = stored.unit;
    line.unitPrice = stored.unitPrice;
    line.taxRate = stored.taxRate;
    line.taxInclusive = stored.taxInclusive;
    line.qty = stored.qty;
    line.discount = stored.discountAmount;
    return line;
}

// The rate comes in separately rather than from line.taxRate, so a line billed with tax off is
// stored at rate 0 while the cart keeps its own rate.
InvoiceLine storedLineFor(const CartLine &line, std::optional<qint64> itemId, double rate, const LineTaxSplit &split) {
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
    return stored;
}

}  // namespace quillet
