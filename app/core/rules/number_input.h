#pragma once

#include <QString>

namespace quillet {

// The largest magnitude a typed number may have. No price, quantity or amount of a shop comes
// near it, and every product and sum of such numbers stays finite.
inline constexpr double kLargestTypedNumber = 1e9;

// Reads a number typed into a form: the trimmed text as a decimal number with a point
// ("12.5", "-3", ".5", "1e5"; no grouping commas). An empty or unreadable text, one that reads
// as NaN or infinite ("nan", "inf", "1e400") and one above kLargestTypedNumber in magnitude
// ("1e10") gives `fallback`, the form's stated default. "-0" reads 0.
double parseTypedNumber(const QString &text, double fallback);

}  // namespace quillet
