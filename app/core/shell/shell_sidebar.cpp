/*
 * Builds the wide layout's sidebar as a fixed-width column. It holds a header with logo, word mark
 * and tagline; a new-bill button; a scrollable list of ShellNavButtons, one for each page from 0
 * to 6; and a footer with the business name. Button clicks are forwarded as
 * destinationSelected(index) and newBillRequested. refresh(ShellSnapshot) rewrites every
 * translatable text in the snapshot's UI language and moves the selection mark. Each
 * ShellNavButton paints itself from its selected and hovered flags and from keyboard focus, while
 * the sidebar paints only its gradient.
 */
#include "app/core/shell/shell_sidebar.h"

#include "app/core/shell/elided_label.h"
#include "app/core/shell/logo_mark.h"
#include "app/core/shell/theme.h"
#include "app/core/text/translator.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillet {

namespace {
// Colour of the glyph and label of an unselected row on the navy gradient.
const QColor kIdleText(0xD5, 0xE1, 0xFF);
const QColor kSoftBlue(0xB6, 0xCC, 0xFF);
}  // namespace

ShellNavButton::ShellNavButton(Glyph glyph, QWidget* parent) : QAbstractButton(parent), glyph_(glyph) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumHeight(44);
}

void ShellNavButton::setSelected(bool selected) {
    // Skips the repaint when the flag does not change, so each refresh can set all seven buttons.
    if (selected == selected_) return;
    selected_ = selected;
    update();
}

void ShellNavButton::enterEvent(QEnterEvent* event) {
    // Hover is tracked by hand so that paintEvent can draw the faint highlight. The base handler
    // still runs afterwards.
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ShellNavButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ShellNavButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    // The highlight is white at 14 % opacity on the selected row, and at 6 % for a row that is
    // only hovered or has keyboard focus.
    if (selected_ || hovered_ || hasFocus()) {
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(Qt::white, selected_ ? 0.14 : 0.06));
        p.drawRoundedRect(r, 12, 12);
    }
    const QPixmap icon =
        glyphPixmap(glyph_, selected_ ? colors::accent : kIdleText, 20, selected_, devicePixelRatioF());
    // The 20 px glyph sits 14 px from the left edge and is centred vertically.
    p.drawPixmap(QPointF(14, (height() - 20) / 2.0), icon);
    p.setPen(selected_ ? QColor(Qt::white) : kIdleText);
    p.setFont(appFont(13.8, selected_ ? 700 : 500));
    // The text starts at 46 px (14 padding + 20 glyph + 12 gap) and ends 10 px before the right
    // edge. On a 200 px row that leaves 144 px for the label.
    const QRectF textRect = r.adjusted(14 + 20 + 12, 0, -10, 0);
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
               elideToWidth(p.fontMetrics(), text(), int(textRect.width())));
}

