// A bill in progress when a restored backup or a received LAN sync replaces the ledger: its lines
// and customer were chosen in the old ledger, whose ids the new one gives to other records. Saved
// afterwards, the bill names the same items and party in the new ledger, or none, and moves no
// other item's stock and no other party's balance. A save on its way while the replacement
// commits is refused or reported as lost, and the bill stays. Driven through the program's own
// window: the real product and customer fields, the real restore button with a real backup file,
// and the real receiver of the sync card, fed by the program's own sender.

#include "program_window_fixture.h"
#include "sync_card_send.h"

#include "app/backoffice/backup/backup_actions.h"
#include "app/backoffice/backup/backup_buttons.h"
#include "app/backoffice/settings/settings_screen.h"
#include "app/backoffice/sync/sync_card.h"
#include "app/backoffice/sync/sync_server.h"
#include "app/billing/bill/bill_screen.h"
#include "app/billing/bill/bill_screen_state.h"
#include "app/billing/invoice_history/invoice_history_day_card.h"
#include "app/billing/invoice_history/invoice_history_screen.h"
#include "app/billing/invoice_history/invoice_history_tile.h"
#include "app/core/shell/dialog_overlay.h"
#include "app/core/shell/app_fonts.h"
#include "app/core/shell/theme.h"
#include "app/core/state/app_paths.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <future>

using namespace quillet;
using namespace quillet::test;

namespace {

constexpr quint16 kTestSyncPort = 48337;

Item good(const QString& name, const QString& sku, double price, double stock) {
    Item it;
    it.name = name;
    it.sku = sku;
    it.salePrice = price;
    it.taxRate = 5;
    it.stockQty = stock;
    return it;
}

Party customer(const QString& name, const QString& phone) {
    Party p;
    p.name = name;
    p.phone = phone;
    p.type = PartyKind::customer;
    return p;
}

// The counter's ledger: "Tea" and "Ravi" get the first ids.
void counterLedger(AppState& s) {
    awaitTask(s.saveItem(good(QStringLiteral("Tea"), QStringLiteral("TEA-1"), 80, 50)));
    awaitTask(s.saveItem(good(QStringLiteral("Sugar 1kg"), QStringLiteral("SUG-1"), 45, 40)));
    awaitTask(s.saveParty(customer(QStringLiteral("Ravi"), QStringLiteral("9800000001"))));
}

// Another installation, whose first ids name other records. With `keepsTea`, Tea (by its SKU
// only: renamed there) and Ravi (same name and phone) come later; without, there is no Tea, and
// a "Ravi" with another phone is another customer.
struct OtherShop {
    explicit OtherShop(bool keepsTea) : state(dir.path()) {
        awaitTask(state.initialize());
        BusinessProfile p = state.profile();
        p.name = QStringLiteral("Ganga Traders");
        awaitTask(state.completeOnboarding(p, false));
        awaitTask(state.saveItem(good(QStringLiteral("Gold Coin 10g"), QStringLiteral("GC-10"), 6500, 7)));
        awaitTask(state.saveItem(good(QStringLiteral("Rice 5kg"), QStringLiteral("RICE-5"), 350, 30)));
        if (keepsTea) awaitTask(state.saveItem(good(QStringLiteral("Assam Tea 250g"), QStringLiteral("TEA-1"), 95, 20)));
        awaitTask(state.saveParty(customer(QStringLiteral("Meena"), QStringLiteral("9800000009"))));
        awaitTask(state.saveParty(customer(QStringLiteral("Ravi"), keepsTea ? QStringLiteral("9800000001")
                                                                             : QStringLiteral("9811111111"))));
        awaitTask(state.settled());
    }
    QString writeBackup() {
        AnsweringFileDialogs exportTo;
        exportTo.saveAnswer = QDir(dir.path()).filePath(QStringLiteral("ganga.quillet"));
        const std::optional<QString> path = awaitTask(writeBackupFile(state, exportTo, nullptr));
        if (!path) qFatal("no backup written");
        return *path;
    }
    QTemporaryDir dir;
    AppState state;
};

// The ledger file's rows, read over a connection of the test's own.
struct Stored {
    QList<QVariant> lineItemIds;  // of the newest invoice
    QString partyOfInvoice;       // its party's name, "" for none
    QMap<QString, double> stock;  // item name -> stock
    QMap<QString, double> balance;  // "name phone" -> balance
    int invoices = 0;
};

Stored stored(const QString& dataFolder) {
    Stored out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(ledgerPathIn(dataFolder));
        if (!db.open()) qFatal("cannot open the ledger");
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT COUNT(*) FROM invoices"));
        if (q.next()) out.invoices = q.value(0).toInt();
        q.exec(QStringLiteral("SELECT ii.item_id FROM invoice_items ii WHERE ii.invoice_id = (SELECT MAX(id) FROM invoices) "
                              "ORDER BY ii.id"));
        while (q.next()) out.lineItemIds << q.value(0);
        q.exec(QStringLiteral("SELECT COALESCE(p.name, '') FROM invoices i LEFT JOIN parties p ON p.id = i.party_id "
                              "WHERE i.id = (SELECT MAX(id) FROM invoices)"));
        if (q.next()) out.partyOfInvoice = q.value(0).toString();
        q.exec(QStringLiteral("SELECT name, stock_qty FROM items"));
        while (q.next()) out.stock[q.value(0).toString()] = q.value(1).toDouble();
        q.exec(QStringLiteral("SELECT name, phone, balance FROM parties"));
        while (q.next()) out.balance[q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString()] = q.value(2).toDouble();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    return out;
}

qint64 idOf(AppState& s, const QString& name) {
    for (const Item& it : s.items())
        if (it.name == name) return *it.id;
    return -1;
}

// The worker's write lane held by a job that waits until released; the jobs the test sends
// queue up behind it, in the order sent.
// Opened at the latest when the scope ends, so that a failed check never leaves the worker waiting.
struct Gate {
    ~Gate() { open(); }
    void open() {
        if (!opened) promise->set_value();
        opened = true;
    }
    std::shared_ptr<std::promise<void>> promise = std::make_shared<std::promise<void>>();
    bool opened = false;
};

struct HeldWrites {
    explicit HeldWrites(LedgerWorker& w) : worker(w) {
        QFuture<void> started = worker.run([gate = gate](LedgerRepository&) { gate->get_future().wait(); });
        Q_UNUSED(started);
        // The hold runs (it is no longer waiting) before anything is queued behind it.
        if (!QTest::qWaitFor([&] { return worker.waitingWrites() == 0; }, kAwaitMs)) qFatal("hold not running");
    }
    ~HeldWrites() { release(); }
    void release() {
        if (!released) gate->set_value();
        released = true;
    }
    LedgerWorker& worker;
    std::shared_ptr<std::promise<void>> gate = std::make_shared<std::promise<void>>();
    bool released = false;
};

}  // namespace

