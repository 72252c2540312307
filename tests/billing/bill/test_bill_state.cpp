// The bill screen's state over a real ledger: product entry and scanning, cart lines, the amount
// received, bill requests, editing and modes.

#include "bill_state_fixture.h"

#include "app/billing/bill/bill_screen_state.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>

using namespace quillet;
using namespace quillet::testing;

namespace {

const ItemSpec kRice{QStringLiteral("Rice"), 50, QStringLiteral("kg"), 0, QStringLiteral("8901000000017"),
                     QStringLiteral("RICE-1"), 20};
const ItemSpec kPen{QStringLiteral("Pen"), 10, QStringLiteral("pcs"), 18, QStringLiteral("4006381333931"),
                    QStringLiteral("ABC-7"), 5};

// Calls productTextEdited before setting the fields, because a name matching an item fills the
// price field; a price passed afterwards therefore overrides the item's price. A null price leaves
// whatever the match filled in, while an empty but non-null QString clears the field.
void type(BillScreenState& s, const QString& product, const QString& qty = QStringLiteral("1"),
          const QString& price = QString()) {
    s.productTextEdited(product);
    s.qtyField().setText(qty);
    if (!price.isNull()) s.priceField().setText(price);
}

}  // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows that the slot
// of the same name reads with QFETCH.
class TestBillState : public QObject {
    Q_OBJECT

private slots:
    // Only the none regime starts with GST off; both taxed regimes start with it on.
    void startTakesProfileDefaults_data() {
        QTest::addColumn<int>("regime");
        QTest::addColumn<bool>("gstOn");
        QTest::newRow("india gst") << int(TaxRegime::indiaGst) << true;
        QTest::newRow("global vat") << int(TaxRegime::globalVat) << true;
        QTest::newRow("no tax") << int(TaxRegime::none) << false;
    }
    void startTakesProfileDefaults() {
        QFETCH(int, regime);
        QFETCH(bool, gstOn);
        BillFixture f;
        // The profile's default terms are expected to appear in the notes field when the state
        // starts.
        f.setProfile({.taxRegime = TaxRegime(regime), .defaultTerms = QStringLiteral("Goods once sold…")});
        BillScreenState& s = f.startState();
        QCOMPARE(s.gstOn(), gstOn);
        QCOMPARE(s.notesField().text(), QStringLiteral("Goods once sold…"));
        QCOMPARE(s.mode(), QStringLiteral("sale"));
        QCOMPARE(s.qtyField().text(), QStringLiteral("1"));
        QCOMPARE(s.entryUnit(), QStringLiteral("pcs"));
        // A fresh entry starts at a 5 % rate and the pcs unit; later tests rely on this 5 % before
        // any item has matched.
        QCOMPARE(s.entryTaxRate(), 5.0);
        QCOMPARE(s.paymentMethod(), QStringLiteral("cash"));
    }

    // Typed lines merge when the name matches case-insensitively, the unit is the same and the
    // price is within 0.001.
    void typedProductMergesByNameUnitAndPrice() {
        BillFixture f;
        f.addItem(kRice);
        BillScreenState& s = f.startState();

        // Typing the name fills the entry from the item; the unit and rate are sticky.
        s.productTextEdited(QStringLiteral("rice"));
        // The price field shows the item's price of 50 as text with no decimals.
        QCOMPARE(s.priceField().text(), QStringLiteral("50"));
        QCOMPARE(s.entryUnit(), QStringLiteral("kg"));
        QCOMPARE(s.entryTaxRate(), 0.0);
        s.qtyField().setText(QStringLiteral("2"));
        QVERIFY(s.addTypedProduct());
        QCOMPARE(s.cart().size(), 1);
        QCOMPARE(s.cart()[0].name, QStringLiteral("Rice"));
        QCOMPARE(s.cart()[0].qty, 2.0);
        QCOMPARE(s.cart()[0].unit, QStringLiteral("kg"));
        QVERIFY(s.cart()[0].item.has_value());
        QVERIFY(!s.cart()[0].scanned);
        // The entry is reset for the next product.
        QCOMPARE(s.productField().text(), QString());
        QCOMPARE(s.qtyField().text(), QStringLiteral("1"));
        QCOMPARE(s.priceField().text(), QString());

        // The second add of 2 merges into the first line: 2 + 2 = 4.
        type(s, QStringLiteral("Rice"), QStringLiteral("2"));
        s.addTypedProduct();
        QCOMPARE(s.cart().size(), 1);
        QCOMPARE(s.cart()[0].qty, 4.0);

        // A price within 0.001 merges; 50.01 is another line; so is another unit.
        type(s, QStringLiteral("RICE"), QStringLiteral("1"), QStringLiteral("50.0005"));
        s.addTypedProduct();
        QCOMPARE(s.cart().size(), 1);
        QCOMPARE(s.cart()[0].qty, 5.0);
        type(s, QStringLiteral("Rice"), QStringLiteral("1"), QStringLiteral("50.01"));
        s.addTypedProduct();
        QCOMPARE(s.cart().size(), 2);
        QCOMPARE(s.cart()[1].unitPrice, 50.01);
        // No price is passed, so the match on Rice fills 50. Only the unit change to g keeps this
        // add from merging with the first line.
        type(s, QStringLiteral("Rice"));
        s.setEntryUnit(QStringLiteral("g"));
        s.addTypedProduct();
        QCOMPARE(s.cart().size(), 3);
        QCOMPARE(s.cart()[2].unit, QStringLiteral("g"));
    }

