/*
 * Builds the English period texts and the year, month and week drop-down contents for history and
 * report screens, together with the PeriodChoice value behind them. PeriodChoice holds a year, a
 * month and a week, or a custom day range. Its with-methods return new values following the
 * drop-down rules. dateRange, label and periodDropDowns all read the same four fields. The clock
 * is read for today and for the current year that is filled in when a month or week is chosen
 * without one.
 */
#include "app/core/rules/period_choice.h"

#include "app/core/records/local_date_time.h"

#include <algorithm>
#include <functional>

namespace quillet {

namespace {
const QString kEnDash = QStringLiteral(" \u2013 ");
const QString kBullet = QStringLiteral(" \u2022 ");

int currentYear() { return clock::now().date().year(); }
}  // namespace

QString englishMonthName(int month, bool shortForm) {
    static const char* const kLong[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
    // Clamping keeps the array index in 0..11: month 0 gives January and month 13 gives December.
    const int m = std::clamp(month, 1, 12);
    const QString name = QString::fromLatin1(kLong[m - 1]);
    return shortForm ? name.left(3) : name;
}

QString historyDayLabel(const QDate& day) {
    if (!day.isValid()) return {};
    // The day and year are zero-padded to 2 and 4 digits, so year 987 is written 0987.
    return QStringLiteral("%1 %2 %3")
        .arg(day.day(), 2, 10, QLatin1Char('0'))
        .arg(englishMonthName(day.month(), true))
        .arg(day.year(), 4, 10, QLatin1Char('0'));
}

QString weekOfMonthLabel(int week, std::optional<int> month, std::optional<int> year, bool shortForm) {
    int lastDay = 31;
    // With both month and year given, week 4 ends on the month's real last day (February 2025
    // gives 28). The month is clamped so that QDate gets a valid one.
    if (month && year) lastDay = QDate(*year, std::clamp(*month, 1, 12), 1).daysInMonth();
    switch (week) {
    case 1: return shortForm ? QStringLiteral("W1 (1\u20137)") : QStringLiteral("Week 1 (1\u20137)");
    case 2: return shortForm ? QStringLiteral("W2 (8\u201314)") : QStringLiteral("Week 2 (8\u201314)");
    case 3: return shortForm ? QStringLiteral("W3 (15\u201321)") : QStringLiteral("Week 3 (15\u201321)");
    case 4:
        return (shortForm ? QStringLiteral("W4 (22\u2013%1)") : QStringLiteral("Last Week (22\u2013%1)")).arg(lastDay);
    default: return QStringLiteral("Week");
    }
}

QString historyPeriodLabel(const std::optional<CustomDayRange>& customRange, std::optional<int> month,
                           std::optional<int> week, std::optional<int> year) {
    // A custom range takes precedence over the other three filters in the label.
    if (customRange) return historyDayLabel(customRange->first) + kEnDash + historyDayLabel(customRange->second);
    if (!year) return QStringLiteral("All Time History");
    if (!month) return QStringLiteral("Full Year %1").arg(*year);
    QString text = englishMonthName(*month) + QLatin1Char(' ') + QString::number(*year);
    // A week shows only once a month is set; with no month the label has already returned "Full
    // Year".
    if (week) text += kBullet + weekOfMonthLabel(*week, month, year);
    return text;
}

PeriodChoice::PeriodChoice(std::optional<int> year, std::optional<int> month, std::optional<int> week,
                           std::optional<CustomDayRange> customRange)
    : year_(year), month_(month), week_(week), customRange_(customRange) {
    // The swap makes first never later than second, so dateRange and label read the range in
    // order.
    if (customRange_ && customRange_->second < customRange_->first)
        std::swap(customRange_->first, customRange_->second);
}

PeriodChoice PeriodChoice::days(CustomDayRange range) { return {std::nullopt, std::nullopt, std::nullopt, range}; }

PeriodChoice PeriodChoice::today() {
    const QDate today = clock::now().date();
    return days({today, today});
}

bool PeriodChoice::isToday() const {
    const QDate today = clock::now().date();
    // Year, month and week periods that cover today still give false; only a one-day custom range
    // on today counts.
    return customRange_ && customRange_->first == today && customRange_->second == today;
}

PeriodChoice PeriodChoice::withYear(std::optional<int> year) const {
    const std::optional<int> month = year ? month_ : std::nullopt;
    const std::optional<int> week = (year && month_) ? week_ : std::nullopt;
    return {year, month, week, std::nullopt};
}

PeriodChoice PeriodChoice::withMonth(std::optional<int> month) const {
    std::optional<int> year = year_;
    // Example: choosing month 3 with no year gives the current year and March, while clearing the
    // month drops the week but keeps the year.
    if (!year && month) year = currentYear();
    const std::optional<int> week = month ? week_ : std::nullopt;
    return {year, month, week, std::nullopt};
}

PeriodChoice PeriodChoice::withWeek(std::optional<int> week) const {
    // Taking the week back without a year takes the current year too.
    const std::optional<int> year = year_ ? year_ : std::optional<int>(currentYear());
    return {year, month_, week, std::nullopt};
}

std::optional<DateTimeRange> PeriodChoice::dateRange() const {
    return periodToDateRange(customRange_, month_, week_, year_);
}

QString PeriodChoice::label() const { return historyPeriodLabel(customRange_, month_, week_, year_); }

PeriodDropDowns periodDropDowns(const PeriodChoice& choice, QList<int> ledgerYears, bool shortForm) {
    PeriodDropDowns d;
    const bool ranged = choice.customRange().has_value();
    d.year = ranged ? std::nullopt : choice.year();
    d.month = ranged ? std::nullopt : choice.month();
    d.week = (!ranged && choice.month()) ? choice.week() : std::nullopt;
    // weekEnabled follows the month alone, whether or not a custom range is chosen.
    d.weekEnabled = choice.month().has_value();

    // A chosen year missing from the ledger is added and the list re-sorted newest first, so the
    // drop-down can show it selected. ledgerYears is a by-value copy, so the caller's list is
    // unchanged.
    if (d.year && !ledgerYears.contains(*d.year)) {
        ledgerYears.append(*d.year);
        std::sort(ledgerYears.begin(), ledgerYears.end(), std::greater<int>());
    }
    d.years.reserve(ledgerYears.size() + 1);
    d.years.append({QStringLiteral("Years"), std::nullopt});
    for (int y : std::as_const(ledgerYears)) d.years.append({QString::number(y), y});

    d.months.reserve(13);
    d.months.append({QStringLiteral("Month"), std::nullopt});
    for (int m = 1; m <= 12; ++m) d.months.append({englishMonthName(m, shortForm), m});

    d.weeks.reserve(5);
    d.weeks.append({QStringLiteral("Week"), std::nullopt});
    // Passing the chosen month and year makes week 4 end on the month's last day; with no month it
    // reads 22–31.
    for (int w = 1; w <= 4; ++w) d.weeks.append({weekOfMonthLabel(w, choice.month(), choice.year(), shortForm), w});
    return d;
}

}  // namespace quillet
