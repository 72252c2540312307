/*
 * Turns icon drawings into pixmaps and keeps them. painted scales a painter to the 24-unit grid,
 * while rendered and svg draw over raw device pixels and then apply the key colour's alpha. Both
 * go through one process-wide cache keyed by set, icon, colour, form, size and ratio. gridSvg and
 * strokedSvg build the SVG text, and strokedIcon joins them through atOneAndTwo. draw takes the
 * size and ratio from the painter when it paints.
 */
#include "app/core/shell/icon_service.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace quillet::icons {

namespace {

// Screens ask for the same few icons on every refresh. Bounded: a screen that animates a colour
// would otherwise fill it.
QPixmap cached(const IconKey& key, int logicalSize, qreal dpr, const std::function<QPixmap()>& make) {
    static QHash<QString, QPixmap> cache;
    // The key joins every field that changes the pixels, the set included, so equal icon numbers
    // in two sets never collide; e.g. icon 3, opaque red, form 0, 24 px at 2x gives
    // "…|3|#ffff0000|0|24|2".
    const QString id = QStringLiteral("%1|%2|%3|%4|%5|%6")
                           .arg(QLatin1String(key.set))
                           .arg(key.icon)
                           .arg(key.color.name(QColor::HexArgb))
                           .arg(key.form)
                           .arg(logicalSize)
                           .arg(dpr);
    if (auto it = cache.constFind(id); it != cache.constEnd()) return *it;
    QPixmap pm = make();
    // Past 2048 entries the whole cache is emptied at once rather than trimmed; pixmaps already
    // handed out live on, as QPixmap is implicitly shared.
    if (cache.size() > 2048) cache.clear();
    cache.insert(id, pm);
    return pm;
}

}  // namespace

QPixmap painted(const IconKey& key, int logicalSize, qreal dpr, const GridPainter& paint) {
    return cached(key, logicalSize, dpr, [&] {
        // The pixmap is logicalSize × dpr device pixels but carries dpr, so the painter works in
        // logical pixels; scaling by logicalSize/24 then maps grid units onto them, e.g. 20 px
        // gives a factor of about 0.833.
        QPixmap pixmap(QSize(logicalSize, logicalSize) * dpr);
        pixmap.setDevicePixelRatio(dpr);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(logicalSize / 24.0, logicalSize / 24.0);
        paint(p);
        p.end();
        return pixmap;
    });
}

QPixmap rendered(const IconKey& key, int logicalSize, qreal dpr, const PixelRenderer& render) {
    return cached(key, logicalSize, dpr, [&] {
        // Works in raw device pixels: 24 logical at 1.5 gives 36; qMax keeps at least one pixel
        // when the size rounds to zero.
        const int px = qMax(1, qRound(logicalSize * dpr));
        QImage image(px, px, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            const QRectF target(0, 0, px, px);
            render(p, target);
            // DestinationIn with a black of the key's alpha multiplies every pixel's alpha by it,
            // e.g. alpha 128 halves an opaque stroke; opaque keys skip this pass.
            if (key.color.alpha() < 255) {
                p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                p.fillRect(target, QColor(0, 0, 0, key.color.alpha()));
            }
        }
        QPixmap pm = QPixmap::fromImage(image);
        pm.setDevicePixelRatio(dpr);
        return pm;
    });
}

QPixmap svg(const IconKey& key, int logicalSize, qreal dpr, const std::function<QByteArray()>& text) {
    // text() runs only inside the make step, so the SVG text is built only on a cache miss.
    return rendered(key, logicalSize, dpr, [&](QPainter& p, const QRectF& pixels) { renderSvg(p, text(), pixels); });
}

QIcon atOneAndTwo(const std::function<QPixmap(qreal dpr)>& pixmapAt) {
    QIcon icon;
    icon.addPixmap(pixmapAt(1.0));
    icon.addPixmap(pixmapAt(2.0));
    return icon;
}

void draw(QPainter& painter, const QRectF& target, const std::function<QPixmap(int size, qreal dpr)>& pixmapAt) {
    // A painter with no device falls back to ratio 1.0; only the width is used, rounded, so a
    // 23.6-wide target asks for a 24 pixmap.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.drawPixmap(target.topLeft(), pixmapAt(qRound(target.width()), dpr));
}

void renderSvg(QPainter& painter, const QByteArray& svg, const QRectF& pixels) {
    QSvgRenderer renderer(svg);
    renderer.render(&painter, pixels);
}

QByteArray gridSvg(const QString& shapes, const QString& fill, const QString& stroke, double strokeWidth) {
    // All four values go in through one multi-argument arg, so a "%1" inside shapes is not
    // replaced again.
    return QStringLiteral(
               "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' width='24' height='24'>"
               "<g fill='%1' stroke='%2' stroke-width='%3' stroke-linejoin='round' stroke-linecap='round'>%4</g>"
               "</svg>")
        .arg(fill, stroke, QString::number(strokeWidth), shapes)
        .toUtf8();
}

QByteArray strokedSvg(const QString& shapes, const QColor& color, double strokeWidth) {
    // HexRgb drops alpha, so the stroke is always opaque; rendered reapplies the key's alpha
    // afterwards.
    return gridSvg(shapes, QStringLiteral("none"), color.name(QColor::HexRgb), strokeWidth);
}

QIcon strokedIcon(const IconKey& key, const QString& shapes, int logicalSize, double strokeWidth) {
    // The colour is made opaque in the key too, so a half-transparent and an opaque blue share one
    // cache entry and both draw solid.
    IconKey opaque = key;
    opaque.color.setAlpha(255);
    const QByteArray text = strokedSvg(shapes, opaque.color, strokeWidth);
    return atOneAndTwo([&](qreal dpr) { return svg(opaque, logicalSize, dpr, [&] { return text; }); });
}

}  // namespace quillet::icons
