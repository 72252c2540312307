/*
 * Drives AppState against a real ledger file in a temporary folder, checking start-up, writes,
 * reloads and the bill-request state. Each test builds an AppState on a fresh folder and awaits
 * initialize() through test::awaitTask. Operations are followed by an awaited settled(), because
 * an operation resolves on its commit while the reload and the changed notice come afterwards.
 * QSignalSpy on changed and reloadFailed counts notifications, which pins down how many reloads
 * reached the state. The good and saleOf helpers build an item and a one-line sale with matching
 * totals, so effects such as stock and party balance can be checked against exact numbers.
 */
#include "app/core/ledger/ledger_database.h"
#include "app/core/ledger/ledger_error.h"
#include "app/core/ledger/ledger_statement.h"
#include "app/core/state/app_paths.h"
#include "app/core/state/app_state.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSemaphore>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "support/await_task.h"

#include <vector>

using namespace quillet;

namespace {

// Builds an item priced at 100 with the given stock and low-stock alert level; isService is left
// as Item leaves it, and lowStockLeavesOutServices sets it by hand for its service case.
Item good(const QString& name, double stock, double alert = 5) {
    Item it;
    it.name = name;
    it.salePrice = 100;
    it.stockQty = stock;
    it.lowStockAlert = alert;
    it.updatedAt = clock::now();
    return it;
}

// Builds a one-line Pen sale where balanceDue is total minus paid and the status is paid only once
// paid reaches total; the unit price is total divided by qty, so qty must not be zero. Example:
// qty 2, total 1000, paid 400 gives unit price 500, balance 600 and status partial.
Invoice saleOf(const QString& number, std::optional<qint64> itemId, double qty, double total, double paid) {
    Invoice inv;
    inv.invoiceNumber = number;
    inv.issueDate = clock::now();
    inv.subtotal = total;
    inv.grandTotal = total;
    inv.paidAmount = paid;
    inv.balanceDue = total - paid;
    inv.status = paid >= total ? QStringLiteral("paid") : QStringLiteral("partial");
    InvoiceLine line;
    line.itemId = itemId;
    line.itemName = QStringLiteral("Pen");
    line.qty = qty;
    line.unitPrice = total / qty;
    line.lineTotal = total;
    inv.lines = {line};
    return inv;
}

}  // namespace

class TestAppState : public QObject {
    Q_OBJECT

private slots:
    // A fresh folder gets a new ledger file at ledgerPathIn, the default profile, light mode and a
    // year list of this year followed by the one before.
    void startupOnFreshFolderCreatesLedger() {
        QTemporaryDir dir;
        AppState state(dir.path());
        QSignalSpy spy(&state, &AppState::changed);
        QVERIFY(!state.ready());
        test::awaitTask(state.initialize());
        QVERIFY(state.ready());
        QVERIFY(QFile::exists(ledgerPathIn(dir.path())));
        QCOMPARE(state.profile(), defaultBusinessProfile());
        QVERIFY(!state.darkMode());
        const int year = clock::now().date().year();
        QCOMPARE(state.years(), (QList<int>{year, year - 1}));
        // One notification from the reload, one from becoming ready.
        QCOMPARE(spy.count(), 2);
    }

