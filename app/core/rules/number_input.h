#pragma once

#include <QString>

namespace quillet {

// The largest magnitude a typed number may have. No price, quantity or amount of a shop comes
// near it, and every product and sum of such numbers stays finite.
inline constexpr double kLargestTypedNumber = 1e9;

// What a typed text is: a number the form takes, no number at all ("", "abc", "12kg", "nan",
// "inf"), or a number written in full that lies beyond kLargestTypedNumber ("1e15", "1e400").
// A form gives its stated default for the second; the third is a number the person meant, so a
// form that can say so refuses it rather than quietly putting its default in its place.
struct TypedNumber {
    enum class Kind { number, unreadable, outOfRange };
    Kind kind = Kind::unreadable;
    double value = 0;  // the number, for Kind::number only

    bool isNumber() const { return kind == Kind::number; }
    bool isOutOfRange() const { return kind == Kind::outOfRange; }
};

// Reads a number typed into a form: the trimmed text as a decimal number with a point
// ("12.5", "-3", ".5", "1e5"; no grouping commas). "-0" reads 0.
TypedNumber readTypedNumber(const QString &text);

// readTypedNumber's number, or `fallback`, the form's stated default, for any other text (an
// unreadable one and one out of range alike).
double parseTypedNumber(const QString &text, double fallback);

// Reads an amount of money a person typed (received, paid, settled, spent): as parseTypedNumber,
// rounded to the paisa by r2, so the ledger stores what the documents and the tax CSV show
// ("99.995" is 100.00). `fallback` is given back as it is.
double parseTypedMoney(const QString &text, double fallback);

}  // namespace quillet
