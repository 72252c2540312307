#pragma once

#include "app/core/rules/period_range.h"
#include "app/core/text/quillet_locale.h"

#include <QDate>
#include <QDialog>
#include <QLocale>

#include <optional>

class QCalendarWidget;
class QDialogButtonBox;
class QLabel;
class QPushButton;

namespace quillet {

// The calendar's locale for an interface language: month and weekday names in Bengali or Hindi.
// Set on the calendar widget only, never as the default locale (that would write Bengali digits
// into every number of the program).
QLocale historyCalendarLocale(QuilletLocale language);

// The custom-dates picker: one calendar on which the first click picks the first day and the
// second click the last day (a click before the first day starts again from it). The chosen
// range is tinted on the calendar and written above it; OK is enabled once both days are
// chosen. The buttons are Qt's standard ones, which Qt's own translator puts into the interface
// language.
class InvoiceHistoryRangePicker : public QDialog {
    Q_OBJECT
public:
    // `initial` is shown chosen; days outside first..last cannot be picked.
    InvoiceHistoryRangePicker(CustomDayRange initial, QDate firstDay, QDate lastDay, const QLocale& calendarLocale,
                              QWidget* parent = nullptr);

    // Both days, once chosen.
    std::optional<CustomDayRange> range() const;
    // What a click on a day of the calendar does.
    void chooseDay(QDate day);

    QPushButton* okButton() const;
    QPushButton* cancelButton() const;

private:
    void styleCalendar();
    void showRange();

    QDate start_;
    QDate end_;  // invalid while the last day is still to be chosen
    QLabel* rangeLabel_;
    QCalendarWidget* calendar_;
    QDialogButtonBox* buttons_;
};

}  // namespace quillet
