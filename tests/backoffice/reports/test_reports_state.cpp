// The reports page's figures and period reads, over real ledgers larger than what the app state
// holds (5000 documents, 150 expenses), so that every figure is seen to come from the ledger.

#include "reports_fixture.h"

#include "app/backoffice/reports/expense_dialog.h"
#include "app/backoffice/reports/reports_figures.h"
#include "app/backoffice/reports/reports_screen_state.h"
#include "app/backoffice/reports/tax_csv.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

#include <cmath>

using namespace quillet;
using namespace quillet::reportstest;

namespace {

using Opt = std::optional<int>;

// Builds one invoice with no lines: subtotal = total − tax, the tax split half CGST and half SGST,
// balance = total − paid. For example, doc("cash", 500, 300) owes 200.
Invoice doc(const QString& method, double total, double paid, bool taxApplied = false, double tax = 0,
            const QString& type = QStringLiteral("sale"), const QDateTime& when = pinnedNow()) {
    Invoice inv;
    inv.invoiceNumber = QStringLiteral("INV-1");
    inv.docType = type;
    inv.paymentMethod = method;
    inv.grandTotal = total;
    inv.subtotal = total - tax;
    inv.taxTotal = tax;
    inv.cgstTotal = tax / 2;
    inv.sgstTotal = tax / 2;
    inv.taxApplied = taxApplied;
    inv.paidAmount = paid;
    inv.balanceDue = total - paid;
    inv.issueDate = LocalDateTime(when);
    return inv;
}

QStringList labelsOf(const QList<StatTileSpec>& tiles) {
    QStringList out;
    for (const StatTileSpec& t : tiles) out << t.label;
    return out;
}

// An unknown label ends the whole run through qFatal rather than returning a value.
double tileValue(const QList<StatTileSpec>& tiles, const QString& label) {
    for (const StatTileSpec& t : tiles)
        if (t.label == label) return t.value;
    qFatal("no tile %s", qPrintable(label));
}

// A ledger past both held lists: 5100 cash sales of 10 (the oldest 100 in 2020, outside the
// newest 5000), 200 expenses of 1 (40 of them in 2020, outside the newest 150).
void seedBusyLedger(HistoryFixture& f) {
    QList<DocSpec> docs;
    for (int i = 0; i < 5100; ++i) {
        // The first 100 fall on days 1–28 of June 2020; the other 5000 are one minute apart from 1
        // January 2025, so the 2020 sales are the oldest.
        const QDateTime when = i < 100 ? at(2020, 6, 1 + i % 28, 9, i % 60) : at(2025, 1, 1).addSecs(qint64(i) * 60);
        docs.append({.number = QStringLiteral("INV-%1").arg(i), .when = when, .total = 10});
    }
    QList<Expense> expenses;
    for (int i = 0; i < 200; ++i)
        expenses.append(expenseAt(i < 40 ? at(2020, 7, 1 + i % 28) : at(2025, 2, 1).addSecs(qint64(i) * 60), 1));
    writeInBulk(f, docs, expenses);
}

}  // namespace

