#pragma once

#include "app/core/records/business_profile.h"
#include "app/documents/pdf_block.h"

#include <QColor>
#include <QString>

#include <optional>

namespace quillet {

// Every amount of the documents: formatMoneyFor with the profile's country code and symbol.
QString formatPdfMoney(const BusinessProfile& profile, double amount);

// A label at the left and its value at the right edge, in one style: 9.2 regular, or 10.5 bold
// when `bold`; `color` (when given) for both; 2.5 points above and below.
PdfBlockPtr buildPdfAmountRow(const QString& label, const QString& value, bool bold = false,
                              std::optional<QColor> color = std::nullopt);

}  // namespace quillet
