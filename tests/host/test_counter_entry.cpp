// What the cashier's keys and scans put on the bill, in the program's own window over the sample
// shop of the first-run setup: a price filled by a match that the text no longer names, numbers
// too large to take, the focus after a customer is picked and after a click that no control
// takes, the bill page shown in Stock In, the save keys wherever the focus is, and Return on a
// delete question.

#include "program_window_fixture.h"
#include "support/settle_layouts.h"

#include "app/backoffice/parties/parties_screen.h"
#include "app/backoffice/parties/party_card.h"
#include "app/billing/bill/bill_mode_bar.h"
#include "app/billing/bill/bill_screen.h"
#include "app/billing/bill/bill_suggestion_list.h"
#include "app/billing/bill/cart_card.h"
#include "app/billing/bill/product_entry_card.h"
#include "app/billing/invoice_history/invoice_history_day_card.h"
#include "app/billing/invoice_history/invoice_history_screen.h"
#include "app/billing/invoice_history/invoice_history_tile.h"
#include "app/billing/stock_in/stock_in_panel.h"
#include "app/core/records/ledger_words.h"
#include "app/core/shell/app_fonts.h"
#include "app/core/shell/dialog_overlay.h"
#include "app/core/shell/shell_sidebar.h"
#include "app/core/shell/theme.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace quillet;
using namespace quillet::test;

namespace {

// The sample shop: "Thermal Paper Roll (80mm)" has the barcode 890123456002 (380 a pack, 12 %),
// "USB-C Fast Adapter 65W" 890123456003; "Fresh Basket Mart" is a customer and "Kolkata
// Wholesale Distributors" a supplier the shop owes 4,200.00.
const QString kPaper = QStringLiteral("Thermal Paper Roll (80mm)");
const QString kAdapterCode = QStringLiteral("890123456003");
// Thirteen digits whose first twelve are the paper's barcode: an EAN-13 of another product.
const QString kUnknownCode = QStringLiteral("8901234560024");

void sampleShop(AppState& state) { awaitTask(state.completeOnboarding(state.profile(), true)); }

// A scanner's burst into the focused field, delivered whole before the event loop runs between keys.
bool scan(QWidget* target, const QString& keys) {
    KeyBurst burst(target, keys);
    return QTest::qWaitFor([&burst] { return burst.delivered(); }, quillet::test::kAwaitMs);
}

void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);
}

std::optional<Item> itemNamed(const AppState& state, const QString& name) {
    for (const Item& it : state.items())
        if (it.name == name) return it;
    return std::nullopt;
}

std::optional<Party> partyNamed(const AppState& state, const QString& name) {
    for (const Party& p : state.parties())
        if (p.name == name) return p;
    return std::nullopt;
}

// The bill page, opened by F2 with the cursor in the product field.
BillScreen* openBill(ProgramWindow& program) {
    press(Qt::Key_F2);
    auto* bill = program.page<BillScreen>(kBillPage);
    if (!bill || !QTest::qWaitFor([&] { return program.focused() == bill->entryCard()->productEdit(); }, kAwaitMs))
        qFatal("bill page not focused");
    return bill;
}

QLineEdit* entryField(BillScreen* bill, const char* name) {
    return bill->entryCard()->findChild<QLineEdit*>(QString::fromLatin1(name));
}

StockInPanel* stockInOf(BillScreen* bill) { return bill->findChild<StockInPanel*>(QStringLiteral("stockInPanel")); }

void showStockIn(BillScreen* bill) {
    QTest::mouseClick(bill->findChild<BillModeBar*>(QStringLiteral("billModeBar"))->segment(BillMode::purchase),
                      Qt::LeftButton);
    QTRY_VERIFY(stockInOf(bill) && stockInOf(bill)->isVisible() && !stockInOf(bill)->listedRows().isEmpty());
}

QDialog* awaitDialog() {
    QDialog* dialog = nullptr;
    QTest::qWaitFor([&] { return !openDialogs().isEmpty() && (dialog = openDialogs().last())->isVisible(); }, kAwaitMs);
    return dialog;
}

}  // namespace