class TestReplacedLedgerBill : public QObject {
    Q_OBJECT

    // The bill as the cashier makes it: 2 Tea typed into the product field, the customer typed
    // (which links Ravi), on credit.
    static BillScreen* makeBill(ProgramWindow& program) {
        program.shell()->switchTab(kBillPage);
        auto* bill = program.page<BillScreen>(kBillPage);
        if (!bill || !QTest::qWaitFor([&] { return bill->isVisible(); }, kAwaitMs)) qFatal("no bill page");
        auto* product = bill->findChild<QLineEdit*>(QStringLiteral("productField"));
        auto* qty = bill->findChild<QLineEdit*>(QStringLiteral("qtyField"));
        auto* name = bill->findChild<QLineEdit*>(QStringLiteral("customerField"));
        qty->selectAll();
        QTest::keyClicks(qty, QStringLiteral("2"));
        QTest::keyClicks(product, QStringLiteral("Tea"));
        QTest::keyClick(product, Qt::Key_Return);
        QTest::keyClicks(name, QStringLiteral("Ravi"));
        QTest::mouseClick(bill->findChild<QAbstractButton*>(QStringLiteral("pay_credit")), Qt::LeftButton);
        return bill;
    }

    static void restoreFrom(ProgramWindow& program, const QString& file) {
        program.dialogs.openAnswer = file;
        program.shell()->switchTab(kSettingsPage);
        auto* settings = program.page<SettingsScreen>(kSettingsPage);
        auto* backup = settings->findChild<BackupButtons*>();
        QTest::mouseClick(backup->findChild<QPushButton*>(QStringLiteral("backupRestore")), Qt::LeftButton);
    }

    static void syncFrom(ProgramWindow& program, OtherShop& other) {
        SyncCard* card = nullptr;
        sendThroughTheSyncCard(program, other.state, kTestSyncPort, card);
        if (card) QTest::mouseClick(card->receiverButton(), Qt::LeftButton);
    }

    static void save(ProgramWindow& program) {
        program.shell()->switchTab(kBillPage);
        auto* bill = program.page<BillScreen>(kBillPage);
        QTRY_VERIFY(bill->isVisible());
        QTest::mouseClick(bill->findChild<QPushButton*>(QStringLiteral("saveBill")), Qt::LeftButton);
    }

private slots:
    void initTestCase() {
        registerAppFonts();
        applyTheme(*qApp, lightTheme());
    }

    void billSavedAfterTheLedgerWasReplacedNamesItsOwnRecords_data() {
        QTest::addColumn<bool>("bySync");
        QTest::addColumn<bool>("keepsTea");
        QTest::newRow("restored backup, items found again") << false << true;
        QTest::newRow("restored backup, items gone") << false << false;
        QTest::newRow("received sync, items found again") << true << true;
        QTest::newRow("received sync, items gone") << true << false;
    }

