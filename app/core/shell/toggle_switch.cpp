/*
 * A checkable button that paints itself: its text on the left and a rounded track with a round
 * knob on the right. Colours come from activeTheme() on every paint, so a theme change shows at
 * the next repaint. Clicking and keyboard toggling come from QAbstractButton.
 */
#include "app/core/shell/toggle_switch.h"

#include "app/core/shell/theme.h"

#include <QPainter>

namespace quillet {

namespace {
constexpr int kTrackW = 44;
constexpr int kTrackH = 24;
}  // namespace

ToggleSwitch::ToggleSwitch(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ToggleSwitch::sizeHint() const {
    const QFontMetrics fm(font());
    // The width leaves room for the text, the 44-pixel track and 24 pixels of gaps; the height is
    // at least 32. For example, text 100 pixels wide in a 16-pixel-high font gives 168 by 32.
    return {fm.horizontalAdvance(text()) + kTrackW + 24, qMax(kTrackH + 8, fm.height() + 8)};
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    const Theme& t = activeTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The track sits 2 pixels in from the right edge and is centred vertically. The text keeps
    // clear of the track's 44 pixels plus a 14-pixel gap.
    const QRect track(width() - kTrackW - 2, (height() - kTrackH) / 2, kTrackW, kTrackH);
    QRect textRect = rect().adjusted(0, 0, -(kTrackW + 14), 0);
    p.setPen(isEnabled() ? t.text : t.textSecondary);
    p.setFont(font());
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, text());

    const QColor on = t.dark ? t.secondary : t.primary;
    p.setPen(isChecked() ? Qt::NoPen : QPen(t.textSecondary, 1.5));
    p.setBrush(isChecked() ? on : t.fieldFill);
    p.drawRoundedRect(QRectF(track).adjusted(0.75, 0.75, -0.75, -0.75), kTrackH / 2.0, kTrackH / 2.0);
    // A checked knob is 18 pixels across and sits 3 pixels from the track's right end. An
    // unchecked knob is 14 pixels across and sits 5 pixels from its left end.
    const double d = isChecked() ? kTrackH - 6 : kTrackH - 10;
    const double cx = isChecked() ? track.right() - 3 - d / 2 : track.left() + 5 + d / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? (t.dark ? t.onSecondary : QColor(Qt::white)) : t.textSecondary);
    p.drawEllipse(QPointF(cx, track.center().y() + 0.5), d / 2, d / 2);
    // The focus ring is drawn 2 pixels outside the track, so keyboard focus shows without moving
    // the knob.
    if (hasFocus()) {
        p.setPen(QPen(t.focusBorder, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(track).adjusted(-2, -2, 2, 2), kTrackH / 2.0 + 2, kTrackH / 2.0 + 2);
    }
}

}  // namespace quillet
