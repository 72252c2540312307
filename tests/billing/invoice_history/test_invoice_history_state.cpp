// The invoice history's state and actions over a real ledger: the source list, the period
// filters and their fetch, and every tile action with what it does to the stored documents,
// stock, balances and payments.

#include "invoice_history_fixture.h"

#include "app/billing/invoice_history/invoice_history_actions.h"
#include "app/billing/invoice_history/invoice_history_state.h"
#include "app/core/ledger/ledger_statement.h"

#include <QProcess>
#include <QSemaphore>
#include <QSqlQuery>
#include <QWidget>
#include <QtTest>

using namespace quillet;
using namespace quillet::historytest;

namespace {

using Opt = std::optional<int>;

// Collects the invoice numbers in list order, so a comparison checks the order as well as the set;
// an empty list gives an empty QStringList.
QStringList numbersOf(const QList<Invoice>& list) {
    QStringList out;
    for (const Invoice& inv : list) out << inv.invoiceNumber;
    return out;
}

// Builds a local date-time at noon by default, which keeps day-only rows clear of day edges; the
// hour, minute, second and millisecond arguments let boundary rows sit at 00:00 or 23:59:59.999.
QDateTime at(int y, int m, int d, int h = 12, int min = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s, ms));
}

// A mix of documents over two months, two years and a day boundary.
void seedPeriods(HistoryFixture& f) {
    // INV-1001 and INV-1002 are the first and last instants of 5 Mar, and INV-1003 and INV-1004
    // sit one millisecond outside that day on each side, so a day filter must include both of its
    // ends and nothing else. Six rows fall in March 2025 (1001 to 1006), which is the count
    // checked after the month is chosen.
    f.save({.number = QStringLiteral("INV-1001"), .when = at(2025, 3, 5, 0, 0)});
    f.save({.number = QStringLiteral("INV-1002"), .when = at(2025, 3, 5, 23, 59, 59, 999)});
    f.save({.number = QStringLiteral("INV-1003"), .when = at(2025, 3, 6, 0, 0)});
    f.save({.number = QStringLiteral("INV-1004"), .when = at(2025, 3, 4, 23, 59, 59, 999)});
    // 12 Mar and 28 Mar are the only March dates after the 6th, so they are the only documents for
    // the later weeks of March.
    f.save({.number = QStringLiteral("INV-1005"), .when = at(2025, 3, 12)});
    f.save({.number = QStringLiteral("INV-1006"), .when = at(2025, 3, 28)});
    // February 2025 and New Year's Eve 2024 each hold exactly one document, for the month and year
    // filters.
    f.save({.number = QStringLiteral("INV-1007"), .when = at(2025, 2, 28)});
    f.save({.number = QStringLiteral("INV-1008"), .when = at(2024, 12, 31, 23)});
}

}  // namespace

// Each slot builds its own HistoryFixture, so no ledger, app state or prompt answers carry over
// between tests; only the pinned clock is shared across them.
class TestInvoiceHistoryState : public QObject {
    Q_OBJECT

private slots:
    // The period cases expect a month or week chosen alone to take 2025 as the current year, so
    // the clock pinned here must fall in 2025 for them to pass.
    void initTestCase() { pinClock(); }
    // Hands setNowForTesting an empty value once every slot has run.
    void cleanupTestCase() { clock::setNowForTesting({}); }

    // With no period the list is the app state's and follows every ledger change at once.
    void unfilteredListFollowsTheLedger() {
        HistoryFixture f;
        InvoiceHistoryState s(*f.app, &f.messages);
        // A fresh fixture holds no documents, so the listing starts empty before anything is
        // saved.
        QVERIFY(s.source().isEmpty());
        QSignalSpy changes(&s, &InvoiceHistoryState::changed);
        const Invoice a = f.save({.number = QStringLiteral("INV-1001"), .when = at(2025, 3, 5)});
        f.save({.number = QStringLiteral("INV-1002"), .when = at(2025, 3, 6)});
        // Each save must notify at least once; the check uses >= so that extra notifications per
        // save are tolerated.
        QVERIFY(changes.count() >= 2);
        // INV-1002 (6 Mar) precedes INV-1001 (5 Mar): the unfiltered list is newest first too.
        QCOMPARE(numbersOf(s.source()), (QStringList{QStringLiteral("INV-1002"), QStringLiteral("INV-1001")}));
        test::awaitTask(f.app->deleteInvoice(*a.id));
        test::awaitTask(f.app->settled());
        // The filtered listing is worked out on the worker, so the test waits for the app state to
        // settle and then for the state's own listing before reading it.
        test::awaitTask(s.listingSettled());
        QCOMPARE(numbersOf(s.filteredInvoices()), QStringList{QStringLiteral("INV-1002")});
        // No period was ever set, so the state never asked the ledger for a period list; the rows
        // came from the app state alone.
        QCOMPARE(s.fetchCount(), 0);
    }

