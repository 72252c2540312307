/*
 * Turns an invoice into a single-page receipt PDF of fixed width whose height follows its content.
 * buildThermalReceiptContent assembles the header, dashed dividers, one row per line item and the
 * amount rows as blocks. drawThermalReceipt lays them out once to measure them, sets the page to
 * that height plus the margins, and only then paints. buildThermalReceiptPdf loads the theme first
 * and collects the writer's output in memory.
 */
#include "app/documents/thermal_receipt.h"

#include "app/core/rules/fixed_decimals.h"
#include "app/documents/pdf_amount_row.h"
#include "app/documents/pdf_theme.h"

#include <QBuffer>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>
#include <stdexcept>

namespace quillet {

namespace {

// Margins in points. Left and right come off the receipt width to give the layout width: 226.77 -
// 10 - 10 = 206.77.
constexpr double kLeft = 10, kTop = 14, kRight = 10, kBottom = 14;

PdfBlockPtr centred(const QString& text, double size, bool bold = false) {
    PdfTextOptions o;
    o.align = Qt::AlignHCenter;
    // fillWidth stretches the text block across the column, so the text is centred on the whole
    // receipt and not within its own width.
    o.fillWidth = true;
    return pdfText(text, PdfTextStyle{size, bold}, o);
}

PdfBlockPtr divider() {
    PdfBoxStyle box;
    box.padding = QMarginsF(0, 4, 0, 4);
    box.fillWidth = true;
    return pdfBox(pdfPainted(std::nullopt, 0.6,
                             [](QPainter& p, const QRectF& r) {
                                 // Dashes read as a till receipt and print well on thermal paper.
                                 QPen pen(Qt::black, r.height(), Qt::CustomDashLine, Qt::FlatCap);
                                 // Qt measures dash patterns in pen widths, so a dash is 4 pen
                                 // widths long and a gap 2.5. The pen is as thick as the painted
                                 // rectangle is tall.
                                 pen.setDashPattern({4, 2.5});
                                 p.setPen(pen);
                                 const double y = r.center().y();
                                 p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
                             }),
                  box);
}

}  // namespace

PdfBlockPtr buildThermalLineRow(const InvoiceLine& line, const BusinessProfile& profile) {
    const PdfTextStyle text{8.5};
    // A line with quantity 3 and unit pcs reads "name (3 pcs)". The quantity is formatted with no
    // decimals.
    const QString label = line.itemName + QStringLiteral(" (") + formatFixedDecimals(line.qty, 0) + QLatin1Char(' ') +
                          line.unit + QLatin1Char(')');
    PdfBoxStyle box;
    box.padding = QMarginsF(0, 2, 0, 2);
    box.fillWidth = true;
    // The flexed name takes the spare width, so the total sits against the right edge. The 6-point
    // space keeps the name and the total apart.
    return pdfBox(pdfRow({flexed(pdfText(label, text)), pdfSpace(6, 0),
                          pdfText(formatPdfMoney(profile, line.lineTotal), text)},
                         PdfMainAlign::spaceBetween, PdfAlign::baseline),
                  box);
}

PdfBlocks buildThermalReceiptContent(const Invoice& invoice, const BusinessProfile& profile) {
    PdfBlocks lines{centred(profile.name, 12, true)};
    // The tax id line is left out when the profile has none.
    if (!profile.taxId.isEmpty()) lines << centred(QStringLiteral("GST/Tax: ") + profile.taxId, 8);
    lines << divider();
    const QString date =
        QLocale(QLocale::English).toString(invoice.issueDate.dateTime(), QStringLiteral("dd/MM/yy HH:mm"));
    lines << pdfRow({flexed(pdfText(invoice.invoiceNumber, PdfTextStyle{8.5, true})), pdfSpace(6, 0),
                     pdfText(date, PdfTextStyle{8})},
                    PdfMainAlign::spaceBetween, PdfAlign::baseline);
    lines << pdfText(QStringLiteral("Party: ") + invoice.partyName, PdfTextStyle{8.5});
    lines << divider();
    for (const InvoiceLine& line : invoice.lines) lines << buildThermalLineRow(line, profile);
    lines << divider();
    lines << buildPdfAmountRow(QStringLiteral("Tax"), formatPdfMoney(profile, invoice.taxTotal));
    lines << buildPdfAmountRow(QStringLiteral("TOTAL"), formatPdfMoney(profile, invoice.grandTotal), true);
    lines << buildPdfAmountRow(QStringLiteral("Paid"), formatPdfMoney(profile, invoice.paidAmount));
    // Balance Due is printed only when something is still owed; a balance of zero or less prints
    // no row.
    if (invoice.balanceDue > 0)
        lines << buildPdfAmountRow(QStringLiteral("Balance Due"), formatPdfMoney(profile, invoice.balanceDue), true);
    lines << pdfSpace(0, 8) << centred(QStringLiteral("Thank You! • Quillet POS"), 8);
    return lines;
}

QCoro::Task<QByteArray> buildThermalReceiptPdf(Invoice invoice, BusinessProfile profile) {
    const PdfTheme theme = co_await loadPdfTheme();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        drawThermalReceipt(invoice, profile, theme, writer);
    }
    // An empty buffer means the writer put nothing out, which is treated as a failure.
    if (bytes.isEmpty()) throw std::runtime_error("The PDF writer produced no receipt");
    co_return bytes;
}

void drawThermalReceipt(const Invoice& invoice, const BusinessProfile& profile, const PdfTheme& theme,
                        QPdfWriter& writer) {
    // Set before anything is measured, so that one layout unit is one point on the page.
    writer.setResolution(kPdfResolution);
    writer.setCreator(QStringLiteral("Quillet"));
    writer.setTitle(invoice.invoiceNumber);

    // Measured first: the page is exactly as long as what is on it.
    const PdfLayoutContext lctx{&theme, &writer};
    // The content is laid out before the page layout is set, because the page height comes from
    // this measurement.
    const PdfBlockPtr content = pdfColumn(buildThermalReceiptContent(invoice, profile), PdfAlign::stretch, true);
    const double contentWidth = kReceiptWidthPoints - kLeft - kRight;
    const QSizeF size = content->layout(lctx, contentWidth);
    // The writer keeps whole points; rounding up keeps the last line on the page.
    const double height = std::ceil(size.height() + kTop + kBottom);
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(kReceiptWidthPoints, height), QPageSize::Point,
                                               QStringLiteral("Receipt 80mm"), QPageSize::ExactMatch),
                                     QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    // Painting can only start after the page layout is set, because begin starts the first page at
    // that size.
    if (!painter.begin(&writer)) throw std::runtime_error("The PDF writer could not start the receipt");
    painter.setRenderHint(QPainter::Antialiasing);
    content->paint(painter, QPointF(kLeft, kTop));
    if (!painter.end()) throw std::runtime_error("The PDF writer could not finish the receipt");
}

}  // namespace quillet
