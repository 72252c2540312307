#pragma once

#include <QLocale>
#include <QString>

namespace quillet {

// Writes a number with exactly `decimals` fraction digits (0 to 9), rounding halves away
// from zero on value × 10^decimals, the same arithmetic as the line rounding, so that a figure
// rounded to cents is written back unchanged. A point is the decimal separator and there is no
// grouping; "-" leads only when the written figure is not zero (-0.004 gives "0.00").
// NaN gives "NaN", infinities "Infinity" and "-Infinity".
QString formatFixedDecimals(double value, int decimals);

// The digits of a magnitude (not below zero) with exactly `decimals` fraction digits, halves
// away from zero, the integer part grouped by `grouping`'s group separator and sizes. No sign.
QString formatGroupedMagnitude(double magnitude, int decimals, const QLocale &grouping);

}  // namespace quillet
