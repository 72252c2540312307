/*
 * Draws a row of language chips, one per locale in kQuilletLocales, over a rounded track. A chip's
 * checked state follows only setCurrent; a user toggle is quietly undone and reported as tapped,
 * which the switch passes on as localeSelected. The highlight moves only when setCurrent is
 * called. The fill then fades between 0 and 1 over 160 ms, and the text colour changes in step.
 */
#include "app/core/shell/language_switch.h"

#include "app/core/shell/theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVariantAnimation>

namespace quillet {

namespace {
QFont chipFont() { return appFont(11.5, 700); }

// Linear blend per channel with an opaque result; t 0.5 between black and white gives grey (0.5,
// 0.5, 0.5).
QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}
}  // namespace

LanguageChip::LanguageChip(QuilletLocale locale, QWidget* parent)
    : QAbstractButton(parent), locale_(locale), animation_(new QVariantAnimation(this)) {
    setText(shortLabel(locale));
    // Checked while current, so that a screen reader tells the current language and its Toggle
    // action taps the chip.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setToolTip(nativeName(locale));
    animation_->setDuration(160);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        fill_ = v.toDouble();
        update();
    });
    // Only setCurrent checks the chip; any other toggle (a click, the keyboard, assistive
    // technology) is a tap, and the chip shows the current language until the caller says.
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        // Any user toggle is put back under a signal blocker, so this handler is not entered
        // again, and then tapped is emitted. Clicking the current chip unchecks it, gets it
        // rechecked and still emits tapped.
        if (on == current_) return;
        {
            const QSignalBlocker quiet(this);
            setChecked(current_);
        }
        emit tapped();
    });
}

void LanguageChip::setCurrent(bool current, bool animate) {
    // The same value again does nothing, so it cannot restart a running fade.
    if (current == current_) return;
    current_ = current;
    {
        const QSignalBlocker quiet(this);
        setChecked(current);
    }
    const double target = current ? 1.0 : 0.0;
    animation_->stop();
    // The fade starts from the present fill, so a reversal midway turns back from where it
    // stopped; a hidden chip jumps straight to the end value.
    if (animate && isVisible()) {
        animation_->setStartValue(fill_);
        animation_->setEndValue(target);
        animation_->start();
    } else {
        fill_ = target;
        update();
    }
}

QSize LanguageChip::sizeHint() const {
    const QFontMetrics fm(chipFont());
    // At least 34 × 26; e.g. a label 30 wide and 15 tall gives 46 × 26.
    return {qMax(34, fm.horizontalAdvance(text()) + 16), qMax(26, fm.height() + 8)};
}

void LanguageChip::paintEvent(QPaintEvent*) {
    const Theme& t = activeTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Fill 0 skips the background; the background and the text colour both follow fill_, so they
    // change together during the fade.
    if (fill_ > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(t.switchChip, fill_));
        p.drawRoundedRect(QRectF(rect()), 7, 7);
    }
    p.setPen(mix(t.switchIdleText, t.switchChipText, fill_));
    p.setFont(chipFont());
    p.drawText(rect(), Qt::AlignCenter, text());
    // The ring is inset by half its 1.2-wide pen so it is not clipped at the edge.
    if (hasFocus()) {
        p.setPen(QPen(t.focusBorder, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6), 7, 7);
    }
}

LanguageSwitch::LanguageSwitch(QuilletLocale current, QWidget* parent) : QWidget(parent), current_(current) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(2);
    for (QuilletLocale locale : kQuilletLocales) {
        auto* chip = new LanguageChip(locale, this);
        // The first state is set without animation, before the chip is shown.
        chip->setCurrent(locale == current_, false);
        // Each chip captures its own locale by value; the switch reports it without moving the
        // highlight.
        connect(chip, &LanguageChip::tapped, this, [this, locale] { emit localeSelected(locale); });
        row->addWidget(chip);
        chips_.append(chip);
    }
    // Fixed both ways, so the switch keeps the size of its chips instead of stretching.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void LanguageSwitch::setCurrent(QuilletLocale locale) {
    current_ = locale;
    // Every chip is told, so the old chip fades out while the new one fades in; only visible chips
    // animate.
    for (LanguageChip* chip : chips_) chip->setCurrent(chip->locale() == locale, true);
}

LanguageChip* LanguageSwitch::chip(QuilletLocale locale) const {
    for (LanguageChip* chip : chips_)
        if (chip->locale() == locale) return chip;
    return nullptr;
}

void LanguageSwitch::paintEvent(QPaintEvent*) {
    const Theme& t = activeTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(t.switchBorder, 1));
    p.setBrush(t.switchFill);
    // The outline is inset half a pixel so the 1-pixel border lands on whole pixels.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

}  // namespace quillet
