#pragma once

#include "app/documents/invoice_document_context.h"
#include "app/documents/pdf_block.h"
#include "app/documents/pdf_page_flow.h"

#include <QByteArray>
#include <QStringList>

namespace quillet {

// The five designs of the A4 invoice. A template text that is none of them is drawn as wave.
enum class InvoiceDesign { wave, nordic, royal, gstpro, custom };
InvoiceDesign invoiceDesignOf(const QString& templateId);

// The page content, top to bottom: header, bill-to block, items table, payment row, closing row
// and footer, with the fixed gaps between them.
PdfBlocks buildInvoicePageContent(const InvoiceDocumentContext& ctx);
// The layer under every page: the custom page image, nordic's stripe, royal's frame, the watermark.
PdfPageLayer buildPageBackground(const InvoiceDocumentContext& ctx);

PdfBlockPtr buildInvoiceHeader(const InvoiceDocumentContext& ctx);
PdfBlockPtr buildBillToBlock(const InvoiceDocumentContext& ctx);
PdfBlockPtr buildItemsTable(const InvoiceDocumentContext& ctx);
PdfBlockPtr buildPaymentBlock(const InvoiceDocumentContext& ctx);
PdfBlockPtr buildTotalsBox(const InvoiceDocumentContext& ctx);
// Null when both the seal and the signature are switched off.
PdfBlockPtr buildSealAndSignature(const InvoiceDocumentContext& ctx);

// The column headers and the cells of one line, in column order (the tax column only when
// gstShown).
QStringList invoiceTableHeader(const InvoiceDocumentContext& ctx);
QStringList invoiceLineCells(const InvoiceDocumentContext& ctx, const InvoiceLine& line);

// The header's date text: "dd MMM yyyy, hh:mm AM" in English in every invoice language.
QString invoiceDateText(const LocalDateTime& issueDate);

// The business name on the drawn stamp: trimmed, upper-cased, "&" as "AND", no "<" or ">",
// at most 14 characters; "QUILLET" for an empty name.
QString stampName(const QString& businessName);

// The SVG pieces, coloured with the brand's hex text.
QByteArray stampSvg(const QString& brandHex, const QString& businessName);
QByteArray squiggleSvg(const QString& brandHex);
QByteArray waveSvg(const QString& brandHex);

}  // namespace quillet
