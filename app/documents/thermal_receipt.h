#pragma once

#include "app/core/records/business_profile.h"
#include "app/core/records/invoice.h"
#include "app/documents/pdf_block.h"

#include <QByteArray>

#include <qcoro/qcorotask.h>

class QPdfWriter;

namespace quillet {

// The 80 mm till receipt of an invoice: one page 226.77 points wide and exactly as tall as its
// content plus the margins. Plain fixed English texts in black, amounts by formatPdfMoney.
QCoro::Task<QByteArray> buildThermalReceiptPdf(Invoice invoice, BusinessProfile profile);

// The drawing step of buildThermalReceiptPdf onto a writer that is still unused (it gets its
// page size, measured from the content, and its title here); throws when the writer fails.
void drawThermalReceipt(const Invoice& invoice, const BusinessProfile& profile, const PdfTheme& theme,
                        QPdfWriter& writer);

// The receipt's one column of lines.
PdfBlocks buildThermalReceiptContent(const Invoice& invoice, const BusinessProfile& profile);
// One item row: name, " (", quantity rounded to a whole number, " ", unit, ")" and the line total.
PdfBlockPtr buildThermalLineRow(const InvoiceLine& line, const BusinessProfile& profile);

inline constexpr double kReceiptWidthPoints = 226.77;  // 80 mm

}  // namespace quillet