    // The drop-downs, the picker and "Clear": each step gives the four period filters.
    void periodControls_data() {
        // Each step is one letter naming the control, followed by its value, where "-" means no
        // value.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<Opt>("year");
        QTest::addColumn<Opt>("month");
        QTest::addColumn<Opt>("week");
        QTest::addColumn<bool>("ranged");
        // Steps: y<N|-> m<N|-> w<N|-> r (pick 1-15 Mar 2025) c (clear).
        QTest::newRow("month alone takes the current year") << QStringList{"m4"} << Opt(2025) << Opt(4) << Opt{} << false;
        QTest::newRow("week alone takes the current year") << QStringList{"w2"} << Opt(2025) << Opt{} << Opt(2) << false;
        QTest::newRow("year then month then week") << QStringList{"y2024", "m2", "w4"} << Opt(2024) << Opt(2) << Opt(4)
                                                   << false;
        QTest::newRow("another month keeps the week") << QStringList{"y2024", "m2", "w4", "m5"} << Opt(2024) << Opt(5)
                                                      << Opt(4) << false;
        QTest::newRow("no month drops the week") << QStringList{"y2024", "m2", "w4", "m-"} << Opt(2024) << Opt{}
                                                 << Opt{} << false;
        QTest::newRow("another year keeps month and week") << QStringList{"y2024", "m2", "w4", "y2025"} << Opt(2025)
                                                           << Opt(2) << Opt(4) << false;
        QTest::newRow("no year clears month and week") << QStringList{"y2024", "m2", "w4", "y-"} << Opt{} << Opt{}
                                                       << Opt{} << false;
        // The picked range of 1 to 15 Mar 2025 replaces year, month and week together, leaving
        // only the custom range set.
        QTest::newRow("a range clears the year") << QStringList{"y2024", "m2", "w4", "r"} << Opt{} << Opt{} << Opt{}
                                                 << true;
        QTest::newRow("a year clears the range") << QStringList{"r", "y2024"} << Opt(2024) << Opt{} << Opt{} << false;
        // A month chosen over a range drops the range and, with no year left, takes 2025 from the
        // clock.
        QTest::newRow("a month clears the range") << QStringList{"r", "m3"} << Opt(2025) << Opt(3) << Opt{} << false;
        QTest::newRow("clear clears everything") << QStringList{"m3", "w1", "c"} << Opt{} << Opt{} << Opt{} << false;
        QTest::newRow("clear clears the range") << QStringList{"r", "c"} << Opt{} << Opt{} << Opt{} << false;
    }
    void periodControls() {
        QFETCH(QStringList, steps);
        QFETCH(Opt, year);
        QFETCH(Opt, month);
        QFETCH(Opt, week);
        QFETCH(bool, ranged);
        HistoryFixture f;
        InvoiceHistoryState s(*f.app, &f.messages);
        for (const QString& step : steps) {
            // Strips the letter. For "r" and "c" the argument is empty, and the value parsed from
            // it is never used.
            const QString arg = step.mid(1);
            const Opt v = arg == QLatin1String("-") ? Opt{} : Opt(arg.toInt());
            // The first character picks the control; a letter outside the five cases does nothing,
            // since the switch has no default.
            switch (step.at(0).toLatin1()) {
            case 'y': test::awaitTask(s.onHistoryYearChanged(v)); break;
            case 'm': test::awaitTask(s.onHistoryMonthChanged(v)); break;
            case 'w': test::awaitTask(s.onHistoryWeekChanged(v)); break;
            case 'r': test::awaitTask(s.applyPickedRange({QDate(2025, 3, 1), QDate(2025, 3, 15)})); break;
            // Calling setHistoryFilters with no arguments plays the role of the "Clear" button.
            case 'c': test::awaitTask(s.setHistoryFilters()); break;
            }
        }
        QCOMPARE(s.period().year(), year);
        QCOMPARE(s.period().month(), month);
        QCOMPARE(s.period().week(), week);
        QCOMPARE(s.period().customRange().has_value(), ranged);
        // Every step was awaited, so no fetch can still be running and the spinner must be off.
        QVERIFY(!s.loading());
        // Without a period the period list is dropped and the app state's list shows.
        QCOMPARE(s.rangeInvoices().has_value(), s.period().hasPeriod());
    }

