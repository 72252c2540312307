/*
 * Tests the stock-in panel at three levels. The first is pure rule functions for texts and edits.
 * The second is the bill screen state's quick stock-in form, saving to a real ledger. The third is
 * the StockInPanel widget, driven by mouse and keys. PanelFixture shows the panel over a
 * StockFixture so that rows, dialogs and labels can be found by object name. Saves commit first
 * and reload the lists afterwards, so tests wait for the app's settled() or poll with QTRY macros
 * before reading the screen. The layout and dialog cases save screenshots under the build folder.
 */
#include "support/settle_layouts.h"
#include "app/core/shell/dialog_overlay.h"
#include "app/billing/bill/bill_mode_bar.h"
#include "app/billing/bill/bill_screen.h"
#include "app/billing/bill/product_entry_card.h"
#include "app/billing/stock_in/stock_in_actions.h"
#include "app/billing/voice/voice_toggle.h"
#include "app/billing/stock_in/stock_in_edit_dialog.h"
#include "app/billing/stock_in/stock_in_panel.h"
#include "app/billing/stock_in/stock_in_rules.h"
#include "app/core/shell/app_fonts.h"
#include "app/core/shell/theme.h"

#include "stock_in_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFuture>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QScrollArea>
#include <QScrollBar>
#include <QSemaphore>
#include <QTest>
#include <QProgressBar>
#include <QToolButton>

#include <qcoro/qcorotask.h>

using namespace quillet;