    // Any quantity that is not a positive number falls back to 1. Surrounding spaces are trimmed
    // before parsing, so " 1.25 " reads as 1.25.
    void typedQuantityDefaults_data() {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<double>("expected");
        QTest::newRow("zero") << "0" << 1.0;
        QTest::newRow("negative") << "-2" << 1.0;
        QTest::newRow("letters") << "two" << 1.0;
        QTest::newRow("empty") << "" << 1.0;
        QTest::newRow("fraction") << " 1.25 " << 1.25;
    }
    void typedQuantityDefaults() {
        QFETCH(QString, qty);
        QFETCH(double, expected);
        BillFixture f;
        BillScreenState& s = f.startState();
        // Loose tea matches no item, so the line takes the typed price of 40 and the quantity is
        // the only thing under test.
        type(s, QStringLiteral("Loose tea"), qty, QStringLiteral("40"));
        QVERIFY(s.addTypedProduct());
        QCOMPARE(s.cart()[0].qty, expected);
    }

    void manualProductTakesStickyDefaults() {
        BillFixture f;
        f.addItem(kRice);
        BillScreenState& s = f.startState();

        // Before any match the entry rate is 5 %.
        type(s, QStringLiteral("Hand Soap"));
        s.addTypedProduct();
        QCOMPARE(s.cart()[0].taxRate, 5.0);
        QCOMPARE(s.cart()[0].unitPrice, 0.0);
        QVERIFY(!s.cart()[0].item);
        QCOMPARE(s.cart()[0].hsnSac, QString());

        // After Rice matched (kg, 0 %), an unknown product keeps kg and 0 % and adds at 0.
        // (The price Rice put in stays until the user changes it; here it is emptied.)
        s.productTextEdited(QStringLiteral("Rice"));
        QCOMPARE(s.priceField().text(), QStringLiteral("50"));
        // QString("") is non-null, so the helper empties the price that the Rice match left
        // behind.
        type(s, QStringLiteral("Jaggery"), QStringLiteral("1"), QString(""));
        QCOMPARE(s.entryUnit(), QStringLiteral("kg"));
        s.addTypedProduct();
        QCOMPARE(s.cart()[1].taxRate, 0.0);
        QCOMPARE(s.cart()[1].unit, QStringLiteral("kg"));
        QCOMPARE(s.cart()[1].unitPrice, 0.0);
        QVERIFY(!s.cart()[1].scanned);

        // An item whose unit is outside the list brings it all the same, and its line keeps it.
        f.addItem({QStringLiteral("Biscuits"), 30, QStringLiteral("pack"), 12});
        s.productTextEdited(QStringLiteral("biscuits"));
        QCOMPARE(s.entryUnit(), QStringLiteral("pack"));
        QCOMPARE(s.entryTaxRate(), 12.0);
        QCOMPARE(s.priceField().text(), QStringLiteral("30"));
        QVERIFY(s.addTypedProduct());
        QCOMPARE(s.cart().size(), 3);
        QCOMPARE(s.cart()[2].unit, QStringLiteral("pack"));
        // The totals' lines carry the same unit as the cart line, so the odd unit survives into
        // the computed bill.
        QCOMPARE(s.totals().lines[2].unit, QStringLiteral("pack"));
        // A blank product does nothing.
        s.productTextEdited(QStringLiteral("   "));
        QVERIFY(!s.addTypedProduct());
        QCOMPARE(s.cart().size(), 3);
    }

