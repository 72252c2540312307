/*
 * Turns a period filter's choices into a half-open range of local date-times, with each bound at
 * the start of a local day. A valid custom range is tried first, then year, month and week narrow
 * the span in that order.
 */
#include "app/core/rules/period_range.h"

#include "app/core/records/local_date_time.h"

namespace quillet {

namespace {

// The end day is excluded: first 2024-03-01 and end 2024-03-08 give March 1 00:00 up to March 8
// 00:00, which is seven whole days.
DateTimeRange daysRange(const QDate &first, const QDate &endExclusive)
{
    return {localDayStart(first), localDayStart(endExclusive)};
}

}  // namespace

std::optional<DateTimeRange> periodToDateRange(const std::optional<CustomDayRange> &customRange,
                                               std::optional<int> month,
                                               std::optional<int> week,
                                               std::optional<int> year)
{
    // A range with a day missing would give invalid bounds that a query cannot compare with.
    if (customRange && customRange->first.isValid() && customRange->second.isValid())
        return daysRange(customRange->first, customRange->second.addDays(1));
    // A custom range with an invalid day falls through to the year, month and week fields.
    if (!year)
        return std::nullopt;
    const int y = *year;
    // A month outside 1..12, such as 13, would make an invalid QDate, so it widens to the whole
    // year.
    if (!month || *month < 1 || *month > 12)
        return daysRange(QDate(y, 1, 1), QDate(y + 1, 1, 1));

    const QDate monthStart(y, *month, 1);
    // addMonths carries across the year: a monthStart of 2024-12-01 gives 2025-01-01.
    const QDate nextMonthStart = monthStart.addMonths(1);
    if (!week)
        return daysRange(monthStart, nextMonthStart);
    switch (*week) {
    case 1: return daysRange(monthStart, QDate(y, *month, 8));
    case 2: return daysRange(QDate(y, *month, 8), QDate(y, *month, 15));
    case 3: return daysRange(QDate(y, *month, 15), QDate(y, *month, 22));
    // Week 4 runs to the next month's start, so it covers 7 days in a 28-day February and 10 days
    // in a 31-day month.
    case 4: return daysRange(QDate(y, *month, 22), nextMonthStart);
    default: return daysRange(monthStart, nextMonthStart);
    }
}

}  // namespace quillet