namespace {

// mkpath creates the screens folder if it is missing, so grab().save() has somewhere to write.
QString shotPath(const QString& name) {
    QDir().mkpath(QStringLiteral(QUILLET_BINARY_DIR "/screens"));
    return QStringLiteral(QUILLET_BINARY_DIR "/screens/") + name;
}

// StockFixture is built first, so *screen exists when the panel is made. dialogs is declared
// before panel, so the pointer the panel receives already points at a built object. The panel is
// shown and exposed before the resize so the layout applies at the given width, with 760 as the
// height.
struct PanelFixture : StockFixture {
    explicit PanelFixture(int width = 1200) : panel(*screen, &dialogs) {
        panel.show();
        if (!QTest::qWaitForWindowExposed(&panel)) qWarning("panel not exposed");
        panel.resize(width, 760);
        QCoreApplication::processEvents();
    }
    // Only listed rows are searched, meaning rows that are built and match the search. The null
    // result lets QTRY_VERIFY poll until a reload has built the row.
    StockInRow* row(const QString& name) const {
        for (StockInRow* r : panel.listedRows())
            if (r->item().name == name) return r;
        return nullptr;
    }
    QStringList listedNames() const {
        QStringList names;
        for (StockInRow* r : panel.listedRows()) names.append(r->item().name);
        return names;
    }
    // Returns the first open dialog of type T, or null once it is closed, which the tests poll on.
    template <typename T>
    T* openDialog() const {
        for (QDialog* w : openDialogs())
            if (auto* d = qobject_cast<T*>(w)) return d;
        return nullptr;
    }
    ScriptedFileDialogs dialogs;
    StockInPanel panel;
};

// Finds a button by its visible text, first match first, and gives null when none has it.
QPushButton* buttonNamed(QWidget* parent, const QString& text) {
    for (QPushButton* b : parent->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

}  // namespace

class TestStockInPanel : public QObject {
    Q_OBJECT

private slots:
    // Fonts and the light theme are set once so that the widget sizes and screenshots use the
    // app's look.
    void initTestCase() {
        registerAppFonts();
        applyTheme(*qApp, lightTheme());
    }

    // ---- Rules ---------------------------------------------------------------------------

    void texts() {
        // Tax choices keep their order. stockQtyText shows whole numbers bare and fractions with
        // two places (2.5 gives "2.50"). refillQtyText keeps at least one place and the full
        // double, so 0.1+0.2 shows all its digits. Both stockInSku cases fit the number's
        // remainder by 10000 without zero padding: 4821 and 7.
        QStringList taxes;
        for (double r : stockTaxChoices()) taxes.append(stockTaxChoiceText(r));
        QCOMPARE(taxes, (QStringList{"0%", "5%", "12%", "18%", "28%"}));
        QCOMPARE(stockQtyText(12), QStringLiteral("12"));
        QCOMPARE(stockQtyText(2.5), QStringLiteral("2.50"));
        QCOMPARE(stockQtyText(-3), QStringLiteral("-3"));
        QCOMPARE(refillQtyText(5), QStringLiteral("5.0"));
        QCOMPARE(refillQtyText(2.5), QStringLiteral("2.5"));
        QCOMPARE(refillQtyText(0.1 + 0.2), QStringLiteral("0.30000000000000004"));
        Item it;
        it.unit = QStringLiteral("kg");
        it.stockQty = 12.5;
        it.salePrice = 45;
        // The caller passes the money formatter. Quantity uses stockQtyText (12.5 gives 12.50),
        // and the unit follows both the quantity and the price.
        QCOMPARE(stockRowDetailText(it, [](double v) { return QStringLiteral("₹%1").arg(v, 0, 'f', 2); }),
                 QStringLiteral("Current Stock: 12.50 kg • Sale: ₹45.00/kg"));
        QCOMPARE(stockInSku(1700000004821), QStringLiteral("STK-4821"));
        QCOMPARE(stockInSku(1700000000007), QStringLiteral("STK-7"));
    }

    void editValuesFallBackToTheChoices() {
        Item it;
        it.id = 4;
        it.name = QStringLiteral("Pipe");
        it.unit = QStringLiteral("unit");
        it.taxRate = 7;
        it.salePrice = 18.5;
        it.stockQty = 3;
        it.barcode = QStringLiteral("890");
        it.purchasePrice = 11;
        it.lowStockAlert = 2;
        // Values outside the choices fall back: unit "unit" becomes pcs and tax 7 becomes 5. The
        // price is shown with two places.
        const StockProductEdit edit = stockEditFromItem(it);
        QCOMPARE(edit.unit, QStringLiteral("pcs"));
        QCOMPARE(edit.taxRate, 5.0);
        QCOMPARE(edit.salePriceText, QStringLiteral("18.50"));
        QCOMPARE(edit.stockText, QStringLiteral("3"));

        StockProductEdit changed = edit;
        changed.name = QStringLiteral("  PVC Pipe ");
        changed.salePriceText = QStringLiteral("abc");   // unreadable: old price
        changed.stockText = QStringLiteral(" 1.25 ");    // set, not added
        changed.sku = QStringLiteral(" P-1 ");
        const LocalDateTime now = clock::now();
        // Name and SKU are trimmed. An unreadable price keeps 18.5. The stock text, once trimmed,
        // replaces the stock instead of adding to it. Fields the edit lacks (barcode, purchase
        // price, low-stock alert) are copied from the item.
        const Item saved = applyStockEdit(it, changed, now);
        QCOMPARE(saved.name, QStringLiteral("PVC Pipe"));
        QCOMPARE(saved.sku, QStringLiteral("P-1"));
        QCOMPARE(saved.salePrice, 18.5);
        QCOMPARE(saved.stockQty, 1.25);
        QCOMPARE(saved.unit, QStringLiteral("pcs"));
        QCOMPARE(saved.taxRate, 5.0);
        QCOMPARE(saved.barcode, QStringLiteral("890"));
        QCOMPARE(saved.purchasePrice, 11.0);
        QCOMPARE(saved.lowStockAlert, 2.0);
        QCOMPARE(saved.updatedAt, now);
        changed.salePriceText = QStringLiteral("-4");    // a negative price keeps the old one
        QCOMPARE(applyStockEdit(it, changed, now).salePrice, 18.5);
    }

    // ---- The form, against a real ledger ---------------------------------------------------

    void formTopsUpTheItemThatContainsTheName() {
        // " Rice " is trimmed and found inside "Basmati Rice", so the existing item is topped up
        // (10+5=15). Price, unit and tax come from the form, and the SKU stays. The message uses
        // the trimmed typed name. Afterwards the three text fields are empty, while the unit and
        // tax choices remain for the next entry.
        StockFixture f;
        f.addItem(QStringLiteral("Basmati Rice"), 10, 100, 18, QStringLiteral("pcs"), false, QStringLiteral("BR-1"));
        f.screen->setStockInUnit(QStringLiteral("kg"));
        f.screen->setStockInTaxRate(12);
        f.screen->newProductNameField().setText(QStringLiteral(" Rice "));
        f.screen->addQtyField().setText(QStringLiteral("5"));
        f.screen->salePriceField().setText(QStringLiteral("120"));
        QCoro::waitFor(quickStockIn(f.screen.get()));
        QCoro::waitFor(f.app->settled());

        const Item rice = *f.find(QStringLiteral("Basmati Rice"));
        QCOMPARE(rice.stockQty, 15.0);
        QCOMPARE(rice.salePrice, 120.0);
        QCOMPARE(rice.unit, QStringLiteral("kg"));
        QCOMPARE(rice.taxRate, 12.0);
        QCOMPARE(rice.sku, QStringLiteral("BR-1"));
        QCOMPARE(f.app->items().size(), 1);
        QCOMPARE(f.messages.texts, QStringList{QStringLiteral("Stock updated for Rice")});
        QVERIFY(f.screen->newProductNameField().isEmpty() && f.screen->addQtyField().isEmpty() &&
                f.screen->salePriceField().isEmpty());
        QCOMPARE(f.screen->stockInUnit(), QStringLiteral("kg"));
        QCOMPARE(f.screen->stockInTaxRate(), 12.0);
    }

    // Oil starts with stock 10 and price 30. Each row gives the resulting stock and price. A
    // negative quantity subtracts (10-3=7). An unreadable quantity adds 0. An empty, unreadable or
    // negative price keeps 30. Saving always makes the item goods, and its unit becomes the
    // form's.
    void formQuantityCases_data() {
        QTest::addColumn<bool>("service");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("price");
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("salePrice");
        QTest::newRow("a service becomes goods") << true << "4" << "" << 14.0 << 30.0;
        QTest::newRow("negative quantity lowers the stock") << false << "-3" << "" << 7.0 << 30.0;
        QTest::newRow("zero quantity, new price") << false << "0" << "35" << 10.0 << 35.0;
        QTest::newRow("unreadable numbers count as 0") << false << "lots" << "x" << 10.0 << 30.0;
        QTest::newRow("negative price keeps the own price") << false << "1" << "-9" << 11.0 << 30.0;
    }
    void formQuantityCases() {
        QFETCH(bool, service);
        QFETCH(QString, qty);
        QFETCH(QString, price);
        QFETCH(double, stock);
        QFETCH(double, salePrice);
        StockFixture f;
        f.addItem(QStringLiteral("Oil"), 10, 30, 5, QStringLiteral("L"), service);
        f.screen->newProductNameField().setText(QStringLiteral("oil"));
        f.screen->addQtyField().setText(qty);
        f.screen->salePriceField().setText(price);
        QCoro::waitFor(quickStockIn(f.screen.get()));
        QCoro::waitFor(f.app->settled());
        const Item oil = *f.find(QStringLiteral("Oil"));
        QVERIFY(!oil.isService);
        QCOMPARE(oil.stockQty, stock);
        QCOMPARE(oil.salePrice, salePrice);
        QCOMPARE(oil.unit, QStringLiteral("kg"));  // the form's unit at start
    }

    // "Jaggery" is not inside "Sugar", so a new item is made. It gets a "STK-" SKU below 10000, a
    // negative price read as 0, the form's starting unit and tax (kg, 5), and a low-stock alert of
    // 5.
    void formAddsANewProduct() {
        StockFixture f;
        f.addItem(QStringLiteral("Sugar"), 1);
        f.screen->newProductNameField().setText(QStringLiteral("Jaggery"));
        f.screen->addQtyField().setText(QStringLiteral("2.5"));
        f.screen->salePriceField().setText(QStringLiteral("-60"));  // refused: a new item takes 0
        QCoro::waitFor(quickStockIn(f.screen.get()));
        QCoro::waitFor(f.app->settled());
        const Item j = *f.find(QStringLiteral("Jaggery"));
        QVERIFY(j.sku.startsWith(QStringLiteral("STK-")));
        QVERIFY(j.sku.mid(4).toInt() < 10000);
        QCOMPARE(j.stockQty, 2.5);
        QCOMPARE(j.salePrice, 0.0);
        QCOMPARE(j.unit, QStringLiteral("kg"));
        QCOMPARE(j.taxRate, 5.0);
        QCOMPARE(j.lowStockAlert, 5.0);
        QVERIFY(!j.isService && !j.taxInclusive && j.barcode.isEmpty());
    }

    // A name of only blanks saves nothing and shows nothing, and the typed quantity is not
    // cleared.
    void blankNameDoesNothing() {
        StockFixture f;
        f.screen->newProductNameField().setText(QStringLiteral("   "));
        f.screen->addQtyField().setText(QStringLiteral("3"));
        QCoro::waitFor(quickStockIn(f.screen.get()));
        QCoro::waitFor(f.app->settled());
        QVERIFY(f.app->items().isEmpty());
        QVERIFY(f.messages.texts.isEmpty());
        QCOMPARE(f.screen->addQtyField().text(), QStringLiteral("3"));
    }

    // The scope destroys the QSqlDatabase handle before removeDatabase, which Qt expects. The
    // second connection drops the items table in the same ledger file. The failed save then throws
    // out of quickStockIn, leaves the fields as typed, and shows no message.
    void failedSaveKeepsTheForm() {
        StockFixture f;
        {
            // Another connection breaks the table under the app, so its next write fails.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("breaker"));
            db.setDatabaseName(f.app->ledgerPath());
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("DROP TABLE items")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("breaker"));
        f.screen->newProductNameField().setText(QStringLiteral("Sugar"));
        f.screen->addQtyField().setText(QStringLiteral("3"));
        QVERIFY(!QCoro::waitFor(errorOf(quickStockIn(f.screen.get()))).isEmpty());
        QCoro::waitFor(f.app->settled());
        QCOMPARE(f.screen->newProductNameField().text(), QStringLiteral("Sugar"));
        QCOMPARE(f.screen->addQtyField().text(), QStringLiteral("3"));
        QVERIFY(f.messages.texts.isEmpty());
    }

    // ---- The refill list, through the widget ----------------------------------------------

    void refillRow_data() {
        // Sugar starts at 12 kg. An accepted amount is added, and the message shows it through
        // refillQtyText with a plus sign and the unit. Zero, negative or unreadable amounts send
        // no save, show no message, and keep the text.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stock");
        QTest::addColumn<QString>("message");
        QTest::newRow("whole number") << "5" << 17.0 << "Added +5.0 kg to Sugar";
        QTest::newRow("decimal") << "2.5" << 14.5 << "Added +2.5 kg to Sugar";
        QTest::newRow("zero") << "0" << 12.0 << "";
        QTest::newRow("negative") << "-4" << 12.0 << "";
        QTest::newRow("no number") << "abc" << 12.0 << "";
    }
    void refillRow() {
        QFETCH(QString, typed);
        QFETCH(double, stock);
        QFETCH(QString, message);
        PanelFixture f;
        const Item sugar = f.addItem(QStringLiteral("Sugar"), 12, 45, 5, QStringLiteral("kg"));
        QTRY_VERIFY(f.row(QStringLiteral("Sugar")));
        StockInRow* row = f.row(QStringLiteral("Sugar"));
        auto* refillQty = row->findChild<QLineEdit*>(QStringLiteral("refillQty"));
        refillQty->setFocus();
        f.screen->refillQtyField(*sugar.id).setText(typed);  // what typing does
        // The button reads the amount from the screen state's field for this item id, which the
        // row's line edit shows.
        QTest::mouseClick(row->findChild<QPushButton*>(QStringLiteral("addStock")), Qt::LeftButton);
        // With no message to poll for, the check waits for settled() and then sees that nothing
        // changed.
        if (message.isEmpty()) {
            QCoro::waitFor(f.app->settled());  // a save the click sent would be awaited here
            QVERIFY(f.messages.texts.isEmpty());
            QCOMPARE(refillQty->text(), typed);  // kept
        } else {
            QTRY_COMPARE(f.messages.texts, QStringList{message});
            QCoro::waitFor(f.app->settled());  // the reload follows the commit
            QCOMPARE(refillQty->text(), QString());
        }
        QCOMPARE(f.find(QStringLiteral("Sugar"))->stockQty, stock);
        // The detail label changes only with the reload, so it is polled.
        QTRY_VERIFY(row->findChild<QLabel*>(QStringLiteral("stockRowDetail"))->text().startsWith(QStringLiteral("Current Stock: ") + stockQtyText(stock)));
    }

    // Stock that moved while the panel showed an older copy stays counted: a quick stock-in adds to
    // the ledger's stock, and an edit that leaves the stock field alone keeps it.
    void savesKeepStockThatMovedMeanwhile() {
        // Stock is 10 when a refill of +3 and a quick stock-in of +5 run at the same time. The
        // result of 18, not 15, shows the quick stock-in adds its amount to the ledger's stock. In
        // each edit below, the dialog opens at 18 and a sale of 2 lands while it is open. Leaving
        // the stock field alone keeps the ledger's 16, an unreadable "many" keeps 16 too, and a
        // typed 40 is set.
        PanelFixture f;
        const Item rice = f.addItem(QStringLiteral("Basmati Rice"), 10, 100, 5, QStringLiteral("kg"));
        QTRY_VERIFY(f.row(QStringLiteral("Basmati Rice")));
        // A refill of +3 is on its way to the ledger while the form still reads stock 10.
        QCoro::Task<> refill = f.app->addStock(*rice.id, 3);
        f.screen->newProductNameField().setText(QStringLiteral("Basmati Rice"));
        f.screen->addQtyField().setText(QStringLiteral("5"));
        QCoro::Task<> topUp = quickStockIn(f.screen.get());
        QCoro::waitFor(std::move(refill));
        QCoro::waitFor(std::move(topUp));
        QTRY_COMPARE(f.find(QStringLiteral("Basmati Rice"))->stockQty, 18.0);

        // Each call expects the dialog to show 18. The +2 before the second and third calls brings
        // the stock back from 16 to 18 for that.
        const auto editRice = [&f](const QString& stock, const QString& price) {
            QTRY_VERIFY(f.row(QStringLiteral("Basmati Rice")));
            QTest::mouseClick(f.row(QStringLiteral("Basmati Rice"))->findChild<QToolButton*>(QStringLiteral("editStock")), Qt::LeftButton);
            QTRY_VERIFY(f.openDialog<StockInEditDialog>());
            StockInEditDialog* dialog = f.openDialog<StockInEditDialog>();
            QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("stockEditStock"))->text(), QStringLiteral("18"));
            QCoro::waitFor(f.app->addStock(*f.find(QStringLiteral("Basmati Rice"))->id, -2));  // a sale meanwhile
            // A null text means the stock field keeps what the dialog filled in.
            if (!stock.isNull()) dialog->findChild<QLineEdit*>(QStringLiteral("stockEditStock"))->setText(stock);
            dialog->findChild<QLineEdit*>(QStringLiteral("stockEditPrice"))->setText(price);
            QTest::mouseClick(buttonNamed(dialog, QStringLiteral("Save Changes")), Qt::LeftButton);
            QTRY_VERIFY(!f.openDialog<StockInEditDialog>());
        };
        editRice(QString(), QStringLiteral("120"));
        QTRY_COMPARE(f.find(QStringLiteral("Basmati Rice"))->salePrice, 120.0);
        QCOMPARE(f.find(QStringLiteral("Basmati Rice"))->stockQty, 16.0);
        // An unreadable stock keeps the ledger's too; a typed one is set.
        QCoro::waitFor(f.app->addStock(*rice.id, 2));
        QCoro::waitFor(f.app->settled());
        editRice(QStringLiteral("many"), QStringLiteral("121"));
        QTRY_COMPARE(f.find(QStringLiteral("Basmati Rice"))->salePrice, 121.0);
        QCOMPARE(f.find(QStringLiteral("Basmati Rice"))->stockQty, 16.0);
        QCoro::waitFor(f.app->addStock(*rice.id, 2));
        QCoro::waitFor(f.app->settled());
        editRice(QStringLiteral("40"), QStringLiteral("122"));
        QTRY_COMPARE(f.find(QStringLiteral("Basmati Rice"))->stockQty, 40.0);
    }

