// The counter as a cashier works it, in the program's own window built through the composition
// root: a USB scanner's bursts (13 keys and Enter posted before the event loop runs), the keyboard
// focus wherever the bill page is shown for billing, and a whole bill made with the keyboard alone.

#include "program_window_fixture.h"

#include <QDialog>

#include "app/backoffice/parties/parties_screen.h"
#include "app/backoffice/parties/party_card.h"
#include "app/billing/bill/bill_screen.h"
#include "app/billing/bill/bill_suggestion_list.h"
#include "app/billing/bill/cart_card.h"
#include "app/billing/bill/bill_summary_card.h"
#include "app/billing/bill/product_entry_card.h"
#include "app/billing/invoice_history/invoice_history_screen.h"
#include "app/billing/invoice_history/invoice_history_tile.h"
#include "app/billing/voice/voice_toggle.h"
#include "app/billing/voice/tool_toggle_button.h"
#include "app/core/shell/app_fonts.h"
#include "app/core/shell/shell_sidebar.h"
#include "app/core/shell/theme.h"

#include <QComboBox>
#include <algorithm>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace quillet;
using namespace quillet::test;

namespace {

const QString kTeaCode = QStringLiteral("8901234560017");
const QString kRiceCode = QStringLiteral("5012345670009");

// Two goods whose codes share no digit run with the other's name, SKU or code, so that the
// suggestions of a scan list one item from its first key on.
void stockShop(AppState& state) {
    const auto add = [&state](const QString& name, double price, const QString& unit, double rate, const QString& code,
                              const QString& sku) {
        Item it;
        it.name = name;
        it.salePrice = price;
        it.unit = unit;
        it.taxRate = rate;
        it.barcode = code;
        it.sku = sku;
        it.stockQty = 40;
        it.updatedAt = clock::now();
        awaitTask(state.saveItem(it));
    };
    add(QStringLiteral("Masala Tea"), 100, QStringLiteral("pcs"), 18, kTeaCode, QStringLiteral("TEA-A"));
    add(QStringLiteral("Basmati Rice"), 540, QStringLiteral("kg"), 5, kRiceCode, QStringLiteral("RICE-B"));
    Party asha;
    asha.name = QStringLiteral("Asha");
    asha.type = QStringLiteral("customer");
    asha.phone = QStringLiteral("9800000001");
    awaitTask(state.saveParty(asha));
}

// Counts the times a widget was shown.
class ShowCounter : public QObject {
public:
    explicit ShowCounter(QWidget* watched) { watched->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) ++shown;
        return false;
    }
    int shown = 0;
};

// A scanner's burst into the focused field, delivered whole.
bool scan(QWidget* target, const QString& keys) {
    KeyBurst burst(target, keys);
    return QTest::qWaitFor([&burst] { return burst.delivered(); }, quillet::test::kAwaitMs);
}

// A key as the keyboard gives it: to the focused widget, shortcuts first.
void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);
}

}  // namespace

