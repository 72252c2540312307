// The program operated as assistive technology operates it (a screen reader, switch access,
// voice control), in the real shell: a checkable control through its Toggle action, which checks
// it without a click, a text field through its editable-text interface, which sets the text
// without a key. What the control shows is what the program stores. And the other way round: a
// view showing its state (an invoice loaded for edit, a profile changed elsewhere) changes nothing.

#include "app_program_fixture.h"

#include "app/backoffice/dashboard/cards/dashboard_revenue_trend_card.h"
#include "app/backoffice/dashboard/dashboard_screen.h"
#include "app/backoffice/reports/reports_screen_state.h"
#include "app/backoffice/settings/settings_rules.h"
#include "app/billing/bill/bill_screen_state.h"
#include "app/billing/bill/product_entry_card.h"
#include "app/billing/invoice_history/invoice_history_state.h"
#include "app/core/records/ledger_words.h"
#include "app/core/shell/app_fonts.h"
#include "app/core/shell/theme.h"
#include "app/core/state/app_paths.h"
#include "app/documents/invoice_preview_window.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <optional>

using namespace quillet;
using namespace quillet::apptest;

namespace {

QAccessibleInterface* reader(QWidget* w) { return w ? QAccessible::queryAccessibleInterface(w) : nullptr; }

// The widget under `root` that a screen reader names `name` (the first one shown).
template <typename W = QWidget>
W* named(QWidget* root, const QString& name) {
    for (W* w : root->findChildren<W*>())
        if (w->isVisible() && reader(w) && reader(w)->text(QAccessible::Name) == name) return w;
    return nullptr;
}

// Assistive technology's Toggle: the button changes without a click.
void toggle(QWidget* w) {
    QVERIFY(w);
    QAccessibleActionInterface* actions = reader(w)->actionInterface();
    QVERIFY(actions);
    QVERIFY2(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()), qPrintable(w->objectName()));
    actions->doAction(QAccessibleActionInterface::toggleAction());
}

// Assistive technology's Press (a click after a short press, from the event loop).
void press(QAbstractButton* b) {
    QVERIFY(b);
    QSignalSpy clicked(b, &QAbstractButton::clicked);
    reader(b)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(clicked.wait(quillet::test::kAwaitMs));
}

// The text put in through the editable-text interface, as a screen reader or dictation does.
void putText(QLineEdit* edit, const QString& text) {
    QVERIFY(edit);
    QAccessibleEditableTextInterface* editable = reader(edit)->editableTextInterface();
    QVERIFY(editable);
    editable->replaceText(0, int(edit->text().size()), text);
    QCOMPARE(edit->text(), text);
}

Item taxedItem(const AppState& state) {
    for (const Item& it : state.items())
        if (it.taxRate > 0 && it.stockQty >= 10 && !it.isService) return it;
    qFatal("the sample shop has no taxed good in stock");
}

struct BillPage {
    explicit BillPage(Program& p) : p(p), screen(p.show<BillScreen>(kBillPage)) {}
    // A save shows the invoice history: the bill page is shown again for the next bill.
    void show() const { p.show<BillScreen>(kBillPage); }
    BillScreenState& state() const { return screen->state(); }
    template <typename W>
    W* part(const char* name) const {
        return screen->findChild<W*>(QString::fromLatin1(name));
    }
    // A line put in as assistive technology puts it: the product and quantity texts, then Add.
    void addLine(const QString& product, const QString& qty) {
        show();
        putText(part<QLineEdit>("productField"), product);
        putText(part<QLineEdit>("qtyField"), qty);
        const qsizetype before = state().cart().size();
        press(part<QAbstractButton>("addItemButton"));
        QTRY_COMPARE(state().cart().size(), before + 1);
        settle();
    }
    // Save, and the invoice it stored (the one with the highest id); none when nothing was saved.
    std::optional<Invoice> save() {
        if (state().cart().isEmpty()) return std::nullopt;
        QSignalSpy saved(&state(), &BillScreenState::saved);
        QTest::mouseClick(part<QPushButton>("saveBill"), Qt::LeftButton);
        // The save may have ended inside the click (its jobs done before it awaited them).
        if (saved.isEmpty() && !saved.wait(quillet::test::kAwaitMs)) return std::nullopt;
        test::awaitTask(p.state->settled());
        std::optional<Invoice> newest;
        for (const Invoice& inv : p.state->invoices())
            if (!newest || (inv.id && *inv.id > *newest->id)) newest = inv;
        return newest;
    }
    Program& p;
    BillScreen* screen;
};

}  // namespace