    void billSavedAfterTheLedgerWasReplacedNamesItsOwnRecords() {
        QFETCH(bool, bySync);
        QFETCH(bool, keepsTea);
        OtherShop other(keepsTea);
        ProgramWindow program(counterLedger, kTestSyncPort);
        BillScreen* bill = makeBill(program);
        QCOMPARE(bill->state().cart().size(), 1);
        QVERIFY(bill->state().cart()[0].item && bill->state().selectedParty());

        if (bySync)
            syncFrom(program, other);
        else
            restoreFrom(program, other.writeBackup());
        QTRY_COMPARE(program.state->profile().name, QStringLiteral("Ganga Traders"));
        QTRY_VERIFY2(program.message().startsWith(QStringLiteral("The ledger was replaced")), qPrintable(program.message()));
        if (keepsTea) {
            QVERIFY2(program.message().endsWith(QStringLiteral("Every item and the customer were found.")),
                     qPrintable(program.message()));
        } else {
            QVERIFY2(program.message().contains(QStringLiteral("kept as typed lines without an item: \"Tea\"")) &&
                         program.message().contains(QStringLiteral("\"Ravi\" is not in it")),
                     qPrintable(program.message()));
        }
        // The line keeps what the cashier saw.
        QCOMPARE(bill->state().cart().size(), 1);
        QCOMPARE(bill->state().cart()[0].name, QStringLiteral("Tea"));
        QCOMPARE(bill->state().cart()[0].qty, 2.0);

        const Stored before = stored(program.dir.path());
        save(program);
        QTRY_VERIFY2(program.message().startsWith(QStringLiteral("Saved ")), qPrintable(program.message()));
        const Stored after = stored(program.dir.path());
        QCOMPARE(after.invoices, before.invoices + 1);
        QCOMPARE(after.lineItemIds.size(), 1);
        QMap<QString, double> stock = before.stock;
        QMap<QString, double> balance = before.balance;
        if (keepsTea) {
            QCOMPARE(after.lineItemIds[0].toLongLong(), idOf(*program.state, QStringLiteral("Assam Tea 250g")));
            QCOMPARE(after.partyOfInvoice, QStringLiteral("Ravi"));
            stock[QStringLiteral("Assam Tea 250g")] -= 2;
            balance[QStringLiteral("Ravi 9800000001")] += 168;  // 2 × 80 and 5 %, on credit
        } else {
            QVERIFY(after.lineItemIds[0].isNull());
            QCOMPARE(after.partyOfInvoice, QString());  // not the other "Ravi"
        }
        QCOMPARE(after.stock, stock);
        QCOMPARE(after.balance, balance);
    }

    // The replacement commits while a save is on its way: queued ahead of the save (the save is
    // refused: its records are the old ledger's) or behind it (the save lands in the old ledger,
    // which the replacement wipes). Either way the screen says so, the bill stays, and saving it
    // again stores it in the new ledger.
    void saveInFlightWhileTheLedgerIsReplaced_data() {
        QTest::addColumn<bool>("replacementFirst");
        QTest::newRow("replacement queued first") << true;
        QTest::newRow("save queued first") << false;
    }

    void saveInFlightWhileTheLedgerIsReplaced() {
        QFETCH(bool, replacementFirst);
        OtherShop other(true);
        const QString file = other.writeBackup();
        ProgramWindow program(counterLedger);
        makeBill(program);
        {
            HeldWrites held(program.state->worker());
            if (replacementFirst) {
                restoreFrom(program, file);
                QTRY_COMPARE(held.worker.waitingWrites(), size_t(1));
                save(program);
            } else {
                save(program);
                QTRY_COMPARE(held.worker.waitingWrites(), size_t(1));
                restoreFrom(program, file);
            }
            QTRY_COMPARE(held.worker.waitingWrites(), size_t(2));
        }
        QTRY_COMPARE(program.state->profile().name, QStringLiteral("Ganga Traders"));
        const QString kept = replacementFirst ? QStringLiteral("so nothing was saved. The bill is kept")
                                              : QStringLiteral("so the bill was not kept in the new ledger");
        // The refusal and the lines looked up again may come in either order (the save's answer
        // and the new lists' reload race on this thread), together or as two messages.
        QTRY_VERIFY2(program.shownMessages().contains(kept) &&
                         program.shownMessages().contains(QStringLiteral("Every item and the customer were found.")),
                     qPrintable(program.shownMessages()));
        QTRY_VERIFY(!program.state->reloadPending());
        auto* bill = program.page<BillScreen>(kBillPage);
        QCOMPARE(bill->state().cart().size(), 1);
        QVERIFY(!bill->state().busy());
        const Stored replaced = stored(program.dir.path());
        QCOMPARE(replaced.invoices, 0);  // the other shop's ledger has no bill

        save(program);
        // "Saved" stays: the replacement's notice is not said again over the bill's newer word.
        QTRY_VERIFY2(program.message().startsWith(QStringLiteral("Saved ")), qPrintable(program.shownMessages()));
        const Stored after = stored(program.dir.path());
        QCOMPARE(after.invoices, 1);
        QCOMPARE(after.lineItemIds[0].toLongLong(), idOf(*program.state, QStringLiteral("Assam Tea 250g")));
        QCOMPARE(after.stock.value(QStringLiteral("Gold Coin 10g")), 7.0);
        QCOMPARE(after.stock.value(QStringLiteral("Assam Tea 250g")), 18.0);
        QCOMPARE(after.balance.value(QStringLiteral("Meena 9800000009")), 0.0);
        QCOMPARE(after.balance.value(QStringLiteral("Ravi 9800000001")), 168.0);
    }

