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

// Reads an amount of money a person typed (received, paid, settled, spent): as parseTypedNumber,
// rounded to the paisa by r2, so the ledger stores what the documents and the tax CSV show
// ("99.995" is 100.00). `fallback` is given back as it is.
double parseTypedMoney(const QString &text, double fallback);

}  // namespace quillet
