#pragma once

#include "app/core/records/invoice.h"
#include "app/core/records/item.h"
#include "app/core/records/tax_regime.h"
#include "app/core/rules/cart_line.h"
#include "app/core/rules/cart_totals.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quillet {

// A quantity as a cart line shows it: 2 for a whole number, else its shortest text (1.5).
QString cartQtyText(double qty);

// The cart of the bill screen: its lines and the rules that merge, change and total them. Each
// change by index does nothing for an index outside the cart and says whether it changed
// anything, so that the bill screen's state emits changed() only then.
class BillCart {
public:
    const QList<CartLine>& lines() const { return lines_; }
    bool isEmpty() const { return lines_.isEmpty(); }
    bool validIndex(int index) const { return index >= 0 && index < lines_.size(); }

    // A typed line merges into the line of the same name (any case), unit and price (to 0.001),
    // which takes its quantity; else it is appended.
    void addTyped(const CartLine& line);
    // One of a scanned item merges into the line of the same item, or of the same name (any
    // case) and unit; else a scanned line of 1 is appended.
    void addScanned(const Item& item);
    // The stored lines of an edited bill, in place of the cart's.
    void loadStored(const Invoice& invoice, const QList<Item>& items);
    void clear() { lines_.clear(); }
    // Some line names a catalogue item.
    bool holdsItems() const;
    // After the ledger was replaced: each line's item becomes the first of `items` with the same
    // name, SKU or barcode, or none (the line stays as a typed line). Gives the names of the
    // lines whose item is gone.
    QStringList matchItemsAgain(const QList<Item>& items);

    // Down by 1, or the line goes when its quantity is 1 or less.
    bool decrement(int index);
    bool increment(int index);
    // A typed quantity that is not a positive number, or the line's own, changes nothing.
    bool setQtyText(int index, const QString& text);
    // Always a change for a line in the cart (also to its own unit).
    bool setUnit(int index, const QString& unit);
    // A typed price that is not a number of 0 or more, or the line's own, changes nothing.
    bool setPriceText(int index, const QString& text);
    bool remove(int index);

    // The totals through the cart rules; each line's item is looked up by name in `items`.
    CartTotals totals(bool gstOn, bool interstate, TaxRegime regime, const QList<Item>& items) const;

private:
    QList<CartLine> lines_;
};

}  // namespace quillet