    // Services are left out of the list and the count, so "Delivery" never shows and two products
    // remain. Soap is saved without a SKU so that only its barcode can match the search.
    void listShowsGoodsMatchingTheSearch() {
        PanelFixture f;
        f.addItem(QStringLiteral("Sugar"), 12, 45, 5, QStringLiteral("kg"), false, QStringLiteral("SG-1"));
        f.addItem(QStringLiteral("Delivery"), 0, 50, 18, QStringLiteral("visit"), true);
        Item soap;
        soap.name = QStringLiteral("Soap");
        soap.barcode = QStringLiteral("8901030");
        soap.updatedAt = clock::now();
        QCoro::waitFor(f.app->saveItem(soap));
        QCoro::waitFor(f.app->settled());
        QTRY_COMPARE(f.panel.findChild<QLabel*>(QStringLiteral("stockCount"))->text(), QStringLiteral("2 product(s)"));
        QVERIFY(!f.listedNames().contains(QStringLiteral("Delivery")));

        // Keys typed into the panel's search edit reach the state's field. The setText calls
        // further down show that the link also runs the other way, filtering the list from the
        // state.
        QTest::keyClicks(f.panel.findChild<QLineEdit*>(QStringLiteral("stockSearch")), QStringLiteral("8901"));  // the barcode matches too
        QCOMPARE(f.screen->stockSearchField().text(), QStringLiteral("8901"));
        QCOMPARE(f.listedNames(), QStringList{QStringLiteral("Soap")});
        QCOMPARE(f.panel.findChild<QLabel*>(QStringLiteral("stockCount"))->text(), QStringLiteral("1 product(s)"));
        auto* stockEmpty = f.panel.findChild<QLabel*>(QStringLiteral("stockEmpty"));
        QVERIFY(stockEmpty->isHidden());

        // The search ignores case, so "sg-" finds SKU "SG-1". The empty-list label is hidden while
        // anything is listed.
        f.screen->stockSearchField().setText(QStringLiteral("sg-"));
        QCOMPARE(f.listedNames(), QStringList{QStringLiteral("Sugar")});
        f.screen->stockSearchField().setText(QStringLiteral("nothing like it"));
        QVERIFY(f.listedNames().isEmpty());
        QVERIFY(!stockEmpty->isHidden());
        QCOMPARE(stockEmpty->text(), QStringLiteral("No stock items match. Add a product on the left!"));
        f.screen->stockSearchField().clear();
        QCOMPARE(f.listedNames().size(), 2);
    }

