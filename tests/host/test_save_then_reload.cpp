// A saved bill returns to the counter before the back office has reloaded: the program's own
// shell (applicationParts) on a real ledger, driven as the counter drives it (the scanner types
// the code and Enter, Ctrl+S saves), then the dashboard, the invoice history and the reports are
// looked at once the reload that follows has been shown. Also two saves in quick succession and
// a restored backup.

#include "app/app.h"
#include "app/backoffice/backup/backup_actions.h"
#include "app/backoffice/dashboard/cards/dashboard_kpi_card.h"
#include "app/backoffice/dashboard/cards/dashboard_top_products_card.h"
#include "app/backoffice/dashboard/dashboard_screen.h"
#include "app/backoffice/reports/reports_screen.h"
#include "app/backoffice/reports/reports_screen_state.h"
#include "app/billing/bill/bill_screen.h"
#include "app/billing/bill/product_entry_card.h"
#include "app/billing/invoice_history/invoice_history_screen.h"
#include "app/billing/invoice_history/invoice_history_state.h"
#include "app/core/records/business_profile.h"
#include "app/core/shell/app_fonts.h"
#include "app/core/shell/home_shell.h"
#include "app/core/shell/root_app.h"
#include "app/core/shell/theme.h"
#include "app/core/state/app_paths.h"

#include "billing/stock_in/stock_in_fixture.h"
#include "support/await_task.h"

#include <QFile>
#include <QLineEdit>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace quillet;

namespace {

// Writes a bill-ready ledger (setup done, a few scannable goods) into `folder`.
void seedLedger(const QString& folder, const QList<std::pair<QString, double>>& goods, qint64 nextNumber = 1001) {
    LedgerRepository repo(ledgerPathIn(folder));
    BusinessProfile profile = defaultBusinessProfile();
    profile.onboardingDone = true;
    profile.nextInvoiceNo = nextNumber;
    repo.upsertBusinessProfile(profile);
    int n = 0;
    for (const auto& [name, price] : goods) {
        Item it;
        it.name = name;
        it.barcode = QString::number(8901000000000LL + ++n);
        it.salePrice = price;
        it.taxRate = 0;
        it.stockQty = 100;
        it.updatedAt = clock::now();
        repo.upsertItem(it);
    }
}

// A save dialog that writes the bytes to one path.
class SavingFileDialogs : public FileDialogs {
public:
    explicit SavingFileDialogs(QString path) : path_(std::move(path)) {}
    QCoro::Task<std::optional<QString>> openFile(QWidget*, QString, FileFilter) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> saveBytes(QWidget*, QString, QString, QByteArray bytes) override {
        QFile file(path_);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) co_return std::nullopt;
        co_return path_;
    }

private:
    QString path_;
};

struct Shop {
    explicit Shop(const QList<std::pair<QString, double>>& goods) {
        seedLedger(dir.path(), goods);
        state = std::make_unique<AppState>(dir.path());
        test::awaitTask(state->initialize());
        services.fileDialogs = &dialogs;
        services.messages = &messages;
        services.dataFolder = dir.path();
        services.tempFolder = dir.path();
        root = std::make_unique<RootApp>(*state, applicationParts(services));
        root->resize(1360, 840);
        root->show();
        root->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(root.get()));
        shell = root->findChild<HomeShell*>();
        shell->switchTab(kBillPage);
        bill = root->findChild<BillScreen*>();
        product()->setFocus();
    }
    QLineEdit* product() const { return bill->entryCard()->productEdit(); }
    // As the hand scanner does it: the code's keys and Enter in one burst.
    void scan(const QString& code) {
        QTest::keyClicks(product(), code);
        QTest::keyClick(product(), Qt::Key_Return);
    }
    QString codeOf(const QString& name) const {
        for (const Item& it : state->items())
            if (it.name == name) return it.barcode;
        return {};
    }
    // Ctrl+S, until the bill page is reset (the save resolved). With `holdReload`, the worker
    // stops right after the save's write has ended, so the reload that the save starts cannot
    // run until releaseReload(): the test then sees the moment between the commit and the reload
    // whatever the machine's speed. A worker that commits before the key press returns resolves
    // the save inside the press: a signal that has come already is not waited for.
    void save(bool holdReload = false) {
        QSignalSpy saved(&bill->state(), &BillScreenState::saved);
        shell->switchTab(kBillPage);
        product()->setFocus();
        if (holdReload) state->worker().holdAfterNextWrite([this] { gate.acquire(); });
        QTest::keyClick(product(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!saved.isEmpty() || saved.wait(quillet::test::kAwaitMs));
    }
    void releaseReload() { gate.release(); }
    // A test that failed while the reload was held must not leave the worker waiting at teardown.
    ~Shop() { gate.release(2); }
    template <typename Page>
    Page* page(int index) {
        shell->switchTab(index);
        return root->findChild<Page*>();
    }

    QSemaphore gate;
    QTemporaryDir dir;
    RecordedMessages messages;
    ScriptedFileDialogs dialogs;
    PlatformServices services;
    std::unique_ptr<AppState> state;
    std::unique_ptr<RootApp> root;
    HomeShell* shell = nullptr;
    BillScreen* bill = nullptr;
};

