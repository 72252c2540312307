/*
 * Draws the narrow layout's bottom navigation, one ShellBottomButton for each page index from 0 to
 * 5. A click on a button emits destinationSelected with that button's index. refresh takes a
 * ShellSnapshot and rewrites each button's short label, tooltip and selected flag. Each button
 * paints its own indicator, glyph and label from the active theme, and the bar paints only its
 * background and top line. The selection lives in the buttons, and markedDestination reads it back
 * from them.
 */
#include "app/core/shell/shell_bottom_bar.h"

#include "app/core/shell/elided_label.h"
#include "app/core/shell/theme.h"
#include "app/core/text/translator.h"

#include <QHBoxLayout>
#include <QPainter>

namespace quillet {

namespace {
// The colour of the selected glyph: the accent colour on the dark theme, navy on the light one.
QColor selectedColor(const Theme& t) { return t.dark ? colors::accent : colors::navy; }
}  // namespace

ShellBottomButton::ShellBottomButton(Glyph glyph, QWidget* parent) : QAbstractButton(parent), glyph_(glyph) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ShellBottomButton::setSelected(bool selected) {
    // Skips the repaint when the flag does not change, so refresh can set every button on each
    // call.
    if (selected == selected_) return;
    selected_ = selected;
    update();
}

void ShellBottomButton::paintEvent(QPaintEvent*) {
    const Theme& t = activeTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fg = selected_ ? selectedColor(t) : t.textSecondary;
    // A 56 by 30 indicator centred horizontally, 8 px from the top. On a 72 px wide button it
    // spans x 8 to 64 with its centre at y 23, so the 24 px glyph is drawn at x 24, y 11.
    const QRectF indicator(width() / 2.0 - 28, 8, 56, 30);
    if (selected_) {
        p.setPen(Qt::NoPen);
        p.setBrush(t.dark ? withOpacity(colors::accent, 0.16) : QColor(0xEA, 0xF0, 0xFF));
        p.drawRoundedRect(indicator, 15, 15);
    }
    p.drawPixmap(QPointF(width() / 2.0 - 12, indicator.center().y() - 12),
                 glyphPixmap(glyph_, fg, 24, selected_, devicePixelRatioF()));
    p.setPen(selected_ ? (t.dark ? t.text : colors::navy) : t.textSecondary);
    p.setFont(appFont(10.5, selected_ ? 700 : 500));
    // The label area starts 2 px below the indicator (y 40) and keeps 2 px side margins.
    // elideToWidth shortens the text to that width, so a button at its 40 px minimum still draws
    // inside its bounds.
    const QRectF textRect(2, indicator.bottom() + 2, width() - 4, height() - indicator.bottom() - 4);
    p.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop,
               elideToWidth(p.fontMetrics(), text(), int(textRect.width())));
}

ShellBottomBar::ShellBottomBar(QWidget* parent) : QWidget(parent) {
    setFixedHeight(66);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 1, 4, 1);
    row->setSpacing(0);
    // Button order matches the page index, and i is captured by value, so each button emits its
    // own index.
    for (int i = 0; i < kDestinationCount; ++i) {
        auto* button = new ShellBottomButton(shellPageGlyph(i), this);
        connect(button, &QAbstractButton::clicked, this, [this, i] { emit destinationSelected(i); });
        row->addWidget(button);
        buttons_.append(button);
    }
}

void ShellBottomBar::refresh(const ShellSnapshot& s) {
    const Translator tr = translatorForUi(s.uiLocale);
    // Settings (6) has no button, so that index marks the first entry. A negative index passes
    // this check and leaves no button marked.
    const int marked = s.selectedTab < kDestinationCount ? s.selectedTab : 0;
    for (int i = 0; i < buttons_.size(); ++i) {
        // The short label is chosen from the stored locale code, while the tooltip carries the
        // full translated page label.
        buttons_[i]->setText(shellShortLabel(i, s.uiLocale));
        buttons_[i]->setToolTip(shellPageLabel(tr, i));
        buttons_[i]->setSelected(i == marked);
    }
    update();
}

// Returns the first selected button's index, or -1 when none is selected, as before the first
// refresh.
int ShellBottomBar::markedDestination() const {
    for (int i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->isSelected()) return i;
    return -1;
}

void ShellBottomBar::paintEvent(QPaintEvent*) {
    const Theme& t = activeTheme();
    QPainter p(this);
    // Fills the background for the theme, then draws a 1 px border-coloured line along the top
    // edge to separate the bar from the page.
    p.fillRect(rect(), t.dark ? QColor(0x0E, 0x1B, 0x3D) : QColor(Qt::white));
    p.fillRect(QRect(0, 0, width(), 1), t.border);
}

}  // namespace quillet
