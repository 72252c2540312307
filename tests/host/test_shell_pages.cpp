// The program's pages in the root application as the composition root builds them: only the page
// shown first exists after start; every other page is built the first time it is selected, once,
// and then shows the state, theme and language as they are at that moment; F2 and the bill
// requests of other pages build the bill page and reach it.

#include "app/app.h"
#include "app/backoffice/backup/backup_buttons.h"
#include "app/backoffice/dashboard/dashboard_screen.h"
#include "app/backoffice/dashboard/dashboard_screen_state.h"
#include "app/backoffice/inventory/inventory_item_card.h"
#include "app/backoffice/inventory/inventory_screen.h"
#include "app/backoffice/reports/reports_screen.h"
#include "app/backoffice/settings/settings_screen.h"
#include "app/backoffice/sync/sync_card.h"
#include "app/billing/bill/bill_screen.h"
#include "app/billing/bill/bill_screen_state.h"
#include "app/billing/invoice_history/invoice_history_screen.h"
#include "app/billing/stock_in/stock_in_panel.h"
#include "app/core/records/ledger_words.h"
#include "app/core/shell/home_shell.h"
#include "app/core/shell/root_app.h"
#include "app/core/shell/toggle_switch.h"
#include "app/core/text/translator.h"

#include "core/shell/shell_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

using namespace quillet;
using namespace quillet::testing;

namespace {

// Tests that the root application builds its pages lazily: after start only the dashboard exists,
// and every other page is made by the shell the first time its tab is selected, then reused. Each
// test builds a Program, which finishes setup on a fixture state, points the platform services at
// fixture dialogs and messages, and shows a RootApp made from applicationParts. Built pages are
// counted by searching the root's descendants by type, so a second build of any page would show up
// as a count of 2. The helpers good and saleOf put an item and a paid sale into the state before a
// page exists.
Item good(const QString& name) {
    Item it;
    it.name = name;
    it.salePrice = 45;
    it.stockQty = 12;
    it.updatedAt = clock::now();
    return it;
}

// One-line cash sale paid in full: for amount 250 the line total, subtotal, grand total and paid
// amount are all 250, so a bill page that opens it for editing holds exactly one cart line.
Invoice saleOf(const QString& number, double amount) {
    Invoice inv;
    inv.invoiceNumber = number;
    inv.partyName = QStringLiteral("Walk-in");
    inv.issueDate = clock::now();
    InvoiceLine line;
    line.itemName = QStringLiteral("Rice 1kg");
    line.qty = 1;
    line.unitPrice = amount;
    line.lineTotal = amount;
    inv.lines.append(line);
    inv.subtotal = inv.grandTotal = inv.paidAmount = amount;
    inv.paymentMethod = PaymentMethod::cash;
    return inv;
}

// The root application with the program's own pages over a finished setup.
struct Program {
    // qFatal aborts the whole run here, since a constructor cannot fail a test through QVERIFY.
    Program() {
        f.finishSetup(QStringLiteral("Banerjee Stores"));
        services.fileDialogs = &dialogs;
        services.messages = &f.messages;
        services.dataFolder = f.dir.path();
        services.tempFolder = f.dir.path();
        root = std::make_unique<RootApp>(*f.state, applicationParts(services));
        root->resize(1360, 840);
        root->show();
        if (!QTest::qWaitForWindowExposed(root.get())) qFatal("root not shown");
    }
    HomeShell& shell() const { return *root->shell(); }
    template <typename Page>
    int built() const {
        // findChildren searches all descendants of the root, so this counts every Page built
        // anywhere under it, not only the shell's current one.
        return int(root->findChildren<Page*>().size());
    }

    // Declared before root, so it is destroyed after it: members are destroyed in reverse order,
    // and the root is given this fixture's state.
    StateFixture f;
    ScriptedFileDialogs dialogs;
    PlatformServices services;
    std::unique_ptr<RootApp> root;
};

}  // namespace

class TestShellPages : public QObject {
    Q_OBJECT

private slots:
    // The theme is reset before the first test and after each one, so every test starts from the
    // program theme whatever the previous one changed.
    void initTestCase() { useProgramTheme(); }
    void cleanup() { useProgramTheme(); }

