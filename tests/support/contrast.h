#pragma once

// How far a picture of a widget stands out from a background colour: the largest WCAG contrast
// ratio between the background and any pixel of the picture (a glyph's stroke, a text's ink).

#include <QColor>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quillet::test {

inline double relativeLuminance(const QColor& c) {
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

inline double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The picture is laid on the background first, so that transparent pixels count as background.
inline double strongestContrast(const QImage& picture, const QColor& background) {
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(background);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, picture);
    }
    double best = 1.0;
    for (int y = 0; y < flat.height(); ++y)
        for (int x = 0; x < flat.width(); ++x) best = std::max(best, contrastRatio(flat.pixelColor(x, y), background));
    return best;
}

}  // namespace quillet::test
