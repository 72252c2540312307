// The period choice's drop-down rules where a year, month or week is taken back or comes
// without the others, and the drop-downs' entries for a choice (the screens' tests step through
// the usual paths).

#include "app/core/records/local_date_time.h"
#include "app/core/rules/period_choice.h"

#include <QtTest>

using namespace quillet;

using Opt = std::optional<int>;

// Registering these types lets them be columns in the QTest data tables below.
Q_DECLARE_METATYPE(Opt)
Q_DECLARE_METATYPE(PeriodChoice)
Q_DECLARE_METATYPE(QList<int>)

class TestPeriodChoice : public QObject {
    Q_OBJECT

private slots:
    // Pins the clock to 20 March 2025, 10:00, which fixes the current year, today, and the days of
    // March's last week. cleanupTestCase clears the override when this class finishes.
    void initTestCase() { clock::setNowForTesting([] { return LocalDateTime(QDateTime(QDate(2025, 3, 20), QTime(10, 0))); }); }
    void cleanupTestCase() { clock::setNowForTesting({}); }

    void steps_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("label");
        QTest::addColumn<Opt>("week");
        // Steps: y<N|-> m<N|-> w<N|-> r (6 to 4 Mar 2025, reversed) t (today).
        QTest::newRow("a year drops a week that has no month")
            << QStringList{"w2", "y2024"} << QStringLiteral("Full Year 2024") << Opt{};
        // Clearing the week on an empty choice fills in the pinned year, 2025.
        QTest::newRow("taking the week back without a year takes the current year")
            << QStringList{"w-"} << QStringLiteral("Full Year 2025") << Opt{};
        QTest::newRow("taking the month back without a year stays all time")
            << QStringList{"m-"} << QStringLiteral("All Time History") << Opt{};
        // The range is dropped and week 3 is kept with the pinned year. The label still names only
        // the year.
        QTest::newRow("a week after a range keeps no range")
            << QStringList{"r", "w3"} << QStringLiteral("Full Year 2025") << Opt(3);
        // The range step always gives 6 March before 4 March. The label shows them in order, and
        // the earlier year and month leave no trace.
        QTest::newRow("a reversed range is put in order")
            << QStringList{"y2024", "m2", "r"} << QStringLiteral("04 Mar 2025 \u2013 06 Mar 2025") << Opt{};
        QTest::newRow("today after a month") << QStringList{"m3", "t"} << QStringLiteral("20 Mar 2025 \u2013 20 Mar 2025")
                                             << Opt{};
    }
    void steps() {
        QFETCH(QStringList, steps);
        QFETCH(QString, label);
        QFETCH(Opt, week);
        PeriodChoice p;
        for (const QString& step : steps) {
            const QString arg = step.mid(1);
            // An argument of "-" means cleared; otherwise the rest of the step is read as the
            // number, so "y2024" gives 2024.
            const Opt v = arg == QLatin1String("-") ? Opt{} : Opt(arg.toInt());
            switch (step.at(0).toLatin1()) {
            case 'y': p = p.withYear(v); break;
            case 'm': p = p.withMonth(v); break;
            case 'w': p = p.withWeek(v); break;
            // The later date comes first, so every range step also tests reordering.
            case 'r': p = PeriodChoice::days({QDate(2025, 3, 6), QDate(2025, 3, 4)}); break;
            case 't': p = PeriodChoice::today(); break;
            }
        }
        QCOMPARE(p.label(), label);
        QCOMPARE(p.week(), week);
        // isToday is expected only when the final step is "t", so a choice reached any other way
        // must not report today.
        QCOMPARE(p.isToday(), steps.last() == QLatin1String("t"));
    }

    void dropDowns_data() {
        QTest::addColumn<PeriodChoice>("choice");
        QTest::addColumn<QList<int>>("ledgerYears");
        QTest::addColumn<bool>("shortForm");
        QTest::addColumn<QStringList>("yearTexts");
        QTest::addColumn<Opt>("year");
        QTest::addColumn<Opt>("month");
        QTest::addColumn<Opt>("week");
        QTest::addColumn<bool>("weekEnabled");
        QTest::addColumn<QString>("lastWeekText");
        // Ledger years come newest first with a gap at 2023. The year list keeps that order after
        // a "Years" entry that stands for no year.
        const QList<int> ledger{2025, 2024, 2022};
        QTest::newRow("no period") << PeriodChoice() << ledger << false << QStringList{"Years", "2025", "2024", "2022"}
                                   << Opt{} << Opt{} << Opt{} << false << QStringLiteral("Last Week (22\u201331)");
        // 2023 is missing from the ledger, so it is inserted between 2024 and 2022. With a month
        // chosen, the week drop-down is enabled and shows week 4. For February 2023 that week's
        // entry covers days 22 to 28.
        QTest::newRow("a year the ledger lacks is put in its place")
            << PeriodChoice(2023, 2, 4, std::nullopt) << ledger << false
            << QStringList{"Years", "2025", "2024", "2023", "2022"} << Opt(2023) << Opt(2) << Opt(4) << true
            << QStringLiteral("Last Week (22\u201328)");
        // Week 2 has no month, so the drop-down shows no week and is disabled. The last week then
        // spans 22 to 31, and the short form writes it as "W4" and March as "Mar".
        QTest::newRow("a week without a month shows none")
            << PeriodChoice(2024, std::nullopt, 2, std::nullopt) << ledger << true
            << QStringList{"Years", "2025", "2024", "2022"} << Opt(2024) << Opt{} << Opt{} << false
            << QStringLiteral("W4 (22\u201331)");
        // A custom range leaves year, month and week unselected, and 2021 is not added to the
        // list. The week drop-down stays enabled with February 2021's entries.
        QTest::newRow("a range shows nothing chosen")
            << PeriodChoice(2021, 2, 1, CustomDayRange{QDate(2025, 3, 1), QDate(2025, 3, 2)}) << ledger << true
            << QStringList{"Years", "2025", "2024", "2022"} << Opt{} << Opt{} << Opt{} << true
            << QStringLiteral("W4 (22\u201328)");
    }
    void dropDowns() {
        QFETCH(PeriodChoice, choice);
        QFETCH(QList<int>, ledgerYears);
        QFETCH(bool, shortForm);
        QFETCH(QStringList, yearTexts);
        QFETCH(Opt, year);
        QFETCH(Opt, month);
        QFETCH(Opt, week);
        QFETCH(bool, weekEnabled);
        QFETCH(QString, lastWeekText);
        const PeriodDropDowns d = periodDropDowns(choice, ledgerYears, shortForm);
        QStringList texts;
        // Each year entry's value must match its text: "Years" carries no value, and the others
        // carry their own number.
        for (const auto& [text, value] : d.years) {
            texts << text;
            QCOMPARE(value, text == QLatin1String("Years") ? Opt{} : Opt(text.toInt()));
        }
        QCOMPARE(texts, yearTexts);
        QCOMPARE(d.year, year);
        QCOMPARE(d.month, month);
        QCOMPARE(d.week, week);
        QCOMPARE(d.weekEnabled, weekEnabled);
        // There are 13 month entries and March sits at index 3, so index 0 is the entry before
        // January. The same holds for weeks: 5 entries, with week 4, the last, at index 4.
        QCOMPARE(d.months.size(), 13);
        QCOMPARE(d.months.at(3).first, shortForm ? QStringLiteral("Mar") : QStringLiteral("March"));
        QCOMPARE(d.months.at(3).second, Opt(3));
        QCOMPARE(d.weeks.size(), 5);
        QCOMPARE(d.weeks.at(4).first, lastWeekText);
        QCOMPARE(d.weeks.at(4).second, Opt(4));
    }
};

QTEST_GUILESS_MAIN(TestPeriodChoice)
#include "test_period_choice.moc"