    void onlyTheFirstPageExistsAfterStartAndEachIsBuiltOnce() {
        Program p;
        HomeShell& shell = p.shell();
        QVERIFY(qobject_cast<DashboardScreen*>(shell.page(kDashboardPage)));
        // The loop starting at 1 takes the dashboard as page 0 and checks every other slot is
        // still empty, with the page number in the failure message.
        for (int i = 1; i < kShellPageCount; ++i) QVERIFY2(!shell.page(i), qPrintable(QString::number(i)));
        // Counting by type as well as by slot catches a page built outside the shell's slots.
        QCOMPARE(p.built<BillScreen>(), 0);
        QCOMPARE(p.built<InvoiceHistoryScreen>(), 0);
        QCOMPARE(p.built<InventoryScreen>(), 0);
        QCOMPARE(p.built<ReportsScreen>(), 0);
        QCOMPARE(p.built<SettingsScreen>(), 0);

        // A reload does not build anything either.
        test::awaitTask(p.f.state->reloadAll());
        QVERIFY(!shell.page(kInvoicesPage));

        // Selecting the tab is what builds the page: after this one call it exists, is the current
        // page and is visible.
        shell.switchTab(kInvoicesPage);
        QWidget* history = shell.page(kInvoicesPage);
        QVERIFY(qobject_cast<InvoiceHistoryScreen*>(history));
        QCOMPARE(shell.currentPage(), history);
        QVERIFY(history->isVisible());
        // As wide as the stack that shows it, from its first frame.
        QCOMPARE(history->width(), shell.currentPage()->parentWidget()->width());
        // Leaving and coming back must return the same widget, not a second one built in its
        // place.
        shell.switchTab(kDashboardPage);
        shell.switchTab(kInvoicesPage);
        QCOMPARE(shell.page(kInvoicesPage), history);
        QCOMPARE(p.built<InvoiceHistoryScreen>(), 1);
        // Building one page builds no others: reports is still empty.
        QVERIFY(!shell.page(kReportsPage));

        // The settings page built late still hosts the LAN sync card and the backup buttons.
        shell.switchTab(kSettingsPage);
        auto* settings = qobject_cast<SettingsScreen*>(shell.page(kSettingsPage));
        QVERIFY(settings);
        QVERIFY(settings->findChild<SyncCard*>());
        QVERIFY(settings->findChild<BackupButtons*>());
        // Visiting every tab builds the rest; counts of 1 for settings, already built, and for the
        // bill page, built here, show no page was made twice.
        for (int i = 0; i < kShellPageCount; ++i) shell.switchTab(i);
        for (int i = 0; i < kShellPageCount; ++i) QVERIFY(shell.page(i));
        QCOMPARE(p.built<SettingsScreen>(), 1);
        QCOMPARE(p.built<BillScreen>(), 1);
    }