    void negativePriceNeverReachesTheCart() {
        BillFixture f;
        f.addItem(kRice);
        BillScreenState& s = f.startState();
        // The name matches Rice, but the explicit price of -5 is still rejected rather than
        // replaced.
        type(s, QStringLiteral("Rice"), QStringLiteral("2"), QStringLiteral("-5"));
        QVERIFY(!s.addTypedProduct());
        QVERIFY(s.cart().isEmpty());
        QCOMPARE(f.messages.lastTone(), MessageSink::Tone::error);
        QVERIFY(f.messages.last().contains(QStringLiteral("negative")));
        // The entry stays for the user to correct.
        QCOMPARE(s.productField().text(), QStringLiteral("Rice"));
        QCOMPARE(s.priceField().text(), QStringLiteral("-5"));
        // An unreadable price takes the item's price.
        s.priceField().setText(QStringLiteral("fifty"));
        QVERIFY(s.addTypedProduct());
        QCOMPARE(s.cart()[0].unitPrice, 50.0);
    }

    void scanningAddsOneUnitAndReports() {
        BillFixture f;
        f.addItem(kPen);
        BillScreenState& s = f.startState();

        // Submitting the barcode twice adds one unit each time, and the two scans merge into a
        // single line with quantity 2.
        s.submitProductField(QStringLiteral("4006381333931"));
        s.submitProductField(QStringLiteral("4006381333931"));
        QCOMPARE(s.cart().size(), 1);
        QCOMPARE(s.cart()[0].qty, 2.0);
        QVERIFY(s.cart()[0].scanned);
        QCOMPARE(s.cart()[0].unitPrice, 10.0);
        QCOMPARE(s.cart()[0].taxRate, 18.0);
        // The success message names the item and its price with two decimals and a rupee sign.
        QCOMPARE(f.messages.last(), QStringLiteral("Scanned & Added: Pen (₹10.00)"));
        QCOMPARE(f.messages.lastTone(), MessageSink::Tone::success);
        QCOMPARE(s.productField().text(), QString());

        // Enter on the SKU in another case scans too: one unit at the item's price, whatever the
        // entry fields hold.
        type(s, QStringLiteral("abc-7"), QStringLiteral("5"), QStringLiteral("99"));
        s.submitProductField(QStringLiteral("abc-7"));
        QCOMPARE(s.cart().size(), 1);
        QCOMPARE(s.cart()[0].qty, 3.0);
        QCOMPARE(s.qtyField().text(), QStringLiteral("1"));
        QCOMPARE(s.priceField().text(), QString());

        // Enter on the name adds through the typed path with the entry's quantity and price.
        type(s, QStringLiteral("pen"), QStringLiteral("4"), QStringLiteral("12"));
        s.submitProductField(QStringLiteral("pen"));
        QCOMPARE(s.cart().size(), 2);
        QCOMPARE(s.cart()[1].qty, 4.0);
        QCOMPARE(s.cart()[1].unitPrice, 12.0);
        QVERIFY(!s.cart()[1].scanned);
    }

    void scannedItemWithOwnUnitKeepsIt() {
        BillFixture f;
        f.addItem({QStringLiteral("Biscuits"), 30, QStringLiteral("pack"), 12, QStringLiteral("777")});
        BillScreenState& s = f.startState();
        // The code is trimmed, so " 777 " and "777" find the same item and merge into quantity 2
        // with the item's own pack unit.
        s.addScannedCode(QStringLiteral(" 777 "));
        s.addScannedCode(QStringLiteral("777"));
        QCOMPARE(s.cart().size(), 1);
        QCOMPARE(s.cart()[0].unit, QStringLiteral("pack"));
        QCOMPARE(s.cart()[0].qty, 2.0);
        // Choosing a unit replaces it.
        s.setLineUnit(0, QStringLiteral("pcs"));
        QCOMPARE(s.cart()[0].unit, QStringLiteral("pcs"));
    }

