/*
 * Draws square list-card pictures at device resolution. One is a photo cropped to cover a rounded
 * square; the other is a filled circle that is then handed to a caller's painting callback.
 */
#include "app/core/shell/card_picture.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

namespace quillet {

QPixmap roundedCoverPixmap(const QString& path, int side, qreal radius, qreal dpr) {
    QImageReader reader(path);
    // Applies the image's stored orientation, so a rotated photo is drawn upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) return {};
    const int px = qRound(side * dpr);
    // Expanding and then centring crops the overflow: a 400x200 image with px 48 scales to 96x48
    // and is drawn at x -24.
    const QImage cover = image.scaled(px, px, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QPixmap pixmap(px, px);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, px, px), radius * dpr, radius * dpr);
    painter.setClipPath(clip);
    painter.drawImage(QPointF((px - cover.width()) / 2.0, (px - cover.height()) / 2.0), cover);
    painter.end();
    // The ratio is set after painting, so the drawing above used physical pixels, which is why the
    // radius was multiplied by dpr.
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

QPixmap roundBadgePixmap(int side, const QColor& fill, qreal dpr, const std::function<void(QPainter&)>& inside) {
    // Here the ratio is set before painting, so the ellipse and `inside` work in logical pixels.
    QPixmap pixmap(QSize(side, side) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(0, 0, side, side));
    inside(painter);
    return pixmap;
}

}  // namespace quillet