class TestReportsState : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { pinClock(); }
    void cleanupTestCase() { clock::setNowForTesting({}); }

    // Every figure rule of one sale, in the period and (issued now) on the today card.
    void figureRules_data() {
        QTest::addColumn<Invoice>("sale");
        QTest::addColumn<QList<double>>("period");  // UPI, Cash, Card, Collected, Credit, With GST, Without GST
        QTest::addColumn<QList<double>>("today");   // UPI, Cash, Card, Credit Due, Collected
        // Bank counts only in Collected for the period, yet shows as cash on the today card.
        QTest::newRow("bank counts in Collected only") << doc("bank", 400, 400) << QList<double>{0, 0, 0, 400, 0, 0, 400}
                                                        << QList<double>{0, 400, 0, 0, 400};
        // Credit adds only its balance, 500 − 100 = 400; the 100 paid is not counted as collected.
        QTest::newRow("credit adds only its balance") << doc("credit", 500, 100) << QList<double>{0, 0, 0, 0, 400, 0, 500}
                                                      << QList<double>{0, 0, 0, 400, 0};
        QTest::newRow("credit with nothing paid") << doc("credit", 500, 0) << QList<double>{0, 0, 0, 0, 500, 0, 500}
                                                  << QList<double>{0, 0, 0, 500, 0};
        // A cash sale with a balance splits: 300 to cash and collected, 200 to credit.
        QTest::newRow("cash with a balance") << doc("cash", 500, 300) << QList<double>{0, 300, 0, 300, 200, 0, 500}
                                             << QList<double>{0, 300, 0, 200, 300};
        // The method is matched by case, so "UPI" falls through to cash.
        QTest::newRow("UPI in capitals is cash") << doc("UPI", 80, 80) << QList<double>{0, 80, 0, 80, 0, 0, 80}
                                                 << QList<double>{0, 80, 0, 0, 80};
        QTest::newRow("unknown method is cash") << doc("cheque", 70, 70) << QList<double>{0, 70, 0, 70, 0, 0, 70}
                                                << QList<double>{0, 70, 0, 0, 70};
        // With tax applied and tax above 0, the sale counts as With GST.
        QTest::newRow("upi") << doc("upi", 60, 60, true, 9) << QList<double>{60, 0, 0, 60, 0, 60, 0}
                             << QList<double>{60, 0, 0, 0, 60};
        QTest::newRow("card") << doc("card", 50, 50, true, 5) << QList<double>{0, 0, 50, 50, 0, 50, 0}
                              << QList<double>{0, 0, 50, 0, 50};
        QTest::newRow("tax applied with tax 0 is without GST") << doc("cash", 40, 40, true, 0)
                                                               << QList<double>{0, 40, 0, 40, 0, 0, 40}
                                                               << QList<double>{0, 40, 0, 0, 40};
        QTest::newRow("tax without tax applied is without GST") << doc("cash", 40, 40, false, 6)
                                                                << QList<double>{0, 40, 0, 40, 0, 0, 40}
                                                                << QList<double>{0, 40, 0, 0, 40};
        QTest::newRow("an estimate counts nowhere") << doc("cash", 90, 90, true, 9, QStringLiteral("estimate"))
                                                    << QList<double>{0, 0, 0, 0, 0, 0, 0} << QList<double>{0, 0, 0, 0, 0};
        QTest::newRow("a purchase counts nowhere") << doc("cash", 90, 90, true, 9, QStringLiteral("purchase"))
                                                   << QList<double>{0, 0, 0, 0, 0, 0, 0} << QList<double>{0, 0, 0, 0, 0};
        // Yesterday's sale counts in the period but stays off the today card.
        QTest::newRow("yesterday's sale is not today's") << doc("cash", 30, 30, false, 0, QStringLiteral("sale"), pinnedNow().addDays(-1))
                                                         << QList<double>{0, 30, 0, 30, 0, 0, 30} << QList<double>{0, 0, 0, 0, 0};
    }
    void figureRules() {
        QFETCH(Invoice, sale);
        QFETCH(QList<double>, period);
        QFETCH(QList<double>, today);
        // No expenses are passed, so only the sale's own figures are checked.
        const ReportFigures f = computeReportFigures({sale}, {});
        QCOMPARE((QList<double>{f.upi, f.cash, f.card, f.collected(), f.credit, f.withGst, f.withoutGst}), period);
        const TodayFigures t = computeTodayFigures({sale}, pinnedNow().date());
        QCOMPARE((QList<double>{t.upi, t.cash, t.card, t.creditDue, t.collected()}), today);
        // Only the "sale" type adds to sales, taxable value and tax; estimates and purchases add
        // 0.
        const bool counted = sale.docType == QLatin1String("sale");
        QCOMPARE(f.sales, counted ? sale.grandTotal : 0.0);
        QCOMPARE(f.taxable, counted ? sale.subtotal : 0.0);
        QCOMPARE(f.tax, counted ? sale.taxTotal : 0.0);
    }

    // All Time, its export and an old period read the ledger, not the app state's held lists.
    void figuresAndExportComeFromTheWholeLedger() {
        HistoryFixture f;
        seedBusyLedger(f);
        // The app state holds only the newest 5000 documents and 150 expenses, less than the
        // ledger.
        QCOMPARE(f.app->invoices().size(), 5000);
        QCOMPARE(f.app->expenses().size(), 150);

        ReportsScreenState s(*f.app, &f.messages);
        s.setShown(true);
        // Exactly one read, so the figures below come from that single read.
        QTRY_VERIFY(s.fetchCount() == 1 && !s.loading());
        QCOMPARE(s.periodLabel(), QStringLiteral("All Time History"));
        QCOMPARE(s.periodInvoices().size(), 5100);
        QCOMPARE(s.periodSales().size(), 5100);
        // 51000 = 5100 sales × 10, all cash.
        QCOMPARE(s.figures().sales, 51000.0);
        QCOMPARE(s.figures().cash, 51000.0);
        QCOMPARE(s.periodExpenses().size(), 200);
        QCOMPARE(s.figures().expenses, 200.0);
        // 50800 = 51000 − 200 expenses of 1.
        QCOMPARE(s.figures().salesLessExpenses(), 50800.0);
        // 5101 line ends = a header line + 5100 document lines.
        QCOMPARE(taxCsvText(s.periodInvoices()).count(QLatin1Char('\n')), 5101);

        // 2020 lies wholly outside both held lists.
        test::awaitTask(s.onYearChosen(2020));
        QCOMPARE(s.periodLabel(), QStringLiteral("Full Year 2020"));
        QCOMPARE(s.periodSales().size(), 100);
        // 1000 = the 100 sales of 2020 × 10.
        QCOMPARE(s.figures().sales, 1000.0);
        QCOMPARE(s.periodExpenses().size(), 40);
        QCOMPARE(s.figures().expenses, 40.0);
        // Its documents come with their lines (the A4 preview needs them).
        QCOMPARE(s.periodSales().first().lines.size(), 1);
    }

    // The All Time rows carry no lines: the preview gets them from the ledger, even for a
    // document older than the held 5000.
    void aPreviewGetsTheLinesOfAnAllTimeRow() {
        HistoryFixture f;
        seedBusyLedger(f);
        ReportsScreenState s(*f.app, &f.messages);
        s.setShown(true);
        QTRY_VERIFY(s.fetchCount() == 1 && !s.loading());
        // Rows run newest first, so the last is the oldest, which lies outside the held 5000.
        const Invoice oldest = s.periodSales().last();
        const Invoice newest = s.periodSales().first();
        QVERIFY(oldest.lines.isEmpty());
        QCOMPARE(test::awaitTask(s.invoiceWithLines(oldest)).lines.size(), 1);
        QCOMPARE(test::awaitTask(s.invoiceWithLines(newest)).lines.size(), 1);
        QCOMPARE(test::awaitTask(s.invoiceWithLines(oldest)).invoiceNumber, oldest.invoiceNumber);
    }

    // A ledger replaced while the preview's read is on its way may give the row's id to another
    // bill: the preview drops the id rather than show that bill.
    void aPreviewReadAcrossAReplacedLedgerIsDropped() {
        HistoryFixture f;
        seedBusyLedger(f);
        ReportsScreenState s(*f.app, &f.messages);
        s.setShown(true);
        QTRY_VERIFY(s.fetchCount() == 1 && !s.loading());
        // Waits until the app has settled, so no earlier work runs between the steps below.
        test::awaitTask(f.app->settled());
        const Invoice oldest = s.periodSales().last();
        QVERIFY(oldest.id);

        // The read waits behind a held read; the replacement, a write, goes ahead of it.
        QSemaphore gate;
        // The held read blocks the worker until the gate opens, so the preview's read queues
        // behind it.
        auto held = f.app->worker().read([&gate](LedgerRepository&) { gate.acquire(); });
        auto preview = s.invoiceWithLines(oldest);
        // Gives the row's id to a bill with another number, standing for a different ledger.
        auto replaced = f.app->replaceLedger([id = *oldest.id](LedgerRepository& r) {
            QSqlQuery q(r.database());
            q.prepare(QStringLiteral("UPDATE invoices SET invoice_number = 'OTHER-SHOP-1' WHERE id = ?"));
            q.addBindValue(id);
            if (!q.exec()) throw std::runtime_error("update failed");
        });
        gate.release();
        test::awaitTask(std::move(replaced));
        // The test passes only when the preview throws this message; a returned bill leaves
        // `dropped` false and fails, even if its number differs.
        bool dropped = false;
        try {
            const Invoice shown = test::awaitTask(std::move(preview));
            QVERIFY2(shown.invoiceNumber != QStringLiteral("OTHER-SHOP-1"), "another shop's bill was previewed");
        } catch (const std::runtime_error& e) {
            dropped = QString::fromUtf8(e.what()) == QStringLiteral("This bill is no longer in the ledger.");
        }
        QVERIFY(dropped);
    }

    // Three GST tiles in India, one "tax" tile elsewhere; an empty period still names itself;
    // the today card ignores the period.
    void tilesByRegimeEmptyPeriodAndTodayCard() {
        HistoryFixture f;
        f.save({.number = QStringLiteral("INV-1"), .when = pinnedNow(), .total = 250, .method = QStringLiteral("upi")});
        ReportsScreenState s(*f.app, &f.messages);
        // March 2024 has no sales, since the one sale is dated now in 2025.
        test::awaitTask(s.setReportFilters(2024, 3));
        QCOMPARE(s.periodSales().size(), 0);
        const Translator en = translatorForUi(QStringLiteral("en"));
        const QList<StatTileSpec> india = periodTiles(s.figures(), s.periodLabel(), TaxRegime::indiaGst, en);
        QCOMPARE(labelsOf(india),
                 (QStringList{"Sales Income (March 2024)", "Cash + UPI + Card Collected", "UPI", "Cash", "Card",
                              "Credit / Due", "With GST Bills", "Without GST Bills", "Taxable Value", "CGST", "SGST",
                              "IGST", "Period Expenses", "Sales - Expenses"}));
        // An empty period gives zero on every tile, yet each tile is still listed and named.
        for (const StatTileSpec& t : india) QCOMPARE(t.value, 0.0);
        QVERIFY(india.first().highlight);
        for (TaxRegime other : {TaxRegime::globalVat, TaxRegime::none}) {
            const QStringList labels = labelsOf(periodTiles(s.figures(), s.periodLabel(), other, en));
            // 12 tiles: the three GST tiles give way to one "tax" tile at index 9, and the With
            // GST tile stays.
            QCOMPARE(labels.size(), 12);
            QCOMPARE(labels[9], en.translate(QStringLiteral("tax")));
            QVERIFY(!labels.contains(QStringLiteral("CGST")));
            QVERIFY(labels.contains(QStringLiteral("With GST Bills")));
        }
        // The today card reads today's sale although the chosen period is March 2024.
        const QList<StatTileSpec> today = todayTiles(s.todayFigures());
        QCOMPARE(tileValue(today, QStringLiteral("Today's Sales")), 250.0);
        QCOMPARE(tileValue(today, QStringLiteral("Today's UPI")), 250.0);
        QCOMPARE(tileValue(today, QStringLiteral("Today Collected")), 250.0);
    }

    // A chosen period is read again after every change; All Time only while the page is shown,
    // and once more when it is shown again.
    void readsFollowTheLedger() {
        HistoryFixture f;
        f.save({.number = QStringLiteral("INV-1"), .when = at(2025, 3, 3), .total = 100});
        ReportsScreenState s(*f.app, &f.messages);
        QCOMPARE(s.fetchCount(), 0);  // nothing is read for a page never shown
        s.setShown(true);
        QTRY_VERIFY(s.fetchCount() == 1 && !s.loading());
        QCOMPARE(s.figures().sales, 100.0);

        // Saving a document makes the shown All Time page read again.
        f.save({.number = QStringLiteral("INV-2"), .when = at(2025, 3, 4), .total = 50});
        QTRY_COMPARE(s.figures().sales, 150.0);

        s.setShown(false);
        const int before = s.fetchCount();
        f.save({.number = QStringLiteral("INV-3"), .when = at(2025, 3, 5), .total = 25});
        // Lets any queued change notice run; a hidden All Time page must still not read.
        QCoreApplication::processEvents();
        QCOMPARE(s.fetchCount(), before);
        QCOMPARE(s.figures().sales, 150.0);
        // Showing the page again reads once more and picks up the 25 saved while it was hidden.
        s.setShown(true);
        QTRY_COMPARE(s.figures().sales, 175.0);

        // A period follows changes whether shown or not.
        test::awaitTask(s.onMonthChosen(3));
        QCOMPARE(s.period().year(), Opt(2025));
        s.setShown(false);
        // The expense is written while the page is hidden, yet the chosen March period still reads
        // again.
        test::awaitTask(f.app->addExpense(expenseAt(at(2025, 3, 6), 30)));
        test::awaitTask(f.app->settled());
        QTRY_COMPARE(s.figures().expenses, 30.0);
        QVERIFY(!s.loading());
        QVERIFY(f.messages.texts.isEmpty());
    }

    // Choices changed before a read ends: only the newest read may fill the page.
    void aLateResultOfAnEarlierReadIsDropped() {
        HistoryFixture f;
        f.save({.number = QStringLiteral("INV-MAR"), .when = at(2025, 3, 3), .total = 100});
        f.save({.number = QStringLiteral("INV-FEB"), .when = at(2025, 2, 3), .total = 40});
        ReportsScreenState s(*f.app, &f.messages);
        QList<double> seen;
        // Records the sales figure each time the state reports a change, to catch any moment
        // March's result showed.
        connect(&s, &ReportsScreenState::changed, &s, [&] { seen << s.figures().sales; });
        QSemaphore gate;
        // The held work blocks the worker, so both reads wait and can end in either order.
        auto held = f.app->worker().run([&gate](LedgerRepository&) { gate.acquire(); });
        auto march = s.onMonthChosen(3);
        auto february = s.onMonthChosen(2);
        gate.release();
        // Whichever read ends first, March's result must never show.
        test::awaitTask(std::move(march));
        test::awaitTask(std::move(february));
        QVERIFY(!s.loading());
        // 40 is February's only sale.
        QCOMPARE(s.figures().sales, 40.0);
        QVERIFY2(!seen.contains(100.0), "March's figures were shown for February");
    }

    // A failing read ends loading and says why; a failing repeated read reaches the message bar.
    void aFailedReadStopsLoadingAndReports() {
        HistoryFixture f;
        f.save({.number = QStringLiteral("INV-1"), .when = at(2025, 3, 3), .total = 100});
        ReportsScreenState s(*f.app, &f.messages);
        test::awaitTask(s.onMonthChosen(3));
        QCOMPARE(s.figures().sales, 100.0);
        // Dropping the expenses table makes every read of a period fail.
        f.app->worker()
            .run([](LedgerRepository& r) { QSqlQuery(r.database()).exec(QStringLiteral("DROP TABLE expenses")); })
            .waitForFinished();
        QVERIFY_THROWS_EXCEPTION(std::exception, test::awaitTask(s.onMonthChosen(2)));
        QVERIFY(!s.loading());
        QCOMPARE(s.figures().sales, 0.0);  // March's figures are not shown as February's
        // The chosen month still moves to February although its read failed.
        QCOMPARE(s.period().month(), Opt(2));
        // A change notice makes the state read again, and this repeated read's failure goes to the
        // message bar.
        emit f.app->changed();
        QTRY_COMPARE(f.messages.texts.size(), 1);
        QVERIFY2(f.messages.texts.first().contains(QStringLiteral("expenses")), qPrintable(f.messages.texts.first()));
        QVERIFY(!s.loading());
    }

    // The filter handlers and the chips.
    void filterHandlers() {
        HistoryFixture f;
        ReportsScreenState s(*f.app, &f.messages);
        // A week chosen with no year takes its year from the pinned clock.
        test::awaitTask(s.onWeekChosen(2));
        QCOMPARE(s.period().year(), Opt(2025));
        QCOMPARE(s.period().week(), Opt(2));
        test::awaitTask(s.onMonthChosen(3));
        // Week 2 covers days 8–14 of the month.
        QCOMPARE(s.periodLabel(), QStringLiteral("March 2025 \u2022 Week 2 (8\u201314)"));
        test::awaitTask(s.onYearChosen(2024));
        // Changing the year keeps the month and week already chosen.
        QCOMPARE(s.period().month(), Opt(3));
        QCOMPARE(s.period().week(), Opt(2));
        test::awaitTask(s.onMonthChosen(std::nullopt));
        // Clearing the month clears the week too.
        QCOMPARE(s.period().week(), Opt());
        const QDate today = clock::now().date();
        // A custom range from today to today counts as Today and clears the year.
        test::awaitTask(s.setReportFilters(std::nullopt, std::nullopt, std::nullopt, CustomDayRange{today, today}));
        QVERIFY(s.period().isToday());
        QCOMPARE(s.period().year(), Opt());
        QCOMPARE(s.periodLabel(), QStringLiteral("20 Mar 2025 \u2013 20 Mar 2025"));
        // Picking today's day in the picker is the same choice.
        test::awaitTask(s.setReportFilters());
        test::awaitTask(s.applyPickedRange({pinnedNow().date(), pinnedNow().date()}));
        QVERIFY(s.period().isToday());
        // Clearing the year leaves no period at all, and not Today either.
        test::awaitTask(s.onYearChosen(std::nullopt));
        QVERIFY(!s.period().hasPeriod());
        QVERIFY(!s.period().isToday());
    }

    // A custom range holds its last day to 23:59 and not the next midnight; deleting an expense
    // lowers Period Expenses and raises Sales - Expenses by its amount.
    void expensesOfAPeriod() {
        HistoryFixture f;
        f.save({.number = QStringLiteral("INV-1"), .when = at(2025, 3, 12), .total = 500});
        writeInBulk(f, {},
                    {expenseAt(at(2025, 3, 10, 0, 0), 5, QStringLiteral("first midnight")),
                     expenseAt(at(2025, 3, 15, 23, 59), 7, QStringLiteral("last minute")),
                     expenseAt(at(2025, 3, 16, 0, 0), 11, QStringLiteral("next midnight")),
                     expenseAt(at(2025, 3, 9, 23, 59), 13, QStringLiteral("day before"))});
        ReportsScreenState s(*f.app, &f.messages);
        // 10–15 March takes the first midnight (5) and the last minute (7), 12 in all; the next
        // midnight and the day before stay out.
        test::awaitTask(s.applyPickedRange({QDate(2025, 3, 10), QDate(2025, 3, 15)}));
        QStringList titles;
        for (const Expense& e : s.periodExpenses()) titles << e.title;
        QCOMPARE(titles, (QStringList{"last minute", "first midnight"}));
        QCOMPARE(s.figures().expenses, 12.0);
        // 488 = 500 − 12.
        QCOMPARE(s.figures().salesLessExpenses(), 488.0);

        // The first row is "last minute" (7), so after the delete expenses fall to 5 and 500 − 5 =
        // 495.
        test::awaitTask(f.app->deleteExpense(*s.periodExpenses().first().id));
        test::awaitTask(f.app->settled());
        QTRY_COMPARE(s.figures().expenses, 5.0);
        QCOMPARE(s.figures().salesLessExpenses(), 495.0);
        QCOMPARE(s.periodExpenses().size(), 1);
    }

    // The add-expense form stores only a described expense above 0, paid in cash, dated now.
    void expenseForm_data() {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<double>("stored");  // 0: nothing
        QTest::newRow("spaces only") << "   " << "50" << 0.0;
        QTest::newRow("zero") << "Tea" << "0" << 0.0;
        QTest::newRow("negative") << "Tea" << "-5" << 0.0;
        QTest::newRow("not a number") << "Tea" << "abc" << 0.0;
        QTest::newRow("nothing") << "Tea" << "" << 0.0;
        // "nan" parses as a number but is not above 0, so nothing is stored.
        QTest::newRow("nan") << "Tea" << "nan" << 0.0;
        QTest::newRow("trimmed") << "  Tea for staff " << " 12.5 " << 12.5;
        // 99.995 rounds to two places, giving 100.00.
        QTest::newRow("to the paisa") << "Tea for staff" << "99.995" << 100.0;
        // 0.004 rounds to 0.00, and 0 is not above 0, so nothing is stored.
        QTest::newRow("below half a paisa") << "Tea for staff" << "0.004" << 0.0;
    }
    void expenseForm() {
        QFETCH(QString, description);
        QFETCH(QString, amount);
        QFETCH(double, stored);
        const LocalDateTime now(pinnedNow());
        // The form answer is category, description and amount; the date is passed in as `now`.
        const std::optional<Expense> e = expenseFromForm({QStringLiteral("Staff Salary"), description, amount}, now);
        QCOMPARE(e.has_value(), stored > 0);
        if (!e) return;
        QCOMPARE(e->amount, stored);
        QCOMPARE(e->title, QStringLiteral("Tea for staff"));
        QCOMPARE(e->category, QStringLiteral("Staff Salary"));
        QCOMPARE(e->method, QStringLiteral("cash"));
        QCOMPARE(e->expenseDate, now);
        // A new expense has no id until it is written.
        QVERIFY(!e->id);
        QCOMPARE(expenseCategories().first(), QStringLiteral("Rent & Utilities"));
    }
};

// Runs without a window system, since every check here reads state and figures, not widgets.
QTEST_GUILESS_MAIN(TestReportsState)
#include "test_reports_state.moc"
