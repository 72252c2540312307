/*
 * Draws the program logo in a fixed square: the 1024 image is loaded once, scaled to device pixels
 * on the first paint or when the pixel width changes, and clipped to a rounded square.
 */
#include "app/core/shell/logo_mark.h"

#include "app/core/shell/app_fonts.h"

#include <QPainter>
#include <QPainterPath>

namespace quillet {

const QImage& LogoMark::logoImage() {
    static const QImage image = [] {
        ensureCompiledAssets();
        return QImage(QStringLiteral(":/branding/windows/quillet_win_1024.png"));
    }();
    return image;
}

LogoMark::LogoMark(int size, QWidget* parent) : QWidget(parent), size_(size) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
}

void LogoMark::paintEvent(QPaintEvent*) {
    const qreal dpr = devicePixelRatioF();
    // Example: size 32 at ratio 1.5 gives px 48, and the pixmap is tagged 1.5 so it fills 32
    // logical pixels.
    const int px = qRound(size_ * dpr);
    if (cached_.isNull() || cached_.width() != px) {
        // Scale once per size and pixel ratio; smooth scaling of a 1024 image is not free.
        QImage scaled = logoImage().scaled(px, px, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        cached_ = QPixmap::fromImage(scaled);
        cached_.setDevicePixelRatio(dpr);
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    const double r = cornerRadiusFor(size_);
    clip.addRoundedRect(QRectF(0, 0, size_, size_), r, r);
    p.setClipPath(clip);
    p.drawPixmap(QRect(0, 0, size_, size_), cached_);
}

}  // namespace quillet