    void unknownCodeStaysForManualEntry() {
        BillFixture f;
        f.addItem(kPen);
        BillScreenState& s = f.startState();
        // The mode and a typed price are set up first to show that an unknown code turns the mode
        // off and clears the price.
        s.enableScannerMode();
        s.priceField().setText(QStringLiteral("15"));
        // The code matches no barcode or SKU, so nothing is added. The trimmed code is left in the
        // product field for the user to complete.
        s.addScannedCode(QStringLiteral(" 123456 "));
        QVERIFY(s.cart().isEmpty());
        QCOMPARE(s.productField().text(), QStringLiteral("123456"));
        QCOMPARE(s.priceField().text(), QString());
        QVERIFY(!s.scannerMode());
        QCOMPARE(f.messages.last(),
                 QStringLiteral("Barcode \"123456\" not in stock — enter name & manual price, then tap + Add."));
        // Typing a price and adding makes a hand-typed line of the code.
        s.priceField().setText(QStringLiteral("15"));
        QVERIFY(s.addTypedProduct());
        QCOMPARE(s.cart()[0].name, QStringLiteral("123456"));
        QVERIFY(!s.cart()[0].item);
    }

    void scannerModeIsOneShot() {
        BillFixture f;
        f.addItem(kPen);
        BillScreenState& s = f.startState();
        QSignalSpy focus(&s, &BillScreenState::productFocusRequested);

        s.productTextEdited(QStringLiteral("half typed"));
        s.enableScannerMode();
        QVERIFY(s.scannerMode());
        QCOMPARE(focus.count(), 1);
        QCOMPARE(focus.at(0).at(0).toBool(), true);  // the text is selected so that a scan replaces it
        QCOMPARE(f.messages.last(), QStringLiteral("USB Hand Scanner Ready: Scan barcode or type SKU and press Enter."));
        s.enableScannerMode();  // a second tap leaves it on
        QVERIFY(s.scannerMode());

        // A hand-typed product that matches an item while the mode is on counts as scanned.
        type(s, QStringLiteral("Pen"));
        s.addTypedProduct();
        QVERIFY(s.cart()[0].scanned);
        QVERIFY(!s.scannerMode());
        s.enableScannerMode();
        type(s, QStringLiteral("Unknown thing"));
        s.addTypedProduct();
        QVERIFY(!s.cart()[1].scanned);  // no match, no badge
        QVERIFY(!s.scannerMode());
        s.enableScannerMode();
        s.addScannedCode(QStringLiteral("ABC-7"));
        QVERIFY(!s.scannerMode());
    }

    void cartLineEdits() {
        BillFixture f;
        BillScreenState& s = f.startState();
        // Quantity 1.5 leaves a fractional remainder when decremented below.
        type(s, QStringLiteral("Thing"), QStringLiteral("1.5"), QStringLiteral("10"));
        s.addTypedProduct();
        type(s, QStringLiteral("Other"), QStringLiteral("1"), QStringLiteral("20"));
        s.addTypedProduct();

        // Decrement subtracts 1: 1.5 becomes 0.5. The next decrement would go below zero, so it
        // removes the line and Other moves to index 0.
        s.decrementLine(0);
        QCOMPARE(s.cart()[0].qty, 0.5);
        s.decrementLine(0);
        QCOMPARE(s.cart().size(), 1);
        QCOMPARE(s.cart()[0].name, QStringLiteral("Other"));
        // Increment adds 1, taking Other from 1 to 2.
        s.incrementLine(0);
        QCOMPARE(s.cart()[0].qty, 2.0);

        // Zero, negative, unreadable and empty quantities are each ignored, so the quantity stays
        // 2.
        for (const char* bad : {"0", "-1", "x", ""}) {
            s.setLineQtyText(0, QString::fromLatin1(bad));
            QCOMPARE(s.cart()[0].qty, 2.0);
        }
        s.setLineQtyText(0, QStringLiteral(" 2.5 "));
        QCOMPARE(s.cart()[0].qty, 2.5);

        // Negative and unreadable prices leave the price at 20, but 0 is accepted as a real price.
        s.setLinePriceText(0, QStringLiteral("-3"));
        QCOMPARE(s.cart()[0].unitPrice, 20.0);
        s.setLinePriceText(0, QStringLiteral("abc"));
        QCOMPARE(s.cart()[0].unitPrice, 20.0);
        s.setLinePriceText(0, QStringLiteral("0"));
        QCOMPARE(s.cart()[0].unitPrice, 0.0);

        s.removeLine(5);  // outside the cart: nothing
        QCOMPARE(s.cart().size(), 1);
        s.removeLine(0);
        QVERIFY(s.cart().isEmpty());
        QCOMPARE(s.amountReceivedField().text(), QStringLiteral("0.00"));
    }

