// The window as the program's start builds it (the ledger opened and its profile read, the lists
// read after), with the lists' read held on the ledger worker: until the lists are in, no page
// shows a figure that was not read, and a scan finds no bill that would take its code for an
// unknown item at 0.

#include "program_window_fixture.h"

#include "app/billing/bill/bill_screen.h"
#include "app/billing/bill/product_entry_card.h"
#include "app/core/shell/app_fonts.h"
#include "app/core/shell/theme.h"
#include "support/settle_layouts.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <future>

using namespace quillet;
using namespace quillet::test;

namespace {

const QString kTeaCode = QStringLiteral("8901234560017");

// A shop whose dashboard has figures: the sample shop (a sale today, a good low on stock) and a
// good with a 13-digit code.
void stockShop(const QString& folder) {
    AppState state(folder);
    awaitTask(state.initialize());
    BusinessProfile profile = state.profile();
    profile.name = QStringLiteral("Test Traders");
    awaitTask(state.completeOnboarding(profile, true));
    Item tea;
    tea.name = QStringLiteral("Masala Tea");
    tea.salePrice = 100;
    tea.barcode = kTeaCode;
    tea.stockQty = 40;
    tea.updatedAt = clock::now();
    awaitTask(state.saveItem(tea));
    awaitTask(state.settled());
}

// Holds the ledger worker's reads from the moment the state is ready (the profile read), before the
// start asks for the lists; opened at the latest when it goes, so the worker can end.
class ReadGate {
public:
    explicit ReadGate(AppState& state) : state_(state) {
        QObject::connect(&state, &AppState::changed, &context_, [this] {
            if (!state_.ready() || posted_) return;
            posted_ = true;
            state_.worker().read([gate = gate_](LedgerRepository&) { gate.wait(); });
        });
    }
    ~ReadGate() { open(); }
    bool holding() const { return posted_ && !opened_; }
    void open() {
        if (opened_) return;
        opened_ = true;
        release_.set_value();
    }

private:
    AppState& state_;
    QObject context_;
    std::promise<void> release_;
    std::shared_future<void> gate_ = release_.get_future().share();
    bool posted_ = false;
    bool opened_ = false;
};

// The texts a page shows for a ledger with nothing in it.
QStringList emptyLedgerTexts(const AppState& state) {
    return {state.formatMoney(0), QStringLiteral("0 Invoices"), QStringLiteral("No product sales yet."),
            QStringLiteral("All inventory items are well stocked.")};
}

QStringList shownTexts(QWidget& window, const QStringList& wanted) {
    QStringList found;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&window)) continue;
        for (const QString& text : wanted)
            if (label->text().contains(text)) found << label->text();
    }
    return found;
}

// Keys go where the keyboard sends them: the focused widget, else the window.
QWidget* keyTarget(QWidget& window) {
    QWidget* focused = QApplication::focusWidget();
    return focused ? focused : &window;
}

}  // namespace

class TestFirstFrame : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        registerAppFonts();
        applyTheme(*qApp, lightTheme());
    }

    void nothingUnreadIsShownOrBilledBeforeTheListsArrive() {
        QTemporaryDir dir;
        stockShop(dir.path());

        AppState state(dir.path());
        ReadGate gate(state);
        awaitTask(state.initialize(AppState::StartLoad::profileFirst));
        QVERIFY(state.ready());
        QVERIFY(gate.holding());
        QVERIFY(!state.loaded());

        AnsweringFileDialogs dialogs;
        MainWindow window;
        PlatformServices services;
        services.fileDialogs = &dialogs;
        services.messages = window.messageBar();
        services.dataFolder = dir.path();
        services.tempFolder = dir.path();
        auto* root = new RootApp(state, applicationParts(services));
        window.setContent(root);
        window.resize(1360, 840);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        settleLayouts();

        // The first frame: no figure of an empty ledger stands for this shop's.
        const QStringList unread = shownTexts(window, emptyLedgerTexts(state));
        QVERIFY2(unread.isEmpty(), qPrintable(unread.join(QStringLiteral(" | "))));

        // The cashier asks for the bill page and scans at once.
        QTest::keyClick(keyTarget(window), Qt::Key_F2);
        settleLayouts();
        KeyBurst burst(keyTarget(window), kTeaCode + QStringLiteral("\r"));
        QTRY_VERIFY(burst.delivered());
        settleLayouts();
        QVERIFY(gate.holding());

        gate.open();
        awaitTask(state.settled());
        QVERIFY(state.loaded());
        QTRY_COMPARE(root->homeChoice(), HomeChoice::shell);
        settleLayouts();
        // The dashboard now lists this shop's sales and its good low on stock.
        root->shell()->switchTab(kDashboardPage);
        settleLayouts();
        QWidget* dashboard = root->shell()->page(kDashboardPage);
        QVERIFY(dashboard && dashboard->isVisible());
        const QStringList lists = {QStringLiteral("No product sales yet."), QStringLiteral("All inventory items are well stocked.")};
        QVERIFY2(shownTexts(*dashboard, lists).isEmpty(), qPrintable(shownTexts(*dashboard, lists).join(QStringLiteral(" | "))));

        // The early scan added nothing; the keyboard now reaches the pages, and a scan finds the
        // good at its price.
        QTest::keyClick(keyTarget(window), Qt::Key_F2);
        QCOMPARE(root->shell()->selectedTab(), int(kBillPage));
        auto* bill = qobject_cast<BillScreen*>(root->shell()->page(kBillPage));
        QVERIFY(bill);
        QCOMPARE(bill->state().cart().size(), 0);
        QLineEdit* product = bill->entryCard()->productEdit();
        QTRY_COMPARE(QApplication::focusWidget(), product);
        KeyBurst scan(product, kTeaCode + QStringLiteral("\r"));
        QTRY_VERIFY(scan.delivered());
        QTRY_COMPARE(bill->state().cart().size(), 1);
        QCOMPARE(bill->state().cart()[0].name, QStringLiteral("Masala Tea"));
        QCOMPARE(bill->state().cart()[0].unitPrice, 100.0);

        window.close();
        window.setContent(nullptr);
    }
};

QTEST_MAIN(TestFirstFrame)
#include "test_first_frame.moc"