    // A period's documents come from the ledger, newest first, with the bounds of the period.
    void periodFetch_data() {
        QTest::addColumn<std::optional<CustomDayRange>>("range");
        QTest::addColumn<Opt>("year");
        QTest::addColumn<Opt>("month");
        QTest::addColumn<Opt>("week");
        QTest::addColumn<QStringList>("numbers");
        const std::optional<CustomDayRange> none;
        // A one-day range of 5 Mar keeps both of that day's edge rows, newest first (23:59:59.999
        // before 00:00), and drops INV-1003 and INV-1004, each one millisecond outside the day.
        QTest::newRow("one custom day") << std::optional(CustomDayRange{QDate(2025, 3, 5), QDate(2025, 3, 5)}) << Opt{}
                                        << Opt{} << Opt{} << QStringList{"INV-1002", "INV-1001"};
        // A range given end first, 6 Mar to 4 Mar, is read as 4 to 6 Mar and returns all four edge
        // rows, from INV-1003 (the start of the 6th) down to INV-1004 (the end of the 4th).
        QTest::newRow("reversed custom days") << std::optional(CustomDayRange{QDate(2025, 3, 6), QDate(2025, 3, 4)})
                                              << Opt{} << Opt{} << Opt{}
                                              << QStringList{"INV-1003", "INV-1002", "INV-1001", "INV-1004"};
        QTest::newRow("year 2024") << none << Opt(2024) << Opt{} << Opt{} << QStringList{"INV-1008"};
        QTest::newRow("February") << none << Opt(2025) << Opt(2) << Opt{} << QStringList{"INV-1007"};
        // With the seeded dates, week 1 of March must hold the 4th to the 6th, week 2 the 12th and
        // week 4 the 28th, while week 3 holds none of them.
        QTest::newRow("week 1 of March") << none << Opt(2025) << Opt(3) << Opt(1)
                                         << QStringList{"INV-1003", "INV-1002", "INV-1001", "INV-1004"};
        QTest::newRow("week 2 of March") << none << Opt(2025) << Opt(3) << Opt(2) << QStringList{"INV-1005"};
        QTest::newRow("last week of March") << none << Opt(2025) << Opt(3) << Opt(4) << QStringList{"INV-1006"};
        // An empty period still counts as one fetch and leaves the source list empty rather than
        // falling back to the app state's list.
        QTest::newRow("a week with nothing") << none << Opt(2025) << Opt(3) << Opt(3) << QStringList{};
    }
    void periodFetch() {
        QFETCH(std::optional<CustomDayRange>, range);
        QFETCH(Opt, year);
        QFETCH(Opt, month);
        QFETCH(Opt, week);
        QFETCH(QStringList, numbers);
        HistoryFixture f;
        seedPeriods(f);
        InvoiceHistoryState s(*f.app, &f.messages);
        QList<bool> loadingSeen;
        // Records the loading flag at every notification, so the test can see a spinner that is
        // already gone by the time the awaited call returns.
        connect(&s, &InvoiceHistoryState::changed, &s, [&] { loadingSeen << s.loading(); });
        // The spinner shows while the fetch runs (seen through the first notification; the
        // worker may already be done by the time the call returns).
        auto set = s.setHistoryFilters(year, month, week, range);
        // One call sets all four filters at once, whatever the row, so exactly one fetch is
        // expected below.
        test::awaitTask(std::move(set));
        QVERIFY(!s.loading());
        QCOMPARE(loadingSeen.first(), true);
        // The last notification must be the one that turns the spinner off; otherwise the screen
        // would be left showing it.
        QCOMPARE(loadingSeen.last(), false);
        QCOMPARE(numbersOf(s.source()), numbers);
        QCOMPARE(s.fetchCount(), 1);
    }

    // The period list is fetched when the period changes, not for chips or search; ledger
    // changes through the app state fetch it again so it never shows what is gone.
    void periodListIsKeptUntilThePeriodOrTheLedgerChanges() {
        HistoryFixture f;
        seedPeriods(f);
        InvoiceHistoryState s(*f.app, &f.messages);
        test::awaitTask(s.onHistoryMonthChanged(3));
        // Month 3 alone takes year 2025 from the clock, which gives the six March documents.
        QCOMPARE(s.source().size(), 6);
        // A snapshot of the fetch count; the chip, search and collapse calls below must leave it
        // unchanged.
        const int fetched = s.fetchCount();

        // Written past the app state: nothing tells the screen, so nothing is fetched.
        f.insertQuietly({.number = QStringLiteral("INV-2000"), .when = at(2025, 3, 10), .party = QStringLiteral("Quiet")});
        s.setStatusFilter(QStringLiteral("unpaid"));
        s.setStatusFilter(QStringLiteral("all"));
        s.setSearchText(QStringLiteral("quiet"));
        // Day groups are keyed by a label in the "dd MMM yyyy" form, the same form checked at the
        // end of the search test.
        s.toggleDayCollapsed(QStringLiteral("05 Mar 2025"));
        QCOMPARE(s.fetchCount(), fetched);
        test::awaitTask(s.listingSettled());
        // The search "quiet" matches only INV-2000's party, and only case-insensitively, since its
        // number does not contain it. The result is empty because the period list kept from before
        // the quiet insert does not hold that row.
        QVERIFY(s.filteredInvoices().isEmpty());

        // Choosing the period again fetches it.
        test::awaitTask(s.onHistoryMonthChanged(3));
        QCOMPARE(numbersOf(s.filteredInvoices()), QStringList{QStringLiteral("INV-2000")});

        // A deletion through the app state shows in the period list once the quiet refresh lands.
        s.setSearchText(QString());
        // The first source row is the newest document of the period; its id and number are taken
        // before the deletion changes the list.
        const qint64 gone = *s.source().first().id;
        const QString goneNumber = s.source().first().invoiceNumber;
        test::awaitTask(f.app->deleteInvoice(gone));
        test::awaitTask(f.app->settled());
        // The refresh after an app-state change is not returned to the caller, so QTRY_VERIFY
        // keeps running the event loop until the deleted row drops out.
        QTRY_VERIFY(!numbersOf(s.source()).contains(goneNumber));
        QVERIFY(!s.loading());
        // The quiet refresh reports nothing to the user when it succeeds.
        QVERIFY(f.messages.texts.isEmpty());
    }