QStringList listedNumbers(InvoiceHistoryScreen* history) {
    // The listing is worked out on the ledger's worker after the reload: awaited, not polled.
    test::awaitTask(history->state().listingSettled());
    QStringList out;
    for (const Invoice& inv : history->state().filteredInvoices()) out << inv.invoiceNumber;
    return out;
}

}  // namespace

class TestSaveThenReload : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        registerAppFonts();
        applyTheme(*qApp, lightTheme());
    }

    void screensShowTheSaveThatReturnedBeforeItsReload() {
        Shop shop({{QStringLiteral("Tea"), 120}, {QStringLiteral("Rusk"), 40}});
        shop.scan(shop.codeOf(QStringLiteral("Tea")));
        shop.scan(shop.codeOf(QStringLiteral("Tea")));
        shop.scan(shop.codeOf(QStringLiteral("Rusk")));
        QCOMPARE(shop.bill->state().cart().size(), 2);
        shop.save(true);

        // The counter is ready for the next scan while the back office has not caught up yet.
        QVERIFY(shop.state->reloadPending());
        QVERIFY(shop.state->invoices().isEmpty());
        QVERIFY(shop.bill->state().cart().isEmpty());
        QVERIFY(!shop.bill->state().busy());
        QCOMPARE(shop.messages.last(), QStringLiteral("Saved INV-1001"));
        // The next bill already takes the next number.
        QCOMPARE(shop.state->profile().nextInvoiceNo, 1002);

        shop.releaseReload();
        test::awaitTask(shop.state->settled());
        QCOMPARE(shop.state->invoices().size(), 1);
        auto* dashboard = shop.page<DashboardScreen>(kDashboardPage);
        QCOMPARE(dashboard->figureCards()[0]->value(), shop.state->formatMoney(280));
        auto* topProductsCard = dashboard->findChild<TopProductsCard*>(QStringLiteral("topProductsCard"));
        QCOMPARE(topProductsCard->rows().size(), 2);
        QCOMPARE(topProductsCard->rows()[0]->product(), (TopProduct{QStringLiteral("Tea"), 2, 240}));
        auto* history = shop.page<InvoiceHistoryScreen>(kInvoicesPage);
        QCOMPARE(listedNumbers(history), QStringList{QStringLiteral("INV-1001")});
        auto* reports = shop.page<ReportsScreen>(kReportsPage);
        QTRY_VERIFY(!reports->state().loading() && reports->state().figures().saleCount == 1);
        QCOMPARE(reports->state().figures().sales, 280.0);
        QCOMPARE(reports->state().periodSales().size(), 1);
    }

    void twoSavesInQuickSuccessionBothShow() {
        Shop shop({{QStringLiteral("Tea"), 120}, {QStringLiteral("Rusk"), 40}});
        shop.scan(shop.codeOf(QStringLiteral("Tea")));
        shop.save(true);
        QVERIFY(shop.state->reloadPending());
        shop.releaseReload();
        // The second bill is scanned and saved while the first one's reload may still run.
        shop.scan(shop.codeOf(QStringLiteral("Rusk")));
        shop.save();
        QCOMPARE(shop.messages.last(), QStringLiteral("Saved INV-1002"));

        test::awaitTask(shop.state->settled());
        QCOMPARE(shop.state->invoices().size(), 2);
        QCOMPARE(shop.state->profile().nextInvoiceNo, 1003);
        auto* dashboard = shop.page<DashboardScreen>(kDashboardPage);
        QCOMPARE(dashboard->figureCards()[0]->value(), shop.state->formatMoney(160));
        QCOMPARE(shop.state->dashboard().invoiceCount, 2);
        QCOMPARE(dashboard->findChild<TopProductsCard*>(QStringLiteral("topProductsCard"))->rows().size(), 2);
        auto* history = shop.page<InvoiceHistoryScreen>(kInvoicesPage);
        QCOMPARE(listedNumbers(history), (QStringList{QStringLiteral("INV-1002"), QStringLiteral("INV-1001")}));
        auto* reports = shop.page<ReportsScreen>(kReportsPage);
        QTRY_VERIFY(!reports->state().loading() && reports->state().figures().saleCount == 2);
        QCOMPARE(reports->state().figures().sales, 160.0);
    }

    // With a period chosen the pages hold lists of their own: they are read again after the reload.
    void aChosenPeriodShowsTheSaveThatReturnedBeforeItsReload() {
        Shop shop({{QStringLiteral("Tea"), 120}});
        const int year = clock::now().date().year();
        auto* history = shop.page<InvoiceHistoryScreen>(kInvoicesPage);
        test::awaitTask(history->state().onHistoryYearChanged(year));
        auto* reports = shop.page<ReportsScreen>(kReportsPage);
        test::awaitTask(reports->state().onYearChosen(year));
        QCOMPARE(listedNumbers(history), QStringList{});
        QCOMPARE(reports->state().figures().saleCount, 0);

        shop.shell->switchTab(kBillPage);
        shop.product()->setFocus();
        shop.scan(shop.codeOf(QStringLiteral("Tea")));
        shop.save(true);
        QVERIFY(shop.state->reloadPending());
        QVERIFY(history->state().filteredInvoices().isEmpty());
        shop.releaseReload();
        test::awaitTask(shop.state->settled());
        QCOMPARE(listedNumbers(history), QStringList{QStringLiteral("INV-1001")});
        QCOMPARE(history->state().badge().salesTotal, 120.0);
        QCOMPARE(history->state().dayGroups().size(), 1);
        QTRY_VERIFY(!reports->state().loading() && reports->state().figures().saleCount == 1);
        QCOMPARE(reports->state().figures().sales, 120.0);
        QCOMPARE(reports->state().periodSales().first().invoiceNumber, QStringLiteral("INV-1001"));
    }

    void aRestoredBackupShowsItsOwnFigures() {
        // The backup: another shop's ledger with one sale of a product this shop never sold.
        QTemporaryDir other;
        seedLedger(other.path(), {{QStringLiteral("Lamp"), 700}}, 5001);
        QString backupPath;
        {
            AppState source(other.path());
            test::awaitTask(source.initialize());
            Invoice inv;
            inv.invoiceNumber = QStringLiteral("INV-5001");
            inv.partyName = QStringLiteral("Walk-in");
            inv.issueDate = clock::now();
            InvoiceLine l;
            l.itemName = QStringLiteral("Lamp");
            l.qty = 1;
            l.unitPrice = l.lineTotal = 700;
            inv.lines = {l};
            inv.subtotal = inv.grandTotal = inv.paidAmount = 700;
            inv.paymentMethod = QStringLiteral("upi");
            test::awaitTask(source.saveNewInvoice(inv));
            test::awaitTask(source.settled());
            SavingFileDialogs saving(other.filePath(QStringLiteral("shop.quillet")));
            backupPath = test::awaitTask(writeBackupFile(source, saving, nullptr)).value_or(QString());
        }
        QVERIFY(!backupPath.isEmpty());

        Shop shop({{QStringLiteral("Tea"), 120}});
        shop.scan(shop.codeOf(QStringLiteral("Tea")));
        shop.save();
        test::awaitTask(shop.state->settled());
        auto* dashboard = shop.page<DashboardScreen>(kDashboardPage);
        auto* topProductsCard = dashboard->findChild<TopProductsCard*>(QStringLiteral("topProductsCard"));
        QCOMPARE(topProductsCard->rows()[0]->product().name, QStringLiteral("Tea"));

        shop.dialogs.answer = backupPath;
        QVERIFY(test::awaitTask(importBackupFile(*shop.state, shop.dialogs, nullptr)));
        QCOMPARE(shop.state->dashboard().invoiceCount, 1);
        QCOMPARE(topProductsCard->rows().size(), 1);
        QCOMPARE(topProductsCard->rows()[0]->product(), (TopProduct{QStringLiteral("Lamp"), 1, 700}));
        QCOMPARE(shop.state->dashboard().paymentSplit,
                 (QList<PaymentSplitRow>{{QStringLiteral("upi"), 700}}));
        QCOMPARE(shop.state->profile().nextInvoiceNo, 5002);
        auto* history = shop.page<InvoiceHistoryScreen>(kInvoicesPage);
        QCOMPARE(listedNumbers(history), QStringList{QStringLiteral("INV-5001")});
        auto* reports = shop.page<ReportsScreen>(kReportsPage);
        QTRY_VERIFY(!reports->state().loading() && reports->state().figures().saleCount == 1);
        QCOMPARE(reports->state().figures().upi, 700.0);
    }
};

QTEST_MAIN(TestSaveThenReload)
#include "test_save_then_reload.moc"
