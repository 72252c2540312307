/*
 * Builds the documents' label-and-amount rows: a padded, full-width box around a baseline-aligned
 * row in which the flexed label wraps within the free width and the value sits at the right edge.
 */
#include "app/documents/pdf_amount_row.h"

#include "app/core/rules/money_format.h"

namespace quillet {

QString formatPdfMoney(const BusinessProfile& profile, double amount) {
    return formatMoneyFor(profile.countryCode, profile.currencySymbol, amount);
}

PdfBlockPtr buildPdfAmountRow(const QString& label, const QString& value, bool bold, std::optional<QColor> color) {
    PdfTextStyle style{bold ? 10.5 : 9.2, bold, color.value_or(QColor(Qt::black))};
    PdfTextOptions right;
    right.align = Qt::AlignRight;
    PdfBoxStyle box;
    box.padding = QMarginsF(0, 2.5, 0, 2.5);
    box.fillWidth = true;
    // The 6-point spacer always keeps a gap between the label and the value.
    return pdfBox(pdfRow({flexed(pdfText(label, style)), pdfSpace(6, 0), pdfText(value, style, right)},
                         PdfMainAlign::spaceBetween, PdfAlign::baseline),
                  box);
}

}  // namespace quillet