    // Filters changed before a fetch ends: only the newest fetch may fill the list.
    void aLateResultOfAnEarlierPeriodIsDropped() {
        HistoryFixture f;
        seedPeriods(f);
        InvoiceHistoryState s(*f.app, &f.messages);
        QList<QStringList> shown;
        // Records what the source list shows at every notification, so that a stale list shown
        // even briefly is caught.
        connect(&s, &InvoiceHistoryState::changed, &s, [&] { shown << numbersOf(s.source()); });
        // Hold the worker so that both fetches are surely pending when the second choice is made,
        // and hold it again between them: the later fetch cannot end before the earlier one has
        // been seen, however the machine schedules the worker. (The holds are reads: the period
        // fetches are on the read lane, which keeps its order, while a write would go first.)
        QSemaphore first, between;
        // The first hold blocks the read lane, so the March fetch queued after it cannot start
        // yet.
        auto held = f.app->worker().read([&first](LedgerRepository&) { first.acquire(); });
        auto march = s.onHistoryMonthChanged(3);
        // The second hold sits between the March and February fetches, so February cannot run
        // until March has ended and the test has seen its outcome.
        auto heldAgain = f.app->worker().read([&between](LedgerRepository&) { between.acquire(); });
        auto february = s.onHistoryMonthChanged(2);
        first.release();
        // The March fetch has ended, but February was asked for later, so its result must be
        // dropped and the spinner must stay on.
        test::awaitTask(std::move(march));
        QVERIFY(s.loading());
        between.release();
        test::awaitTask(std::move(february));
        QVERIFY(!s.loading());
        QCOMPARE(numbersOf(s.source()), QStringList{QStringLiteral("INV-1007")});
        // INV-1005 (12 Mar) appears only in the March result, so finding it in any recorded list
        // would mean the stale fetch had filled the list.
        for (const QStringList& list : shown) QVERIFY2(!list.contains(QStringLiteral("INV-1005")), qPrintable(list.join(',')));
    }

    // The chip and the search are worked out on the worker: a listing of an earlier search that
    // ends after a newer one was asked for never shows, and taking a search back drops its job.
    void aLateListingOfAnEarlierSearchIsDropped() {
        HistoryFixture f;
        seedPeriods(f);
        // EST-1 is the only estimate and the only document whose party is Asha, which makes nine
        // documents in all, eight of them INV-100x.
        f.save({.number = QStringLiteral("EST-1"), .when = at(2025, 3, 7), .docType = QStringLiteral("estimate"),
                .party = QStringLiteral("Asha")});
        InvoiceHistoryState s(*f.app, &f.messages);
        test::awaitTask(s.listingSettled());
        QCOMPARE(s.filteredInvoices().size(), 9);
        QList<QStringList> shown;
        connect(&s, &InvoiceHistoryState::changed, &s, [&] { shown << numbersOf(s.filteredInvoices()); });
        QSemaphore gate;
        // Blocks the read lane so that both listing jobs below are still pending when the chip
        // changes.
        auto held = f.app->worker().read([&gate](LedgerRepository&) { gate.acquire(); });
        s.setSearchText(QStringLiteral("inv-100"));
        // The search alone would give the eight INV rows; with the estimate chip added nothing
        // matches, since EST-1 does not contain "inv-100".
        s.setStatusFilter(QStringLiteral("estimate"));
        // A listing is pending, so what is shown does not yet match the filters.
        QVERIFY(!s.listingCurrent());
        gate.release();
        test::awaitTask(s.listingSettled());
        QCOMPARE(numbersOf(s.filteredInvoices()), QStringList{});
        // A list of eight would be the search-only listing, which the chip change superseded
        // before it could be shown.
        for (const QStringList& list : shown) QVERIFY2(list.size() != 8, qPrintable(list.join(',')));
        // In both checks in this test the badge count equals the size of the shown listing: 0 here
        // and 1 for EST-1 at the end.
        QCOMPARE(s.badge().count, 0);

        // Back to what is shown before its job ran: the list stays, the job's result is dropped
        // (a read sent after it has ended and its answer has been taken in).
        auto heldAgain = f.app->worker().read([&gate](LedgerRepository&) { gate.acquire(); });
        s.setSearchText(QStringLiteral("asha"));
        // Returning to the search already shown makes the listing current again at once, while the
        // "asha" job is still queued behind the hold.
        s.setSearchText(QStringLiteral("inv-100"));
        QVERIFY(s.listingCurrent());
        shown.clear();
        // A no-op read queued after the "asha" job; once it finishes, that job has surely ended.
        auto after = f.app->worker().read([](LedgerRepository&) {});
        gate.release();
        after.waitForFinished();
        // Lets the finished job's answer reach the state on this thread; no notification means its
        // result was dropped.
        QCoreApplication::processEvents();
        QVERIFY(shown.isEmpty());
        // Clearing the search leaves only the estimate chip, so EST-1 alone is listed.
        s.setSearchText(QString());
        test::awaitTask(s.listingSettled());
        QCOMPARE(numbersOf(s.filteredInvoices()), QStringList{QStringLiteral("EST-1")});
        QCOMPARE(s.badge().count, 1);
        QCOMPARE(s.dayGroups().size(), 1);
        QCOMPARE(s.dayGroups().first().label, QStringLiteral("07 Mar 2025"));
    }

