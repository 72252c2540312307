/*
 * Reads invoice lines through the shared record description, and writes a copy that carries the
 * given invoice id instead of the line's own.
 */
#include "app/core/records/invoice_line.h"

namespace quillet {

InvoiceLine InvoiceLine::fromMap(const RowMap& m) { return recordFromMap<InvoiceLine>(m); }

RowMap InvoiceLine::toMap(qint64 forInvoiceId) const { return recordToMap(withInvoiceId(forInvoiceId)); }

InvoiceLine InvoiceLine::withInvoiceId(qint64 newInvoiceId) const {
    InvoiceLine l = *this;
    l.invoiceId = newInvoiceId;
    return l;
}

}  // namespace quillet