    // The program's start: ready once the ledger is open and its profile read, so the window can
    // show; the lists follow with the next notification. A ledger that cannot be opened still
    // fails the start itself.
    void aStartThatShowsTheProfileFirstLoadsTheListsAfter() {
        QTemporaryDir dir;
        {
            // A first run stores a renamed profile and one item, so the second start below has
            // something to read in both of its phases.
            AppState first(dir.path());
            test::awaitTask(first.initialize());
            BusinessProfile profile = first.profile();
            profile.name = QStringLiteral("Asha Stores");
            test::awaitTask(first.saveProfile(profile));
            Item rice;
            rice.name = QStringLiteral("Rice");
            test::awaitTask(first.saveItem(rice));
        }
        AppState state(dir.path());
        QSignalSpy spy(&state, &AppState::changed);
        // With profileFirst, initialize resolves once the profile is read; loaded() and the items
        // are checked only after settled(), when the lists have arrived with the second notice.
        test::awaitTask(state.initialize(AppState::StartLoad::profileFirst));
        QVERIFY(state.ready());
        QCOMPARE(state.profile().name, QStringLiteral("Asha Stores"));
        test::awaitTask(state.settled());
        QVERIFY(state.loaded());
        QCOMPARE(state.items().size(), 1);
        QCOMPARE(spy.count(), 2);  // ready, then the lists

        // A file of text lines in place of the ledger must make even the profile-first start throw
        // rather than report ready.
        QTemporaryDir broken;
        {
            QFile f(ledgerPathIn(broken.path()));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("not a ledger at all\n").repeated(300));
        }
        AppState refused(broken.path());
        QVERIFY_THROWS_EXCEPTION(std::exception, test::awaitTask(refused.initialize(AppState::StartLoad::profileFirst)));
        QVERIFY(!refused.ready());
    }

    // A ledger file that cannot be read must fail initialize without emitting changed, and its
    // bytes must match exactly what was written, so start-up never rewrites the file.
    void corruptLedgerFailsStartupAndStaysUnchanged() {
        QTemporaryDir dir;
        QByteArray garbage = "This is not a ledger, just some bytes that a shop owner would not lose.\n";
        garbage = garbage.repeated(200);
        {
            QFile f(ledgerPathIn(dir.path()));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(garbage);
        }
        {
            AppState state(dir.path());
            QSignalSpy spy(&state, &AppState::changed);
            bool failed = false;
            try {
                test::awaitTask(state.initialize());
            } catch (const std::exception&) {
                failed = true;
            }
            QVERIFY(failed);
            QVERIFY(!state.ready());
            QCOMPARE(spy.count(), 0);
        }
        QFile f(ledgerPathIn(dir.path()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), garbage);
    }

    // Another program holds the ledger (a second connection inside BEGIN EXCLUSIVE): start-up
    // gives up once its one wait is over, not after the open and each read waited on their own
    // (the waits are counted, not timed), and a later start on the released file works.
    void ledgerLockedByAnotherProgramFailsStartUpWithinTheBound() {
        QTemporaryDir dir;
        { test::awaitTask(AppState(dir.path()).initialize()); }
        {
            // A separate named connection takes an exclusive lock on the ledger, so AppState's own
            // connection finds the file busy.
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(ledgerPathIn(dir.path()));
            QVERIFY(other.open());
            QVERIFY(QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE")));
            {
                AppState state(dir.path());
                QSignalSpy spy(&state, &AppState::changed);
                // ledgerLockWaitsTaken is a process-wide counter, so only the difference across
                // this initialize is compared, and it must be exactly one wait.
                const quint64 waitsBefore = ledgerLockWaitsTaken();
                // Started before start-up's own deadline, so it has passed when start-up gives up.
                const QDeadlineTimer bound(kStartUpLockWaitMs);
                bool busy = false;
                try {
                    test::awaitTask(state.initialize());
                } catch (const LedgerError& e) {
                    busy = e.isBusy();
                }
                QVERIFY(busy);
                QVERIFY(bound.hasExpired());
                QCOMPARE(ledgerLockWaitsTaken() - waitsBefore, quint64(1));
                QVERIFY(!state.ready());
                QCOMPARE(spy.count(), 0);
            }
            // The lock is released and the connection closed, and removeDatabase runs only after
            // the QSqlDatabase object has left its scope; the final start then proves the released
            // file still opens.
            QVERIFY(QSqlQuery(other).exec(QStringLiteral("ROLLBACK")));
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        AppState state(dir.path());
        test::awaitTask(state.initialize());
        QVERIFY(state.ready());
    }

    void operationsResolveOnCommitThenReloadAndNotifyOnce() {
        QTemporaryDir dir;
        QSemaphore gate;  // outlives the worker, which may still be in the hold at a failed check
        AppState state(dir.path());
        test::awaitTask(state.initialize());
        QSignalSpy spy(&state, &AppState::changed);

        // Each operation resolves once its write is committed; the reload and its notice follow.
        // The worker is held right after the write, so the moment between the commit and the
        // reload is seen whatever the machine's speed.
        QSemaphoreReleaser releaseOnFailure(gate);  // a failed check must not leave the worker held
        // The worker blocks on the gate after the save commits, so the save resolves while the
        // reload has not run yet: no notice, reloadPending true and the items still empty.
        state.worker().holdAfterNextWrite([&gate] { gate.acquire(); });
        auto save = state.saveItem(good(QStringLiteral("Pen"), 10));
        test::awaitTask(std::move(save));
        QCOMPARE(spy.count(), 0);
        QVERIFY(state.reloadPending());
        QVERIFY(state.items().isEmpty());
        // On the success path the releaser is cancelled and the gate released by hand, so the
        // worker is let go exactly once.
        releaseOnFailure.cancel();
        gate.release();
        test::awaitTask(state.settled());
        QVERIFY(!state.reloadPending());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(state.items().size(), 1);
        const qint64 penId = *state.items().first().id;

        Party customer;
        customer.name = QStringLiteral("Asha");
        customer.createdAt = clock::now();
        const qint64 partyId = test::awaitTask(state.saveParty(customer));
        test::awaitTask(state.settled());
        QCOMPARE(spy.count(), 2);
        QCOMPARE(state.parties().size(), 1);
        QCOMPARE(*state.parties().first().id, partyId);

        // Sells 2 of the 10 pens for 1000 with 400 paid: stock falls to 8, the party owes 1000 -
        // 400 = 600, and the next invoice number moves on to 1002.
        Invoice sale = saleOf(QStringLiteral("INV-1001"), penId, 2, 1000, 400);
        sale.partyId = partyId;
        const Invoice stored = test::awaitTask(state.saveNewInvoice(sale));
        test::awaitTask(state.settled());
        QCOMPARE(spy.count(), 3);
        QVERIFY(stored.id.has_value());
        QCOMPARE(state.invoices().size(), 1);
        QCOMPARE(state.items().first().stockQty, 8.0);
        QCOMPARE(state.parties().first().balance, 600.0);
        QCOMPARE(state.profile().nextInvoiceNo, qint64(1002));
        QCOMPARE(state.dashboard().invoiceCount, qint64(1));

        // A payment of 250 raises paid from 400 to 650 and cuts the party balance from 600 to 350.
        test::awaitTask(state.recordPayment(*stored.id, QStringLiteral("upi"), 250));
        test::awaitTask(state.settled());
        QCOMPARE(spy.count(), 4);
        QCOMPARE(state.invoices().first().paidAmount, 650.0);
        QCOMPARE(state.parties().first().balance, 350.0);

        // An amount of zero changes nothing stored but still reloads and notifies.
        test::awaitTask(state.recordPayment(*stored.id, QStringLiteral("upi"), 0));
        test::awaitTask(state.settled());
        QCOMPARE(spy.count(), 5);
        QCOMPARE(state.invoices().first().paidAmount, 650.0);

        // Adding 5 to the 8 pens left takes stock to 13.
        test::awaitTask(state.addStock(penId, 5));
        test::awaitTask(state.settled());
        QCOMPARE(state.items().first().stockQty, 13.0);

        Expense rent;
        rent.title = QStringLiteral("Rent");
        rent.amount = 500;
        rent.expenseDate = clock::now();
        test::awaitTask(state.addExpense(rent));
        test::awaitTask(state.settled());
        QCOMPARE(state.expenses().size(), 1);
        test::awaitTask(state.deleteExpense(*state.expenses().first().id));
        test::awaitTask(state.settled());
        QVERIFY(state.expenses().isEmpty());

        // Deleting the sale returns its 2 pens (13 to 15) and clears the 350 still owed. The nine
        // notices are one per operation since the spy started: item, party, sale, two payments,
        // stock, expense add, expense delete and invoice delete.
        test::awaitTask(state.deleteInvoice(*stored.id));
        test::awaitTask(state.settled());
        QVERIFY(state.invoices().isEmpty());
        QCOMPARE(state.items().first().stockQty, 15.0);
        QCOMPARE(state.parties().first().balance, 0.0);
        QCOMPARE(spy.count(), 9);
    }

    void reloadsAskedForTogetherFoldAndShowTheLastWrite() {
        QTemporaryDir dir;
        AppState state(dir.path());
        test::awaitTask(state.initialize());
        QSignalSpy spy(&state, &AppState::changed);
        // Five saves sent at once: each resolves on its commit, and the reloads they ask for fold.
        std::vector<QCoro::Task<>> saves;
        // All five tasks start before any is awaited, so their reload requests overlap; the check
        // allows one or two notices, since how the requests fold depends on timing.
        for (int i = 0; i < 5; ++i) saves.push_back(state.saveItem(good(QStringLiteral("Item %1").arg(i), i)));
        for (auto& save : saves) test::awaitTask(std::move(save));
        test::awaitTask(state.settled());
        QCOMPARE(state.items().size(), 5);
        QVERIFY(spy.count() >= 1 && spy.count() <= 2);
        // reloadAll waits for a pass of its own, whatever runs.
        test::awaitTask(state.saveItem(good(QStringLiteral("Item 5"), 5)));
        // reloadAll, awaited straight after a save, must already show the sixth item and leave
        // nothing pending.
        test::awaitTask(state.reloadAll());
        QCOMPARE(state.items().size(), 6);
        QVERIFY(!state.reloadPending());
    }

    void aReloadNobodyAwaitsReportsItsFailureAndKeepsTheOldContents() {
        QTemporaryDir dir;
        AppState state(dir.path());
        test::awaitTask(state.initialize());
        test::awaitTask(state.saveItem(good(QStringLiteral("Pen"), 10)));
        test::awaitTask(state.settled());
        const QList<Item> before = state.items();
        // A stored stock that is no number makes the items unreadable.
        state.worker()
            .run([](LedgerRepository& r) {
                // Runs directly on the worker and blocks until done, so the ledger is damaged
                // before the next operation asks for a reload.
                LedgerStatement::run(r.database(), QStringLiteral("UPDATE items SET stock_qty = 'many'"));
            })
            .waitForFinished();
        QSignalSpy failed(&state, &AppState::reloadFailed);
        QSignalSpy changed(&state, &AppState::changed);
        // The expense write commits, but its reload fails on the unreadable items. So reloadFailed
        // fires once with a non-empty message, changed does not, and both the items and the
        // still-empty expense list keep their old contents.
        test::awaitTask(state.addExpense([] {
            Expense e;
            e.title = QStringLiteral("Tea");
            e.amount = 20;
            e.expenseDate = clock::now();
            return e;
        }()));
        test::awaitTask(state.settled());
        QCOMPARE(failed.count(), 1);
        QVERIFY(!failed.first().first().toString().isEmpty());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(state.items(), before);
        QVERIFY(state.expenses().isEmpty());
        // Awaited, the same failure reaches the caller instead.
        QVERIFY_THROWS_EXCEPTION(std::exception, test::awaitTask(state.reloadAll()));
        QCOMPARE(failed.count(), 1);
    }

    void failingOperationKeepsStateAndPassesTheError() {
        QTemporaryDir dir;
        AppState state(dir.path());
        test::awaitTask(state.initialize());
        test::awaitTask(state.saveItem(good(QStringLiteral("Pen"), 10)));
        test::awaitTask(state.settled());
        const qint64 penId = *state.items().first().id;
        // One pen is sold for 100, leaving 9 in stock and using invoice number INV-1001.
        test::awaitTask(state.saveNewInvoice(saleOf(QStringLiteral("INV-1001"), penId, 1, 100, 100)));
        test::awaitTask(state.settled());

        QSignalSpy spy(&state, &AppState::changed);
        const auto invoicesBefore = state.invoices();
        const auto itemsBefore = state.items();
        const auto profileBefore = state.profile();
        bool unique = false;
        try {
            // Reusing INV-1001 must throw a LedgerError that reports a unique violation, with no
            // notice and no change to the invoices, items or profile held in memory.
            test::awaitTask(state.saveNewInvoice(saleOf(QStringLiteral("INV-1001"), penId, 3, 300, 300)));
            test::awaitTask(state.settled());
        } catch (const LedgerError& e) {
            unique = e.isUniqueViolation();
        }
        QVERIFY(unique);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(state.invoices(), invoicesBefore);
        QCOMPARE(state.items(), itemsBefore);
        QCOMPARE(state.profile(), profileBefore);

        // The ledger itself is as before too.
        test::awaitTask(state.reloadAll());
        QCOMPARE(state.items().first().stockQty, 9.0);
        QCOMPARE(state.profile().nextInvoiceNo, qint64(1002));
    }

    // The bill-request state works without initialize. Each request raises billRequestSerial by
    // one and emits changed, and a request carries a mode plus an optional party name and phone.
    void billRequestProtocol() {
        QTemporaryDir dir;
        AppState state(dir.path());
        QSignalSpy spy(&state, &AppState::changed);
        state.requestNewBill(QStringLiteral("sale"));
        state.requestNewBill(QStringLiteral("sale"));
        QCOMPARE(state.billRequestSerial(), qint64(2));
        QCOMPARE(spy.count(), 2);
        state.requestNewBill(QStringLiteral("purchase"), QStringLiteral("Acme (Ravi)"), QStringLiteral("98300"));
        QCOMPARE(*state.pendingMode(), QStringLiteral("purchase"));
        QCOMPARE(*state.pendingPartyName(), QStringLiteral("Acme (Ravi)"));
        QCOMPARE(*state.pendingPartyPhone(), QStringLiteral("98300"));
        QVERIFY(!state.pendingInvoice());

        Invoice est;
        est.docType = QStringLiteral("estimate");
        est.invoiceNumber = QStringLiteral("EST-1");
        // The edit request takes its mode from the invoice's docType, clears the party fields and
        // sets the pending invoice; it is the fourth request, so the serial is 4.
        state.requestEditInvoice(est);
        QCOMPARE(state.billRequestSerial(), qint64(4));
        QCOMPARE(*state.pendingMode(), QStringLiteral("estimate"));
        QVERIFY(!state.pendingPartyName());
        QCOMPARE(state.pendingInvoice()->invoiceNumber, QStringLiteral("EST-1"));

        // Clearing empties all four pending fields but leaves the serial at 4.
        state.clearBillRequest();
        QCOMPARE(state.billRequestSerial(), qint64(4));
        QVERIFY(!state.pendingInvoice() && !state.pendingMode() && !state.pendingPartyName() &&
                !state.pendingPartyPhone());
        QCOMPARE(spy.count(), 4);  // clearing does not notify
    }

    void darkModePreferenceSurvivesRestart() {
        QTemporaryDir dir;
        {
            AppState state(dir.path());
            test::awaitTask(state.initialize());
            QVERIFY(!state.darkMode());
            QSignalSpy spy(&state, &AppState::changed);
            // With no argument setDarkMode turns dark mode on, as the check below shows.
            test::awaitTask(state.setDarkMode());
            QVERIFY(state.darkMode());
            test::awaitTask(state.setDarkMode(true));  // same value: still written and notified
            QCOMPARE(spy.count(), 2);
        }
        // A new AppState on the same folder reads the preference back during initialize.
        AppState again(dir.path());
        test::awaitTask(again.initialize());
        QVERIFY(again.darkMode());
    }

    // Changing the language or the profile emits changed once each and shows the new value at
    // once; the reloadAll at the end confirms that both were stored.
    void languageAndProfileSavesSkipTheReload() {
        QTemporaryDir dir;
        AppState state(dir.path());
        test::awaitTask(state.initialize());
        QSignalSpy spy(&state, &AppState::changed);
        test::awaitTask(state.setUiLanguage(QStringLiteral("bn")));
        QCOMPARE(state.profile().uiLocale, QStringLiteral("bn"));
        QCOMPARE(spy.count(), 1);

        ProfileChanges ch;
        ch.name = QStringLiteral("Ma Tara Stores");
        test::awaitTask(state.saveProfile(state.profile().copyWith(ch)));
        QCOMPARE(state.profile().name, QStringLiteral("Ma Tara Stores"));
        QCOMPARE(spy.count(), 2);

        test::awaitTask(state.reloadAll());
        QCOMPARE(state.profile().name, QStringLiteral("Ma Tara Stores"));
        QCOMPARE(state.profile().uiLocale, QStringLiteral("bn"));
    }

    void lowStockLeavesOutServices() {
        QTemporaryDir dir;
        AppState state(dir.path());
        test::awaitTask(state.initialize());
        // Stock 5 with alert 5 counts as low and 6 does not; the service at stock 0 is left out,
        // so only one item is listed.
        test::awaitTask(state.saveItem(good(QStringLiteral("Atta"), 5, 5)));   // at the alert level
        test::awaitTask(state.saveItem(good(QStringLiteral("Bread"), 6, 5)));  // above it
        Item repair = good(QStringLiteral("Repair"), 0, 5);
        repair.isService = true;
        test::awaitTask(state.saveItem(repair));
        test::awaitTask(state.settled());
        const auto low = state.lowStockItems();
        QCOMPARE(low.size(), 1);
        QCOMPARE(low.first().name, QStringLiteral("Atta"));
    }

    void periodFetchHasNoCap() {
        QTemporaryDir dir;
        AppState state(dir.path());
        test::awaitTask(state.initialize());
        const LocalDateTime base = LocalDateTime(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
        // Writes 5003 estimates one second apart on a single day in one transaction, straight
        // through the worker.
        state.worker().run([base](LedgerRepository& r) {
            r.inTransaction([&] {
                for (int i = 0; i < 5003; ++i) {
                    Invoice inv;
                    inv.invoiceNumber = QStringLiteral("EST-%1").arg(i);
                    inv.docType = QStringLiteral("estimate");
                    inv.issueDate = base.addMSecs(qint64(i) * 1000);
                    r.insertInvoice(inv);
                }
            });
        }).waitForFinished();
        test::awaitTask(state.reloadAll());
        // The loaded invoice list holds 5000 of them, while fetchInvoicesBetween for that day
        // returns all 5003.
        QCOMPARE(state.invoices().size(), 5000);
        const auto all = test::awaitTask(state.fetchInvoicesBetween(
            LocalDateTime::fromDate(QDate(2026, 3, 1)), LocalDateTime::fromDate(QDate(2026, 3, 2))));
        QCOMPARE(all.size(), 5003);
    }
    void failedSampleDataLeavesSetupUnfinished() {
        QTemporaryDir dir;
        AppState state(dir.path());
        test::awaitTask(state.initialize());
        // The sample writer stores an item and then throws, so completeOnboarding must roll back
        // both the item and the onboarding flag, and the runtime_error must reach the caller.
        AppState::setSampleDataWriter([](LedgerRepository& r, bool) {
            Item it;
            it.name = QStringLiteral("Half-written");
            it.updatedAt = clock::now();
            r.upsertItem(it);
            throw std::runtime_error("disk full");
        });
        bool failed = false;
        try {
            test::awaitTask(state.completeOnboarding(state.profile(), true));
        } catch (const std::runtime_error&) {
            failed = true;
        }
        // The writer is static, so it is reset to empty before any check can fail and leave it in
        // place for later code.
        AppState::setSampleDataWriter({});
        QVERIFY(failed);
        test::awaitTask(state.reloadAll());
        QVERIFY(!state.profile().onboardingDone);
        QVERIFY(state.items().isEmpty());

        // Without sample data the same onboarding succeeds and sets onboardingDone.
        test::awaitTask(state.completeOnboarding(state.profile(), false));
        QVERIFY(state.profile().onboardingDone);
    }
};

QTEST_GUILESS_MAIN(TestAppState)
#include "test_app_state.moc"