    void amountReceivedFollowsTheBill() {
        BillFixture f;
        // 2 × 100 = 200, and 18 % tax adds 36, giving a total of 236.00. The amount received
        // follows that total.
        f.addItem({QStringLiteral("Tea"), 100, QStringLiteral("pcs"), 18});
        BillScreenState& s = f.startState();
        type(s, QStringLiteral("Tea"), QStringLiteral("2"));
        s.addTypedProduct();
        QCOMPARE(s.amountReceivedField().text(), QStringLiteral("236.00"));
        // The interstate flag alone leaves the total at 236.00. Turning GST off drops the tax and
        // gives 200.00.
        s.setInterstate(true);
        QCOMPARE(s.amountReceivedField().text(), QStringLiteral("236.00"));
        s.setGstOn(false);
        QCOMPARE(s.amountReceivedField().text(), QStringLiteral("200.00"));
        s.setGstOn(true);
        // On credit the amount received is 0.00. Switching to upi brings back the full 236.00.
        s.setPaymentMethod(QStringLiteral("credit"));
        QCOMPARE(s.amountReceivedField().text(), QStringLiteral("0.00"));
        s.setPaymentMethod(QStringLiteral("upi"));
        QCOMPARE(s.amountReceivedField().text(), QStringLiteral("236.00"));

        // Once typed, the amount stays until a payment method is picked, the mode switches or the
        // cart is cleared.
        s.amountTextEdited(QStringLiteral("100"));
        QVERIFY(s.amountTyped());
        // The increment raises the total, but the typed 100 is kept.
        s.incrementLine(0);
        QCOMPARE(s.amountReceivedField().text(), QStringLiteral("100"));
        // The mode switch drops the typed flag and recomputes with quantity 3: 300 + 18 % =
        // 354.00.
        s.switchBillMode(QStringLiteral("estimate"));
        QVERIFY(!s.amountTyped());
        QCOMPARE(s.amountReceivedField().text(), QStringLiteral("354.00"));
        QCOMPARE(s.cart().size(), 1);  // the switch keeps the cart
        s.amountTextEdited(QStringLiteral("5"));
        s.clearCart();
        QVERIFY(s.cart().isEmpty());
        QCOMPARE(s.amountReceivedField().text(), QString());
        QVERIFY(!s.amountTyped());
    }

