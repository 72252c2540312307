#pragma once

#include "app/core/records/invoice_line.h"
#include "app/core/records/ledger_words.h"
#include "app/core/records/record_fields.h"

#include <QList>

namespace quillet {

// The columns of `invoices`, in the table's order: X(kind, member, column[, initial value]).
#define QUILLET_INVOICE_FIELDS(X)                                 \
    X(Id, id, "id")                                               \
    X(Text, invoiceNumber, "invoice_number")                      \
    X(Text, docType, "doc_type", DocKind::sale)                   \
    X(Reference, partyId, "party_id")                             \
    X(Text, partyName, "party_name", QStringLiteral("Walk-in"))   \
    X(Text, partyCompanyName, "party_company_name")               \
    X(Text, partyLogoPath, "party_logo_path")                     \
    X(Text, partyPhone, "party_phone")                            \
    X(Text, partyTaxId, "party_tax_id")                           \
    X(Date, issueDate, "issue_date")                              \
    X(Flag, isInterstate, "is_interstate", false)                 \
    X(Flag, taxApplied, "tax_applied", true)                      \
    X(Number, subtotal, "subtotal", 0)                            \
    X(Number, discountTotal, "discount_total", 0)                 \
    X(Number, taxTotal, "tax_total", 0)                           \
    X(Number, cgstTotal, "cgst_total", 0)                         \
    X(Number, sgstTotal, "sgst_total", 0)                         \
    X(Number, igstTotal, "igst_total", 0)                         \
    X(Number, grandTotal, "grand_total", 0)                       \
    X(Number, paidAmount, "paid_amount", 0)                       \
    X(Number, balanceDue, "balance_due", 0)                       \
    X(Text, status, "status", InvoiceStatus::paid)                \
    X(Text, paymentMethod, "payment_method", PaymentMethod::cash) \
    X(Text, notes, "notes")

// A sale, estimate or purchase document (`invoices`) with its lines.
struct Invoice {
    QUILLET_STORED_FIELDS("invoices", QUILLET_INVOICE_FIELDS)
    QList<InvoiceLine> lines;  // stored in `invoice_items`, not a column

    static Invoice fromMap(const RowMap& map, QList<InvoiceLine> lines = {});
    // The columns of `invoices`; never the lines.
    RowMap toMap() const;
    bool operator==(const Invoice&) const = default;
};

}  // namespace quillet

// Every member moves by its bytes (Qt's strings, lists and date-times do): a list of a whole
// ledger's documents grows by reallocation, not by moving each document over.
Q_DECLARE_TYPEINFO(quillet::Invoice, Q_RELOCATABLE_TYPE);
