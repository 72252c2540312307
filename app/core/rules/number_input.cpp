#include "app/core/rules/number_input.h"

#include "app/core/rules/line_tax.h"

#include <QRegularExpression>

#include <cmath>

namespace quillet {

TypedNumber readTypedNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    // QString::toDouble reads the C locale: a point, no group separators.
    const double value = trimmed.toDouble(&ok);
    if (ok && std::isfinite(value) && std::fabs(value) <= kLargestTypedNumber)
        return {TypedNumber::Kind::number, value + 0.0};  // -0 becomes 0
    // Digits with an optional point and exponent are a number even where toDouble gives up on
    // its size ("1e400" reads as infinite); "inf" and "nan" are words, not numbers a person typed.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!decimal.match(trimmed).hasMatch())
        return {};
    if (!ok && value == 0)
        return {TypedNumber::Kind::number, 0};  // below the smallest double ("1e-400")
    return {TypedNumber::Kind::outOfRange, 0};
}

double parseTypedNumber(const QString &text, double fallback)
{
    const TypedNumber read = readTypedNumber(text);
    return read.isNumber() ? read.value : fallback;
}

double parseTypedMoney(const QString &text, double fallback)
{
    const double value = parseTypedNumber(text, std::nan(""));
    if (std::isnan(value))
        return fallback;
    return r2(value) + 0.0;
}

}  // namespace quillet