    // A reload keeps built rows: the Sugar row's line edit is the same object afterwards, with its
    // typed "7" and its focus.
    void typingInARowSurvivesAReload() {
        PanelFixture f;
        f.addItem(QStringLiteral("Sugar"), 12);
        QTRY_VERIFY(f.row(QStringLiteral("Sugar")));
        QLineEdit* qty = f.row(QStringLiteral("Sugar"))->findChild<QLineEdit*>(QStringLiteral("refillQty"));
        qty->setFocus();
        QTest::keyClicks(qty, QStringLiteral("7"));
        f.addItem(QStringLiteral("Salt"), 3);  // a reload of every list
        QTRY_COMPARE(f.listedNames().size(), 2);
        QCOMPARE(f.row(QStringLiteral("Sugar"))->findChild<QLineEdit*>(QStringLiteral("refillQty")), qty);
        QCOMPARE(qty->text(), QStringLiteral("7"));
        QVERIFY(qty->hasFocus());
    }

    void formWidgetsDriveTheState() {
        PanelFixture f;
        auto* stockUnit = f.panel.findChild<QComboBox*>(QStringLiteral("stockUnit"));
        // setCurrentIndex does not emit activated, which only user choices send, so the signal is
        // emitted by hand. Index 3 of the tax choices is 18%.
        stockUnit->setCurrentIndex(stockUnit->findText(QStringLiteral("box")));
        emit stockUnit->activated(stockUnit->currentIndex());
        f.panel.findChild<QComboBox*>(QStringLiteral("stockTax"))->setCurrentIndex(3);
        emit f.panel.findChild<QComboBox*>(QStringLiteral("stockTax"))->activated(3);
        QCOMPARE(f.screen->stockInUnit(), QStringLiteral("box"));
        QCOMPARE(f.screen->stockInTaxRate(), 18.0);
        QTest::keyClicks(f.panel.findChild<QLineEdit*>(QStringLiteral("stockName")), QStringLiteral("Tea"));
        QTest::keyClicks(f.panel.findChild<QLineEdit*>(QStringLiteral("stockQty")), QStringLiteral("6"));
        QTest::keyClicks(f.panel.findChild<QLineEdit*>(QStringLiteral("stockPrice")), QStringLiteral("12.5"));
        // After the save, the text fields clear while the unit combo keeps "box".
        QTest::mouseClick(f.panel.findChild<QPushButton*>(QStringLiteral("saveStock")), Qt::LeftButton);
        QTRY_VERIFY(f.find(QStringLiteral("Tea")));
        const Item tea = *f.find(QStringLiteral("Tea"));
        QCOMPARE(tea.unit, QStringLiteral("box"));
        QCOMPARE(tea.taxRate, 18.0);
        QCOMPARE(tea.stockQty, 6.0);
        QCOMPARE(tea.salePrice, 12.5);
        QTRY_COMPARE(f.panel.findChild<QLineEdit*>(QStringLiteral("stockName"))->text(), QString());
        QCOMPARE(stockUnit->currentText(), QStringLiteral("box"));
        QCOMPARE(f.panel.findChild<QLineEdit*>(QStringLiteral("stockPrice"))->text(), QString());
    }

