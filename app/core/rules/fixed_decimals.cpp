/*
 * Writes numbers with a fixed count of fraction digits. It rounds value × 10^decimals to whole
 * units and splits them into integer and fraction parts with integer arithmetic, so no binary
 * fraction is printed. formatFixedDecimals adds the sign to plain digits, while
 * formatGroupedMagnitude groups the integer part by a locale. Both go through magnitudeDigits.
 */
#include "app/core/rules/fixed_decimals.h"

#include <cmath>

namespace quillet {

namespace {

constexpr double kExactIntegerLimit = 9007199254740992.0;  // 2^53

// Repeated multiplication is exact for the 0..9 decimals that magnitudeDigits allows.
double powerOfTen(int decimals)
{
    double p = 1.0;
    for (int i = 0; i < decimals; ++i)
        p *= 10.0;
    return p;
}

// Digits of a finite magnitude; `grouping` null means no group separators.
QString magnitudeDigits(double magnitude, int decimals, const QLocale *grouping)
{
    decimals = qBound(0, decimals, 9);
    const double scaled = std::round(magnitude * powerOfTen(decimals));
    if (!(scaled < kExactIntegerLimit)) {
        // No fraction survives at this size; let Qt write the integer part.
        QLocale locale = grouping ? *grouping : QLocale::c();
        if (!grouping)
            locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(magnitude, 'f', decimals);
    }
    const qint64 units = static_cast<qint64>(scaled);
    qint64 divisor = 1;
    for (int i = 0; i < decimals; ++i)
        divisor *= 10;
    const qint64 whole = units / divisor;
    // Example: 1.0625 at 4 decimals gives 10625 units, whole 1 and fraction 625, which is padded
    // to 0625, so the text is "1.0625".
    const qint64 fraction = units % divisor;
    QString text = grouping ? grouping->toString(whole) : QString::number(whole);
    if (decimals > 0)
        text += QLatin1Char('.') + QStringLiteral("%1").arg(fraction, decimals, 10, QLatin1Char('0'));
    return text;
}

}  // namespace

QString formatFixedDecimals(double value, int decimals)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    const QString digits = magnitudeDigits(std::fabs(value), decimals, nullptr);
    // A text made only of zeros and the point is a figure that rounded to zero, so a tiny negative
    // value gets no minus sign.
    const bool writtenAsZero = digits.count(QLatin1Char('0')) + digits.count(QLatin1Char('.')) == digits.size();
    if (value < 0 && !writtenAsZero)
        return QLatin1Char('-') + digits;
    return digits;
}

QString formatGroupedMagnitude(double magnitude, int decimals, const QLocale &grouping)
{
    if (std::isnan(magnitude))
        return QStringLiteral("NaN");
    if (std::isinf(magnitude))
        return QStringLiteral("Infinity");
    // fabs means a negative magnitude passed in is written without its sign.
    return magnitudeDigits(std::fabs(magnitude), decimals, &grouping);
}

}  // namespace quillet
