#pragma once

#include "app/core/rules/period_range.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace quillet {

// The period texts that the invoice history and the reports show alike.

// The English name of a month, "January" to "December" (or "Jan" to "Dec" when short); a month
// outside 1..12 is taken as the nearest of them.
QString englishMonthName(int month, bool shortForm = false);

// A day written "dd MMM yyyy" with English month names (05 Mar 2025): the day groups' label
// and the custom range's ends.
QString historyDayLabel(const QDate& day);

// One week of a month: "Week 2 (8–14)" or, short, "W2 (8–14)"; week 4 runs to the month's last
// day ("Last Week (22–29)" in February 2024), which is 31 unless both month and year are given.
QString weekOfMonthLabel(int week, std::optional<int> month, std::optional<int> year, bool shortForm = false);

// The period text of the filters: a custom range "01 Mar 2025 – 15 Mar 2025"; no year
// "All Time History"; a year "Full Year 2025"; a month "March 2025"; a week
// "March 2025 • Week 2 (8–14)".
QString historyPeriodLabel(const std::optional<CustomDayRange>& customRange, std::optional<int> month,
                           std::optional<int> week, std::optional<int> year);

// The period a screen lists: a year, narrowed to a month and a week of it, or a custom range of
// days, or none (everything). A value: the screens replace it whole, so the range and the label
// always describe the same four filters.
class PeriodChoice {
public:
    // No period.
    PeriodChoice() = default;
    // All four filters at once (a missing one is none). A custom range given with its days
    // reversed is put in order.
    PeriodChoice(std::optional<int> year, std::optional<int> month, std::optional<int> week,
                 std::optional<CustomDayRange> customRange);
    // The custom range alone.
    static PeriodChoice days(CustomDayRange range);
    // Today alone (the clock's day).
    static PeriodChoice today();

    std::optional<int> year() const { return year_; }
    std::optional<int> month() const { return month_; }
    std::optional<int> week() const { return week_; }
    const std::optional<CustomDayRange>& customRange() const { return customRange_; }
    bool hasPeriod() const { return year_.has_value() || customRange_.has_value(); }
    // The custom range is today alone.
    bool isToday() const;

    // The drop-downs' rules; each drops a custom range. No year drops month and week; a month or
    // week chosen without a year takes the current year; no month drops the week.
    PeriodChoice withYear(std::optional<int> year) const;
    PeriodChoice withMonth(std::optional<int> month) const;
    PeriodChoice withWeek(std::optional<int> week) const;

    // The local date-times the period stands for (periodToDateRange), none without a period.
    std::optional<DateTimeRange> dateRange() const;
    // historyPeriodLabel of the four filters.
    QString label() const;

    friend bool operator==(const PeriodChoice&, const PeriodChoice&) = default;

private:
    std::optional<int> year_;
    std::optional<int> month_;
    std::optional<int> week_;
    std::optional<CustomDayRange> customRange_;
};

// One drop-down's entries: text and number ("Years" and the like carry none).
using PeriodEntries = QList<std::pair<QString, std::optional<int>>>;

// The year, month and week drop-downs of a period: "Years" then the ledger's years in their order
// (newest first; a chosen year the ledger has no document of is put in its place among them); "Month" then the twelve
// months; "Week" then the four weeks of the chosen month. Nothing shows chosen while a custom
// range is, and no week without a month; the week drop-down is open only with a month.
struct PeriodDropDowns {
    PeriodEntries years;
    PeriodEntries months;
    PeriodEntries weeks;
    std::optional<int> year;
    std::optional<int> month;
    std::optional<int> week;
    bool weekEnabled = false;
};
// `shortForm` gives "Mar" and "W2 (8–14)" for the narrow forms.
PeriodDropDowns periodDropDowns(const PeriodChoice& choice, QList<int> ledgerYears, bool shortForm);

}  // namespace quillet
