/*
 * Builds the widgets the dashboard cards share: titles, empty-state boxes, glyph text buttons and
 * the layout of a list card. It also supplies the theme-dependent colours and the text measuring
 * the cards paint with. buildListCard combines makeTitle and makeEmptyBox into one column whose
 * rows layout callers fill. fittedFont shrinks a font until a text fits. tabularWidth and
 * drawTabularText give every ASCII digit the widest digit's advance, so figures line up.
 */
#include "app/backoffice/dashboard/cards/dashboard_card_parts.h"

#include "app/backoffice/dashboard/dashboard_glyphs.h"
#include "app/core/shell/theme.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quillet::dashboardparts {

QLabel* makeTitle(QWidget* parent, const QString& text) {
    auto* title = new QLabel(text, parent);
    title->setFont(appFont(16, 700, -0.2));
    title->setTextFormat(Qt::PlainText);
    return title;
}

QWidget* makeEmptyBox(QWidget* parent, const QString& text, int margin, QLabel*& label) {
    label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(appFont(13.5, 500));
    setStyleRole(label, "secondary");
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, margin, 0, margin);
    // The label is made on parent and then moved into the box, so the box owns it and its column
    // lays it out.
    label->setParent(box);
    column->addWidget(label);
    return box;
}

ListCardParts buildListCard(QFrame* card, const QString& emptyText) {
    ListCardParts parts;
    setStyleRole(card, "card");
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(0);
    // The title starts empty; the card's own setData sets its text.
    parts.title = makeTitle(card);
    column->addWidget(parts.title);
    column->addSpacing(12);
    parts.rows = new QVBoxLayout;
    parts.rows->setSpacing(0);
    column->addLayout(parts.rows);
    parts.emptyBox = makeEmptyBox(card, emptyText, 20, parts.empty);
    column->addWidget(parts.emptyBox);
    // The stretch keeps the title, rows and empty box at the top when the card is taller than they
    // need.
    column->addStretch(1);
    return parts;
}

QPushButton* makeTextButton(QWidget* parent, DashboardGlyph glyph, const QString& text) {
    auto* b = new QPushButton(text, parent);
    setStyleRole(b, "text");
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(appFont(13, 600, 0.1));
    b->setIconSize(QSize(16, 16));
    setTextButtonGlyph(b, glyph);
    return b;
}

void setTextButtonGlyph(QPushButton* button, DashboardGlyph glyph) {
    button->setIcon(dashboardGlyphIcon(glyph, activeTheme().primary, 16));
}

QColor brandBlue() { return activeTheme().dark ? activeTheme().primary : colors::navy; }

QColor neutralFill() { return activeTheme().dark ? QColor(0x15, 0x25, 0x4F) : QColor(0xE2, 0xE8, 0xF0); }

QFont fittedFont(QFont font, const QString& text, int width, double minPixelSize) {
    // With no width yet (not laid out), the font is returned unchanged rather than shrunk to the
    // minimum.
    if (width <= 0) return font;
    // appFont keeps pixel sizes as point sizes at 96 dpi (px × 0.75).
    double px = font.pointSizeF() / 0.75;
    while (px > minPixelSize && QFontMetrics(font).horizontalAdvance(text) > width) {
        // Steps down half a pixel at a time, clamped so the last step lands exactly on
        // minPixelSize. The loop then ends even if the text is still too wide. For example, from
        // 12.3 px with a minimum of 12 it goes straight to 12.
        px = std::max(minPixelSize, px - 0.5);
        font.setPointSizeF(px * 0.75);
    }
    return font;
}

namespace {
int digitWidth(const QFontMetrics& fm) {
    int w = 0;
    // Each digit's cell is as wide as the widest of '0'..'9'.
    for (char c = '0'; c <= '9'; ++c) w = std::max(w, fm.horizontalAdvance(QLatin1Char(c)));
    return w;
}
}  // namespace

int tabularWidth(const QFontMetrics& fm, const QString& text) {
    const int dw = digitWidth(fm);
    int w = 0;
    QString run;
    for (const QChar c : text) {
        // Only ASCII 0..9 get fixed cells; any other digit stays in the text run at its own width.
        if (c.isDigit() && c.unicode() < 128) {
            // The run before the digit is measured as one string, so its kerning is kept, and then
            // one digit cell is added.
            w += fm.horizontalAdvance(run) + dw;
            run.clear();
        } else {
            run += c;
        }
    }
    return w + fm.horizontalAdvance(run);
}

void drawTabularText(QPainter& p, const QRect& rect, int alignment, const QString& text) {
    const QFontMetrics fm(p.font());
    const int dw = digitWidth(fm);
    const int total = tabularWidth(fm, text);
    int x = rect.left();
    // QRect::right() is left + width - 1, hence the +1 so the text ends flush with the rect's
    // edge.
    if (alignment & Qt::AlignRight) x = rect.right() + 1 - total;
    else if (alignment & Qt::AlignHCenter) x = rect.left() + (rect.width() - total) / 2;
    // Centres the font's line height in the rect and moves down by the ascent to the baseline.
    const int baseline = rect.top() + (rect.height() - fm.height()) / 2 + fm.ascent();
    QString run;
    auto flush = [&] {
        if (run.isEmpty()) return;
        p.drawText(QPoint(x, baseline), run);
        x += fm.horizontalAdvance(run);
        run.clear();
    };
    for (const QChar c : text) {
        if (c.isDigit() && c.unicode() < 128) {
            flush();
            const int cw = fm.horizontalAdvance(c);
            // The digit is centred in its cell, so narrow digits such as '1' sit in the middle of
            // the column.
            p.drawText(QPoint(x + (dw - cw) / 2, baseline), QString(c));
            x += dw;
        } else {
            run += c;
        }
    }
    flush();
}

}  // namespace quillet::dashboardparts