    // A failing fetch stops the spinner and reports; the old period's list is not shown as the new.
    void aFailedFetchStopsLoadingAndReports() {
        HistoryFixture f;
        seedPeriods(f);
        InvoiceHistoryState s(*f.app, &f.messages);
        test::awaitTask(s.onHistoryMonthChanged(3));
        QCOMPARE(s.source().size(), 6);
        // Drops a table that the fetch reads through the worker and waits for it, so the next
        // period fetch fails inside the ledger.
        f.app->worker().run([](LedgerRepository& r) { QSqlQuery(r.database()).exec(QStringLiteral("DROP TABLE invoice_items")); }).waitForFinished();
        // The failure comes back through the awaited task as an exception.
        QVERIFY_THROWS_EXCEPTION(std::exception, test::awaitTask(s.onHistoryMonthChanged(2)));
        QVERIFY(!s.loading());
        QVERIFY(!s.rangeInvoices().has_value());
        // After the failure the source is empty rather than still holding the six March rows.
        QVERIFY(s.source().isEmpty());
        // The failed month stays chosen, so the filters show what was asked for even though no
        // list came back.
        QCOMPARE(s.period().month(), Opt(2));
    }

    void deleteUndoesStockAndBalance() {
        HistoryFixture f;
        // Tea starts with 10 in stock.
        const Item tea = f.addItem(QStringLiteral("Tea"), 10);
        const Party asha = f.addParty(QStringLiteral("Asha"));
        const Party mill = f.addParty(QStringLiteral("Mill"), QStringLiteral("supplier"));
        // The sale takes 3 Tea, and its total of 100 with 60 paid leaves Asha owing 40.
        const Invoice sale = f.save({.number = QStringLiteral("INV-1001"), .total = 100, .paid = 60,
                                     .party = asha.name, .partyId = asha.id, .item = tea, .qty = 3});
        // The purchase adds 5 Tea, and its total of 80 with 30 paid shows the supplier at -50.
        const Invoice purchase = f.save({.number = QStringLiteral("PUR-1"), .docType = QStringLiteral("purchase"),
                                         .total = 80, .paid = 30, .party = mill.name, .partyId = mill.id, .item = tea,
                                         .qty = 5});
        // 10 - 3 + 5 = 12.
        QCOMPARE(f.item(*tea.id).stockQty, 12.0);
        QCOMPARE(f.party(*asha.id).balance, 40.0);
        QCOMPARE(f.party(*mill.id).balance, -50.0);

        QWidget screen;
        // The screen widget is the parent handed to the actions; the empty callback is the
        // new-bill hook, and the prompts stand in for the dialogs.
        InvoiceHistoryActions actions(*f.app, f.services, &screen, {}, &f.prompts);
        // Cancelled: nothing changes.
        f.prompts.confirmDelete = false;
        test::awaitTask(actions.deleteInvoiceFromHistory(sale));
        test::awaitTask(f.app->settled());
        // The question was asked once, and the answer was no, so the sale is still stored.
        QCOMPARE(f.prompts.deleteAsked, 1);
        QVERIFY(f.stored(*sale.id));

        f.prompts.confirmDelete = true;
        test::awaitTask(actions.deleteInvoiceFromHistory(sale));
        test::awaitTask(f.app->settled());
        QVERIFY(!f.stored(*sale.id));
        // Deleting the sale returns its 3 Tea (12 + 3 = 15) and clears Asha's 40.
        QCOMPARE(f.item(*tea.id).stockQty, 15.0);
        QCOMPARE(f.party(*asha.id).balance, 0.0);
        test::awaitTask(actions.deleteInvoiceFromHistory(purchase));
        test::awaitTask(f.app->settled());
        // Deleting the purchase removes its 5 Tea (15 - 5 = 10) and clears the supplier's -50;
        // confirmDelete is still true, so it is asked again and goes ahead.
        QCOMPARE(f.item(*tea.id).stockQty, 10.0);
        QCOMPARE(f.party(*mill.id).balance, 0.0);
        QVERIFY(f.app->invoices().isEmpty());

        // A document without id is never asked about.
        Invoice unsaved = HistoryFixture::makeInvoice({.number = QStringLiteral("X")});
        test::awaitTask(actions.deleteInvoiceFromHistory(unsaved));
        test::awaitTask(f.app->settled());
        // Three questions in total: the cancelled one and the two confirmed ones. The unsaved
        // document added none.
        QCOMPARE(f.prompts.deleteAsked, 3);
        // Neither the deletions nor the skipped unsaved document produce a message.
        QVERIFY(f.messages.texts.isEmpty());
    }

