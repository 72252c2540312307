#pragma once

namespace quillet {

// What saving a stored item does with its stock_qty. The stock moves while a form shows an older
// copy of the item (a sale, a refill, a received sync), so a save writes it only when the user
// gave one: as given (the user set the field), kept (the user did not touch it), or added to the
// stored value in the ledger (a top-up). A new item is always inserted with its own stock.
struct ItemStockWrite {
    enum class Kind { asGiven, kept, added };
    Kind kind = Kind::asGiven;
    double qty = 0;  // what `added` adds

    static ItemStockWrite asGiven() { return {}; }
    static ItemStockWrite kept() { return {Kind::kept, 0}; }
    static ItemStockWrite added(double qty) { return {Kind::added, qty}; }
};

}  // namespace quillet