class TestAssistiveControls : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        registerAppFonts();
        applyTheme(*qApp, lightTheme());
    }

    // Each bill control through its Toggle action, each text through the editable-text
    // interface; the stored invoice holds what the screen showed.
    void aBillMadeThroughAssistiveTechnologyIsStoredAsShown() {
        Program p;
        BillPage bill(p);
        const Item item = taxedItem(*p.state);
        struct Row {
            const char* what;
            std::function<void(BillPage&)> act;
            std::function<void(const Invoice&)> check;
        };
        const QList<Row> rows{
            {"inter-state switch", [](BillPage& b) { toggle(b.part<QAbstractButton>("interstateSwitch")); },
             [](const Invoice& inv) {
                 QVERIFY(inv.isInterstate);
                 QVERIFY(inv.igstTotal > 0);
                 QCOMPARE(inv.cgstTotal, 0.0);
             }},
            {"Without GST", [](BillPage& b) { toggle(b.part<QAbstractButton>("withoutGst")); },
             [](const Invoice& inv) {
                 QVERIFY(!inv.taxApplied);
                 QCOMPARE(inv.taxTotal, 0.0);
             }},
            {"Credit", [](BillPage& b) { toggle(b.part<QAbstractButton>("pay_credit")); },
             [](const Invoice& inv) {
                 QCOMPARE(inv.paymentMethod, QString(PaymentMethod::credit));
                 QCOMPARE(inv.paidAmount, 0.0);
                 QCOMPARE(inv.status, QString(InvoiceStatus::unpaid));
             }},
            {"Estimate / Quote", [](BillPage& b) { toggle(b.part<QAbstractButton>("mode_estimate")); },
             [](const Invoice& inv) { QCOMPARE(inv.docType, QString(DocKind::estimate)); }},
            {"the cart line's quantity", [](BillPage& b) { putText(b.part<QLineEdit>("lineQty"), QStringLiteral("5")); },
             [](const Invoice& inv) { QCOMPARE(inv.lines.first().qty, 5.0); }},
            {"the cart line's rate", [](BillPage& b) { putText(b.part<QLineEdit>("lineRate"), QStringLiteral("77")); },
             [](const Invoice& inv) { QCOMPARE(inv.lines.first().unitPrice, 77.0); }},
        };
        for (const Row& row : rows) {
            qInfo("%s", row.what);
            bill.addLine(item.name, QStringLiteral("2"));
            QCOMPARE(bill.state().cart().first().qty, 2.0);
            row.act(bill);
            if (QTest::currentTestFailed()) return;
            settle();
            const std::optional<Invoice> stored = bill.save();
            QVERIFY(stored);
            QCOMPARE(stored->lines.size(), 1);
            QCOMPARE(stored->lines.first().itemId, item.id);
            row.check(*stored);
            if (QTest::currentTestFailed()) return;
            // Back to a plain sale for the next row.
            bill.state().switchBillMode(BillMode::sale);
            bill.state().setGstOn(true);
            bill.state().setInterstate(false);
            bill.state().setPaymentMethod(PaymentMethod::cash);
            settle();
        }
    }

    // A toggle that would empty a single choice is put back: the chosen payment chip, mode segment
    // and GST segment stay chosen and checked.
    void theChosenOneOfASingleChoiceStaysChosen() {
        Program p;
        BillPage bill(p);
        bill.addLine(taxedItem(*p.state).name, QStringLiteral("1"));
        putText(bill.part<QLineEdit>("amountReceived"), QStringLiteral("10"));
        for (const char* name : {"pay_cash", "mode_sale", "withGst"}) {
            auto* b = bill.part<QAbstractButton>(name);
            QVERIFY(b->isChecked());
            toggle(b);
            settle();
            QVERIFY2(b->isChecked(), name);
        }
        QCOMPARE(bill.state().paymentMethod(), QString(PaymentMethod::cash));
        QCOMPARE(bill.state().mode(), QString(BillMode::sale));
        QVERIFY(bill.state().gstOn());
        // Nothing was chosen anew, so the typed amount stays.
        QVERIFY(bill.state().amountTyped());
        QCOMPARE(bill.state().amountReceivedField().text(), QStringLiteral("10"));
    }

    // The other pages' choices through their Toggle action and texts through the editable-text
    // interface, read back from the stored profile or the page's state.
    void everyPagesChoicesFollowTheirToggleAction() {
        Program p;
        const BusinessProfile before = p.state->profile();
        auto profileSettled = [&p] { test::awaitTask(p.state->settled()); };
        struct Row {
            const char* what;
            std::function<void()> act;
            std::function<bool()> taken;
        };
        const QList<Row> rows{
            {"Show Company Logo",
             [&p] { toggle(named(p.show<SettingsScreen>(kSettingsPage), QStringLiteral("Show Company Logo"))); },
             [&p, before] { return p.state->profile().showHeaderLogo == !before.showHeaderLogo; }},
            {"Show Official Company Seal on Invoice",
             [&p] {
                 toggle(named(p.show<SettingsScreen>(kSettingsPage), QStringLiteral("Show Official Company Seal on Invoice")));
             },
             [&p, before] { return p.state->profile().showSeal == !before.showSeal; }},
            {"design chip", [&p] { toggle(named(p.show<SettingsScreen>(kSettingsPage), QStringLiteral("2. Nordic Editorial"))); },
             [&p] { return p.state->profile().invoiceTemplate == QLatin1String("nordic"); }},
            {"brand colour swatch",
             [&p] { toggle(named(p.show<SettingsScreen>(kSettingsPage), brandColorSwatches().at(2))); },
             [&p] { return p.state->profile().brandColorHex.compare(brandColorSwatches().at(2), Qt::CaseInsensitive) == 0; }},
            {"dark mode", [&p] { toggle(p.show<SettingsScreen>(kSettingsPage)->findChild<QWidget*>(QStringLiteral("darkModeSwitch"))); },
             [&p] { return p.state->darkMode(); }},
            {"business name",
             [&p] {
                 auto* settings = p.show<SettingsScreen>(kSettingsPage);
                 putText(named<QLineEdit>(settings, p.state->translator().translate(QStringLiteral("business_name"))),
                         QStringLiteral("Mondal Traders"));
                 click(settings->findChild<QPushButton*>(QStringLiteral("settingsSave")));
             },
             [&p] { return p.state->profile().name == QLatin1String("Mondal Traders"); }},
            {"the top bar's language chip",
             [&p] {
                 p.show<QWidget>(kDashboardPage);
                 auto* languages = p.window->findChild<QWidget*>(QStringLiteral("languageSwitch"));
                 toggle(named(languages, QStringLiteral("বাং")));
             },
             [&p] { return p.state->profile().uiLocale == QLatin1String("bn"); }},
            {"the preview's design chip",
             [&p] {
                 click(p.show<SettingsScreen>(kSettingsPage)->findChild<QPushButton*>(QStringLiteral("settingsPreview")));
                 InvoicePreviewWindow* preview = nullptr;
                 QTRY_VERIFY((preview = p.window->findChild<InvoicePreviewWindow*>()));
                 settle();
                 toggle(named(preview, QStringLiteral("3. Royal Heritage")));
             },
             [&p] { return p.state->profile().invoiceTemplate == QLatin1String("royal"); }},
        };
        for (const Row& row : rows) {
            qInfo("%s", row.what);
            row.act();
            if (QTest::currentTestFailed()) return;
            profileSettled();
            QTRY_VERIFY2(row.taken(), row.what);
        }
        if (auto* preview = p.window->findChild<InvoicePreviewWindow*>()) preview->reject();

        // Choices that live on their page.
        auto* trend = p.show<DashboardScreen>(kDashboardPage)->findChild<RevenueTrendCard*>();
        QVERIFY(trend);
        toggle(trend->chip(QStringLiteral("month")));
        QCOMPARE(trend->state().range, QStringLiteral("month"));

        auto* history = p.show<InvoiceHistoryScreen>(kInvoicesPage);
        QAbstractButton* paidChip = nullptr;
        for (QAbstractButton* chip : history->findChildren<QAbstractButton*>())
            if (chip->isVisible() && chip->property("statusFilter").toString() == InvoiceStatus::paid) paidChip = chip;
        toggle(paidChip);
        QCOMPARE(history->state().statusFilter(), QString(InvoiceStatus::paid));

        auto* reports = p.show<ReportsScreen>(kReportsPage);
        toggle(reports->findChild<QWidget*>(QStringLiteral("todayChip")));
        QVERIFY(reports->state().period().isToday());
        settle();
        QVERIFY(reports->findChild<QAbstractButton*>(QStringLiteral("todayChip"))->isChecked());
        QVERIFY(!reports->findChild<QAbstractButton*>(QStringLiteral("allChip"))->isChecked());

        BillPage bill(p);
        toggle(bill.part<QWidget>("scanToggle"));
        QVERIFY(bill.state().scannerMode());
        QVERIFY(bill.part<QAbstractButton>("scanToggle")->isChecked());
    }

    // The first-run setup: its language and logo chips through their Toggle action, its fields
    // through the editable-text interface; the finished setup stores them.
    void theSetupTakesWhatAssistiveTechnologyChose() {
        Program p({1360, 840}, false, false);
        QWidget* root = p.window.get();
        toggle(named(root, nativeName(QuilletLocale::bn)));
        toggle(root->findChild<QWidget*>(QStringLiteral("showLogoChip")));
        putText(root->findChild<QLineEdit*>(QStringLiteral("businessName")), QStringLiteral("Sarkar Medical"));
        putText(root->findChild<QLineEdit*>(QStringLiteral("businessPhone")), QStringLiteral("9830012345"));
        settle();
        click(root->findChild<QPushButton*>(QStringLiteral("startButton")));
        QTRY_VERIFY(p.state->profile().onboardingDone);
        // The setup's own finish (its reload, then the root's switch) ends before the window goes.
        test::awaitTask(p.state->settled());
        settle();
        const BusinessProfile stored = p.state->profile();
        QCOMPARE(stored.uiLocale, QStringLiteral("bn"));
        QVERIFY(stored.showHeaderLogo);
        QCOMPARE(stored.name, QStringLiteral("Sarkar Medical"));
        QCOMPARE(stored.phone, QStringLiteral("9830012345"));
    }

    // The screen shows an edited invoice's payment method by checking its chip: that must not
    // count as choosing it, which would turn the part payment into payment in full.
    void aPartPaidInvoiceLoadedForEditKeepsItsAmountReceived() {
        Program p;
        BillPage bill(p);
        QCOMPARE(bill.state().paymentMethod(), QString(PaymentMethod::cash));
        bill.addLine(taxedItem(*p.state).name, QStringLiteral("3"));
        bill.state().setPaymentMethod(PaymentMethod::card);
        putText(bill.part<QLineEdit>("amountReceived"), QStringLiteral("100"));
        const std::optional<Invoice> saved = bill.save();
        QVERIFY(saved);
        const Invoice partPaid = *saved;
        QCOMPARE(partPaid.paymentMethod, QString(PaymentMethod::card));
        QCOMPARE(partPaid.paidAmount, 100.0);
        QCOMPARE(partPaid.status, QString(InvoiceStatus::partial));

        // The next bill is a cash one, so loading the card invoice checks another chip.
        bill.state().setPaymentMethod(PaymentMethod::cash);
        settle();
        p.state->requestEditInvoice(partPaid);
        QTRY_VERIFY(bill.state().editingInvoice().has_value());
        settle();
        QVERIFY(bill.part<QAbstractButton>("pay_card")->isChecked());
        QCOMPARE(bill.part<QLineEdit>("amountReceived")->text(), QStringLiteral("100.00"));
        const std::optional<Invoice> stored = bill.save();
        QVERIFY(stored);
        const Invoice updated = *stored;
        QCOMPARE(updated.id, partPaid.id);
        QCOMPARE(updated.paidAmount, 100.0);
        QCOMPARE(updated.status, QString(InvoiceStatus::partial));
        QCOMPARE(updated.balanceDue, partPaid.balanceDue);
    }

    // Settings shows a profile that changed elsewhere (the preview's design chips, a restore, a
    // received sync) by setting its switches and chips; that writes nothing more: a trigger in
    // the ledger file counts the profile's writes.
    void aProfileChangedElsewhereIsNotSavedAgainBySettings() {
        Program p;
        auto* settings = p.show<SettingsScreen>(kSettingsPage);
        QSqlDatabase ledger = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("profileWrites"));
        ledger.setDatabaseName(ledgerPathIn(p.dir.path()));
        ledger.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        QVERIFY(ledger.open());
        QSqlQuery sql(ledger);
        QVERIFY(sql.exec(QStringLiteral("CREATE TABLE test_profile_writes (n INTEGER)")));
        QVERIFY(sql.exec(QStringLiteral("CREATE TRIGGER test_count_profile_writes AFTER INSERT ON business_profiles "
                                        "BEGIN INSERT INTO test_profile_writes VALUES (1); END")));
        auto writes = [&ledger] {
            QSqlQuery count(ledger);
            return count.exec(QStringLiteral("SELECT COUNT(*) FROM test_profile_writes")) && count.next() ? count.value(0).toInt() : -1;
        };
        BusinessProfile changed = p.state->profile();
        changed.showSeal = !changed.showSeal;
        changed.showSignature = !changed.showSignature;
        changed.showHeaderLogo = !changed.showHeaderLogo;
        changed.invoiceTemplate = QStringLiteral("gstpro");
        test::awaitTask(p.state->saveProfile(changed));
        test::awaitTask(p.state->settled());
        settle();
        test::awaitTask(p.state->settled());
        auto* seal = qobject_cast<QAbstractButton*>(named(settings, QStringLiteral("Show Official Company Seal on Invoice")));
        QVERIFY(seal);
        QCOMPARE(seal->isChecked(), changed.showSeal);
        QVERIFY(qobject_cast<QAbstractButton*>(named(settings, QStringLiteral("4. GST Ledger Pro")))->isChecked());
        QCOMPARE(writes(), 1);
        sql = QSqlQuery();
        ledger.close();
        ledger = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("profileWrites"));
    }
};

QTEST_MAIN(TestAssistiveControls)
#include "test_assistive_controls.moc"
