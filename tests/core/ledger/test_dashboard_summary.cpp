/*
 * Tests the dashboard figures that LedgerRepository::loadDashboardSummary computes from stored
 * invoices, payments, expenses and parties. Each test pins the clock so that "today", "this month"
 * and "this year" fall on known dates, and several switch the process time zone through
 * TimeZoneScope to cover days whose midnight is missing or that last 23 hours. Sale amounts are
 * often powers of two, so every summed figure shows exactly which sales it took in. labelsOf and
 * valuesOf split the trend points so that labels and values can be compared as plain lists.
 */
#include "ledger_fixture.h"

#include "support/time_zone_scope.h"

#include <QtTest>

using namespace quillet;
using namespace quillet::testing;
using quillet::test::TimeZoneScope;

namespace {

QStringList labelsOf(const QList<TrendPoint>& points) {
    QStringList out;
    for (const auto& p : points) out << p.label;
    return out;
}
QList<double> valuesOf(const QList<TrendPoint>& points) {
    QList<double> out;
    for (const auto& p : points) out << p.value;
    return out;
}

}  // namespace

class TestDashboardSummary : public QObject {
    Q_OBJECT

private slots:
    void emptyLedger() {
        // 29 February 2024 is a Thursday, so the seven daily labels run from Friday to that
        // Thursday, and the last week bucket ends on the 29th.
        PinnedClock pin(at(2024, 2, 29, 10));  // a Thursday in a leap year
        LedgerFixture f;
        const DashboardSummary s = f.repo().loadDashboardSummary();
        QCOMPARE(s.todaySales, 0.0);
        QCOMPARE(s.monthSales, 0.0);
        QCOMPARE(s.receivables, 0.0);
        QCOMPARE(s.monthExpenses, 0.0);
        QCOMPARE(s.netProfit, 0.0);
        QCOMPARE(s.invoiceCount, 0);
        QCOMPARE(labelsOf(s.lastSevenDays), QStringList({"Fri", "Sat", "Sun", "Mon", "Tue", "Wed", "Thu"}));
        QCOMPARE(valuesOf(s.lastSevenDays), QList<double>(7, 0.0));
        QCOMPARE(labelsOf(s.monthWeeks), QStringList({"1-7", "8-14", "15-21", "22-29"}));
        QCOMPARE(valuesOf(s.monthWeeks), QList<double>(4, 0.0));
        QCOMPARE(labelsOf(s.yearMonths),
                 QStringList({"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}));
        QCOMPARE(valuesOf(s.yearMonths), QList<double>(12, 0.0));
        QVERIFY(s.topProducts.isEmpty());
        QVERIFY(s.paymentSplit.isEmpty());
    }

    void lastBucketEndsOnTheMonthsLastDay_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("label");
        QTest::newRow("leap February") << QDate(2024, 2, 1) << "22-29";
        QTest::newRow("February") << QDate(2023, 2, 28) << "22-28";
        // The year 2100 is divisible by 100 but not by 400, so it is not a leap year and February
        // ends on the 28th.
        QTest::newRow("century, not leap") << QDate(2100, 2, 10) << "22-28";
        QTest::newRow("April") << QDate(2024, 4, 30) << "22-30";
        QTest::newRow("December") << QDate(2024, 12, 31) << "22-31";
    }
    void lastBucketEndsOnTheMonthsLastDay() {
        QFETCH(QDate, today);
        QFETCH(QString, label);
        // The pin is the last millisecond of the day, so the month is worked out from the date
        // even at the edge of the day.
        PinnedClock pin(LocalDateTime(QDateTime(today, QTime(23, 59, 59, 999))));
        LedgerFixture f;
        QCOMPARE(f.repo().loadDashboardSummary().monthWeeks.last().label, label);
    }

    void salesFallIntoTheirPeriods() {
        PinnedClock pin(at(2024, 4, 10, 15));  // Wednesday
        LedgerFixture f;
        const qint64 pen = f.addItem(QStringLiteral("Pen"), 1000, false, 6);
        // Each sale is one pen at the given price, so every amount below is a distinct power of
        // two.
        const auto sale = [&](const QString& no, LocalDateTime when, double price, const QString& type = "sale") {
            f.repo().insertInvoice(LedgerFixture::invoice(no, type, when, {LedgerFixture::line(pen, "Pen", 1, price)}));
        };
        sale("today-midnight", at(2024, 4, 10, 0, 0, 0, 0), 1);
        sale("yesterday-late", at(2024, 4, 9, 23, 59), 2);
        sale("month-start", at(2024, 4, 1, 0, 0), 4);
        sale("before-month", at(2024, 3, 31, 23, 59, 59, 999), 8);
        sale("week-edge-out", at(2024, 4, 3, 23, 59), 16);
        sale("week-edge-in", at(2024, 4, 4, 0, 0), 32);
        sale("later-this-month", at(2024, 4, 25), 64);
        sale("next-month", at(2024, 5, 3), 128);
        sale("last-year", at(2023, 12, 31, 23, 59), 256);
        sale("estimate", at(2024, 4, 10, 9), 512, "estimate");
        sale("purchase", at(2024, 4, 10, 9), 1024, "purchase");

        const DashboardSummary s = f.repo().loadDashboardSummary();
        // No upper bound on "since": the sales dated ahead count as today's.
        QCOMPARE(s.todaySales, 1.0 + 64 + 128);
        // The month takes everything from 1 April on, including the 128 dated in May. The 8 from
        // 31 March is left out.
        QCOMPARE(s.monthSales, 1.0 + 2 + 4 + 16 + 32 + 64 + 128);
        // The count covers all 11 invoices, including the estimate and the purchase.
        QCOMPARE(s.invoiceCount, 11);
        QCOMPARE(labelsOf(s.lastSevenDays), QStringList({"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"}));
        // The days run from Thursday 4 April to Wednesday 10 April: 32 on the 4th, 2 on the 9th
        // and 1 on the 10th. The 16 from the 3rd falls outside, and the 64 and 128 dated later
        // fall in no day.
        QCOMPARE(valuesOf(s.lastSevenDays), QList<double>({32, 0, 0, 0, 0, 2, 1}));
        // Weeks 1–7, 8–14, 15–21 and 22–30 of April. The 128 in May falls in none of them, and the
        // estimate and purchase are not sales.
        QCOMPARE(valuesOf(s.monthWeeks), QList<double>({4 + 16 + 32, 1 + 2, 0, 64}));
        QList<double> months(12, 0.0);
        // The 256 from 2023 falls outside this year's months, while May already holds the 128
        // dated ahead.
        months[2] = 8;
        months[3] = 1 + 2 + 4 + 16 + 32 + 64;
        months[4] = 128;
        QCOMPARE(valuesOf(s.yearMonths), months);
        // Purchase price 6 per pen, over this month's sales from the 1st on (the future ones too).
        QCOMPARE(s.netProfit, (1.0 + 2 + 4 + 16 + 32 + 64 + 128) - 7 * 6);
    }

    void profitExpensesAndReceivables() {
        PinnedClock pin(at(2024, 6, 20));
        LedgerFixture f;
        const qint64 pen = f.addItem(QStringLiteral("Pen"), 10, false, 4);
        const qint64 gone = f.addItem(QStringLiteral("Gone"), 10, false, 50);
        // The line sells 2 pens at 10 that cost 4 each, less a discount of 3: (10 − 4) × 2 − 3 =
        // 9.
        InvoiceLine discounted = LedgerFixture::line(pen, "Pen", 2, 10);  // (10 - 4) * 2 - 3 = 9
        discounted.discountAmount = 3;
        f.repo().insertInvoice(LedgerFixture::invoice(
            "S1", "sale", at(2024, 6, 5),
            {discounted, LedgerFixture::line({}, "Typed", 1, 7), LedgerFixture::line(gone, "Gone", 1, 60)}));
        // The typed line has no item, so it counts all 7 as profit, and this deleted item's line
        // counts all 60.
        f.repo().removeItem(gone);  // its line now counts with purchase price 0

        // The 100 dated 1 June is in the month and the 40 dated 31 May is not, so profit is 9 + 7
        // + 60 − 100 = −24.
        for (const auto& [amount, when] : {std::pair{100.0, at(2024, 6, 1, 0, 0)}, {40.0, at(2024, 5, 31, 23, 59)}}) {
            Expense e;
            e.title = QStringLiteral("Rent");
            e.amount = amount;
            e.expenseDate = when;
            f.repo().insertExpense(e);
        }
        f.addParty(QStringLiteral("Owes us"), 500);
        f.addParty(QStringLiteral("We owe"), -300, QStringLiteral("supplier"));
        f.addParty(QStringLiteral("Owes a bit"), 200);

        const DashboardSummary s = f.repo().loadDashboardSummary();
        QCOMPARE(s.monthExpenses, 100.0);
        QCOMPARE(s.netProfit, 9.0 + 7 + 60 - 100);
        // Only the positive balances count, 500 + 200, so the supplier's −300 does not reduce
        // them.
        QCOMPARE(s.receivables, 700.0);
    }

    // What parties owe is their positive balances, and nothing else: a sale without a party (a
    // walk-in customer on credit, or a deleted party's sale) adds nothing, whatever it has due.
    void receivablesAreThePartiesPositiveBalances() {
        PinnedClock pin(at(2024, 6, 20));
        LedgerFixture f;
        const qint64 asha = f.addParty(QStringLiteral("Asha"));
        const qint64 bina = f.addParty(QStringLiteral("Bina"));
        const auto store = [&](const char* no, const char* type, double total, double paid, std::optional<qint64> party) {
            return f.repo().insertInvoice(
                LedgerFixture::invoice(no, type, at(2024, 6, 1), {LedgerFixture::line({}, "Work", 1, total)}, paid, party));
        };
        // Paid 392.5 of 1000 leaves 607.5 due with no party, so it never reaches the receivables.
        store("W1", "sale", 1000, 392.5, {});  // 607.50 due, walk-in
        store("A1", "sale", 400, 100, asha);   // 300 on Asha's balance
        store("B1", "sale", 500, 0, bina);     // 500 on Bina's balance
        // The estimate and the purchase have no party either, so their dues add nothing.
        store("E1", "estimate", 900, 0, {});
        store("P1", "purchase", 800, 0, {});
        QCOMPARE(f.repo().loadDashboardSummary().receivables, 300.0 + 500);

        // Bina settles through her statement: her balance is 0, her sale still has 500 due.
        f.repo().settlePartyBalance(QStringLiteral("in"), QStringLiteral("cash"), bina, 500);
        QCOMPARE(f.repo().loadDashboardSummary().receivables, 300.0);
        // Deleted, her sale keeps its 500 due and loses its party: nobody owes it.
        f.repo().removeParty(bina);
        // Deleting the party clears party_id on its invoices but keeps their balance_due.
        QCOMPARE(f.scalar(QStringLiteral("SELECT balance_due FROM invoices WHERE invoice_number = 'B1' AND party_id IS NULL")).toDouble(),
                 500.0);
        QCOMPARE(f.repo().loadDashboardSummary().receivables, 300.0);
    }

    void topProductsAndPaymentSplit() {
        PinnedClock pin(at(2024, 6, 20));
        LedgerFixture f;
        const auto sell = [&](const QString& no, QList<InvoiceLine> lines, const QString& method,
                              const QString& type = "sale") {
            Invoice inv = LedgerFixture::invoice(no, type, at(2024, 1, 1), std::move(lines));
            inv.paymentMethod = method;
            return f.repo().insertInvoice(inv);
        };
        // Lines are grouped by their exact name, so "Pen" and "pen" stay separate products.
        sell("1", {LedgerFixture::line({}, "Pen", 3, 10), LedgerFixture::line({}, "pen", 1, 10)}, "cash");
        sell("2", {LedgerFixture::line({}, "Ink", 1, 100)}, "upi");
        sell("3", {LedgerFixture::line({}, "Pad", 2, 20), LedgerFixture::line({}, "Pen", 1, 10)}, "upi");
        sell("4", {LedgerFixture::line({}, "Clip", 1, 1), LedgerFixture::line({}, "Tape", 1, 2)}, "card");
        sell("5", {LedgerFixture::line({}, "Quote only", 9, 1000)}, "quote", "estimate");
        sell("6", {LedgerFixture::line({}, "Bought", 5, 1000)}, "bank", "purchase");
        const Invoice deleted = sell("7", {LedgerFixture::line({}, "Deleted", 1, 5)}, "card");
        f.repo().removeInvoice(*deleted.id);

        const DashboardSummary s = f.repo().loadDashboardSummary();
        // There are six sale products left and only five are kept. Ink 100, Pen 3 + 1 = 4 for 40,
        // Pad 40, pen 10, then Tape 2 ahead of Clip 1, so Clip is dropped. Estimate, purchase and
        // deleted-invoice lines are absent.
        QCOMPARE(s.topProducts.size(), 5);
        QCOMPARE(s.topProducts[0], (TopProduct{QStringLiteral("Ink"), 1, 100}));
        QCOMPARE(s.topProducts[1], (TopProduct{QStringLiteral("Pen"), 4, 40}));
        QCOMPARE(s.topProducts[2], (TopProduct{QStringLiteral("Pad"), 2, 40}));
        QCOMPARE(s.topProducts[3], (TopProduct{QStringLiteral("pen"), 1, 10}));
        QCOMPARE(s.topProducts[4].name, QStringLiteral("Tape"));

        // Payments out never show; a deleted invoice's payment goes with it (card 5).
        QCOMPARE(s.paymentSplit, (QList<PaymentSplitRow>{{QStringLiteral("upi"), 150},
                                                         {QStringLiteral("cash"), 40},
                                                         {QStringLiteral("card"), 3}}));
    }

    void allTimeFiguresFollowEveryWriteAsAFreshReadGivesThem() {
        PinnedClock pin(at(2024, 6, 20));
        LedgerFixture f;
        LedgerRepository& repo = f.repo();
        const qint64 asha = f.addParty(QStringLiteral("Asha"));
        const qint64 pen = f.addItem(QStringLiteral("Pen"), 100);
        const auto sale = [&](const QString& no, const QString& type, LocalDateTime when, QList<InvoiceLine> lines,
                              double paid, const QString& method) {
            Invoice inv = LedgerFixture::invoice(no, type, when, std::move(lines), paid, asha);
            inv.paymentMethod = method;
            return inv;
        };
        // The repository under test keeps its totals from the first read on; each step is
        // compared with a second repository that reads them anew from the file.
        const auto same = [&](const char* step) {
            const DashboardSummary kept = repo.loadDashboardSummary();
            LedgerRepository fresh(f.path());
            const DashboardSummary read = fresh.loadDashboardSummary();
            QVERIFY2(kept.invoiceCount == read.invoiceCount, step);
            QVERIFY2(kept.topProducts.size() == read.topProducts.size(), step);
            for (qsizetype i = 0; i < read.topProducts.size(); ++i) {
                QVERIFY2(kept.topProducts[i].name == read.topProducts[i].name, step);
                QVERIFY2(qFuzzyCompare(1 + kept.topProducts[i].qtySold, 1 + read.topProducts[i].qtySold), step);
                QVERIFY2(qFuzzyCompare(1 + kept.topProducts[i].revenue, 1 + read.topProducts[i].revenue), step);
            }
            QVERIFY2(kept.paymentSplit.size() == read.paymentSplit.size(), step);
            for (qsizetype i = 0; i < read.paymentSplit.size(); ++i) {
                QVERIFY2(kept.paymentSplit[i].method == read.paymentSplit[i].method, step);
                QVERIFY2(qFuzzyCompare(1 + kept.paymentSplit[i].total, 1 + read.paymentSplit[i].total), step);
            }
            // The list of invoice years must also follow each write, including the deletion that
            // removes 2021's only sale.
            QVERIFY2(repo.fetchInvoiceYears() == fresh.fetchInvoiceYears(), step);
        };
        same("empty");
        const Invoice first = repo.insertInvoice(
            sale("S1", "sale", at(2024, 6, 1), {LedgerFixture::line(pen, "Pen", 3, 10), LedgerFixture::line({}, "Ink", 1, 50)},
                 -1, "cash"));
        same("a sale paid in cash");
        const Invoice quote = repo.insertInvoice(sale("E1", "estimate", at(2024, 6, 2), {LedgerFixture::line({}, "Desk", 1, 900)}, 0, "quote"));
        repo.insertInvoice(sale("P1", "purchase", at(2024, 6, 3), {LedgerFixture::line(pen, "Pen", 50, 2)}, -1, "cash"));
        same("an estimate and a purchase");
        const Invoice old = repo.insertInvoice(
            sale("S2", "sale", at(2021, 3, 4), {LedgerFixture::line({}, "Ink", 2, 50)}, 40, "upi"));
        same("a part-paid sale three years back");
        Invoice edited = first;
        edited.lines = {LedgerFixture::line(pen, "Pen", 1, 10), LedgerFixture::line({}, "Pad", 2, 30)};
        // The new lines total 10 + 60 = 70, all paid by card.
        edited.subtotal = edited.grandTotal = edited.paidAmount = 70;
        edited.paymentMethod = QStringLiteral("card");
        repo.replaceInvoice(edited);
        same("the first sale edited to other lines and card");
        repo.applyInvoicePayment(*old.id, QStringLiteral("upi"), 25);
        same("a later payment");
        // Converting the estimate turns its 900 Desk line into sale revenue.
        QVERIFY(repo.convertEstimateToSale(*quote.id));
        same("the estimate converted");
        repo.settlePartyBalance(QStringLiteral("in"), QStringLiteral("bank"), asha, 15);
        repo.settlePartyBalance(QStringLiteral("out"), QStringLiteral("cash"), asha, 5);
        same("settlements in and out");
        repo.removeInvoice(*old.id);
        same("the old year's only sale deleted");
        // The number S1 is already taken, so the insert is refused, and the kept totals must not
        // take in its 999 Ghost line.
        QVERIFY_THROWS_EXCEPTION(LedgerError, repo.insertInvoice(sale("S1", "sale", at(2024, 6, 5),
                                                                      {LedgerFixture::line({}, "Ghost", 1, 999)}, -1, "cash")));
        same("a refused insert (its number is taken)");
        {
            // Another connection's commit: the kept totals are read anew.
            LedgerRepository other(f.path());
            // This repository is destroyed at the closing brace, so its write is committed and
            // closed before the next comparison.
            other.insertInvoice(sale("X1", "sale", at(2024, 6, 6), {LedgerFixture::line({}, "Lamp", 1, 500)}, -1, "upi"));
        }
        same("a sale stored by another connection");
        // After the conversion, Desk's 900 leads Lamp's 500 and the rest.
        QCOMPARE(repo.loadDashboardSummary().topProducts.first().name, QStringLiteral("Desk"));
    }

    // Where the clocks go from 00:00 straight to 01:00, the day starts at 01:00: its bounds are
    // that instant, not an invalid midnight (whose empty text every sale is "at or after").
    void periodsStartAtTheDaysFirstInstantWhereMidnightIsSkipped_data() {
        // Dates and times only: a QDateTime made here would carry the zone before the test's.
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("today");
        // Egypt's summer time began on Friday 26 April 2024; Paraguay's on Sunday 1 October 2023,
        // a month's first day. Both days begin at 01:00.
        QTest::newRow("Cairo, the change day") << QByteArray("Africa/Cairo") << QDate(2024, 4, 26);
        QTest::newRow("Asuncion, a month's first day") << QByteArray("America/Asuncion") << QDate(2023, 10, 1);
    }
    void periodsStartAtTheDaysFirstInstantWhereMidnightIsSkipped() {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, today);
        // Switches the process time zone for the rest of this test, which is why the data rows
        // carry only a zone name and a date.
        TimeZoneScope scope(zone.constData());
        // The test stops here if the zone data available has no skipped midnight on that date.
        QVERIFY2(!QDateTime(today, QTime(0, 0)).isValid(), "the zone's data has no change that day");
        const QDateTime dayStart(today, QTime(1, 0));
        // fromDate has to land on the day's first real instant, 01:00, not on the missing
        // midnight.
        QCOMPARE(LocalDateTime::fromDate(today).dateTime(), dayStart);

        PinnedClock pin(LocalDateTime(QDateTime(today, QTime(12, 0))));
        LedgerFixture f;
        const auto sale = [&](const char* no, const QDateTime& when, double total) {
            f.repo().insertInvoice(LedgerFixture::invoice(no, "sale", LocalDateTime(when), {LedgerFixture::line({}, "Tea", 1, total)}));
        };
        sale("first-instant", dayStart, 60);
        sale("later-today", QDateTime(today, QTime(9, 30)), 35);
        // In Asunción the day is 1 October, so 23:59 the day before falls in September and counts
        // toward the month only when the day is after the 1st.
        sale("yesterday-late", QDateTime(today.addDays(-1), QTime(23, 59)), 40);
        sale("last-month", QDateTime(today.addMonths(-1), QTime(12, 0)), 10);
        // The 1000 is in the previous year and must fall outside every month bucket.
        sale("last-year", QDateTime(QDate(today.year() - 1, 6, 1), QTime(12, 0)), 1000);
        const DashboardSummary s = f.repo().loadDashboardSummary();
        QCOMPARE(s.todaySales, 60.0 + 35);
        QCOMPARE(s.monthSales, 60.0 + 35 + (today.day() > 1 ? 40 : 0));
        QCOMPARE(valuesOf(s.lastSevenDays).last(), 60.0 + 35);
        // Index 5 is yesterday and index 6 is today.
        QCOMPARE(valuesOf(s.lastSevenDays)[5], 40.0);
        double year = 0;
        for (double v : valuesOf(s.yearMonths)) year += v;
        QCOMPARE(year, 60.0 + 35 + 40 + 10);
    }

    void sevenDaysAcrossADaylightSavingChange() {
        // In a zone with summer time, 31 March 2024 had 23 hours; stepping back by 24-hour
        // periods from a later midnight would land on 30 March twice and skip the 31st.
        TimeZoneScope zone("Europe/Berlin");
        // 2 April 2024 is a Tuesday, so the seven days run from Wednesday 27 March to Tuesday 2
        // April.
        PinnedClock pin(at(2024, 4, 2, 12));
        LedgerFixture f;
        f.repo().insertInvoice(LedgerFixture::invoice("S", "sale", at(2024, 3, 31, 12), {LedgerFixture::line({}, "Pen", 1, 5)}));
        f.repo().insertInvoice(LedgerFixture::invoice("T", "sale", at(2024, 3, 27, 0, 0), {LedgerFixture::line({}, "Pen", 1, 3)}));
        const DashboardSummary s = f.repo().loadDashboardSummary();
        QCOMPARE(labelsOf(s.lastSevenDays), QStringList({"Wed", "Thu", "Fri", "Sat", "Sun", "Mon", "Tue"}));
        // The 3 at 00:00 on 27 March opens the first bucket and the 5 on 31 March fills the
        // Sunday, each day being counted once.
        QCOMPARE(valuesOf(s.lastSevenDays), QList<double>({3, 0, 0, 0, 5, 0, 0}));
    }
};

QTEST_GUILESS_MAIN(TestDashboardSummary)
#include "test_dashboard_summary.moc"