    void recordPaymentAnswers_data() {
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("method");
        QTest::addColumn<double>("paid");
        QTest::addColumn<QString>("status");
        QTest::newRow("cancelled") << false << QStringLiteral("40") << QStringLiteral("upi") << 0.0 << QStringLiteral("unpaid");
        // Empty, zero, negative, non-numeric and "nan" answers are all refused, leaving the
        // invoice unpaid with no payment row.
        QTest::newRow("empty") << true << QString() << QStringLiteral("upi") << 0.0 << QStringLiteral("unpaid");
        QTest::newRow("zero") << true << QStringLiteral("0") << QStringLiteral("upi") << 0.0 << QStringLiteral("unpaid");
        QTest::newRow("negative") << true << QStringLiteral("-5") << QStringLiteral("upi") << 0.0 << QStringLiteral("unpaid");
        QTest::newRow("letters") << true << QStringLiteral("abc") << QStringLiteral("upi") << 0.0 << QStringLiteral("unpaid");
        QTest::newRow("nan") << true << QStringLiteral("nan") << QStringLiteral("upi") << 0.0 << QStringLiteral("unpaid");
        // Surrounding spaces are ignored: 40 of 100 by card leaves 60 due and marks the invoice
        // partial.
        QTest::newRow("part by card") << true << QStringLiteral(" 40 ") << QStringLiteral("card") << 40.0
                                      << QStringLiteral("partial");
        QTest::newRow("the balance as offered") << true << QStringLiteral("100.00") << QStringLiteral("upi") << 100.0
                                                << QStringLiteral("paid");
        // 500 against a balance of 100 is capped at 100, so the payment exactly settles the
        // invoice.
        QTest::newRow("more than the balance") << true << QStringLiteral("500") << QStringLiteral("bank") << 100.0
                                               << QStringLiteral("paid");
        // The amount is taken to two decimals, so 33.335 is stored as 33.34, leaving 66.66 due.
        QTest::newRow("read to the paisa") << true << QStringLiteral("33.335") << QStringLiteral("cash") << 33.34
                                           << QStringLiteral("partial");
    }
    void recordPaymentAnswers() {
        QFETCH(bool, confirmed);
        QFETCH(QString, amount);
        QFETCH(QString, method);
        QFETCH(double, paid);
        QFETCH(QString, status);
        HistoryFixture f;
        const Party asha = f.addParty(QStringLiteral("Asha"));
        const Invoice sale = f.save({.number = QStringLiteral("INV-1001"), .total = 100, .paid = 0, .party = asha.name,
                                     .partyId = asha.id});
        QWidget screen;
        InvoiceHistoryActions actions(*f.app, f.services, &screen, {}, &f.prompts);
        // Only confirmed rows get an answer; the cancelled row leaves the prompt's payment as the
        // fixture set it.
        if (confirmed) f.prompts.payment = PaymentAnswer{amount, method};
        test::awaitTask(actions.recordPaymentFromHistory(sale));
        test::awaitTask(f.app->settled());
        // The dialog opens exactly once per press, whether or not the answer is accepted.
        QCOMPARE(f.prompts.paymentAsked, 1);
        const Invoice after = *f.stored(*sale.id);
        QCOMPARE(after.paidAmount, paid);
        QCOMPARE(after.balanceDue, 100.0 - paid);
        QCOMPARE(after.status, status);
        // The party's balance moves with the invoice: a payment of 40 leaves Asha owing 60.
        QCOMPARE(f.party(*asha.id).balance, 100.0 - paid);
        // Reads the stored payment rows for this invoice on the worker as "method amount" strings.
        const QStringList payments = f.app->worker().run([id = *sale.id](LedgerRepository& r) {
            LedgerStatement st(r.database(), QStringLiteral("SELECT method, amount FROM payments WHERE invoice_id = ?"));
            st.bind(id).exec();
            QStringList rows;
            while (st.next()) rows << st.value(0).toString() + QLatin1Char(' ') + QString::number(st.value(1).toDouble());
            return rows;
        }).result();
        // A refused amount writes no row; an accepted one writes a single row, for example "card
        // 40" or "cash 33.34".
        QCOMPARE(payments, paid > 0 ? QStringList{method + QLatin1Char(' ') + QString::number(paid)} : QStringList{});
        // No row produces a message, neither a refused amount nor a recorded payment.
        QVERIFY(f.messages.texts.isEmpty());
    }

