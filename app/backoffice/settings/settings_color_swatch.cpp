/*
 * Draws the brand-colour choices and turns a swatch's text into a colour. A swatch's check state
 * only ever mirrors selected_. A user toggle is reverted without signals and reported as tapped(),
 * so the owner decides the selection through setSelected().
 */
#include "app/backoffice/settings/settings_color_swatch.h"

#include "app/core/shell/glyph.h"
#include "app/core/shell/theme.h"

#include <QPainter>

namespace quillet {

// Every "#" becomes "0xFF", so "#112B75" is parsed as "0xFF112B75": a fully opaque ARGB value.
// Text that does not parse gives black.
QColor swatchColor(const QString& hex) {
    QString argb = hex;
    argb.replace(QLatin1Char('#'), QStringLiteral("0xFF"));
    bool ok = false;
    const uint value = argb.toUInt(&ok, 16);
    return ok ? QColor::fromRgba(value) : QColor(Qt::black);
}

SettingsColorSwatch::SettingsColorSwatch(const QString& hex, QWidget* parent)
    : QAbstractButton(parent), hex_(hex), color_(swatchColor(hex)) {
    setFixedSize(kSize, kSize);
    setCursor(Qt::PointingHandCursor);
    setToolTip(hex);
    setAccessibleName(hex);
    setCheckable(true);
    // A toggle by the user that disagrees with selected_ is undone silently, with the signal
    // blocked so this lambda does not run again, and only then reported. setSelected's own
    // setChecked is already blocked, so it never reaches here.
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        if (on == selected_) return;
        {
            const QSignalBlocker quiet(this);
            setChecked(selected_);
        }
        emit tapped();
    });
}

void SettingsColorSwatch::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    {
        const QSignalBlocker quiet(this);
        setChecked(selected);
    }
    update();
}

void SettingsColorSwatch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset of 1.5 keeps the 3-wide ring inside the 34-pixel square.
    const QRectF circle = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(color_);
    p.drawEllipse(circle);
    if (selected_) {
        p.setPen(QPen(colors::accent, 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(circle);
        const QPixmap check = glyphPixmap(Glyph::check, Qt::white, 18, false, devicePixelRatioF());
        // The 18-pixel check is centred: (34 - 18) / 2 = 8 from each edge.
        p.drawPixmap(QPointF((width() - 18) / 2.0, (height() - 18) / 2.0), check);
    }
    // The dotted focus ring sits outside the colour circle, inset only 0.5.
    if (hasFocus()) {
        p.setPen(QPen(activeTheme().focusBorder, 1.5, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

}  // namespace quillet
