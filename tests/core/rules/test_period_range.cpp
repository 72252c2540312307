/*
 * Checks periodToDateRange, which turns a period into bounds that include the start and exclude
 * the end. A period is a custom day range, a month, a week and a year. A valid custom range wins;
 * otherwise a year is needed and a valid month narrows it. Weeks 1 to 4 then narrow the month to
 * days 1–7, 8–14, 15–21, and 22 to the month's end. Weeks 0 and 5, months 0 and 13, and a week
 * without a month leave the wider range.
 */
#include "app/core/rules/period_range.h"

#include <QtTest>

#include <ctime>

using namespace quillet;

using OptRange = std::optional<CustomDayRange>;
using OptInt = std::optional<int>;

Q_DECLARE_METATYPE(OptRange)
Q_DECLARE_METATYPE(OptInt)

class TestPeriodRange : public QObject {
    Q_OBJECT

private slots:
    // Each end is the start of the day after the last day covered. The custom range 5–9 March ends
    // at 10 March 00:00, and December ends at 1 January of the next year.
    void ranges_data()
    {
        QTest::addColumn<OptRange>("custom");
        QTest::addColumn<OptInt>("month");
        QTest::addColumn<OptInt>("week");
        QTest::addColumn<OptInt>("year");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");

        const OptInt none;
        // Month 1, week 2 and year 2020 are all given, yet the custom days alone decide the range.
        QTest::newRow("custom range wins over the rest")
            << OptRange(CustomDayRange{QDate(2024, 3, 5), QDate(2024, 3, 9)}) << OptInt(1) << OptInt(2) << OptInt(2020)
            << QDate(2024, 3, 5) << QDate(2024, 3, 10);
        QTest::newRow("custom single day") << OptRange(CustomDayRange{QDate(2024, 2, 29), QDate(2024, 2, 29)}) << none
                                           << none << none << QDate(2024, 2, 29) << QDate(2024, 3, 1);
        QTest::newRow("custom over year end") << OptRange(CustomDayRange{QDate(2023, 12, 30), QDate(2023, 12, 31)})
                                              << none << none << none << QDate(2023, 12, 30) << QDate(2024, 1, 1);
        QTest::newRow("whole year") << OptRange() << none << none << OptInt(2024) << QDate(2024, 1, 1)
                                    << QDate(2025, 1, 1);
        QTest::newRow("week without month is ignored") << OptRange() << none << OptInt(3) << OptInt(2024)
                                                       << QDate(2024, 1, 1) << QDate(2025, 1, 1);
        QTest::newRow("whole month") << OptRange() << OptInt(6) << none << OptInt(2024) << QDate(2024, 6, 1)
                                     << QDate(2024, 7, 1);
        QTest::newRow("december") << OptRange() << OptInt(12) << none << OptInt(2024) << QDate(2024, 12, 1)
                                  << QDate(2025, 1, 1);
        QTest::newRow("week 1") << OptRange() << OptInt(3) << OptInt(1) << OptInt(2024) << QDate(2024, 3, 1)
                                << QDate(2024, 3, 8);
        QTest::newRow("week 2") << OptRange() << OptInt(3) << OptInt(2) << OptInt(2024) << QDate(2024, 3, 8)
                                << QDate(2024, 3, 15);
        QTest::newRow("week 3") << OptRange() << OptInt(3) << OptInt(3) << OptInt(2024) << QDate(2024, 3, 15)
                                << QDate(2024, 3, 22);
        // Week 4 runs from the 22nd to the month's last day, so its length varies: 10 days in
        // March, 8 in a leap February, 7 in a common February.
        QTest::newRow("week 4 of 31 days") << OptRange() << OptInt(3) << OptInt(4) << OptInt(2024)
                                           << QDate(2024, 3, 22) << QDate(2024, 4, 1);
        QTest::newRow("week 4 february leap") << OptRange() << OptInt(2) << OptInt(4) << OptInt(2024)
                                              << QDate(2024, 2, 22) << QDate(2024, 3, 1);
        QTest::newRow("week 4 february common") << OptRange() << OptInt(2) << OptInt(4) << OptInt(2023)
                                                << QDate(2023, 2, 22) << QDate(2023, 3, 1);
        QTest::newRow("week 4 december") << OptRange() << OptInt(12) << OptInt(4) << OptInt(2023)
                                         << QDate(2023, 12, 22) << QDate(2024, 1, 1);
        QTest::newRow("week 5 is the whole month") << OptRange() << OptInt(4) << OptInt(5) << OptInt(2024)
                                                   << QDate(2024, 4, 1) << QDate(2024, 5, 1);
        QTest::newRow("week 0 is the whole month") << OptRange() << OptInt(4) << OptInt(0) << OptInt(2024)
                                                   << QDate(2024, 4, 1) << QDate(2024, 5, 1);
        // A month the calendar does not have would give no valid bounds; it counts as no month.
        QTest::newRow("month 13 is the whole year") << OptRange() << OptInt(13) << OptInt(1) << OptInt(2024)
                                                    << QDate(2024, 1, 1) << QDate(2025, 1, 1);
        QTest::newRow("month 0 is the whole year") << OptRange() << OptInt(0) << none << OptInt(2024)
                                                   << QDate(2024, 1, 1) << QDate(2025, 1, 1);
        // A custom range with an invalid start date is not used; the year decides instead.
        QTest::newRow("custom with a missing day falls back to the year")
            << OptRange(CustomDayRange{QDate(), QDate(2024, 3, 9)}) << none << none << OptInt(2024)
            << QDate(2024, 1, 1) << QDate(2025, 1, 1);
    }

