#pragma once

#include "app/core/records/row_value.h"

#include <QStringList>

namespace quillet {

// One line of an invoice (`invoice_items`).
struct InvoiceLine {
    std::optional<qint64> id;
    std::optional<qint64> invoiceId;
    std::optional<qint64> itemId;
    QString itemName;
    QString hsnSac;
    double qty = 1;
    QString unit = QStringLiteral("pcs");
    double unitPrice = 0;
    double discountAmount = 0;
    double taxRate = 0;
    bool taxInclusive = false;
    double cgstAmount = 0;
    double sgstAmount = 0;
    double igstAmount = 0;
    double taxAmount = 0;
    double lineTotal = 0;

    static const QStringList& columns();
    static InvoiceLine fromMap(const RowMap& map);
    // The row map with `invoice_id` set to the given id, not to the line's own.
    RowMap toMap(qint64 forInvoiceId) const;
    InvoiceLine withInvoiceId(qint64 newInvoiceId) const;
    bool operator==(const InvoiceLine&) const = default;
};

}  // namespace quillet

// Moves by its bytes, as Invoice does.
Q_DECLARE_TYPEINFO(quillet::InvoiceLine, Q_RELOCATABLE_TYPE);