    void convertEstimateNamesTheEstimate() {
        HistoryFixture f;
        const Item tea = f.addItem(QStringLiteral("Tea"), 10);
        const Invoice estimate = f.save({.number = QStringLiteral("EST-7"), .when = at(2025, 3, 1),
                                         .docType = QStringLiteral("estimate"), .item = tea, .qty = 2});
        // An estimate of 2 Tea leaves the stock at 10; only the conversion takes the stock.
        QCOMPARE(f.item(*tea.id).stockQty, 10.0);
        QWidget screen;
        InvoiceHistoryActions actions(*f.app, f.services, &screen, {}, &f.prompts);
        test::awaitTask(actions.convertEstimateFromHistory(estimate));
        test::awaitTask(f.app->settled());
        const Invoice sale = *f.stored(*estimate.id);
        QCOMPARE(sale.docType, QStringLiteral("sale"));
        // The converted document keeps its id but takes the next sale number, INV-1001, in place
        // of EST-7.
        QCOMPARE(sale.invoiceNumber, QStringLiteral("INV-1001"));
        // The conversion takes the 2 Tea from stock, 10 - 2 = 8.
        QCOMPARE(f.item(*tea.id).stockQty, 8.0);
        QCOMPARE(f.messages.texts, QStringList{QStringLiteral("EST-7 converted!")});
        QCOMPARE(f.messages.tones.last(), MessageSink::Tone::success);

        // A second press on the tile it came from converts nothing and says so; so does an
        // estimate deleted meanwhile.
        test::awaitTask(actions.convertEstimateFromHistory(estimate));
        test::awaitTask(f.app->settled());
        QCOMPARE(f.messages.texts.last(), QStringLiteral("EST-7 is no longer an estimate"));
        QCOMPARE(f.messages.tones.last(), MessageSink::Tone::error);
        QCOMPARE(f.stored(*estimate.id)->invoiceNumber, QStringLiteral("INV-1001"));
        QCOMPARE(f.item(*tea.id).stockQty, 8.0);
        const Invoice deleted = f.save({.number = QStringLiteral("EST-9"), .docType = QStringLiteral("estimate")});
        test::awaitTask(f.app->deleteInvoice(*deleted.id));
        test::awaitTask(f.app->settled());
        test::awaitTask(actions.convertEstimateFromHistory(deleted));
        test::awaitTask(f.app->settled());
        QCOMPARE(f.messages.texts.last(), QStringLiteral("EST-9 is no longer an estimate"));
        // Only the first conversion used an invoice number; the two refused ones left the counter
        // at 1002.
        QCOMPARE(f.app->profile().nextInvoiceNo, 1002);
        // Clears the messages, so the check below sees only what the late conversion produces.
        f.messages.texts.clear();

        // A screen gone before the conversion ends shows nothing; the conversion still lands.
        const Invoice second = f.save({.number = QStringLiteral("EST-8"), .docType = QStringLiteral("estimate")});
        // Created on the heap so it can be destroyed while the conversion is still running.
        auto* gone = new QWidget;
        InvoiceHistoryActions late(*f.app, f.services, gone, {}, &f.prompts);
        auto job = late.convertEstimateFromHistory(second);
        delete gone;
        test::awaitTask(std::move(job));
        // The stored document became a sale even though its screen was gone before the job ended.
        QCOMPARE(f.stored(*second.id)->docType, QStringLiteral("sale"));
        QVERIFY(f.messages.texts.isEmpty());
    }

