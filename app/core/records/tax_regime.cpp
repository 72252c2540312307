/*
 * Maps each TaxRegime to the text kept in the business profile and to its on-screen label, and
 * reads stored text back; unknown text falls back to indiaGst.
 */
#include "app/core/records/tax_regime.h"

namespace quillet::taxregime {

QString storedText(TaxRegime r) {
    switch (r) {
    case TaxRegime::indiaGst: return QStringLiteral("india_gst");
    case TaxRegime::globalVat: return QStringLiteral("global_vat");
    case TaxRegime::none: return QStringLiteral("none");
    }
    // A value outside the enum is written as indiaGst's text, so fromStored reads it back as
    // indiaGst.
    return QStringLiteral("india_gst");
}

QString label(TaxRegime r) {
    switch (r) {
    case TaxRegime::indiaGst: return QStringLiteral("India GST (CGST/SGST/IGST)");
    case TaxRegime::globalVat: return QStringLiteral("VAT / Sales Tax");
    case TaxRegime::none: return QStringLiteral("No Tax");
    }
    return {};
}

TaxRegime fromStored(const QString& text) {
    for (TaxRegime r : all)
        if (storedText(r) == text) return r;
    return TaxRegime::indiaGst;
}

}  // namespace quillet::taxregime