ShellSidebar::ShellSidebar(QWidget* parent) : QWidget(parent) {
    // A fixed width of kWidth (248), so the column does not grow with the window.
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 20, 16, 16);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new LogoMark(42, this));
    auto* words = new QVBoxLayout;
    words->setSpacing(1);
    auto* wordMark = new QLabel(this);
    wordMark->setTextFormat(Qt::RichText);
    // The word mark is fixed rich text; refresh never changes it, so it stays the same in every
    // language.
    wordMark->setText(QStringLiteral("<span style='color:#FFFFFF'>Quil</span><span style='color:#F5B82E'>let</span>"));
    wordMark->setFont(appFont(20, 800));
    words->addWidget(wordMark);
    // The tagline's text is set only in refresh; it is empty until the first refresh.
    tagline_ = new ElidedLabel(this);
    tagline_->setFont(appFont(11, 600));
    tagline_->setStyleSheet(QStringLiteral("color: #B6CCFF;"));
    words->addWidget(tagline_);
    header->addLayout(words, 1);
    column->addLayout(header);
    column->addSpacing(22);

    newBill_ = new QPushButton(this);
    // The object name lets the ID selectors below apply to this button alone.
    newBill_->setObjectName(QStringLiteral("sidebarNewBill"));
    newBill_->setCursor(Qt::PointingHandCursor);
    newBill_->setIcon(glyphIcon(Glyph::add, colors::navyDeep, false, 20));
    newBill_->setIconSize(QSize(20, 20));
    newBill_->setFont(appFont(14, 700));
    newBill_->setStyleSheet(QStringLiteral(
        "QPushButton#sidebarNewBill { background-color: #F5B82E; color: #07143B; border: none; border-radius: 12px;"
        " padding: 12px 14px; font-weight: 700; }"
        "QPushButton#sidebarNewBill:hover { background-color: #F7C552; }"));
    newBill_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A signal-to-signal connection: a click simply re-emits newBillRequested.
    connect(newBill_, &QPushButton::clicked, this, &ShellSidebar::newBillRequested);
    column->addWidget(newBill_);
    column->addSpacing(18);

    // Seven rows of at least 44 px can exceed short windows, so the list scrolls vertically. The
    // horizontal bar is off because the column width is fixed.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* list = new QWidget(scroll);
    // Translucent, so the sidebar's gradient shows behind the list.
    list->setAttribute(Qt::WA_TranslucentBackground);
    auto* entries = new QVBoxLayout(list);
    entries->setContentsMargins(0, 0, 0, 0);
    entries->setSpacing(4);
    // Unlike the bottom bar, this list includes settings, so every page index from 0 to 6 has a
    // row. Each lambda captures its own i.
    for (int i = 0; i < kShellPageCount; ++i) {
        auto* button = new ShellNavButton(shellPageGlyph(i), list);
        connect(button, &QAbstractButton::clicked, this, [this, i] { emit destinationSelected(i); });
        entries->addWidget(button);
        destinations_.append(button);
    }
    // The trailing stretch keeps the rows packed at the top when there is spare height.
    entries->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
    column->addSpacing(12);

    auto* footer = new QFrame(this);
    footer->setObjectName(QStringLiteral("sidebarFooter"));
    footer->setStyleSheet(QStringLiteral("QFrame#sidebarFooter { background-color: rgba(255,255,255,20);"
                                         " border: 1px solid rgba(245,184,46,89); border-radius: 12px; }"));
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(12, 10, 12, 10);
    businessName_ = new ElidedLabel(footer);
    businessName_->setFont(appFont(11.5, 500));
    // The label clears its own background and border so that only the footer frame draws the
    // rounded box.
    businessName_->setStyleSheet(QStringLiteral("color: #B6CCFF; background: transparent; border: none;"));
    footerRow->addWidget(businessName_);
    column->addWidget(footer);
}

void ShellSidebar::refresh(const ShellSnapshot& s) {
    // One translator is built for each refresh from the snapshot's locale code. The " (F2)"
    // shortcut hint is appended untranslated.
    const Translator tr = translatorForUi(s.uiLocale);
    tagline_->setFullText(tr.tagline());
    newBill_->setText(tr.newBill() + QStringLiteral(" (F2)"));
    for (int i = 0; i < destinations_.size(); ++i) {
        destinations_[i]->setText(shellPageLabel(tr, i));
        // The index is compared directly, so settings (6) marks its own row, and an index outside
        // 0 to 6 marks none.
        destinations_[i]->setSelected(i == s.selectedTab);
    }
    businessName_->setFullText(s.businessName);
}

// Both accessors return the full text, not the elided text on screen.
QString ShellSidebar::taglineText() const { return tagline_->fullText(); }
QString ShellSidebar::businessNameText() const { return businessName_->fullText(); }

void ShellSidebar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The gradient runs from navy at the top to navyDeep at the bottom over the current height,
    // and is rebuilt on every paint so it follows resizes.
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, colors::navy);
    g.setColorAt(1, colors::navyDeep);
    p.fillRect(rect(), g);
}

}  // namespace quillet
