#include "app/core/rules/number_input.h"

#include "app/core/rules/line_tax.h"

#include <cmath>

namespace quillet {

double parseTypedNumber(const QString &text, double fallback)
{
    bool ok = false;
    // QString::toDouble reads the C locale: a point, no group separators.
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > kLargestTypedNumber)
        return fallback;
    return value + 0.0;  // -0 becomes 0
}

double parseTypedMoney(const QString &text, double fallback)
{
    const double value = parseTypedNumber(text, std::nan(""));
    if (std::isnan(value))
        return fallback;
    return r2(value) + 0.0;
}

}  // namespace quillet
