#pragma once

#include "app/core/records/record_fields.h"

namespace quillet {

// The columns of `invoice_items`, in the table's order: X(kind, member, column[, initial value]).
#define QUILLET_INVOICE_LINE_FIELDS(X)              \
    X(Id, id, "id")                                 \
    X(Reference, invoiceId, "invoice_id")           \
    X(Reference, itemId, "item_id")                 \
    X(Text, itemName, "item_name")                  \
    X(Text, hsnSac, "hsn_sac")                      \
    X(Number, qty, "qty", 1)                        \
    X(Text, unit, "unit", QStringLiteral("pcs"))    \
    X(Number, unitPrice, "unit_price", 0)           \
    X(Number, discountAmount, "discount_amount", 0) \
    X(Number, taxRate, "tax_rate", 0)               \
    X(Flag, taxInclusive, "tax_inclusive", false)   \
    X(Number, cgstAmount, "cgst_amount", 0)         \
    X(Number, sgstAmount, "sgst_amount", 0)         \
    X(Number, igstAmount, "igst_amount", 0)         \
    X(Number, taxAmount, "tax_amount", 0)           \
    X(Number, lineTotal, "line_total", 0)

// One line of an invoice (`invoice_items`).
struct InvoiceLine {
    QUILLET_STORED_FIELDS("invoice_items", QUILLET_INVOICE_LINE_FIELDS)

    static InvoiceLine fromMap(const RowMap& map);
    // The row map with `invoice_id` set to the given id, not to the line's own.
    RowMap toMap(qint64 forInvoiceId) const;
    InvoiceLine withInvoiceId(qint64 newInvoiceId) const;
    bool operator==(const InvoiceLine&) const = default;
};

}  // namespace quillet

// Moves by its bytes, as Invoice does.
Q_DECLARE_TYPEINFO(quillet::InvoiceLine, Q_RELOCATABLE_TYPE);
