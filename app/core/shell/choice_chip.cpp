/*
 * Paints a checkable chip itself: a rounded outline, a tint and a check glyph when checked, then
 * the label. Its size is measured with the bold checked font, so toggling never changes its width.
 */
#include "app/core/shell/choice_chip.h"

#include "app/core/shell/glyph.h"
#include "app/core/shell/theme.h"

#include <QPainter>

namespace quillet {

namespace {
constexpr int kCheck = 16;
QFont chipFont(bool selected) { return appFont(13.5, selected ? 700 : 500); }
}  // namespace

ChoiceChip::ChoiceChip(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ChoiceChip::sizeHint() const {
    const QFontMetrics fm(chipFont(true));
    // The width is 14 of padding, the 16 check, a 6 gap, the label and 14 more, so label width
    // plus 50; the height is at least 36.
    return {14 + kCheck + 6 + fm.horizontalAdvance(text()) + 14, qMax(36, fm.height() + 14)};
}

void ChoiceChip::paintEvent(QPaintEvent*) {
    const Theme& t = activeTheme();
    const bool on = isChecked();
    const QColor accent = t.dark ? t.secondary : t.primary;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps a 1-pixel pen sharp inside the widget's rect.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(hasFocus() ? QPen(t.focusBorder, 2) : QPen(on ? accent : t.border, 1));
    p.setBrush(on ? withOpacity(accent, t.dark ? 0.18 : 0.10) : t.surface);
    p.drawRoundedRect(r, 10, 10);
    int x = 14;
    if (on) {
        p.drawPixmap(QPointF(x, (height() - kCheck) / 2.0), glyphPixmap(Glyph::check, accent, kCheck, false,
                                                                         devicePixelRatioF()));
        x += kCheck + 6;
    } else {
        // Unchecked, the label shifts by half the check space (14 + 11 = 25), so it sits centred
        // where the check and label would be.
        x += (kCheck + 6) / 2;
    }
    p.setPen(on ? (t.dark ? t.text : colors::navy) : t.text);
    p.setFont(chipFont(on));
    // The label is clipped 8 pixels short of the right edge.
    p.drawText(QRectF(x, 0, width() - x - 8, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

}  // namespace quillet
