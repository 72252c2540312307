/*
 * Paints a fixed-size checkable button whose look blends between an inactive and an active palette
 * by an animation value from 0 to 1. Only setActive changes active_: it sets the checked state
 * with signals blocked and animates from wherever the blend stands. A user toggle goes through the
 * toggled handler, which puts the checked state back to active_ and emits tapped(), so the owner
 * must call setActive. paintEvent takes the running animation value, or 0 or 1 when idle, and
 * derives fill, border, border width and ink from it.
 */
#include "app/billing/voice/tool_toggle_button.h"

#include "app/core/shell/theme.h"

#include <QPainter>
#include <QPainterPath>

namespace quillet {

namespace {
QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}
}  // namespace

ToolToggleButton::ToolToggleButton(BillGlyph glyph, const QString& label, const QString& tooltip, QWidget* parent)
    : QAbstractButton(parent), glyph_(glyph), label_(label) {
    setToolTip(tooltip);
    setAccessibleName(label);
    setFixedSize(48, 52);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    activeColor_ = colors::amber;
    background_ = Qt::white;
    foreground_ = colors::navy;
    blend_.setDuration(200);
    blend_.setStartValue(0.0);
    blend_.setEndValue(1.0);
    // Each animation step only repaints, since paintEvent reads the value itself.
    connect(&blend_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    setCheckable(true);
    // A click, Space or assistive toggle flips the checked state. The handler restores active_
    // with signals blocked, so it does not run again for its own change, then reports the tap.
    // When on already equals active_, as after setActive, it does nothing.
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        if (on == active_) return;
        {
            const QSignalBlocker quiet(this);
            setChecked(active_);
        }
        emit tapped();
    });
}

void ToolToggleButton::setGlyph(BillGlyph glyph) {
    if (glyph_ == glyph) return;
    glyph_ = glyph;
    update();
}

void ToolToggleButton::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    {
        const QSignalBlocker quiet(this);
        setChecked(active);
    }
    blend_.stop();
    // Starting from the current value lets a reversal mid-run continue smoothly: at 0.4, turning
    // inactive animates from 0.4 to 0. Before any run the value is invalid, so the opposite end is
    // taken.
    const double from = blend_.currentValue().isValid() ? blend_.currentValue().toDouble() : (active ? 0.0 : 1.0);
    blend_.setStartValue(from);
    blend_.setEndValue(active ? 1.0 : 0.0);
    // A hidden button skips the animation, and paintEvent then draws the end state because the
    // blend is not running.
    if (isVisible())
        blend_.start();
    else
        update();
}

void ToolToggleButton::setColors(const QColor& activeColor, const QColor& background, const QColor& foreground) {
    activeColor_ = activeColor;
    background_ = background;
    foreground_ = foreground;
    update();
}

void ToolToggleButton::paintEvent(QPaintEvent*) {
    // Only a running animation supplies t. Once it is stopped or finished, active_ decides, so a
    // leftover value is never drawn.
    const double t = blend_.state() == QAbstractAnimation::Running ? blend_.currentValue().toDouble()
                                                                   : (active_ ? 1.0 : 0.0);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill = mix(background_, withOpacity(activeColor_, 0.14), t);
    const QColor border = mix(withOpacity(foreground_, 0.28), activeColor_, t);
    // The border grows from 1.0 px to 1.6 px; at t = 0.5 it is 1.3 px.
    const double borderWidth = 1.0 + 0.6 * t;
    const QColor ink = mix(foreground_, activeColor_, t);

    // Insetting by half the pen width keeps the whole stroke inside the widget, which would
    // otherwise clip half of it at the edges.
    const QRectF box = QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    QPainterPath path;
    path.addRoundedRect(box, 12, 12);
    p.fillPath(path, fill);
    p.setPen(QPen(border, borderWidth));
    p.drawPath(path);
    if (hasFocus()) {
        p.setPen(QPen(withOpacity(activeTheme().focusBorder, 0.9), 1.6));
        p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 11, 11);
    }

    const QPixmap icon = billGlyphPixmap(glyph_, ink, 19, devicePixelRatioF());
    // Centres the 19 px icon horizontally: in the 48 px width it starts at x = 14.5.
    p.drawPixmap(QPointF((width() - 19) / 2.0, 9), icon);
    p.setPen(ink);
    p.setFont(appFont(9.5, 700));
    p.drawText(QRectF(0, 31, width(), 16), Qt::AlignHCenter | Qt::AlignTop, label_);
}

}  // namespace quillet