    void billRequestsAreAppliedOnce() {
        BillFixture f;
        // The supplier is added before any request, so the request's name and phone can be
        // resolved to this party at start.
        const Party supplier = f.addParty(QStringLiteral("Ravi"), QStringLiteral("Ravi Agencies"),
                                          QStringLiteral("9800011111"), QStringLiteral("supplier"));
        // A request posted before the screen existed is taken at start.
        f.app->requestNewBill(QStringLiteral("purchase"), QStringLiteral("Ravi Agencies (Ravi)"),
                              QStringLiteral("9800011111"));
        BillScreenState& s = f.startState();
        QCOMPARE(s.mode(), QStringLiteral("purchase"));
        QCOMPARE(s.customerField().text(), QStringLiteral("Ravi Agencies (Ravi)"));
        QCOMPARE(s.phoneField().text(), QStringLiteral("9800011111"));
        // The party is resolved to the supplier added above, matched by its id.
        QCOMPARE(s.selectedParty()->id, supplier.id);
        QVERIFY(!f.app->pendingMode());  // taken once

        // A purchase request keeps the cart.
        s.switchBillMode(QStringLiteral("sale"));
        type(s, QStringLiteral("Thing"), QStringLiteral("1"), QStringLiteral("5"));
        s.addTypedProduct();
        // The state is already running, so this request is applied at once. Unlike a sale request,
        // it leaves the one cart line in place.
        f.app->requestNewBill(QStringLiteral("purchase"));
        QCOMPARE(s.mode(), QStringLiteral("purchase"));
        QCOMPARE(s.cart().size(), 1);

        // A notification without a new serial (a reload) changes nothing.
        s.customerTextEdited(QStringLiteral("typed meanwhile"));
        // reloadAll is a coroutine; waitFor runs it to completion so its notification has been
        // handled before the checks.
        QCoro::waitFor(f.app->reloadAll());
        QCOMPARE(s.mode(), QStringLiteral("purchase"));
        QCOMPARE(s.customerField().text(), QStringLiteral("typed meanwhile"));

        // Two sale requests in a row are each applied: each empties the cart.
        f.app->requestNewBill(QStringLiteral("sale"));
        QVERIFY(s.cart().isEmpty());
        QCOMPARE(s.mode(), QStringLiteral("sale"));
        type(s, QStringLiteral("Thing"), QStringLiteral("1"), QStringLiteral("5"));
        s.addTypedProduct();
        f.app->requestNewBill(QStringLiteral("sale"));
        QVERIFY(s.cart().isEmpty());
        // The state keeps the serial it last applied. Matching the app's serial is what lets a
        // later notification with no new serial be ignored.
        QCOMPARE(s.lastRequestSerial(), f.app->billRequestSerial());
        // The name without a request leaves the customer as it was.
        QCOMPARE(s.customerField().text(), QStringLiteral("typed meanwhile"));
    }

    void cancelEditKeepsModeAndStartsFresh() {
        BillFixture f;
        f.addParty(QStringLiteral("Asha"));
        BillScreenState& s = f.startState();
        // The estimate is built in memory with a single line of Thing at 5, linked to the only
        // party added.
        Invoice inv;
        inv.id = 77;
        inv.invoiceNumber = QStringLiteral("EST-123");
        inv.docType = QStringLiteral("estimate");
        inv.paymentMethod = QStringLiteral("quote");
        inv.partyName = QStringLiteral("Asha");
        // Only one party was added, so first() is Asha.
        inv.partyId = f.app->parties().first().id;
        InvoiceLine line;
        line.itemName = QStringLiteral("Thing");
        line.unitPrice = 5;
        inv.lines = {line};
        s.loadInvoiceForEdit(inv);
        // Loading the estimate does not carry over its quote payment method; the screen shows
        // cash.
        QCOMPARE(s.paymentMethod(), QStringLiteral("cash"));
        QVERIFY(s.selectedParty());
        // Cancelling empties the cart and the party, and the amount received reads 0.00. The
        // estimate mode that the edit set is kept.
        s.cancelBillEdit();
        QVERIFY(!s.editingInvoice());
        QVERIFY(s.cart().isEmpty());
        QVERIFY(!s.selectedParty());
        QCOMPARE(s.customerField().text(), QString());
        QCOMPARE(s.amountReceivedField().text(), QStringLiteral("0.00"));
        QCOMPARE(s.mode(), QStringLiteral("estimate"));
    }