class TestCounterEntry : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        registerAppFonts();
        applyTheme(*qApp, lightTheme());
    }

    // The paper's price comes with its barcode's twelfth digit; the thirteenth names no item, so
    // the price goes again and the unknown code is billed at 0 with the paper's unit and rate (the
    // entry's sticky ones). A price the cashier typed stays when the name is typed on.
    void aMatchedPriceGoesWhenTheTextNamesNoItem_data() {
        QTest::addColumn<QString>("typedFirst");  // the product text before the keys
        QTest::addColumn<QString>("typedPrice");  // typed into the price field after the match
        QTest::addColumn<QString>("keys");        // then into the product field, over a selected name
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("price");
        const QString burst = kUnknownCode + QStringLiteral("\r");
        const QString onward = kPaper + QStringLiteral("s");
        QTest::newRow("13-digit burst") << QString() << QString() << burst << kUnknownCode << 0.0;
        QTest::newRow("name, then a scan over it") << kPaper << QString() << burst << kUnknownCode << 0.0;
        QTest::newRow("name, typed price, name typed on") << kPaper << QStringLiteral("350") << QStringLiteral("s\r") << onward << 350.0;
        QTest::newRow("typed price equal to the filled one") << kPaper << QStringLiteral("380") << QStringLiteral("s\r") << onward << 380.0;
        QTest::newRow("name typed on, no price typed") << kPaper << QString() << QStringLiteral("s\r") << onward << 0.0;
    }
    void aMatchedPriceGoesWhenTheTextNamesNoItem() {
        QFETCH(QString, typedFirst);
        QFETCH(QString, typedPrice);
        QFETCH(QString, keys);
        QFETCH(QString, line);
        QFETCH(double, price);
        ProgramWindow program(sampleShop);
        BillScreen* bill = openBill(program);
        QLineEdit* product = bill->entryCard()->productEdit();
        QLineEdit* priceEdit = entryField(bill, "priceField");
        if (!typedFirst.isEmpty()) {
            QTest::keyClicks(product, typedFirst);
            QCOMPARE(priceEdit->text(), QStringLiteral("380"));
            if (!typedPrice.isEmpty()) {
                priceEdit->setFocus(Qt::TabFocusReason);
                priceEdit->selectAll();
                QTest::keyClicks(priceEdit, typedPrice.left(1));  // typed over, then typed to the end
                QTest::keyClicks(priceEdit, typedPrice.mid(1));
                product->setFocus(Qt::TabFocusReason);
            }
            // A scan replaces the name; typed words go on after it.
            if (keys.front().isDigit())
                product->selectAll();
            else
                product->setCursorPosition(int(product->text().size()));
        }
        QVERIFY(scan(product, keys));

        const QList<CartLine>& cart = bill->state().cart();
        QCOMPARE(cart.size(), 1);
        QCOMPARE(cart[0].name, line);
        QVERIFY(!cart[0].item);
        QCOMPARE(cart[0].unitPrice, price);
        QCOMPARE(cart[0].taxRate, 12.0);
        QCOMPARE(cart[0].unit, QStringLiteral("pack"));
        QCOMPARE(priceEdit->text(), QString());
    }

    // Numbers typed into the entry that are too large to take are refused with a message and add
    // nothing; letters in the price still give the catalogue's price. A cash bill whose total
    // passes the bound is refused as too large, not as an amount that is no number.
    void numbersTooLargeAreRefused_data() {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("message");  // empty: the line is added at `added`
        QTest::addColumn<double>("added");
        QTest::newRow("price 1000000001") << "1" << "1000000001" << "Price is too large — enter a smaller number, then tap + Add." << 0.0;
        QTest::newRow("price 1e15") << "1" << "1e15" << "Price is too large — enter a smaller number, then tap + Add." << 0.0;
        QTest::newRow("quantity 1e10") << "1e10" << "" << "Quantity is too large — enter a smaller number, then tap + Add." << 0.0;
        QTest::newRow("price in letters") << "2" << "abc" << "" << 380.0;
        QTest::newRow("price at the bound, twice") << "2" << "1000000000" << "" << 1e9;
    }
    void numbersTooLargeAreRefused() {
        QFETCH(QString, qty);
        QFETCH(QString, price);
        QFETCH(QString, message);
        QFETCH(double, added);
        ProgramWindow program(sampleShop);
        BillScreen* bill = openBill(program);
        QTest::keyClicks(bill->entryCard()->productEdit(), kPaper);
        QLineEdit* qtyEdit = entryField(bill, "qtyField");
        QLineEdit* priceEdit = entryField(bill, "priceField");
        qtyEdit->setFocus(Qt::TabFocusReason);
        qtyEdit->selectAll();
        QTest::keyClicks(qtyEdit, qty);
        priceEdit->setFocus(Qt::TabFocusReason);
        priceEdit->selectAll();
        if (price.isEmpty())
            QTest::keyClick(priceEdit, Qt::Key_Backspace);
        else
            QTest::keyClicks(priceEdit, price);
        QTest::keyClick(priceEdit, Qt::Key_Return);
        if (!message.isEmpty()) {
            QVERIFY(bill->state().cart().isEmpty());
            QCOMPARE(program.message(), message);
            QCOMPARE(qtyEdit->text(), qty);  // kept for the cashier to mend
            QCOMPARE(priceEdit->text(), price);
            return;
        }
        QCOMPARE(bill->state().cart().size(), 1);
        QCOMPARE(bill->state().cart()[0].unitPrice, added);
        if (added < 1e9) return;

        // Two at 1,000,000,000 (the paper's price includes its tax): the cash total passes the bound.
        const int invoices = int(program.state->invoices().size());
        QCOMPARE(bill->state().paymentMethod(), QString(PaymentMethod::cash));
        press(Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE(program.message(), QStringLiteral("Amount received is too large"));
        awaitTask(program.state->settled());
        QCOMPARE(int(program.state->invoices().size()), invoices);
        QCOMPARE(bill->state().cart().size(), 1);
    }

    // A customer chosen from the suggestions hands the focus to the product field, so the scan
    // that follows adds its line and the customer's name stays as chosen; so does a click on a
    // control that takes no focus (a cart line's plus).
    void theScanAfterACustomerPickAddsTheLine_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("keyboard") << QStringLiteral("keyboard");
        QTest::newRow("mouse") << QStringLiteral("mouse");
        QTest::newRow("a cart line's plus") << QStringLiteral("plus");
    }
    void theScanAfterACustomerPickAddsTheLine() {
        QFETCH(QString, way);
        ProgramWindow program(sampleShop);
        BillScreen* bill = openBill(program);
        ProductEntryCard* entry = bill->entryCard();
        QLineEdit* product = entry->productEdit();
        QLineEdit* customer = entryField(bill, "customerField");
        const std::optional<Party> fresh = partyNamed(*program.state, QStringLiteral("Fresh Basket Mart"));
        QVERIFY(fresh);
        int lines = 0;
        if (way == QLatin1String("plus")) {
            QVERIFY(scan(product, kAdapterCode + QStringLiteral("\r")));
            QTRY_COMPARE(bill->state().cart().size(), 1);
            customer->setFocus(Qt::MouseFocusReason);
            QTest::keyClicks(customer, fresh->name);
            auto* plus = bill->findChild<CartCard*>(QStringLiteral("cartCard"))->tiles().first()->findChild<QToolButton*>(QStringLiteral("linePlus"));
            QTest::mouseClick(plus, Qt::LeftButton);
            QCOMPARE(bill->state().cart()[0].qty, 2.0);
            lines = 1;
        } else {
            QTest::mouseClick(customer, Qt::LeftButton);
            QCOMPARE(program.focused(), customer);
            QTest::keyClicks(customer, QStringLiteral("fresh"));
            BillSuggestionList* list = entry->customerSuggestions();
            QTRY_VERIFY(list->isShown());
            QCOMPARE(list->suggestions(), QStringList{fresh->name});
            if (way == QLatin1String("keyboard")) {
                press(Qt::Key_Down);
                press(Qt::Key_Return);
            } else {
                auto* rows = list->findChild<QListView*>();
                const QRect row = rows->visualRect(rows->model()->index(0, 0));
                QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, row.center());
            }
            QCOMPARE(customer->text(), fresh->name);
        }
        QTRY_COMPARE(program.focused(), product);
        QVERIFY(scan(product, kAdapterCode + QStringLiteral("\r")));
        QCOMPARE(customer->text(), fresh->name);
        if (lines == 0) QCOMPARE(bill->state().cart().size(), 1);
        QCOMPARE(bill->state().cart()[0].name, QStringLiteral("USB-C Fast Adapter 65W"));
        QCOMPARE(bill->state().cart()[0].qty, lines == 0 ? 1.0 : 3.0);

        // Stored on the customer's account.
        press(Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE(program.shell()->selectedTab(), int(kInvoicesPage));
        awaitTask(program.state->settled());
        const Invoice stored = program.state->invoices().first();
        QCOMPARE(stored.partyId, fresh->id);
        QCOMPARE(stored.partyName, fresh->name);
    }

    // The bill page shown again in Stock In stays there, puts the focus in the stock list's search
    // and says where bills are made: the scan that follows only filters the list and changes no
    // item (in the form's name field its Enter would save the code over that item's unit and rate).
    // A supplier's "Bill Party" asks for Stock In itself: no such message then.
    void theBillPageShownInStockInGuardsTheForm_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("F2") << QStringLiteral("F2");
        QTest::newRow("New Bill (F2)") << QStringLiteral("New Bill (F2)");
        QTest::newRow("a supplier's Bill Party") << QStringLiteral("Bill Party");
    }
    void theBillPageShownInStockInGuardsTheForm() {
        QFETCH(QString, way);
        ProgramWindow program(sampleShop);
        BillScreen* bill = openBill(program);
        const QString stockInNote = QStringLiteral("Stock In is open — switch to Sale to bill");
        if (way != QLatin1String("Bill Party")) {
            showStockIn(bill);
            // The cashier last worked in the form.
            auto* name = stockInOf(bill)->findChild<QLineEdit*>(QStringLiteral("stockName"));
            QTest::mouseClick(name, Qt::LeftButton);
            QCOMPARE(program.focused(), name);
        }
        program.shell()->switchTab(kPartiesPage);
        auto* parties = program.page<PartiesScreen>(kPartiesPage);
        QTRY_VERIFY(parties && !parties->cards().isEmpty());
        program.window.messageBar()->showMessage(QString());
        if (way == QLatin1String("F2")) {
            press(Qt::Key_F2);
        } else if (way == QLatin1String("New Bill (F2)")) {
            auto* newBill = program.shell()->sidebar()->findChild<QPushButton*>(QStringLiteral("sidebarNewBill"));
            QCOMPARE(newBill->text(), QStringLiteral("New Bill (F2)"));
            QTest::mouseClick(newBill, Qt::LeftButton);
        } else {
            PartyCard* supplier = nullptr;
            for (PartyCard* card : parties->cards())
                if (card->isVisible() && card->party().type == PartyKind::supplier) supplier = card;
            QVERIFY(supplier);
            QTest::mouseClick(supplier->button(PartyCardAction::bill), Qt::LeftButton);
        }
        QCOMPARE(program.shell()->selectedTab(), int(kBillPage));
        QCOMPARE(bill->state().mode(), QString(BillMode::purchase));
        QLineEdit* search = stockInOf(bill)->findChild<QLineEdit*>(QStringLiteral("stockSearch"));
        QTRY_COMPARE(program.focused(), search);
        QCOMPARE(program.message(), way == QLatin1String("Bill Party") ? QString() : stockInNote);

        const Item before = *itemNamed(*program.state, kPaper);
        const int items = int(program.state->items().size());
        QVERIFY(scan(search, QStringLiteral("890123456002\r")));
        QCOMPARE(search->text(), QStringLiteral("890123456002"));
        QTRY_COMPARE(stockInOf(bill)->listedRows().size(), 1);
        awaitTask(program.state->settled());
        QCOMPARE(int(program.state->items().size()), items);
        const Item after = *itemNamed(*program.state, kPaper);
        QCOMPARE(after.unit, before.unit);
        QCOMPARE(after.taxRate, before.taxRate);
        QCOMPARE(after.stockQty, before.stockQty);
    }

    // Ctrl+S saves and F2 opens the bill page wherever the focus is in the window: on the shell
    // itself (where a click on a control that takes no focus used to leave it) or on no widget.
    void theBillKeysActWhereverTheFocusIs_data() {
        QTest::addColumn<bool>("onNoWidget");
        QTest::newRow("focus on the shell") << false;
        QTest::newRow("focus on no widget") << true;
    }
    void theBillKeysActWhereverTheFocusIs() {
        QFETCH(bool, onNoWidget);
        ProgramWindow program(sampleShop);
        BillScreen* bill = openBill(program);
        QVERIFY(scan(bill->entryCard()->productEdit(), kAdapterCode + QStringLiteral("\r")));
        QTRY_COMPARE(bill->state().cart().size(), 1);
        const auto leaveFocus = [&] {
            if (onNoWidget) {
                if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
                QCOMPARE(program.focused(), nullptr);
            } else {
                program.shell()->setFocus(Qt::MouseFocusReason);
                QCOMPARE(program.focused(), static_cast<QWidget*>(program.shell()));
            }
        };
        const int invoices = int(program.state->invoices().size());
        leaveFocus();
        QTest::keyClick(&program.window, Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE(program.shell()->selectedTab(), int(kInvoicesPage));
        awaitTask(program.state->settled());
        QCOMPARE(int(program.state->invoices().size()), invoices + 1);

        leaveFocus();
        QTest::keyClick(&program.window, Qt::Key_F2);
        QCOMPARE(program.shell()->selectedTab(), int(kBillPage));
        QTRY_COMPARE(program.focused(), bill->entryCard()->productEdit());
    }

    // Return on each delete question cancels it: Cancel is the default and focused button, and
    // the record stays.
    void returnOnADeleteQuestionKeepsTheRecord_data() {
        QTest::addColumn<QString>("where");
        QTest::newRow("party") << QStringLiteral("party");
        QTest::newRow("stock-in product") << QStringLiteral("stock-in");
        QTest::newRow("invoice") << QStringLiteral("invoice");
    }
    void returnOnADeleteQuestionKeepsTheRecord() {
        QFETCH(QString, where);
        ProgramWindow program(sampleShop);
        const int parties = int(program.state->parties().size());
        const int items = int(program.state->items().size());
        const int invoices = int(program.state->invoices().size());
        QVERIFY(invoices > 0);
        if (where == QLatin1String("party")) {
            program.shell()->switchTab(kPartiesPage);
            auto* screen = program.page<PartiesScreen>(kPartiesPage);
            QTRY_VERIFY(screen && !screen->cards().isEmpty());
            PartyCard* supplier = nullptr;
            for (PartyCard* card : screen->cards())
                if (card->isVisible() && card->party().name == QLatin1String("Kolkata Wholesale Distributors")) supplier = card;
            QVERIFY(supplier);
            QTest::mouseClick(supplier->button(PartyCardAction::remove), Qt::LeftButton);
        } else if (where == QLatin1String("stock-in")) {
            BillScreen* bill = openBill(program);
            showStockIn(bill);
            QTest::mouseClick(stockInOf(bill)->listedRows().first()->findChild<QToolButton*>(QStringLiteral("deleteStock")),
                              Qt::LeftButton);
        } else {
            program.shell()->switchTab(kInvoicesPage);
            auto* screen = program.page<InvoiceHistoryScreen>(kInvoicesPage);
            QWidget* remove = nullptr;
            QTRY_VERIFY([&] {
                for (InvoiceHistoryDayCard* card : screen->dayCards())
                    for (InvoiceHistoryTile* tile : card->tiles())
                        if (QWidget* b = tile->actionButton(HistoryTileAction::remove); b && b->isVisible()) remove = b;
                return remove != nullptr;
            }());
            QTest::mouseClick(remove, Qt::LeftButton);
        }
        QDialog* dialog = awaitDialog();
        QVERIFY(dialog);
        auto* focusedButton = qobject_cast<QPushButton*>(program.focused());
        QVERIFY(focusedButton && dialog->isAncestorOf(focusedButton));
        QVERIFY(focusedButton->isDefault());
        QCOMPARE(focusedButton->text(), QStringLiteral("Cancel"));
        press(Qt::Key_Return);
        QTRY_VERIFY(openDialogs().isEmpty());
        settleLayouts();  // the question's answer reaches the action (a queued resume)
        awaitTask(program.state->settled());
        QCOMPARE(int(program.state->parties().size()), parties);
        QCOMPARE(int(program.state->items().size()), items);
        QCOMPARE(int(program.state->invoices().size()), invoices);
        QCOMPARE(partyNamed(*program.state, QStringLiteral("Kolkata Wholesale Distributors"))->balance, -4200.0);
    }
};

QTEST_MAIN(TestCounterEntry)
#include "test_counter_entry.moc"
