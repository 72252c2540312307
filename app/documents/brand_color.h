#pragma once

#include <QColor>
#include <QString>

namespace quillet {

// The brand colour of a stored text: blanks and every "#" removed, then exactly six hexadecimal
// digits; anything else (empty, three or eight digits, other characters) gives #112B75.
QColor parseBrandColor(const QString& text);

// A wash of `color` towards white: each component becomes 1 − (1 − c) × factor. Opaque.
QColor tintColor(const QColor& color, double factor);

// "#" and six lower-case hexadecimal digits.
QString colorToHex(const QColor& color);

}  // namespace quillet
