#pragma once

#include <QString>

namespace quillet {

// Reads a number typed into a form: the trimmed text as a decimal number with a point
// ("12.5", "-3", ".5"; no grouping commas). An empty or unreadable text, and one that reads
// as NaN or infinite ("nan", "inf", "1e400"), gives `fallback`, the form's stated default.
double parseTypedNumber(const QString &text, double fallback);

}  // namespace quillet