    void ranges()
    {
        QFETCH(OptRange, custom);
        QFETCH(OptInt, month);
        QFETCH(OptInt, week);
        QFETCH(OptInt, year);
        QFETCH(QDate, start);
        QFETCH(QDate, end);

        const auto range = periodToDateRange(custom, month, week, year);
        QVERIFY(range.has_value());
        QCOMPARE(range->start, QDateTime(start, QTime(0, 0)));
        QCOMPARE(range->end, QDateTime(end, QTime(0, 0)));
        // QDateTime equality compares instants, so a UTC bound at the same instant would pass the
        // checks above. These lines require local time explicitly.
        QCOMPARE(range->start.timeSpec(), Qt::LocalTime);
        QCOMPARE(range->end.timeSpec(), Qt::LocalTime);
    }

    void noYearGivesNoRange()
    {
        // With no custom range and no year there is nothing to bound, even when a month and week
        // are given.
        QVERIFY(!periodToDateRange(std::nullopt, std::nullopt, std::nullopt, std::nullopt));
        QVERIFY(!periodToDateRange(std::nullopt, 5, 2, std::nullopt));
    }

    // In São Paulo the clocks went from 00:00 straight to 01:00 on 4 November 2018, so that day
    // has no midnight; the bound must still be that day's first instant, not an invalid time.
    void dayWithoutMidnight()
    {
        // TZ is saved and restored, and tzset is called after each change, so the C library takes
        // up the zone. TZ is restored before any check runs, so a failing QVERIFY cannot leave the
        // process on São Paulo time.
        const QByteArray oldTz = qgetenv("TZ");
        qputenv("TZ", "America/Sao_Paulo");
        tzset();
        const auto gapDay = periodToDateRange(CustomDayRange{QDate(2018, 11, 4), QDate(2018, 11, 4)}, std::nullopt,
                                              std::nullopt, std::nullopt);
        const auto dayBefore = periodToDateRange(CustomDayRange{QDate(2018, 11, 3), QDate(2018, 11, 3)},
                                                 std::nullopt, std::nullopt, std::nullopt);
        if (oldTz.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", oldTz);
        tzset();

        // The gap day starts at 01:00, its first existing instant. The day before ends exactly
        // there, so the two ranges meet with no gap.
        QVERIFY(gapDay && dayBefore);
        QVERIFY(gapDay->start.isValid());
        QCOMPARE(gapDay->start.date(), QDate(2018, 11, 4));
        QCOMPARE(gapDay->start.time(), QTime(1, 0));
        QCOMPARE(dayBefore->end, gapDay->start);
        // The following midnight exists, so the end is an ordinary 00:00 on 5 November.
        QCOMPARE(gapDay->end.date(), QDate(2018, 11, 5));
        QCOMPARE(gapDay->end.time(), QTime(0, 0));
    }

    // The four weeks of every month tile it: each starts where the one before ended, and
    // together they cover the month range exactly.
    void weeksTileEveryMonth()
    {
        // 2023 and 2024 between them give both a common and a leap February.
        for (int year : {2023, 2024}) {
            for (int month = 1; month <= 12; ++month) {
                const auto whole = periodToDateRange(std::nullopt, month, std::nullopt, year);
                QVERIFY(whole);
                QDateTime cursor = whole->start;
                for (int week = 1; week <= 4; ++week) {
                    const auto part = periodToDateRange(std::nullopt, month, week, year);
                    QVERIFY(part);
                    // The cursor check means no instant is skipped or covered twice between weeks,
                    // and each week must also be non-empty.
                    QCOMPARE(part->start, cursor);
                    QVERIFY(part->start < part->end);
                    cursor = part->end;
                }
                QCOMPARE(cursor, whole->end);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestPeriodRange)
#include "test_period_range.moc"