    void editPlacesTheBillRequest() {
        HistoryFixture f;
        const Invoice purchase = f.save({.number = QStringLiteral("PUR-1"), .docType = QStringLiteral("purchase")});
        int newBill = 0;
        QWidget screen;
        // Counts the new-bill requests made by the callback.
        InvoiceHistoryActions actions(*f.app, f.services, &screen, [&] { ++newBill; }, &f.prompts);
        const qint64 serial = f.app->billRequestSerial();
        // Editing returns no task: the callback, the serial and the pending bill are all set
        // before the call returns.
        actions.editInvoiceFromHistory(purchase);
        QCOMPARE(newBill, 1);
        // The serial advances by exactly one for each placed request.
        QCOMPARE(f.app->billRequestSerial(), serial + 1);
        QCOMPARE(f.app->pendingInvoice()->id, purchase.id);
        // The pending mode follows the document's type, here "purchase".
        QCOMPARE(*f.app->pendingMode(), QStringLiteral("purchase"));
    }

    void downloadShareAndReceipt() {
        HistoryFixture f;
        BusinessProfile profile = f.app->profile();
        // The profile name appears in the share subject and caption checked below.
        profile.name = QStringLiteral("Sharma Store");
        test::awaitTask(f.app->saveProfile(profile));
        // A number with slashes, to check how the suggested file name is formed.
        const Invoice sale = f.save({.number = QStringLiteral("INV/24-25/7"), .total = 845.26, .lineCount = 2});
        QWidget screen;
        InvoiceHistoryActions actions(*f.app, f.services, &screen, {}, &f.prompts);

        // Cancelled save: no message.
        test::awaitTask(actions.downloadInvoiceFromHistory(sale));
        test::awaitTask(f.app->settled());
        // Each "/" in the invoice number becomes "_" and ".pdf" is appended.
        QCOMPARE(f.saveDialogs.suggested, QStringList{QStringLiteral("INV_24-25_7.pdf")});
        // No save path was answered, which counts as a cancelled save, so no message is shown.
        QVERIFY(f.messages.texts.isEmpty());
        // Saved: the file is the A4 document and the message names it.
        const QString path = f.dir.filePath(QStringLiteral("saved.pdf"));
        f.saveDialogs.answer = path;
        test::awaitTask(actions.downloadInvoiceFromHistory(sale));
        test::awaitTask(f.app->settled());
        QCOMPARE(f.messages.texts, QStringList{QStringLiteral("PDF saved: ") + path});
        QProcess info;
        // pdfinfo is run as an external program, so it must be installed for this test.
        info.start(QStringLiteral("pdfinfo"), {path});
        QVERIFY(info.waitForFinished());
        const QString pages = QString::fromUtf8(info.readAllStandardOutput());
        // 595 x 842 points is the A4 page size.
        QVERIFY2(pages.contains(QRegularExpression(QStringLiteral("Page size:\\s+595 x 842"))), qPrintable(pages));

        test::awaitTask(actions.shareInvoiceFromHistory(sale));
        test::awaitTask(f.app->settled());
        QCOMPARE(f.shares.calls.size(), 1);
        const Shares::Call& share = f.shares.calls.first();
        // The shared file carries the same name as the one suggested for saving.
        QCOMPARE(QFileInfo(share.path).fileName(), QStringLiteral("INV_24-25_7.pdf"));
        QCOMPARE(share.mimeType, QStringLiteral("application/pdf"));
        QCOMPARE(share.subject, QStringLiteral("INV/24-25/7 - Sharma Store"));
        QCOMPARE(share.caption, QStringLiteral("Invoice INV/24-25/7 from Sharma Store (") +
                                    f.app->formatMoney(845.26) + QLatin1Char(')'));
        // The shared bytes must begin with the PDF header.
        QVERIFY(share.bytes.startsWith("%PDF"));
        // Sharing adds no message; the only one is from the save above.
        QCOMPARE(f.messages.texts.size(), 1);

        test::awaitTask(actions.printInvoiceFromHistory(sale, true));
        test::awaitTask(f.app->settled());
        QCOMPARE(f.prints.calls.size(), 1);
        QCOMPARE(f.prints.calls.first().jobName, QStringLiteral("INV_24-25_7.pdf"));
        // The printed PDF is written to a temporary file so that pdfinfo can read it.
        QTemporaryFile receipt;
        QVERIFY(receipt.open());
        receipt.write(f.prints.calls.first().pdf);
        // Flushed so that pdfinfo sees every byte written.
        receipt.flush();
        info.start(QStringLiteral("pdfinfo"), {receipt.fileName()});
        QVERIFY(info.waitForFinished());
        const QString receiptInfo = QString::fromUtf8(info.readAllStandardOutput());
        // The pattern checks only the width of the receipt page, 227 points, and leaves its height
        // open.
        QVERIFY2(receiptInfo.contains(QRegularExpression(QStringLiteral("Page size:\\s+227 x"))), qPrintable(receiptInfo));
    }
};

// QTEST_MAIN creates the application and runs each private slot in turn. The .moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestInvoiceHistoryState)
#include "test_invoice_history_state.moc"
