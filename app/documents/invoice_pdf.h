#pragma once

#include "app/core/records/business_profile.h"
#include "app/core/records/invoice.h"
#include "app/documents/invoice_document_context.h"
#include "app/documents/pdf_theme.h"

#include <QByteArray>

#include <qcoro/qcorotask.h>

class QPdfWriter;

namespace quillet {

// The A4 invoice of `invoice` as PDF bytes, drawn in the profile's design and invoice language.
// Built afresh on every call from the invoice and the profile as given. Throws when a font or
// the application's logo cannot be loaded or the PDF writer fails.
QCoro::Task<QByteArray> buildInvoicePdf(Invoice invoice, BusinessProfile profile);

// The drawing step of buildInvoicePdf, for a context and theme already made.
QByteArray renderInvoicePdf(const InvoiceDocumentContext& ctx, const PdfTheme& theme);
// The same pages drawn onto a writer that is still unused (it gets its page layout and title
// here); throws when the writer fails.
void drawInvoicePages(const InvoiceDocumentContext& ctx, const PdfTheme& theme, QPdfWriter& writer);

}  // namespace quillet