    // Pipe's unit "unit" and tax 7 are not choices, so the dialog opens at pcs and 5%. Saving
    // therefore writes those values even though the test never touches them.
    void editFlow() {
        PanelFixture f;
        const Item pipe = f.addItem(QStringLiteral("Pipe"), 3, 18.5, 7, QStringLiteral("unit"), false, QStringLiteral("P-1"));
        QTRY_VERIFY(f.row(QStringLiteral("Pipe")));
        QTest::mouseClick(f.row(QStringLiteral("Pipe"))->findChild<QToolButton*>(QStringLiteral("editStock")), Qt::LeftButton);
        QTRY_VERIFY(f.openDialog<StockInEditDialog>());
        StockInEditDialog* dialog = f.openDialog<StockInEditDialog>();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Edit Stock Product"));
        QCOMPARE(dialog->width(), 440);
        QCOMPARE(dialog->findChild<QComboBox*>(QStringLiteral("stockEditUnit"))->currentText(), QStringLiteral("pcs"));
        QCOMPARE(dialog->findChild<QComboBox*>(QStringLiteral("stockEditTax"))->currentText(), QStringLiteral("5%"));
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("stockEditPrice"))->text(), QStringLiteral("18.50"));
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("stockEditStock"))->text(), QStringLiteral("3"));
        QVERIFY(dialog->grab().save(shotPath(QStringLiteral("stock_edit_dialog.png"))));

        // A blank name does not save.
        dialog->findChild<QLineEdit*>(QStringLiteral("stockEditName"))->setText(QStringLiteral("  "));
        QTest::mouseClick(buttonNamed(dialog, QStringLiteral("Save Changes")), Qt::LeftButton);
        QVERIFY(dialog->isVisible());

        dialog->findChild<QLineEdit*>(QStringLiteral("stockEditName"))->setText(QStringLiteral(" PVC Pipe "));
        dialog->findChild<QLineEdit*>(QStringLiteral("stockEditStock"))->setText(QStringLiteral("40"));
        // An empty price keeps 18.5. Tax index 4 is 28%. The saved item keeps its id and SKU.
        dialog->findChild<QLineEdit*>(QStringLiteral("stockEditPrice"))->setText(QString());
        dialog->findChild<QComboBox*>(QStringLiteral("stockEditTax"))->setCurrentIndex(4);
        QTest::mouseClick(buttonNamed(dialog, QStringLiteral("Save Changes")), Qt::LeftButton);
        QTRY_COMPARE(f.messages.texts, QStringList{QStringLiteral("Updated \"PVC Pipe\"")});
        // The message comes with the commit; the list follows with the reload.
        QCoro::waitFor(f.app->settled());
        const Item saved = *f.find(QStringLiteral("PVC Pipe"));
        QCOMPARE(saved.id, pipe.id);
        QCOMPARE(saved.stockQty, 40.0);
        QCOMPARE(saved.salePrice, 18.5);
        QCOMPARE(saved.unit, QStringLiteral("pcs"));
        QCOMPARE(saved.taxRate, 28.0);
        QCOMPARE(saved.sku, QStringLiteral("P-1"));
        QTRY_VERIFY(!f.openDialog<StockInEditDialog>());

        // Cancel changes nothing.
        QTRY_VERIFY(f.row(QStringLiteral("PVC Pipe")));
        QTest::mouseClick(f.row(QStringLiteral("PVC Pipe"))->findChild<QToolButton*>(QStringLiteral("editStock")), Qt::LeftButton);
        QTRY_VERIFY(f.openDialog<StockInEditDialog>());
        dialog = f.openDialog<StockInEditDialog>();
        dialog->findChild<QLineEdit*>(QStringLiteral("stockEditName"))->setText(QStringLiteral("Other"));
        // The QPointer turns null once the dialog is deleted, so the poll below waits for the
        // panel to delete it.
        const QPointer<QDialog> cancelled(dialog);
        QTest::mouseClick(buttonNamed(dialog, QStringLiteral("Cancel")), Qt::LeftButton);
        // The answer reaches the panel queued; it deletes the dialog once it has it.
        QTRY_VERIFY(!cancelled);
        QCoro::waitFor(f.app->settled());
        QVERIFY(f.find(QStringLiteral("PVC Pipe")));
        QCOMPARE(f.messages.texts.size(), 1);
    }

    void deleteFlow_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("confirmed") << "Delete" << true;
        QTest::newRow("cancelled") << "Cancel" << false;
        QTest::newRow("escape") << "" << false;
    }
    // Only the "Delete" answer removes Soap. The Cancel button and Escape both close the dialog
    // with nothing saved and no message.
    void deleteFlow() {
        QFETCH(QString, answer);
        QFETCH(bool, deleted);
        PanelFixture f;
        f.addItem(QStringLiteral("Soap"), 3);
        QTRY_VERIFY(f.row(QStringLiteral("Soap")));
        QTest::mouseClick(f.row(QStringLiteral("Soap"))->findChild<QToolButton*>(QStringLiteral("deleteStock")), Qt::LeftButton);
        QDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = f.openDialog<QDialog>()));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Delete Product"));
        // Every label is searched for the exact question text.
        QVERIFY(dialog->findChildren<QLabel*>().size() >= 2);
        bool messageShown = false;
        for (QLabel* l : dialog->findChildren<QLabel*>())
            messageShown |= l->text() == QStringLiteral("Delete \"Soap\" from stock catalog?");
        QVERIFY(messageShown);
        const QPointer<QDialog> answered(dialog);
        if (answer.isEmpty())
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(buttonNamed(dialog, answer), Qt::LeftButton);
        if (deleted) {
            QTRY_COMPARE(f.messages.texts, QStringList{QStringLiteral("Deleted \"Soap\"")});
            QCoro::waitFor(f.app->settled());  // the reload follows the commit
            QVERIFY(!f.find(QStringLiteral("Soap")));
            QTRY_VERIFY(f.panel.listedRows().isEmpty());
        } else {
            // The answer reaches the panel queued; it deletes the dialog once it has it.
            QTRY_VERIFY(!answered);
            QCoro::waitFor(f.app->settled());
            QVERIFY(f.messages.texts.isEmpty());
            QVERIFY(f.find(QStringLiteral("Soap")));
        }
    }

    // ---- Bulk CSV ------------------------------------------------------------------------

    void bulkCsvRunsOnTheLedgerWorkerWithItsProgressShown() {
        // A worker job blocks on the semaphore, so the import queues behind it. Meanwhile the
        // progress bar shows, the button is disabled, and nothing is saved. The releaser frees the
        // worker if a failed check leaves the test early. On success it is cancelled and the gate
        // is released by hand. The import then saves three items, hides the progress, and enables
        // the button again.
        PanelFixture f;
        QFile file(f.dir.filePath(QStringLiteral("stock.csv")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Name,Qty,Unit,SalePrice,GST\nSugar,10,kg,45,5\nSoap,24\nOil,2,L,150,5\n");
        file.close();
        f.dialogs.answer = file.fileName();

        // The worker is busy: the import waits behind it while the window shows its progress.
        QSemaphore gate;
        QFuture<void> held = f.app->worker().run([&gate](LedgerRepository&) { gate.acquire(); });
        QSemaphoreReleaser releaseOnFailure(gate);  // a failed check must not leave the worker held
        auto* bulkCsv = f.panel.findChild<QPushButton*>(QStringLiteral("bulkCsv"));
        QTest::mouseClick(bulkCsv, Qt::LeftButton);
        QTRY_VERIFY(f.panel.findChild<QProgressBar*>(QStringLiteral("csvImportProgress"))->isVisible());
        QVERIFY(!bulkCsv->isEnabled());
        QVERIFY(f.app->items().isEmpty());
        releaseOnFailure.cancel();
        gate.release();

        QTRY_COMPARE(f.messages.last(), QStringLiteral("Imported / Updated 3 stock item(s)"));
        QCoro::waitFor(f.app->settled());  // the reload follows the commit
        QVERIFY(!f.panel.findChild<QProgressBar*>(QStringLiteral("csvImportProgress"))->isVisible());
        QVERIFY(bulkCsv->isEnabled());
        QCOMPARE(f.app->items().size(), 3);
        QCOMPARE(f.panel.findChild<QLabel*>(QStringLiteral("stockCount"))->text(), QStringLiteral("3 product(s)"));
    }

    // ---- A shop-sized catalogue ---------------------------------------------------------

    void aLargeCatalogueBuildsRowsAsTheyScrollIntoView() {
        // Names are padded to three digits, so "product 01" matches exactly Product 010–019. Only
        // 40 of the 150 rows are built at first.
        PanelFixture f;
        QList<Item> goods;
        for (int i = 0; i < 150; ++i) {
            Item item;
            item.name = QStringLiteral("Product %1").arg(i, 3, 10, QLatin1Char('0'));
            item.updatedAt = clock::now();
            goods.append(item);
        }
        QCoro::waitFor(f.app->importItems(goods));
        QCoro::waitFor(f.app->settled());
        QTRY_COMPARE(f.panel.findChild<QLabel*>(QStringLiteral("stockCount"))->text(), QStringLiteral("150 product(s)"));
        QCOMPARE(f.panel.listedRows().size(), 40);
        const QList<StockInRow*> first = f.panel.listedRows();

        // A reload updates the built rows in place; the search lists from the same rows.
        QCoro::waitFor(f.app->addStock(*first.first()->item().id, 3));
        QCoro::waitFor(f.app->settled());
        QCOMPARE(f.panel.listedRows(), first);
        QVERIFY(first.first()->findChild<QLabel*>(QStringLiteral("stockRowDetail"))->text().startsWith(QStringLiteral("Current Stock: 3 ")));
        f.screen->stockSearchField().setText(QStringLiteral("product 01"));
        QCOMPARE(f.panel.listedRows().size(), 10);
        // In name order Product 010 is row 10, and it heads the search result.
        QCOMPARE(f.panel.listedRows().first(), first.at(10));
        f.screen->stockSearchField().setText(QString());
        QCOMPARE(f.panel.listedRows(), first);

        QScrollBar* bar = f.panel.findChild<QScrollArea*>(QStringLiteral("stockRows"))->verticalScrollBar();
        // Each poll scrolls to the current maximum, since the maximum grows as more rows are
        // built, until all 150 exist. The first 40 must still be the same objects.
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     bar->setValue(bar->maximum());
                                     return f.panel.listedRows().size() == 150;
                                 }()),
                                 quillet::test::kAwaitMs);
        QCOMPARE(f.panel.listedRows().mid(0, 40), first);
    }

    // ---- Layouts -------------------------------------------------------------------------

    void layouts_data() {
        // 1200 is wide and 560 is narrow. When wide, the form card is 440 wide and the list card
        // matches its height. When narrow, the list card is 440 high, rows are narrow, and the
        // button text is shorter.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<QString>("shot");
        QTest::newRow("wide") << 1200 << true << "stock_in_wide.png";
        QTest::newRow("narrow") << 560 << false << "stock_in_narrow.png";
    }
    void layouts() {
        QFETCH(int, width);
        QFETCH(bool, wide);
        QFETCH(QString, shot);
        PanelFixture f(width);
        f.addItem(QStringLiteral("Basmati Rice"), 25, 120, 5, QStringLiteral("kg"), false, QStringLiteral("BR-1"));
        f.addItem(QStringLiteral("Sunflower Oil 1L"), 7.5, 165, 5, QStringLiteral("L"));
        f.addItem(QStringLiteral("Sugar"), 40, 45, 5, QStringLiteral("kg"));
        f.addItem(QStringLiteral("Detergent Powder with a long product name"), 3, 99.5, 18, QStringLiteral("pkt"));
        QTRY_COMPARE(f.panel.listedRows().size(), 4);
        // Layouts are settled before any size is measured.
        test::settleLayouts();
        QCOMPARE(f.panel.isWide(), wide);
        if (wide) {
            QCOMPARE(f.panel.findChild<QWidget*>(QStringLiteral("stockFormCard"))->width(), 440);
            QCOMPARE(f.panel.findChild<QWidget*>(QStringLiteral("stockListCard"))->height(), f.panel.findChild<QWidget*>(QStringLiteral("stockFormCard"))->height());
            QCOMPARE(f.panel.listedRows().first()->findChild<QPushButton*>(QStringLiteral("addStock"))->text(), QStringLiteral("+ Add Stock"));
        } else {
            QCOMPARE(f.panel.findChild<QWidget*>(QStringLiteral("stockListCard"))->height(), 440);
            QVERIFY(f.panel.listedRows().first()->isNarrow());
            QCOMPARE(f.panel.listedRows().first()->findChild<QPushButton*>(QStringLiteral("addStock"))->text(), QStringLiteral("+ Add"));
        }
        QVERIFY(f.panel.grab().save(shotPath(shot)));

        // Crossing the breakpoint keeps the typed name and the focus.
        auto* stockName = f.panel.findChild<QLineEdit*>(QStringLiteral("stockName"));
        stockName->setFocus();
        QTest::keyClicks(stockName, QStringLiteral("Ghee"));
        // Resizing to 700 or 1100 crosses the breakpoint in the other direction. The name field
        // keeps its text and focus, so it is the same widget before and after.
        f.panel.resize(wide ? 700 : 1100, 760);
        QCoreApplication::processEvents();
        QCOMPARE(f.panel.isWide(), !wide);
        QCOMPARE(stockName->text(), QStringLiteral("Ghee"));
        QVERIFY(stockName->hasFocus());
    }

    // The plain button path: one click reads the chosen file, shows the count of imported rows,
    // and updates the product count once the reload lands.
    void bulkCsvButtonImports() {
        PanelFixture f;
        const QString path = f.dir.filePath(QStringLiteral("stock.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Name,Qty,Unit,SalePrice,GST\nSugar,10,kg,45,5\nSoap,24\n");
        file.close();
        f.dialogs.answer = path;
        QTest::mouseClick(f.panel.findChild<QPushButton*>(QStringLiteral("bulkCsv")), Qt::LeftButton);
        QTRY_COMPARE(f.messages.texts, QStringList{QStringLiteral("Imported / Updated 2 stock item(s)")});
        QTRY_COMPARE(f.panel.findChild<QLabel*>(QStringLiteral("stockCount"))->text(), QStringLiteral("2 product(s)"));
    }
};

QTEST_MAIN(TestStockInPanel)
#include "test_stock_in_panel.moc"
