#pragma once

#include <QString>

namespace quillet {

// The tax mode of the business.
enum class TaxRegime { indiaGst, globalVat, none };

namespace taxregime {
// The value of `tax_regime` in `business_profiles`.
QString storedText(TaxRegime r);
// The label of the settings drop-down and the dashboard caption.
QString label(TaxRegime r);
// The value whose stored text equals `text` exactly (case matters); anything else is indiaGst.
TaxRegime fromStored(const QString& text);
inline constexpr TaxRegime all[] = {TaxRegime::indiaGst, TaxRegime::globalVat, TaxRegime::none};
}  // namespace taxregime

}  // namespace quillet
