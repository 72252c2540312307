/*
 * Builds the table of region presets once, on the first call, and returns that same list on every
 * later call.
 */
#include "app/backoffice/onboarding/onboarding_country_presets.h"

namespace quillet {

const QList<CountryPreset>& countryPresets() {
    // Each entry lists code, drop-down label, currency code, currency symbol and tax regime, in
    // that order; only IN uses the India GST regime, and every other entry uses the global VAT
    // one.
    static const QList<CountryPreset> presets{
        {QStringLiteral("IN"), QStringLiteral("India (₹ INR • GST)"), QStringLiteral("INR"), QStringLiteral("₹"),
         TaxRegime::indiaGst},
        {QStringLiteral("US"), QStringLiteral("United States ($ USD • Sales Tax)"), QStringLiteral("USD"),
         QStringLiteral("$"), TaxRegime::globalVat},
        {QStringLiteral("GB"), QStringLiteral("United Kingdom (£ GBP • VAT)"), QStringLiteral("GBP"),
         QStringLiteral("£"), TaxRegime::globalVat},
        {QStringLiteral("EU"), QStringLiteral("Europe (€ EUR • VAT)"), QStringLiteral("EUR"), QStringLiteral("€"),
         TaxRegime::globalVat},
        // The symbol keeps its trailing blank, so amounts read "AED 1,250.00".
        {QStringLiteral("AE"), QStringLiteral("UAE (AED • VAT)"), QStringLiteral("AED"), QStringLiteral("AED "),
         TaxRegime::globalVat},
        {QStringLiteral("BD"), QStringLiteral("Bangladesh (৳ BDT • VAT)"), QStringLiteral("BDT"), QStringLiteral("৳"),
         TaxRegime::globalVat},
    };
    return presets;
}

}  // namespace quillet
