/*
 * Reads a stored brand colour from six hexadecimal digits, washes a colour towards white for
 * tints, and writes a colour back as a "#rrggbb" text.
 */
#include "app/documents/brand_color.h"

#include <algorithm>
#include <cmath>

namespace quillet {

namespace {
const QColor kDefaultBrand(0x11, 0x2B, 0x75);
}

QColor parseBrandColor(const QString& text) {
    QString digits = text.trimmed();
    digits.remove(QLatin1Char('#'));
    if (digits.size() != 6) return kDefaultBrand;
    bool ok = false;
    // For "#3A7BD5" the digits give 0xFF3A7BD5, which fits in 32 bits; red is then 0x3A = 58, so
    // 58 / 255 ≈ 0.227.
    const uint value = (QStringLiteral("FF") + digits).toUInt(&ok, 16);
    // With "FF" in front, a sign or a blank among the six characters cannot parse.
    if (!ok) return kDefaultBrand;
    return QColor::fromRgbF(((value >> 16) & 0xFF) / 255.0f, ((value >> 8) & 0xFF) / 255.0f, (value & 0xFF) / 255.0f, 1.0f);
}

QColor tintColor(const QColor& color, double factor) {
    auto wash = [factor](float c) { return float(1.0 - (1.0 - c) * factor); };
    return QColor::fromRgbF(wash(color.redF()), wash(color.greenF()), wash(color.blueF()), 1.0f);
}

QString colorToHex(const QColor& color) {
    auto part = [](float c) {
        // A component of 0.5 gives 127.5, which rounds to 128 and is written as "80".
        const int v = std::clamp(int(std::lround(c * 255.0)), 0, 255);
        return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0'));
    };
    return QLatin1Char('#') + part(color.redF()) + part(color.greenF()) + part(color.blueF());
}

}  // namespace quillet