    void aLatePageShowsTheThemeLanguageAndDataOfItsMoment() {
        Program p;
        AppState& state = *p.f.state;
        // All three changes happen before the inventory page exists, so the checks below test what
        // a page reads when it is built, since it could not have received these changes.
        test::awaitTask(state.saveItem(good(QStringLiteral("Basmati Rice"))));
        test::awaitTask(state.setUiLanguage(QStringLiteral("bn")));
        test::awaitTask(state.setDarkMode(true));
        QVERIFY(!p.shell().page(kInventoryPage));

        p.shell().switchTab(kInventoryPage);
        auto* inventory = qobject_cast<InventoryScreen*>(p.shell().page(kInventoryPage));
        QVERIFY(inventory);
        const Translator bn(QuilletLocale::bn);
        // The placeholder is compared with the Bengali translation of its key, so it matches
        // whatever text that key has.
        QCOMPARE(inventory->findChild<QLineEdit*>(QStringLiteral("inventorySearch"))->placeholderText(), bn.translate(QStringLiteral("search_items")));
        // QTRY_COMPARE polls, since the cards may be filled after the page is built.
        QTRY_COMPARE(inventory->cards().size(), 1);
        QCOMPARE(inventory->cards().first()->findChild<QLabel*>(QStringLiteral("itemName"))->text(), QStringLiteral("Basmati Rice"));
        // Dark mode set before building gives the page the dark theme's background as its window
        // colour.
        QCOMPARE(inventory->palette().color(QPalette::Window), darkTheme().background);

        p.shell().switchTab(kSettingsPage);
        auto* settings = qobject_cast<SettingsScreen*>(p.shell().page(kSettingsPage));
        QVERIFY(settings);
        auto* darkModeSwitch = settings->findChild<ToggleSwitch*>(QStringLiteral("darkModeSwitch"));
        QVERIFY(darkModeSwitch->isChecked());
        QCOMPARE(darkModeSwitch->text(), bn.translate(QStringLiteral("dark_mode")));
        // The first field shows the shop name given to finishSetup in Program.
        QCOMPARE(settings->fields()[0]->text(), QStringLiteral("Banerjee Stores"));

        // Built pages follow later changes as before.
        test::awaitTask(state.saveItem(good(QStringLiteral("Mustard Oil"))));
        test::awaitTask(state.setUiLanguage(QStringLiteral("en")));
        test::awaitTask(state.setDarkMode(false));
        // The switch is already unchecked right after the awaited change, with no polling.
        QVERIFY(!darkModeSwitch->isChecked());
        // The second item and the English placeholder must appear on the page built earlier, not
        // on a new one.
        p.shell().switchTab(kInventoryPage);
        QTRY_COMPARE(inventory->cards().size(), 2);
        QCOMPARE(inventory->findChild<QLineEdit*>(QStringLiteral("inventorySearch"))->placeholderText(), Translator(QuilletLocale::en).translate(QStringLiteral("search_items")));
    }

    void f2FromAnotherPageBuildsAndShowsTheBillPage() {
        Program p;
        p.shell().switchTab(kReportsPage);
        QVERIFY(!p.shell().page(kBillPage));
        // The key goes to the window of whichever widget has focus, or to the root's window when
        // none has, as a real key press would.
        QWidget* focused = p.root->window()->focusWidget();
        QTest::keyClick(focused ? focused->window()->windowHandle() : p.root->windowHandle(), Qt::Key_F2);
        // F2 pressed on reports selects the bill tab and builds the page in the same step.
        QCOMPARE(p.shell().selectedTab(), int(kBillPage));
        auto* bill = qobject_cast<BillScreen*>(p.shell().page(kBillPage));
        QVERIFY(bill);
        QCOMPARE(p.shell().currentPage(), bill);
        QVERIFY(bill->isVisible());
        // With the tools the composition root puts in.
        QVERIFY(bill->findChild<StockInPanel*>());
    }

    void aBillRequestPlacedBeforeTheBillPageExistsReachesIt() {
        Program p;
        AppState& state = *p.f.state;
        // settled waits for the state's pending work, so invoices() holds the saved invoice with
        // its id.
        test::awaitTask(state.saveNewInvoice(saleOf(QStringLiteral("INV-1001"), 250)));
        test::awaitTask(state.settled());
        const Invoice stored = state.invoices().first();
        auto* dashboard = qobject_cast<DashboardScreen*>(p.shell().page(kDashboardPage));
        QVERIFY(dashboard);
        QVERIFY(!p.shell().page(kBillPage));

        // The dashboard's edit action: the request, then the bill page, which is built by it.
        dashboard->state().editInvoice(stored);
        // The request is taken up by the newly built page: it edits the stored invoice by id with
        // its one line in the cart, and the state's pending invoice is cleared.
        QCOMPARE(p.shell().selectedTab(), int(kBillPage));
        auto* bill = qobject_cast<BillScreen*>(p.shell().page(kBillPage));
        QVERIFY(bill);
        QVERIFY(bill->state().editingInvoice());
        QCOMPARE(bill->state().editingInvoice()->id, stored.id);
        QCOMPARE(bill->state().cart().size(), 1);
        QVERIFY(!state.pendingInvoice());

        // Later requests reach the page that now exists, once each.
        dashboard->state().stockIn();
        // stockIn reaches the existing bill page and switches it to purchase mode; the count stays
        // 1, so no second page was built.
        QCOMPARE(bill->state().mode(), QString(BillMode::purchase));
        QCOMPARE(p.built<BillScreen>(), 1);
    }
};

QTEST_MAIN(TestShellPages)
#include "test_shell_pages.moc"