    // The view rebuilds on every changed(): an operation that changes the state emits it once, one
    // that changes nothing (or only a field the user is typing in) not at all.
    void changedFiresOncePerChange() {
        BillFixture f;
        f.addItem(kPen);
        f.addParty(QStringLiteral("Asha"), {}, QStringLiteral("9800022222"));
        BillScreenState& s = f.startState();
        type(s, QStringLiteral("Thing"), QStringLiteral("2"), QStringLiteral("10"));
        s.addTypedProduct();

        // Each step pairs a label with an action and the number of changed() emissions that action
        // is expected to cause.
        struct Step {
            const char* what;
            std::function<void()> run;
            int changed;
        };
        // The steps run in order on one state, so each builds on what the ones before it left. pcs
        // is already the entry unit, the cart line's quantity becomes 3 through the earlier
        // increment, and its price is 10.
        const QList<Step> steps{
            {"same entry unit", [&] { s.setEntryUnit(QStringLiteral("pcs")); }, 0},
            {"new entry unit", [&] { s.setEntryUnit(QStringLiteral("kg")); }, 1},
            {"typed text naming no item", [&] { s.productTextEdited(QStringLiteral("Gadget")); }, 0},
            {"typed text naming an item", [&] { s.productTextEdited(QStringLiteral("pen")); }, 1},
            {"negative price", [&] { s.priceField().setText(QStringLiteral("-1")); s.addTypedProduct(); }, 0},
            {"typed add", [&] { s.priceField().setText(QStringLiteral("10")); s.addTypedProduct(); }, 1},
            {"blank add", [&] { s.addTypedProduct(); }, 0},
            {"scan", [&] { s.addScannedCode(QStringLiteral("ABC-7")); }, 1},
            {"unknown code", [&] { s.addScannedCode(QStringLiteral("000")); }, 1},
            {"blank code", [&] { s.addScannedCode(QStringLiteral("  ")); }, 0},
            {"scanner mode", [&] { s.enableScannerMode(); }, 1},
            {"line outside the cart", [&] { s.incrementLine(9); s.decrementLine(-1); s.removeLine(9); }, 0},
            {"increment", [&] { s.incrementLine(0); }, 1},
            {"same or bad quantity",
             [&] {
                 s.setLineQtyText(0, QStringLiteral("3"));
                 s.setLineQtyText(0, QStringLiteral("x"));
             },
             0},
            {"new quantity", [&] { s.setLineQtyText(0, QStringLiteral("4")); }, 1},
            {"same line unit", [&] { s.setLineUnit(0, s.cart()[0].unit); }, 1},
            {"same or bad price",
             [&] {
                 s.setLinePriceText(0, QStringLiteral("10"));
                 s.setLinePriceText(0, QStringLiteral("-2"));
             },
             0},
            {"customer typing", [&] { s.customerTextEdited(QStringLiteral("Asha")); }, 0},
            {"suggestion naming no party", [&] { s.chooseCustomerSuggestion(QStringLiteral("Nobody")); }, 0},
            {"suggestion naming a party", [&] { s.chooseCustomerSuggestion(QStringLiteral("Asha")); }, 1},
            {"amount typing", [&] { s.amountTextEdited(QStringLiteral("5")); }, 0},
            {"gst", [&] { s.setGstOn(false); }, 1},
            {"interstate", [&] { s.setInterstate(true); }, 1},
            {"payment method", [&] { s.setPaymentMethod(QStringLiteral("upi")); }, 1},
            {"mode", [&] { s.switchBillMode(QStringLiteral("estimate")); }, 1},
            {"same listening", [&] { s.setListening(false); }, 0},
            {"listening", [&] { s.setListening(true); }, 1},
            {"stock-in unit and rate", [&] { s.setStockInUnit(QStringLiteral("g")); s.setStockInTaxRate(12); }, 2},
            {"csv progress", [&] { s.setCsvImportProgress(0.5); s.setCsvImportProgress(0.5); }, 0},
            {"clear cart", [&] { s.clearCart(); }, 1},
            {"cancel edit", [&] { s.cancelBillEdit(); }, 1},
        };
        // A new spy is made for each step, so each count covers that step alone and an error names
        // the step that failed.
        for (const Step& step : steps) {
            QSignalSpy changed(&s, &BillScreenState::changed);
            step.run();
            if (changed.size() != step.changed)
                QFAIL(qPrintable(QStringLiteral("%1: changed %2 times, not %3")
                                     .arg(QLatin1String(step.what))
                                     .arg(changed.size())
                                     .arg(step.changed)));
        }

        // The import's progress has its own signal, once per new value.
        QSignalSpy progress(&s, &BillScreenState::csvImportProgressChanged);
        // The last value set in the steps was 0.5. The first 0.75 is new and emits; the repeated
        // 0.75 does not; nullopt is a new value and emits, giving 2.
        s.setCsvImportProgress(0.75);
        s.setCsvImportProgress(0.75);
        s.setCsvImportProgress(std::nullopt);
        QCOMPARE(progress.size(), 2);
    }
};

// Runs the tests with a non-GUI application object, since only the state object is tested and no
// window is made.
QTEST_GUILESS_MAIN(TestBillState)
#include "test_bill_state.moc"
