#pragma once

#include <QByteArray>
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

#include <functional>

class QPainter;
class QRectF;

namespace quillet {

// Where every feature's icons become pixmaps. An icon keeps its own drawing (an SVG text, or a
// function painting on the 24-unit grid); the service makes its pixmap once per key, size and
// device pixel ratio, keeps it, and offers it as one QIcon at 1x and 2x.

// Names one drawing: the feature's set, the icon in it, its colour and its form (filled or not).
struct IconKey {
    const char* set;
    int icon;
    QColor color;
    int form = 0;
};

// Paints on a painter already scaled to the 24 × 24 grid (antialiased, nothing else set).
using GridPainter = std::function<void(QPainter&)>;
// Renders over the whole square of device pixels `pixels` (what an SVG renderer wants).
using PixelRenderer = std::function<void(QPainter&, const QRectF& pixels)>;

namespace icons {

// A painted icon of `logicalSize` logical pixels at `dpr`.
QPixmap painted(const IconKey& key, int logicalSize, qreal dpr, const GridPainter& paint);
// A rendered icon; the key colour's alpha is applied over the result, so that SVG drawn in the
// opaque colour comes out as translucent as the colour asks.
QPixmap rendered(const IconKey& key, int logicalSize, qreal dpr, const PixelRenderer& render);
// A rendered icon from one SVG text.
QPixmap svg(const IconKey& key, int logicalSize, qreal dpr, const std::function<QByteArray()>& text);

// The icon at 1x and 2x from any of the above.
QIcon atOneAndTwo(const std::function<QPixmap(qreal dpr)>& pixmapAt);
// Draws the pixmap for the painter's device pixel ratio at `target`'s top left (sharp on
// high-DPI screens); `pixmapAt` gives it for a size and ratio.
void draw(QPainter& painter, const QRectF& target, const std::function<QPixmap(int size, qreal dpr)>& pixmapAt);

// Renders an SVG text into `pixels`.
void renderSvg(QPainter& painter, const QByteArray& svg, const QRectF& pixels);
// An SVG of the 24-unit grid: `shapes` filled and stroked as given, strokes 1.8 wide with round
// joins and caps.
QByteArray gridSvg(const QString& shapes, const QString& fill, const QString& stroke, double strokeWidth = 1.8);
// The line icon: `shapes` stroked in `color`, unfilled.
QByteArray strokedSvg(const QString& shapes, const QColor& color, double strokeWidth = 1.8);
// The line icon at 1x and 2x, `logicalSize` square, drawn in the key's colour (made opaque).
QIcon strokedIcon(const IconKey& key, const QString& shapes, int logicalSize, double strokeWidth = 1.8);

}  // namespace icons

}  // namespace quillet