class TestCounterKeyboard : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        registerAppFonts();
        applyTheme(*qApp, lightTheme());
    }

    void scannerBurstsAddTheirItems_data() {
        QTest::addColumn<QString>("burst");
        QTest::addColumn<bool>("nameChosenBefore");
        QTest::addColumn<double>("teaQty");
        QTest::addColumn<double>("riceQty");
        QTest::newRow("one scan") << kTeaCode + "\r" << false << 1.0 << 0.0;
        QTest::newRow("one code twice in a burst") << kTeaCode + "\r" + kTeaCode + "\r" << false << 2.0 << 0.0;
        QTest::newRow("two codes, ended by line feeds") << kTeaCode + "\n" + kRiceCode + "\n" << false << 1.0 << 1.0;
        QTest::newRow("after a name chosen from the list") << kTeaCode + "\r" << true << 2.0 << 0.0;
    }

    void scannerBurstsAddTheirItems() {
        QFETCH(QString, burst);
        QFETCH(bool, nameChosenBefore);
        QFETCH(double, teaQty);
        QFETCH(double, riceQty);
        ProgramWindow program(stockShop);
        press(Qt::Key_F2);
        auto* bill = program.page<BillScreen>(kBillPage);
        ProductEntryCard* entry = bill->entryCard();
        QLineEdit* product = entry->productEdit();
        QTRY_COMPARE(program.focused(), product);
        if (nameChosenBefore) {
            // The cashier picks "Masala Tea" from the list with the arrow key and adds it: a row of
            // that list was marked, and the same list comes up for the scan's first key.
            QTest::keyClicks(product, QStringLiteral("masala"));
            QVERIFY(entry->productSuggestions()->isShown());
            press(Qt::Key_Down);
            press(Qt::Key_Return);
            QCOMPARE(product->text(), QStringLiteral("Masala Tea"));
            press(Qt::Key_Return);
            QCOMPARE(bill->state().cart().size(), 1);
        }

        ShowCounter listShown(entry->productSuggestions());
        KeyBurst keys(product, burst);
        QTRY_VERIFY(keys.delivered());
        QCOMPARE(product->text(), QString());
        QVERIFY(listShown.shown > 0);  // the scan's keys brought the suggestion list up

        const QList<CartLine>& cart = bill->state().cart();
        QCOMPARE(cart.size(), int(teaQty > 0) + int(riceQty > 0));
        QCOMPARE(cart[0].name, QStringLiteral("Masala Tea"));
        QCOMPARE(cart[0].qty, teaQty);
        QCOMPARE(cart[0].unitPrice, 100.0);
        if (riceQty > 0) {
            QCOMPARE(cart[1].name, QStringLiteral("Basmati Rice"));
            QCOMPARE(cart[1].qty, riceQty);
            QVERIFY(cart[1].scanned);
        }
        QCOMPARE(program.focused(), product);
        QVERIFY(!entry->productSuggestions()->isShown());
    }

    // Wherever the keyboard focus was, the bill page shown for billing puts it in the product field.
    void billPageShownForBillingFocusesTheProduct_data() {
        QTest::addColumn<QString>("way");
        for (const char* way : {"F2", "New Bill (F2)", "Bill Party", "edit from the history", "F2 on the bill page"})
            QTest::newRow(way) << QString::fromLatin1(way);
    }

    void billPageShownForBillingFocusesTheProduct() {
        QFETCH(QString, way);
        ProgramWindow program(stockShop);
        press(Qt::Key_F2);
        auto* bill = program.page<BillScreen>(kBillPage);
        QLineEdit* product = bill->entryCard()->productEdit();
        QTRY_COMPARE(program.focused(), product);
        // A bill saved, and the cursor left in the amount field before the cashier went away.
        QVERIFY(scan(product, kTeaCode + "\r"));
        QTRY_COMPARE(bill->state().cart().size(), 1);
        press(Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE(program.shell()->selectedTab(), int(kInvoicesPage));
        QTRY_COMPARE(program.state->invoices().size(), 1);
        QLineEdit* amount = bill->findChild<BillSummaryCard*>(QStringLiteral("summaryCard"))->findChild<QLineEdit*>(QStringLiteral("amountReceived"));
        QVERIFY(amount);
        program.shell()->switchTab(kBillPage);
        amount->setFocus(Qt::MouseFocusReason);
        QCOMPARE(program.focused(), amount);

        if (way == QLatin1String("F2 on the bill page")) {
            press(Qt::Key_F2);
        } else {
            program.shell()->switchTab(way == QLatin1String("Bill Party") ? kPartiesPage : kInvoicesPage);
            QVERIFY(!product->isVisible());
            if (way == QLatin1String("F2")) {
                press(Qt::Key_F2);
            } else if (way == QLatin1String("New Bill (F2)")) {
                QPushButton* newBill = program.shell()->sidebar()->findChild<QPushButton*>(QStringLiteral("sidebarNewBill"));
                QCOMPARE(newBill->text(), QStringLiteral("New Bill (F2)"));
                QTest::mouseClick(newBill, Qt::LeftButton);
            } else if (way == QLatin1String("Bill Party")) {
                auto* parties = program.page<PartiesScreen>(kPartiesPage);
                QTRY_VERIFY(!parties->findChildren<PartyCard*>().isEmpty());
                PartyCard* card = parties->findChildren<PartyCard*>().first();
                QTest::mouseClick(card->button(PartyCardAction::bill), Qt::LeftButton);
                QTRY_COMPARE(bill->state().customerField().text(), QStringLiteral("Asha"));
            } else {
                auto* history = program.page<InvoiceHistoryScreen>(kInvoicesPage);
                QTRY_VERIFY(!history->findChildren<InvoiceHistoryTile*>().isEmpty());
                InvoiceHistoryTile* tile = history->findChildren<InvoiceHistoryTile*>().first();
                auto* edit = qobject_cast<QAbstractButton*>(tile->actionButton(HistoryTileAction::edit));
                QVERIFY(edit);
                QTest::mouseClick(edit, Qt::LeftButton);
                QTRY_VERIFY(bill->state().editingInvoice().has_value());
            }
        }
        QCOMPARE(program.shell()->selectedTab(), int(kBillPage));
        QTRY_COMPARE(program.focused(), product);
    }

    // F2, scans, a typed product through the fields in their visual order, Ctrl+S, and F2 again
    // once the program shows the history: no mouse at all.
    void keyboardOnlyBill() {
        ProgramWindow program(stockShop);
        QCOMPARE(program.shell()->selectedTab(), int(kDashboardPage));
        press(Qt::Key_F2);
        auto* bill = program.page<BillScreen>(kBillPage);
        ProductEntryCard* entry = bill->entryCard();
        QLineEdit* product = entry->productEdit();
        QTRY_COMPARE(program.focused(), product);

        // Two scans of the tea in one burst, then the rice.
        QVERIFY(scan(product, kTeaCode + "\r" + kTeaCode + "\r"));
        QTRY_COMPARE(bill->state().cart().size(), 1);
        QVERIFY(scan(product, kRiceCode + "\r"));
        QTRY_COMPARE(bill->state().cart().size(), 2);
        QCOMPARE(bill->state().cart()[0].qty, 2.0);

        // Back to the customer: Shift+Tab goes through the phone to the customer field.
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(program.focused(), entry->findChild<QLineEdit*>(QStringLiteral("phoneField")));
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(program.focused(), entry->findChild<QLineEdit*>(QStringLiteral("customerField")));
        QTest::keyClicks(program.focused(), QStringLiteral("Ravi"));
        press(Qt::Key_Tab);
        QCOMPARE(program.focused(), entry->findChild<QLineEdit*>(QStringLiteral("phoneField")));
        QTest::keyClicks(program.focused(), QStringLiteral("9812345678"));
        press(Qt::Key_Tab);
        QCOMPARE(program.focused(), product);

        // A product by name, its quantity three Tabs on (Voice and Scan between), Enter adds it.
        QTest::keyClicks(product, QStringLiteral("Masala Tea"));
        QWidget* voice = entry->findChild<VoiceToggleButton*>();
        QVERIFY(voice);
        auto* addItemButton = entry->findChild<QPushButton*>(QStringLiteral("addItemButton"));
        const QList<QWidget*> order{voice,
                                    entry->findChild<ToolToggleButton*>(QStringLiteral("scanToggle")),
                                    entry->findChild<QLineEdit*>(QStringLiteral("qtyField")),
                                    entry->findChild<QComboBox*>(QStringLiteral("entryUnit")),
                                    entry->findChild<QLineEdit*>(QStringLiteral("priceField")),
                                    addItemButton};
        for (QWidget* next : order) {
            press(Qt::Key_Tab);
            QCOMPARE(program.focused(), next);
        }
        for (int i = order.size() - 2; i >= 2; --i) {
            press(Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(program.focused(), order[i]);
        }
        QCOMPARE(program.focused(), entry->findChild<QLineEdit*>(QStringLiteral("qtyField")));
        QTest::keyClicks(program.focused(), QStringLiteral("3"));  // Tab selected the "1"
        press(Qt::Key_Return);
        QTRY_COMPARE(program.focused(), product);
        QCOMPARE(bill->state().cart().size(), 2);
        QCOMPARE(bill->state().cart()[0].qty, 5.0);

        // The fields after Add follow the page from top to bottom: the cart's lines, then the summary.
        QWidget* before = addItemButton;
        addItemButton->setFocus(Qt::TabFocusReason);
        QList<QWidget*> after;
        for (int i = 0; i < 40; ++i) {
            press(Qt::Key_Tab);
            if (program.focused() == before || after.contains(program.focused())) break;
            after << program.focused();
        }
        QStringList names;
        for (QWidget* w : after) names << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(':') + w->objectName();
        QVERIFY2(after.size() > 4, qPrintable(names.join(QStringLiteral(", "))));
        // Each widget's place on the page: the line it belongs to (0, 1, ...), or the summary after them.
        const QList<CartLineTile*> tiles = bill->findChild<CartCard*>(QStringLiteral("cartCard"))->tiles();
        QCOMPARE(tiles.size(), 2);
        QList<int> places;
        for (QWidget* w : after) {
            if (!bill->isAncestorOf(w)) break;  // out of the page: the shell's own controls
            int place = -1;
            for (int t = 0; t < tiles.size(); ++t)
                if (tiles[t]->isAncestorOf(w)) place = t;
            if (bill->findChild<BillSummaryCard*>(QStringLiteral("summaryCard"))->isAncestorOf(w)) place = int(tiles.size());
            places << place;
        }
        QVERIFY2(std::is_sorted(places.begin(), places.end()) && places.first() == 0 && places.last() == tiles.size(),
                 qPrintable(names.join(QStringLiteral(", "))));
        QCOMPARE(after.first(), tiles[0]->findChild<QLineEdit*>(QStringLiteral("lineQty")));

        // Ctrl+S stores the bill; the program shows the history.
        product->setFocus(Qt::TabFocusReason);
        press(Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE(program.shell()->selectedTab(), int(kInvoicesPage));
        test::awaitTask(program.state->settled());  // the reload follows the commit
        QTRY_COMPARE(program.state->invoices().size(), 1);
        const Invoice stored = program.state->invoices().first();
        QCOMPARE(stored.partyName, QStringLiteral("Ravi"));
        QCOMPARE(stored.partyPhone, QStringLiteral("9812345678"));
        QCOMPARE(stored.lines.size(), 2);
        QCOMPARE(stored.lines[0].qty, 5.0);
        QCOMPARE(stored.lines[1].itemName, QStringLiteral("Basmati Rice"));

        // F2 again: the next customer's first scan goes straight in.
        press(Qt::Key_F2);
        QCOMPARE(program.shell()->selectedTab(), int(kBillPage));
        QTRY_COMPARE(program.focused(), product);
        QVERIFY(scan(product, kRiceCode + "\r"));
        QTRY_COMPARE(bill->state().cart().size(), 1);
        QCOMPARE(bill->state().cart()[0].name, QStringLiteral("Basmati Rice"));
    }
};

QTEST_MAIN(TestCounterKeyboard)
#include "test_counter_keyboard.moc"
