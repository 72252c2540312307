#pragma once

#include <QDate>
#include <QDateTime>

#include <optional>
#include <utility>

namespace quillet {

// A half-open range of local date-times: start belongs to it, end does not
// (queries compare "issue_date >= start" and "issue_date < end").
struct DateTimeRange {
    QDateTime start;
    QDateTime end;
};

// A custom period as picked in a date-range dialog: first day and last day, both included.
using CustomDayRange = std::pair<QDate, QDate>;

// The range of a period filter, every bound at local midnight:
// - a custom range (both days valid) wins: its first day to the day after its last day;
// - else no year gives no range (the caller shows everything it holds);
// - else no month (or a month outside 1..12) gives the whole year;
// - else week 1..4 gives days 1-7, 8-14, 15-21 or 22 to the end of the month, and no week or
//   any other week value the whole month.
std::optional<DateTimeRange> periodToDateRange(const std::optional<CustomDayRange> &customRange,
                                               std::optional<int> month,
                                               std::optional<int> week,
                                               std::optional<int> year);

}  // namespace quillet
