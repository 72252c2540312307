#pragma once

#include "app/core/records/invoice_line.h"
#include "app/core/records/item.h"

#include <QString>

#include <optional>

namespace quillet {

// One line of the bill screen's cart, owned and changed by the cart list.
struct CartLine {
    // The catalogue item the line was made from; none for a hand-typed line matching no item.
    std::optional<Item> item;
    QString name;
    QString hsnSac;  // "" for hand-typed lines
    QString unit = QStringLiteral("pcs");
    double unitPrice = 0;  // never negative; the entry fields keep negative prices out
    double taxRate = 0;    // percent: 5.0 is 5 %
    bool taxInclusive = false;
    double qty = 1;
    double discount = 0;  // money off the whole line; carried over when a stored bill is edited
    bool scanned = false;  // added by a barcode scan or in scanner mode

    bool operator==(const CartLine &) const = default;
};

struct LineTaxSplit;

// The one mapping between cart lines and stored invoice lines, both ways.

// A line of `qty` of a catalogue item at its sale price, unit and tax.
CartLine cartLineForItem(const Item &item, double qty, bool scanned);
// A stored line back in the cart of an edited bill: its own name, unit, price and tax stay (the
// item may have changed since); `item` is the catalogue item it still names, if any.
CartLine cartLineFromStored(const InvoiceLine &stored, std::optional<Item> item);
// The stored line of a cart line, taxed at `rate` with `split`, naming the item `itemId`.
InvoiceLine storedLineFor(const CartLine &line, std::optional<qint64> itemId, double rate, const LineTaxSplit &split);

}  // namespace quillet
