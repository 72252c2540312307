/*
 * Turns an invoice and a business profile into A4 PDF bytes in three layers: buildInvoicePdf
 * awaits the PDF theme and the document context, renderInvoicePdf points a PDF writer at an
 * in-memory buffer, and drawInvoicePages sets the writer's page and hands a painter to
 * PdfPageFlow, which places the invoice content over the design's page background. Every failure
 * along the way surfaces as an exception.
 */
#include "app/documents/invoice_pdf.h"

#include "app/documents/invoice_designs.h"
#include "app/documents/pdf_page_flow.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <stdexcept>

namespace quillet {

QCoro::Task<QByteArray> buildInvoicePdf(Invoice invoice, BusinessProfile profile) {
    const PdfTheme theme = co_await loadPdfTheme();
    const InvoiceDocumentContext ctx = co_await makeInvoiceDocumentContext(std::move(invoice), std::move(profile));
    co_return renderInvoicePdf(ctx, theme);
}

QByteArray renderInvoicePdf(const InvoiceDocumentContext& ctx, const PdfTheme& theme) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives in its own block so that it is gone before the buffer's bytes are
        // checked.
        QPdfWriter writer(&buffer);
        drawInvoicePages(ctx, theme, writer);
    }
    if (bytes.isEmpty()) throw std::runtime_error("The PDF writer produced no document");
    return bytes;
}

void drawInvoicePages(const InvoiceDocumentContext& ctx, const PdfTheme& theme, QPdfWriter& writer) {
    writer.setResolution(kPdfResolution);
    writer.setCreator(QStringLiteral("Quillet"));
    writer.setTitle(ctx.title + QLatin1Char(' ') + ctx.invoice.invoiceNumber);
    // Zero page margins make the whole A4 sheet drawable; the design's own margins are applied by
    // PdfPageFlow instead.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    const QRectF sheet(QPointF(0, 0), writer.pageLayout().fullRectPoints().size());

    QPainter painter;
    if (!painter.begin(&writer)) throw std::runtime_error("The PDF writer could not start the document");
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const PdfLayoutContext lctx{&theme, &writer};
    PdfPageFlow flow(writer, painter, lctx, sheet, invoicePageMargins(ctx.profile), buildPageBackground(ctx));
    flow.run(buildInvoicePageContent(ctx));
    if (!painter.end()) throw std::runtime_error("The PDF writer could not finish the document");
}

}  // namespace quillet
