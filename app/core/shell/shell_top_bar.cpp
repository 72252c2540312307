/*
 * Builds the wide layout's top bar in one row: an elided title for the selected page that takes
 * the spare width, a TonePill with the offline message, the language switch and a theme toggle.
 * The switch's localeSelected and the toggle's click are forwarded as the bar's own signals.
 * refresh(ShellSnapshot) rewrites the title, the pill text, the switch's locale, and the theme
 * icon and its tooltip. TonePill measures its text for its size hint and paints a tinted pill, a
 * glyph and the elided text, all in one colour.
 */
#include "app/core/shell/shell_top_bar.h"

#include "app/core/shell/elided_label.h"
#include "app/core/shell/language_switch.h"
#include "app/core/shell/theme.h"
#include "app/core/text/translator.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace quillet {

namespace {
// Glyph size shared by sizeHint and paintEvent, so the measured width and the drawing agree.
constexpr int kPillIcon = 14;
QFont pillFont() { return appFont(11.5, 600); }
}  // namespace

TonePill::TonePill(Glyph glyph, QColor color, QWidget* parent) : QWidget(parent), glyph_(glyph), color_(color) {
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void TonePill::setText(const QString& text) {
    // The tooltip keeps the whole text reachable when the painted text is elided. updateGeometry
    // makes the layout ask for the new sizeHint.
    text_ = text;
    setToolTip(text);
    updateGeometry();
    update();
}

QSize TonePill::sizeHint() const {
    const QFontMetrics fm(pillFont());
    // Width is 12 padding + 14 glyph + 6 gap + text + 2 + 12 padding, so a 100 px text gives 146.
    // Height is the font height plus 10, but at least 28.
    return {12 + kPillIcon + 6 + fm.horizontalAdvance(text_) + 2 + 12, qMax(28, fm.height() + 10)};
}

// Leaves room for 40 px of text, so the layout can squeeze the pill and paintEvent elides the
// rest.
QSize TonePill::minimumSizeHint() const { return {12 + kPillIcon + 40, sizeHint().height()}; }

void TonePill::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(color_, 0.12));
    // A corner radius of half the height gives fully round ends at any size.
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.drawPixmap(QPointF(12, (height() - kPillIcon) / 2.0),
                 glyphPixmap(glyph_, color_, kPillIcon, true, devicePixelRatioF()));
    p.setPen(color_);
    p.setFont(pillFont());
    // The same offsets as sizeHint: the text starts 32 px from the left and stops 12 px from the
    // right.
    const QRectF textRect = r.adjusted(12 + kPillIcon + 6, 0, -12, 0);
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
               elideToWidth(p.fontMetrics(), text_, int(textRect.width())));
}

ShellTopBar::ShellTopBar(QWidget* parent) : QWidget(parent) {
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    // The 1 px bottom margin keeps child widgets off the border line that paintEvent draws on the
    // last row.
    row->setContentsMargins(24, 0, 20, 1);
    row->setSpacing(14);
    title_ = new ElidedLabel(this);
    title_->setFont(fontFor(TextStyle::titleLarge));
    // Stretch 1 gives the title all the spare width and pushes the pill, switch and toggle to the
    // right.
    row->addWidget(title_, 1);
    pill_ = new TonePill(Glyph::bolt, colors::green, this);
    pill_->setObjectName(QStringLiteral("offlinePill"));
    row->addWidget(pill_, 0, Qt::AlignVCenter);
    row->addSpacing(4);
    // Starts on English; the first refresh sets the snapshot's locale.
    switch_ = new LanguageSwitch(QuilletLocale::en, this);
    switch_->setObjectName(QStringLiteral("languageSwitch"));
    connect(switch_, &LanguageSwitch::localeSelected, this, &ShellTopBar::localeSelected);
    row->addWidget(switch_, 0, Qt::AlignVCenter);
    theme_ = new QToolButton(this);
    theme_->setObjectName(QStringLiteral("themeToggle"));
    theme_->setIconSize(QSize(22, 22));
    theme_->setCursor(Qt::PointingHandCursor);
    connect(theme_, &QToolButton::clicked, this, &ShellTopBar::themeToggleRequested);
    row->addWidget(theme_, 0, Qt::AlignVCenter);
}

void ShellTopBar::refresh(const ShellSnapshot& s) {
    const Translator tr = translatorForUi(s.uiLocale);
    // shellPageLabel clamps the index, so any selectedTab yields some page's title.
    title_->setFullText(shellPageLabel(tr, s.selectedTab));
    pill_->setText(tr.translate(QStringLiteral("offline_zero_cost")));
    switch_->setCurrent(localeFromCode(s.uiLocale));
    // Icon colour comes from the snapshot's theme: the accent colour on dark, and the theme's text
    // colour on light.
    const Theme& t = themeFor(s.dark);
    // A moon offers the dark theme while the light one is shown, a sun the other way round.
    theme_->setIcon(glyphIcon(s.dark ? Glyph::sun : Glyph::moon, s.dark ? colors::accent : t.text, false, 22));
    theme_->setToolTip(tr.translate(QStringLiteral("dark_mode")));
    update();
}

QString ShellTopBar::titleText() const { return title_->fullText(); }

void ShellTopBar::paintEvent(QPaintEvent*) {
    const Theme& t = activeTheme();
    QPainter p(this);
    // Fills the background for the theme, then draws a 1 px line along the bottom row.
    p.fillRect(rect(), t.dark ? QColor(0x0E, 0x1B, 0x3D) : QColor(Qt::white));
    p.fillRect(QRect(0, height() - 1, width(), 1), t.dark ? QColor(0x20, 0x34, 0x6A) : QColor(0xE2, 0xE8, 0xF0));
}

}  // namespace quillet
