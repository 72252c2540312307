/*
 * Builds the custom-dates dialog, a calendar held to firstDay..lastDay on which two clicks choose
 * an ordered day range. The constructor lays out a heading, the range label, the calendar and the
 * OK/Cancel box, then orders and clamps the initial range into start_ and end_. chooseDay moves
 * that two-click state, and each change of state or of the month shown goes through showRange.
 * showRange rewrites the label, enables OK only while range() has both days, and repaints the
 * tint.
 */
#include "app/billing/invoice_history/invoice_history_range_picker.h"

#include "app/billing/invoice_history/invoice_history_icons.h"
#include "app/billing/invoice_history/invoice_history_rules.h"
#include "app/core/shell/theme.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quillet {

// bn and hi get their own language with India as the country; en breaks out of the switch to the
// English (India) locale below.
QLocale historyCalendarLocale(QuilletLocale language) {
    switch (language) {
    case QuilletLocale::bn: return QLocale(QLocale::Bengali, QLocale::India);
    case QuilletLocale::hi: return QLocale(QLocale::Hindi, QLocale::India);
    case QuilletLocale::en: break;
    }
    return QLocale(QLocale::English, QLocale::India);
}

InvoiceHistoryRangePicker::InvoiceHistoryRangePicker(CustomDayRange initial, QDate firstDay, QDate lastDay,
                                                     const QLocale& calendarLocale, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Custom Dates"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(12);

    auto* heading = new QLabel(QStringLiteral("Custom Dates"), this);
    setTextStyle(heading, TextStyle::label, true);
    column->addWidget(heading);
    rangeLabel_ = new QLabel(this);
    rangeLabel_->setObjectName(QStringLiteral("rangeLabel"));
    setTextStyle(rangeLabel_, TextStyle::titleLarge);
    column->addWidget(rangeLabel_);

    calendar_ = new QCalendarWidget(this);
    calendar_->setObjectName(QStringLiteral("rangeCalendar"));
    calendar_->setLocale(calendarLocale);
    // The first weekday is set from the same locale that gives the month and weekday names, so the
    // grid's first column matches them.
    calendar_->setFirstDayOfWeek(calendarLocale.firstDayOfWeek());
    calendar_->setGridVisible(false);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // These bounds are what chooseDay reads back through minimumDate and maximumDate.
    calendar_->setDateRange(firstDay, lastDay);
    calendar_->setMinimumSize(360, 300);
    // The day grid is what takes the focus; it is named for screen readers as the dialog is.
    if (auto* days = calendar_->findChild<QAbstractItemView*>()) days->setAccessibleName(windowTitle());
    // Its month arrows show only an icon and have no tooltip of their own.
    if (auto* back = calendar_->findChild<QToolButton*>(QStringLiteral("qt_calendar_prevmonth")))
        back->setAccessibleName(QStringLiteral("Previous month"));
    if (auto* next = calendar_->findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth")))
        next->setAccessibleName(QStringLiteral("Next month"));
    // The theme is read once, here; its colours are not re-applied when the theme changes later.
    styleCalendar();
    column->addWidget(calendar_, 1);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // okButton() and cancelButton() read buttons_, so they can only be styled after the box
    // exists.
    setStyleRole(okButton(), "filled");
    setStyleRole(cancelButton(), "outlined");
    column->addWidget(buttons_);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Only a click feeds chooseDay; moving the selection with the keys leaves the range as it is.
    connect(calendar_, &QCalendarWidget::clicked, this, &InvoiceHistoryRangePicker::chooseDay);
    // Turning the page repaints the tint, because showRange only tints the days around the month
    // shown.
    connect(calendar_, &QCalendarWidget::currentPageChanged, this, [this] { showRange(); });

    // std::clamp needs firstDay not after lastDay. The lambda captures the constructor's arguments
    // by reference, so it must not outlive the constructor.
    auto clampDay = [&](QDate d) { return std::clamp(d, firstDay, lastDay); };
    // The ends are ordered before clamping, so an initial (Mar 10, Mar 2) opens as Mar 2..Mar 10.
    start_ = clampDay(std::min(initial.first, initial.second));
    end_ = clampDay(std::max(initial.first, initial.second));
    // Selecting the last day opens the calendar on that day's month.
    calendar_->setSelectedDate(end_);
    // This must follow the assignments above, since the label, the OK state and the tint are all
    // built from start_ and end_.
    showRange();
}

// This is empty only between the first and the second click; chooseDay keeps a complete range in
// order, start_ not after end_.
std::optional<CustomDayRange> InvoiceHistoryRangePicker::range() const {
    if (!start_.isValid() || !end_.isValid()) return std::nullopt;
    return CustomDayRange{start_, end_};
}

void InvoiceHistoryRangePicker::chooseDay(QDate day) {
    // A day outside the calendar's bounds is ignored and leaves the state unchanged.
    if (!day.isValid() || day < calendar_->minimumDate() || day > calendar_->maximumDate()) return;
    // The same day twice gives a one-day range.
    if (start_.isValid() && !end_.isValid() && day >= start_) {
        end_ = day;
    } else {
        start_ = day;
        end_ = QDate();
    }
    showRange();
}

void InvoiceHistoryRangePicker::styleCalendar() {
    // The calendar's own parts go by these object names; the navigation bar takes the surface
    // colour so that month and year read in both themes. The days keep the palette's text colours,
    // whose disabled one greys the days of the neighbouring months.
    const Theme& t = activeTheme();
    // The same choice of accent is made in showRange; both must agree for the selection and the
    // tint to match.
    const QColor accent = t.dark ? t.secondary : t.primary;
    // %1, the surface colour, fills both the navigation bar and the day grid.
    calendar_->setStyleSheet(
        QStringLiteral("QCalendarWidget QWidget#qt_calendar_navigationbar { background-color: %1;"
                       " border-bottom: 1px solid %2; }"
                       " QCalendarWidget QToolButton { color: %3; font-weight: 700; padding: 4px 8px; }"
                       " QCalendarWidget QToolButton::menu-indicator { image: none; width: 0px; }"
                       " QCalendarWidget QSpinBox { padding: 2px 6px; min-width: 64px; }"
                       " QCalendarWidget QAbstractItemView { background-color: %1; outline: none;"
                       " selection-background-color: %4; selection-color: %5; }")
            .arg(t.surface.name(), t.border.name(), t.text.name(), accent.name(),
                 (t.dark ? t.onSecondary : QColor(Qt::white)).name()));
    // If Qt's arrow buttons are not found under these names, they keep their default icons.
    if (auto* prev = calendar_->findChild<QToolButton*>(QStringLiteral("qt_calendar_prevmonth")))
        prev->setIcon(historyIcon(HistoryIcon::chevronLeft, t.text, 20));
    if (auto* next = calendar_->findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth")))
        next->setIcon(historyIcon(HistoryIcon::chevronRight, t.text, 20));
}

QPushButton* InvoiceHistoryRangePicker::okButton() const { return buttons_->button(QDialogButtonBox::Ok); }
QPushButton* InvoiceHistoryRangePicker::cancelButton() const { return buttons_->button(QDialogButtonBox::Cancel); }

void InvoiceHistoryRangePicker::showRange() {
    // While the last day is still open, the label ends in an ellipsis.
    const QString last = end_.isValid() ? historyDayLabel(end_) : QStringLiteral("\u2026");
    rangeLabel_->setText(historyDayLabel(start_) + QStringLiteral(" \u2013 ") + last);
    okButton()->setEnabled(range().has_value());

    // Tint the chosen days of the page shown (with the days of the neighbouring months it shows).
    const Theme& t = activeTheme();
    const QColor accent = t.dark ? t.secondary : t.primary;
    // A null date clears every day's format, so the tint of the previous range is gone before the
    // new one is painted.
    calendar_->setDateTextFormat(QDate(), QTextCharFormat());
    // The window runs from a week before the 1st to 52 days later. For March 2024 that is Feb 23
    // to Apr 15, which covers the neighbouring-month days on the grid.
    const QDate pageStart = QDate(calendar_->yearShown(), calendar_->monthShown(), 1).addDays(-7);
    const QDate pageEnd = pageStart.addDays(7 + 31 + 14);
    // With only the first day chosen, `to` equals start_, so that day alone is painted as an edge.
    const QDate to = end_.isValid() ? end_ : start_;
    QTextCharFormat inside;
    // The dark theme uses a fixed blue at 30 percent; the light theme uses the accent at 14
    // percent.
    inside.setBackground(t.dark ? withOpacity(QColor(0x4F, 0x7C, 0xFF), 0.30) : withOpacity(accent, 0.14));
    QTextCharFormat edge;
    edge.setBackground(accent);
    edge.setForeground(t.dark ? t.onSecondary : QColor(Qt::white));
    edge.setFontWeight(QFont::Bold);
    // Clipping to the window keeps a long range to at most 53 formatted days. The two ends get the
    // bold edge format and the days between get the light tint.
    for (QDate d = std::max(start_, pageStart); d <= std::min(to, pageEnd); d = d.addDays(1))
        calendar_->setDateTextFormat(d, (d == start_ || d == to) ? edge : inside);
}

}  // namespace quillet
