#include "app/core/rules/number_input.h"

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

}  // namespace quillet
