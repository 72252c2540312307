#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

#include <functional>

class QPainter;

namespace quillet {

// The square picture at the left of a list card: a photo or logo, or a round badge.

// The image at `path` scaled to cover a square of `side` logical pixels, its corners rounded by
// `radius`; null when the file cannot be read.
QPixmap roundedCoverPixmap(const QString& path, int side, qreal radius, qreal dpr);

// A circle of `side` logical pixels filled with `fill`; `inside` then paints on it in logical
// pixels (a glyph, a letter).
QPixmap roundBadgePixmap(int side, const QColor& fill, qreal dpr, const std::function<void(QPainter&)>& inside);

}  // namespace quillet
