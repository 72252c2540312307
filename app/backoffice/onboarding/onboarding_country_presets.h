#pragma once

#include "app/core/records/tax_regime.h"

#include <QList>
#include <QString>

namespace quillet {

// A region of the first-run setup: its currency and tax regime.
struct CountryPreset {
    QString code;
    QString label;
    QString currencyCode;
    QString currencySymbol;
    TaxRegime taxRegime = TaxRegime::globalVat;

    bool operator==(const CountryPreset&) const = default;
};

// The six regions, in the order of the drop-down; the first (IN) is the default.
const QList<CountryPreset>& countryPresets();

}  // namespace quillet
