#pragma once

#include "app/core/records/record_fields.h"

namespace quillet {

// The columns of `items`, in the table's order: X(kind, member, column[, initial value]).
#define QUILLET_ITEM_FIELDS(X)                     \
    X(Id, id, "id")                                \
    X(Text, name, "name")                          \
    X(Text, sku, "sku")                            \
    X(Text, barcode, "barcode")                    \
    X(Text, hsnSac, "hsn_sac")                     \
    X(Flag, isService, "is_service", false)        \
    X(Text, unit, "unit", QStringLiteral("pcs"))   \
    X(Number, salePrice, "sale_price", 0)          \
    X(Number, purchasePrice, "purchase_price", 0)  \
    X(Number, taxRate, "tax_rate", 0)              \
    X(Flag, taxInclusive, "tax_inclusive", false)  \
    X(Number, stockQty, "stock_qty", 0)            \
    X(Number, lowStockAlert, "low_stock_alert", 5) \
    X(Text, imagePath, "image_path")               \
    X(Date, updatedAt, "updated_at")

// A product or service (`items`). Services never carry stock.
struct Item {
    QUILLET_STORED_FIELDS("items", QUILLET_ITEM_FIELDS)

    static Item fromMap(const RowMap& map);
    RowMap toMap() const;
    bool operator==(const Item&) const = default;
};

}  // namespace quillet