    // The invoice history's tiles hold the documents of the ledger their listing was read in: a
    // delete confirmed on one after the ledger was replaced, before the list is read again,
    // deletes nothing (the new ledger's document of the same id stays).
    void historyDeleteOfAReplacedLedgersDocumentDeletesNothing() {
        OtherShop other(true);
        Invoice theirs;
        theirs.invoiceNumber = QStringLiteral("GT-7");
        theirs.docType = QStringLiteral("sale");
        theirs.partyName = QStringLiteral("Meena");
        theirs.issueDate = clock::now();
        theirs.grandTotal = theirs.subtotal = theirs.paidAmount = 10;
        theirs.status = QStringLiteral("paid");
        theirs.paymentMethod = QStringLiteral("cash");
        awaitTask(other.state.saveNewInvoice(theirs));
        const QString file = other.writeBackup();
        ProgramWindow program(counterLedger);
        Invoice ours = theirs;
        ours.invoiceNumber = QStringLiteral("INV-1001");
        awaitTask(program.state->saveNewInvoice(ours));
        awaitTask(program.state->settled());
        program.shell()->switchTab(kInvoicesPage);
        auto* history = program.page<InvoiceHistoryScreen>(kInvoicesPage);
        QWidget* remove = nullptr;
        QTRY_VERIFY((remove = [&]() -> QWidget* {
            for (InvoiceHistoryDayCard* card : history->dayCards())
                for (InvoiceHistoryTile* tile : card->tiles())
                    if (QWidget* b = tile->actionButton(HistoryTileAction::remove); b && b->isVisible()) return b;
            return nullptr;
        }()));

        LedgerWorker& worker = program.state->worker();
        const quint64 replacementsBefore = AppState::ledgerReplacements();
        {
            // The restore commits; the job behind it then keeps the reload from running.
            HeldWrites first(worker);
            restoreFrom(program, file);
            QTRY_COMPARE(worker.waitingWrites(), size_t(1));
            Gate gate;
            QFuture<void> holding =
                worker.run([promise = gate.promise](LedgerRepository&) { promise->get_future().wait(); });
            QTRY_COMPARE(worker.waitingWrites(), size_t(2));
            first.release();
            QTRY_COMPARE(worker.generation(), quint64(1));
            // The restore's step on this thread counts the replacement once its job has answered;
            // the question is asked after that, so its answer is not dropped on the way and the
            // delete reaches the worker, which must refuse it.
            QTRY_VERIFY(AppState::ledgerReplacements() > replacementsBefore);
            program.shell()->switchTab(kInvoicesPage);
            QTRY_VERIFY(history->isVisible());
            QTest::mouseClick(remove, Qt::LeftButton);
            QDialog* ask = nullptr;
            QTRY_VERIFY((ask = openDialogs().isEmpty() ? nullptr : openDialogs().last()));
            QPushButton* confirm = nullptr;
            for (QPushButton* b : ask->findChildren<QPushButton*>())
                if (b->text() == program.state->translator().translate(QStringLiteral("delete"))) confirm = b;
            QVERIFY(confirm);
            QTest::mouseClick(confirm, Qt::LeftButton);
            QTRY_COMPARE(worker.waitingWrites(), size_t(1));  // the delete, behind the hold
            gate.open();
            holding.waitForFinished();
        }
        awaitTask(program.state->settled());
        QTRY_COMPARE(program.state->profile().name, QStringLiteral("Ganga Traders"));
        QCOMPARE(stored(program.dir.path()).invoices, 1);
        QCOMPARE(program.state->invoices().size(), 1);
        QCOMPARE(program.state->invoices()[0].invoiceNumber, QStringLiteral("GT-7"));
    }
};

QTEST_MAIN(TestReplacedLedgerBill)
#include "test_replaced_ledger_bill.moc"
