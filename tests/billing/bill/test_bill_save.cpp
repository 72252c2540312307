// Saving a bill through the real ledger: what is stored (numbers, party, payment, taxes, lines,
// stock, counter), editing, estimates, the document step and the failures that must keep the
// bill on screen.

#include "bill_state_fixture.h"

#include "app/billing/bill/bill_screen_state.h"
#include "app/core/ledger/ledger_statement.h"
#include "app/core/rules/number_input.h"

#include <QSignalSpy>

#include <qcoro/qcorosignal.h>
#include <QtTest>

#include <cmath>

using namespace quillet;
using namespace quillet::testing;

namespace {

// Tea at 100 with an 18% rate, barcode 111, SKU TEA and 20 in stock. Two of them give a subtotal
// of 200, tax of 36 and a grand total of 236, the figures most tests below expect.
const ItemSpec kTea{QStringLiteral("Tea"), 100, QStringLiteral("pcs"), 18, QStringLiteral("111"), QStringLiteral("TEA"), 20};

// A null price leaves the price field with whatever the product text put there. QVERIFY only
// leaves this helper when it fails, and the calling test goes on.
void add(BillScreenState& s, const QString& product, const QString& qty = QStringLiteral("1"),
         const QString& price = QString()) {
    s.productTextEdited(product);
    s.qtyField().setText(qty);
    if (!price.isNull()) s.priceField().setText(price);
    QVERIFY(s.addTypedProduct());
}

// Runs the SQL on the ledger's worker and gives the first column of the first row, or -1 when
// there is no row.
int storedCount(AppState& app, const QString& sql) {
    return app.worker()
        .run([sql](LedgerRepository& r) {
            LedgerStatement st(r.database(), sql);
            st.exec();
            return st.next() ? st.value(0).toInt() : -1;
        })
        .result();
}

// A document step that records what it was asked and, for print, waits until told to close.
class ScriptedDocuments : public QObject, public BillDocumentSteps {
    Q_OBJECT
public:
    // With holdPrint set, the task stays suspended until closePreview is emitted, so a test can
    // look at the screen while a print is open. fail throws only after that wait.
    QCoro::Task<> printInvoice(Invoice stored) override {
        asked << QStringLiteral("print ") + stored.invoiceNumber;
        if (holdPrint) co_await qCoro(this, &ScriptedDocuments::closePreview);
        if (fail) throw std::runtime_error("the PDF writer failed");
    }
    // Records the request and, when fail is set, throws at once without any wait.
    QCoro::Task<> downloadInvoice(Invoice stored) override {
        asked << QStringLiteral("download ") + stored.invoiceNumber;
        if (fail) throw std::runtime_error("the PDF writer failed");
        co_return;
    }
    // Share records its request and never throws, whatever fail holds.
    QCoro::Task<> shareInvoice(Invoice stored) override {
        asked << QStringLiteral("share ") + stored.invoiceNumber;
        co_return;
    }
    // One entry for each request, in order, written as the step name and the invoice number.
    QStringList asked;
    bool holdPrint = false;
    bool fail = false;
signals:
    void closePreview();
};

}  // namespace

class TestBillSave : public QObject {
    Q_OBJECT

private slots:
    void saleIsStoredWithStockCounterAndReset() {
        BillFixture f;
        // The default terms fill the notes field and are stored as the invoice notes.
        f.setProfile({.defaultTerms = QStringLiteral("Thank you")});
        const Item tea = f.addItem(kTea);
        BillScreenState& s = f.startState();
        QSignalSpy saved(&s, &BillScreenState::saved);
        add(s, QStringLiteral("Tea"), QStringLiteral("2"));
        // The phone is stored with its outer blanks trimmed and the inner blank kept.
        s.phoneField().setText(QStringLiteral(" 98300 12345 "));
        f.save();

        const Invoice inv = f.newestInvoice();
        QCOMPARE(inv.invoiceNumber, QStringLiteral("INV-1001"));
        QCOMPARE(inv.docType, QStringLiteral("sale"));
        // With no customer typed, the walk-in name is stored and no party id is stored.
        QCOMPARE(inv.partyName, QStringLiteral("Walk-in Cash Customer"));
        QVERIFY(!inv.partyId);
        QCOMPARE(inv.partyPhone, QStringLiteral("98300 12345"));
        QCOMPARE(inv.subtotal, 200.0);
        // A bill within one state is the default, so the 36 of tax splits evenly into CGST and
        // SGST.
        QCOMPARE(inv.cgstTotal, 18.0);
        QCOMPARE(inv.sgstTotal, 18.0);
        QCOMPARE(inv.taxTotal, 36.0);
        QCOMPARE(inv.grandTotal, 236.0);
        // Cash with no amount typed takes the whole 236.
        QCOMPARE(inv.paidAmount, 236.0);
        QCOMPARE(inv.balanceDue, 0.0);
        QCOMPARE(inv.status, QStringLiteral("paid"));
        QCOMPARE(inv.paymentMethod, QStringLiteral("cash"));
        QCOMPARE(inv.notes, QStringLiteral("Thank you"));
        QVERIFY(inv.taxApplied);
        QCOMPARE(inv.lines.size(), 1);
        QCOMPARE(inv.lines[0].itemId, tea.id);
        QCOMPARE(inv.lines[0].qty, 2.0);
        QCOMPARE(inv.lines[0].lineTotal, 236.0);
        // Two sold from 20 leave 18 in stock, and the invoice counter moves from 1001 to 1002.
        QCOMPARE(f.item(QStringLiteral("Tea")).stockQty, 18.0);
        QCOMPARE(f.app->profile().nextInvoiceNo, qint64(1002));

        // The screen is ready for the next customer; mode, notes and choices stay.
        QCOMPARE(saved.count(), 1);
        QVERIFY(s.cart().isEmpty());
        QCOMPARE(s.phoneField().text(), QString());
        QCOMPARE(s.amountReceivedField().text(), QString());
        // The notes keep the default terms after the reset, while the phone and amount fields are
        // cleared.
        QCOMPARE(s.notesField().text(), QStringLiteral("Thank you"));
        QVERIFY(!s.busy());
        QCOMPARE(f.messages.last(), QStringLiteral("Saved INV-1001"));

        // The next bill takes the next number.
        add(s, QStringLiteral("Tea"));
        // The second bill takes INV-1002 from the advanced counter.
        f.save();
        QCOMPARE(f.newestInvoice().invoiceNumber, QStringLiteral("INV-1002"));
    }

    // Hostile numbers typed into every number field of the bill (entry quantity and price, the
    // line's quantity and rate, the amount received): each is read or refused as a whole, and
    // nothing stored is infinite, NaN or beyond the typed bound.
    void hostileTypedNumbersNeverReachTheLedgerUnbounded_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("price");
        // Unreadable texts give the fields' own defaults: one unit, the price of an unknown product
        // 0. Numbers too large to take are refused with a message; the line then comes in typed anew
        // with one unit and no price.
        QTest::newRow("1e307") << "1e307" << 1.0 << 0.0;
        QTest::newRow("-1e307") << "-1e307" << 1.0 << 0.0;
        QTest::newRow("1e10") << "1e10" << 1.0 << 0.0;
        // -0 falls back to the defaults just as an unreadable text does, and the stored price must
        // not keep the minus sign.
        QTest::newRow("-0") << "-0" << 1.0 << 0.0;
        QTest::newRow("NaN") << "NaN" << 1.0 << 0.0;
        QTest::newRow("inf") << "inf" << 1.0 << 0.0;
        // 1e5 is within the bound, so it is taken as typed for both quantity and price.
        QTest::newRow("1e5") << "1e5" << 100000.0 << 100000.0;
    }
    void hostileTypedNumbersNeverReachTheLedgerUnbounded() {
        QFETCH(QString, typed);
        QFETCH(double, qty);
        QFETCH(double, price);
        BillFixture f;
        BillScreenState& s = f.startState();
        // Numbers that can be read but are too large are refused on entry and go down the first
        // branch. Other texts are typed straight into the entry.
        const bool tooLarge = readTypedNumber(typed).isOutOfRange();
        if (tooLarge) {
            // Quantity is checked before price. With both too large only the quantity message
            // shows; once the quantity is mended, the price message shows.
            s.productTextEdited(QStringLiteral("Widget"));
            s.qtyField().setText(typed);
            s.priceField().setText(typed);
            QVERIFY(!s.addTypedProduct());
            QVERIFY(s.cart().isEmpty());
            QCOMPARE(f.messages.last(), QStringLiteral("Quantity is too large — enter a smaller number, then tap + Add."));
            s.qtyField().setText(QStringLiteral("1"));
            QVERIFY(!s.addTypedProduct());
            QCOMPARE(f.messages.last(), QStringLiteral("Price is too large — enter a smaller number, then tap + Add."));
            // An emptied price lets the unknown Widget come in at no price.
            s.priceField().setText(QString());
            add(s, QStringLiteral("Widget"));
        } else {
            add(s, QStringLiteral("Widget"), typed, typed);
        }
        // The same text then goes into the line's quantity and rate and into the amount received,
        // so each number field meets it.
        s.setLineQtyText(0, typed);
        s.setLinePriceText(0, typed);
        s.amountTextEdited(typed);
        f.save();
        // parseTypedNumber gives the NaN fallback for texts that are unreadable or too large. Only
        // for other texts does the first save go through.
        if (!std::isnan(parseTypedNumber(typed, std::nan("")))) {
            QCOMPARE(f.messages.last(), QStringLiteral("Saved INV-1001"));
        } else {
            // A refused amount received stops the save and keeps the bill; emptied, it takes the
            // field's own rule and the bill saves.
            QCOMPARE(f.messages.last(), tooLarge ? QStringLiteral("Amount received is too large")
                                                 : QStringLiteral("Amount received is not a number"));
            QCOMPARE(s.cart().size(), 1);
            s.amountTextEdited(QString());
            f.save();
            QCOMPARE(f.messages.last(), QStringLiteral("Saved INV-1001"));
        }

        // Whichever branch ran, exactly one line is stored, with the quantity and price the row
        // expects.
        const Invoice inv = f.newestInvoice();
        QCOMPARE(inv.lines.size(), 1);
        QCOMPARE(inv.lines[0].qty, qty);
        QCOMPARE(inv.lines[0].unitPrice, price);
        QVERIFY(!std::signbit(inv.lines[0].unitPrice));
        // Each stored money figure must be finite and at most 2e18 in size, which is 1e9 × 1e9 ×
        // 2.
        for (double stored : {inv.subtotal, inv.taxTotal, inv.grandTotal, inv.paidAmount, inv.balanceDue,
                              inv.lines[0].lineTotal, inv.lines[0].taxAmount})
            QVERIFY2(std::isfinite(stored) && std::fabs(stored) <= 1e9 * 1e9 * 2, qPrintable(QString::number(stored)));
        // The same, read by SQLite itself (an infinity is stored as 1e999, a NaN as NULL).
        QCOMPARE(storedCount(*f.app, QStringLiteral(
                                         "SELECT COUNT(*) FROM invoices WHERE typeof(grand_total) <> 'real' AND "
                                         "typeof(grand_total) <> 'integer' OR abs(grand_total) >= 1e300 OR "
                                         "abs(paid_amount) >= 1e300 OR abs(balance_due) >= 1e300")),
                 0);
        // Stored quantities and unit prices must stay at or below 1e9 in size.
        QCOMPARE(storedCount(*f.app, QStringLiteral("SELECT COUNT(*) FROM invoice_items WHERE abs(qty) > 1e9 OR "
                                                    "abs(unit_price) > 1e9 OR abs(line_total) >= 1e300")),
                 0);
    }

    void paymentCasesAsStored_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("amount");  // null: leave the automatic fill
        QTest::addColumn<double>("paid");
        QTest::addColumn<double>("due");
        QTest::addColumn<QString>("status");
        QTest::newRow("cash, emptied") << "cash" << "" << 236.0 << 0.0 << "paid";
        // Left untouched, the cash amount fills itself with the whole 236.
        QTest::newRow("cash, automatic") << "cash" << QString() << 236.0 << 0.0 << "paid";
        QTest::newRow("cash 100") << "cash" << "100" << 100.0 << 136.0 << "partial";
        QTest::newRow("cash 0") << "cash" << "0" << 0.0 << 236.0 << "unpaid";
        QTest::newRow("cash 500") << "cash" << "500" << 236.0 << 0.0 << "paid";
        // Credit left untouched records nothing as paid.
        QTest::newRow("credit untouched") << "credit" << QString() << 0.0 << 236.0 << "unpaid";
        QTest::newRow("credit emptied") << "credit" << "" << 0.0 << 236.0 << "unpaid";
        // Rounded half up to two places, 235.995 becomes 236.00 and settles the bill.
        QTest::newRow("upi 235.995 is read as 236.00") << "upi" << "235.995" << 236.0 << 0.0 << "paid";
        // 100.333 becomes 100.33, which leaves 135.67 due.
        QTest::newRow("cash 100.333 is read as 100.33") << "cash" << "100.333" << 100.33 << 135.67 << "partial";
        // A negative amount counts as 0.
        QTest::newRow("card negative") << "card" << "-20" << 0.0 << 236.0 << "unpaid";
        QTest::newRow("upi emptied") << "upi" << "" << 236.0 << 0.0 << "paid";
        QTest::newRow("card emptied") << "card" << "  " << 236.0 << 0.0 << "paid";
        QTest::newRow("cash 200") << "cash" << "200" << 200.0 << 36.0 << "partial";
    }

    // A typed amount that is no number stops the save with the bill kept, whatever the method.
    void unreadableAmountStopsTheSave_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("amount");
        // 2OO is written with the letter O, so it does not read as a number.
        QTest::newRow("letters O for zeros") << "cash" << "2OO";
        QTest::newRow("credit, letters") << "credit" << "abc";
        // A grouping comma is not accepted inside a number.
        QTest::newRow("grouping comma") << "upi" << "1,000";
        QTest::newRow("nan") << "card" << "nan";
    }
    void unreadableAmountStopsTheSave() {
        QFETCH(QString, method);
        QFETCH(QString, amount);
        BillFixture f;
        f.addItem(kTea);
        BillScreenState& s = f.startState();
        add(s, QStringLiteral("Tea"), QStringLiteral("2"));
        s.setPaymentMethod(method);
        s.amountTextEdited(amount);
        // The spy is created after the edits, so it counts only saves from here on.
        QSignalSpy saved(&s, &BillScreenState::saved);
        f.save();
        QCOMPARE(saved.count(), 0);
        QCOMPARE(f.app->invoices().size(), 0);
        QCOMPARE(s.cart().size(), 1);
        // The field keeps the typed text so that it can be corrected.
        QCOMPARE(s.amountReceivedField().text(), amount);
        QVERIFY(!s.busy());
        QCOMPARE(f.messages.last(), QStringLiteral("Amount received is not a number"));
        QCOMPARE(f.messages.lastTone(), MessageSink::Tone::error);

        // Mended, the same bill saves.
        s.amountTextEdited(QStringLiteral("200"));
        f.save();
        QCOMPARE(saved.count(), 1);
        // The mended amount is the one stored.
        QCOMPARE(f.newestInvoice().paidAmount, 200.0);
    }
    void paymentCasesAsStored() {
        QFETCH(QString, method);
        QFETCH(QString, amount);
        QFETCH(double, paid);
        QFETCH(double, due);
        QFETCH(QString, status);
        BillFixture f;
        f.addItem(kTea);
        const Party asha = f.addParty(QStringLiteral("Asha"));
        BillScreenState& s = f.startState();
        // Typed in lower case, the name still links to Asha, whose balance is checked below.
        s.customerTextEdited(QStringLiteral("asha"));
        add(s, QStringLiteral("Tea"), QStringLiteral("2"));
        s.setPaymentMethod(method);
        // A null amount skips the edit, so the field keeps its automatic fill.
        if (!amount.isNull()) s.amountTextEdited(amount);
        f.save();
        const Invoice inv = f.newestInvoice();
        QCOMPARE(inv.paidAmount, paid);
        QCOMPARE(inv.balanceDue, due);
        QCOMPARE(inv.status, status);
        QCOMPARE(inv.paymentMethod, method);
        // What stays due lands on the customer's balance.
        for (const Party& p : f.app->parties())
            if (p.id == asha.id) QVERIFY2(p.balance == due, qPrintable(QString::number(p.balance, 'g', 17)));
    }

    void customerLinksPartyByLabelOrName() {
        BillFixture f;
        f.addItem(kTea);
        // Because a company is given, addParty also stores a tax id, which the invoice must copy.
        const Party traders = f.addParty(QStringLiteral("Asha"), QStringLiteral("Asha Traders"), QStringLiteral("9800000001"));
        BillScreenState& s = f.startState();

        // Another case of the label links the party and stores its name, company and tax id.
        s.customerTextEdited(QStringLiteral("ASHA TRADERS (asha)"));
        add(s, QStringLiteral("Tea"));
        f.save();
        Invoice inv = f.newestInvoice();
        QCOMPARE(inv.partyId, traders.id);
        // The party's own name goes to partyName, not the whole label, and the company is stored
        // in its own field.
        QCOMPARE(inv.partyName, QStringLiteral("Asha"));
        QCOMPARE(inv.partyCompanyName, QStringLiteral("Asha Traders"));
        QCOMPARE(inv.partyTaxId, traders.taxId);
        QCOMPARE(inv.partyPhone, QStringLiteral("9800000001"));  // the party's phone when none typed

        // Choosing a suggestion fills the phone.
        s.chooseCustomerSuggestion(QStringLiteral("Asha Traders (Asha)"));
        // The suggestion is matched back to the party, which becomes selected and puts its phone
        // into the field.
        QCOMPARE(s.phoneField().text(), QStringLiteral("9800000001"));
        QCOMPARE(s.selectedParty()->id, traders.id);

        // A name that matches no party is stored as typed, with the typed phone.
        s.customerTextEdited(QStringLiteral("  Mr. Sen "));
        s.phoneField().setText(QStringLiteral("9000000000"));
        add(s, QStringLiteral("Tea"));
        f.save();
        inv = f.newestInvoice();
        QVERIFY(!inv.partyId);
        // The name is stored with its outer blanks trimmed, and no company is stored.
        QCOMPARE(inv.partyName, QStringLiteral("Mr. Sen"));
        QCOMPARE(inv.partyCompanyName, QString());
        QCOMPARE(inv.partyPhone, QStringLiteral("9000000000"));
    }

    void walkInNameFollowsUiLanguage() {
        BillFixture f;
        f.setProfile({.uiLocale = QStringLiteral("hi")});
        f.addItem(kTea);
        BillScreenState& s = f.startState();
        add(s, QStringLiteral("Tea"));
        f.save();
        // The walk-in name follows the profile's UI locale: it is the Hindi text for the
        // walk_in_customer key.
        QCOMPARE(f.newestInvoice().partyName, translatorForUi(u"hi").translate(QStringLiteral("walk_in_customer")));
        // The stored name differs from the English text, so the translation was really used.
        QVERIFY(f.newestInvoice().partyName != QStringLiteral("Walk-in Cash Customer"));
    }

    void taxRegimesAndGstOff() {
        {
            BillFixture f;
            f.setProfile({.taxRegime = TaxRegime::globalVat});
            f.addItem({QStringLiteral("Soap"), 49, QStringLiteral("pcs"), 8.5});
            BillScreenState& s = f.startState();
            add(s, QStringLiteral("Soap"), QStringLiteral("2"));
            s.setInterstate(true);  // no effect outside India
            f.save();
            const Invoice inv = f.newestInvoice();
            // Two Soap at 49 make 98, and 8.5% of 98 is 8.33, which gives 106.33. None of the GST
            // fields are filled.
            QCOMPARE(inv.taxTotal, 8.33);
            QCOMPARE(inv.grandTotal, 106.33);
            QCOMPARE(inv.cgstTotal + inv.sgstTotal + inv.igstTotal, 0.0);
        }
        {
            BillFixture f;
            // Cake at 118 with 18% included in the price; the last brace member sets taxInclusive.
            f.addItem({QStringLiteral("Cake"), 118, QStringLiteral("pcs"), 18, {}, {}, 10, false, true});
            BillScreenState& s = f.startState();
            add(s, QStringLiteral("Cake"));
            s.setInterstate(true);
            // Turning GST off outweighs interstate: there is no tax, the bill is not interstate,
            // and the line rate is stored as 0, so the 118 is charged in full.
            s.setGstOn(false);
            f.save();
            const Invoice inv = f.newestInvoice();
            QVERIFY(!inv.taxApplied);
            QVERIFY(!inv.isInterstate);
            QCOMPARE(inv.taxTotal, 0.0);
            QCOMPARE(inv.grandTotal, 118.0);
            QCOMPARE(inv.lines[0].taxRate, 0.0);
        }
        {
            BillFixture f;
            f.addItem(kTea);
            BillScreenState& s = f.startState();
            add(s, QStringLiteral("Tea"), QStringLiteral("2"));
            // An interstate bill puts the whole 36 into IGST and nothing into CGST.
            s.setInterstate(true);
            f.save();
            const Invoice inv = f.newestInvoice();
            QVERIFY(inv.isInterstate);
            QCOMPARE(inv.igstTotal, 36.0);
            QCOMPARE(inv.cgstTotal, 0.0);
        }
    }

    void estimateMovesNothingAndAvoidsTakenNumbers() {
        BillFixture f;
        f.addItem(kTea);
        BillScreenState& s = f.startState();
        // Pin the clock: two estimates in the same moment would get the same time-based number.
        const LocalDateTime fixed(QDateTime::fromMSecsSinceEpoch(1'700'000'012'345));
        clock::setNowForTesting([fixed] { return fixed; });
        s.switchBillMode(QStringLiteral("estimate"));
        add(s, QStringLiteral("Tea"), QStringLiteral("3"));
        // The typed amount is ignored for an estimate.
        s.amountTextEdited(QStringLiteral("50"));
        f.save();
        Invoice est = f.newestInvoice();
        QCOMPARE(est.invoiceNumber, QStringLiteral("EST-12345"));
        QCOMPARE(est.docType, QStringLiteral("estimate"));
        QCOMPARE(est.status, QStringLiteral("paid"));
        QCOMPARE(est.paidAmount, 0.0);
        QCOMPARE(est.balanceDue, 0.0);
        // An estimate stores the method quote, moves no stock and leaves the invoice counter at
        // 1001.
        QCOMPARE(est.paymentMethod, QStringLiteral("quote"));
        QCOMPARE(f.item(QStringLiteral("Tea")).stockQty, 20.0);
        QCOMPARE(f.app->profile().nextInvoiceNo, qint64(1001));
        QCOMPARE(s.mode(), QStringLiteral("estimate"));  // the mode stays for the next bill

        // At the same pinned time EST-12345 is already taken, so the next estimate counts on to
        // EST-12346.
        add(s, QStringLiteral("Tea"));
        f.save();
        QCOMPARE(f.newestInvoice().invoiceNumber, QStringLiteral("EST-12346"));
        QCOMPARE(storedCount(*f.app, QStringLiteral("SELECT COUNT(*) FROM invoices")), 2);
        clock::setNowForTesting({});
    }

    void editingKeepsNumberDateAndUnits() {
        BillFixture f;
        const Item tea = f.addItem(kTea);
        BillScreenState& s = f.startState();
        add(s, QStringLiteral("Tea"), QStringLiteral("3"));
        f.save();
        Invoice stored = f.newestInvoice();
        // A stored unit outside the list (as the sample data's "pack") and a discount.
        stored.lines[0].unit = QStringLiteral("pack");
        stored.lines[0].discountAmount = 10;
        // The change goes through updateInvoice outside the bill screen, and then the lists are
        // reloaded.
        QCoro::waitFor(f.app->updateInvoice(stored));
        QCoro::waitFor(f.app->settled());
        stored = f.newestInvoice();
        // Three sold from 20 leave 17.
        QCOMPARE(f.item(QStringLiteral("Tea")).stockQty, 17.0);

        // Asking the app state to edit the invoice loads it into the screen that was already
        // started.
        f.app->requestEditInvoice(stored);
        QCOMPARE(s.editingInvoice()->id, stored.id);
        QCOMPARE(s.cart().size(), 1);
        QCOMPARE(s.cart()[0].unit, QStringLiteral("pack"));
        QCOMPARE(s.cart()[0].discount, 10.0);
        QCOMPARE(s.cart()[0].item->id, tea.id);
        // The stored paid amount shows as a typed amount: three Tea at 118 give 354.00.
        QCOMPARE(s.amountReceivedField().text(), QStringLiteral("354.00"));
        QVERIFY(s.amountTyped());

        s.incrementLine(0);
        QCOMPARE(s.amountReceivedField().text(), QStringLiteral("354.00"));  // the stored amount stays
        f.save();
        const Invoice edited = f.newestInvoice();
        QCOMPARE(edited.id, stored.id);
        QCOMPARE(edited.invoiceNumber, stored.invoiceNumber);
        QCOMPARE(edited.issueDate, stored.issueDate);
        QCOMPARE(edited.lines[0].unit, QStringLiteral("pack"));
        QCOMPARE(edited.lines[0].qty, 4.0);
        QCOMPARE(edited.lines[0].discountAmount, 10.0);
        // The edit only moves the difference: one more Tea takes stock from 17 to 16. The counter
        // stays at 1002 because the edit takes no new number.
        QCOMPARE(f.item(QStringLiteral("Tea")).stockQty, 16.0);
        QCOMPARE(f.app->profile().nextInvoiceNo, qint64(1002));
        QCOMPARE(f.messages.last(), QStringLiteral("Updated ") + stored.invoiceNumber);
        QVERIFY(!s.editingInvoice());
        // The edit replaced the stored row and did not add a second one.
        QCOMPARE(storedCount(*f.app, QStringLiteral("SELECT COUNT(*) FROM invoices")), 1);
    }

    void editingAPartyThatIsGone() {
        BillFixture f;
        f.addItem(kTea);
        const Party gone = f.addParty(QStringLiteral("Gone"), QStringLiteral("Gone & Co"));
        BillScreenState& s = f.startState();
        s.customerTextEdited(QStringLiteral("gone"));
        add(s, QStringLiteral("Tea"));
        s.setPaymentMethod(QStringLiteral("upi"));
        f.save();
        const Invoice stored = f.newestInvoice();
        QCoro::waitFor(f.app->deleteParty(*gone.id));
        QCoro::waitFor(f.app->settled());
        Invoice reread = stored;
        // The copy still names the deleted party. Its label is rebuilt from the stored company and
        // name, but no party is selected, and the stored payment method is kept.
        s.loadInvoiceForEdit(reread);
        QCOMPARE(s.customerField().text(), QStringLiteral("Gone & Co (Gone)"));
        QVERIFY(!s.selectedParty());
        QCOMPARE(s.paymentMethod(), QStringLiteral("upi"));
    }

    void editOfADeletedInvoiceKeepsTheBill() {
        BillFixture f;
        f.addItem(kTea);
        BillScreenState& s = f.startState();
        add(s, QStringLiteral("Tea"));
        f.save();
        const Invoice stored = f.newestInvoice();
        f.app->requestEditInvoice(stored);
        // The edited quantity is now 2.
        s.incrementLine(0);
        // Meanwhile the invoice is deleted on the history page.
        QCoro::waitFor(f.app->deleteInvoice(*stored.id));
        QCoro::waitFor(f.app->settled());
        QSignalSpy saved(&s, &BillScreenState::saved);
        f.save();

        // The update finds no row, so nothing is stored and the edited bill stays with its
        // quantity of 2.
        QCOMPARE(saved.count(), 0);
        QCOMPARE(storedCount(*f.app, QStringLiteral("SELECT COUNT(*) FROM invoices")), 0);
        QCOMPARE(s.cart().size(), 1);
        QCOMPARE(s.cart()[0].qty, 2.0);
        QVERIFY(!s.busy());
        QCOMPARE(f.messages.lastTone(), MessageSink::Tone::error);
        QVERIFY(f.messages.last().contains(stored.invoiceNumber + QStringLiteral(" no longer exists")));
        QVERIFY(!f.messages.last().startsWith(QStringLiteral("Updated")));
        // The edit has ended, so saving again stores the kept bill as a new one.
        QVERIFY(!s.editingInvoice());
        f.save();
        // The kept bill is stored anew and takes INV-1002, since INV-1001 was already used by the
        // deleted invoice.
        QCOMPARE(f.newestInvoice().invoiceNumber, QStringLiteral("INV-1002"));
        QCOMPARE(f.newestInvoice().lines[0].qty, 2.0);
    }

    void failedSaveKeepsTheBillAndSaysWhy() {
        BillFixture f;
        f.addItem(kTea);
        BillScreenState& s = f.startState();
        // A number already stored (the counter was set back by hand) makes the ledger refuse.
        add(s, QStringLiteral("Tea"));
        f.save();
        // The counter is set back directly in the database and then reloaded, so the next bill
        // asks for INV-1001 a second time.
        f.app->worker()
            .run([](LedgerRepository& r) {
                LedgerStatement::run(r.database(), QStringLiteral("UPDATE business_profiles SET next_invoice_no = 1001"));
            })
            .waitForFinished();
        QCoro::waitFor(f.app->reloadAll());
        add(s, QStringLiteral("Tea"), QStringLiteral("5"));
        s.customerTextEdited(QStringLiteral("Kept"));
        QSignalSpy saved(&s, &BillScreenState::saved);
        f.save();
        QCOMPARE(saved.count(), 0);
        QCOMPARE(s.cart().size(), 1);
        QCOMPARE(s.cart()[0].qty, 5.0);
        QCOMPARE(s.customerField().text(), QStringLiteral("Kept"));
        QVERIFY(!s.busy());
        QCOMPARE(f.messages.lastTone(), MessageSink::Tone::error);
        QVERIFY2(f.messages.last().contains(QStringLiteral("INV-1001 is already stored")), qPrintable(f.messages.last()));
        // Only the first sale moved stock, 20 − 1 = 19, so the refused bill of five left nothing
        // behind.
        QCOMPARE(f.item(QStringLiteral("Tea")).stockQty, 19.0);  // nothing of the failed save stayed
    }

    void emptyCartOrBusySavesNothing() {
        BillFixture f;
        BillScreenState& s = f.startState();
        // Saving an empty cart stores nothing and shows no message.
        f.save();
        QCOMPARE(storedCount(*f.app, QStringLiteral("SELECT COUNT(*) FROM invoices")), 0);
        QVERIFY(f.messages.shown.isEmpty());

        // A second save while the first waits for the preview does nothing.
        f.addItem(kTea);
        ScriptedDocuments docs;
        docs.holdPrint = true;
        s.setDocumentSteps(&docs);
        add(s, QStringLiteral("Tea"));
        // The print step holds, so this save stays busy until closePreview is emitted.
        QCoro::Task<> first = s.saveBill(SavePostAction::printPdf);
        // QTRY_VERIFY runs the event loop until the print has been requested.
        QTRY_VERIFY(docs.asked.size() == 1);
        QVERIFY(s.busy());
        // This second save returns without storing anything, as the single stored invoice shows.
        QCoro::waitFor(s.saveBill(SavePostAction::saveOnly));
        QCoro::waitFor(f.app->settled());
        QCOMPARE(storedCount(*f.app, QStringLiteral("SELECT COUNT(*) FROM invoices")), 1);
        emit docs.closePreview();
        // Only after the preview closes does the first save finish and the busy flag clear.
        QCoro::waitFor(std::move(first));
        QVERIFY(!s.busy());
    }

    void documentStepRunsBeforeTheReset() {
        BillFixture f;
        f.addItem(kTea);
        BillScreenState& s = f.startState();
        ScriptedDocuments docs;
        docs.holdPrint = true;
        s.setDocumentSteps(&docs);
        QSignalSpy saved(&s, &BillScreenState::saved);

        add(s, QStringLiteral("Tea"));
        QCoro::Task<> printing = s.saveBill(SavePostAction::printPdf);
        QTRY_COMPARE(docs.asked, QStringList{QStringLiteral("print INV-1001")});
        // The bill is stored but stays on screen while the preview is open.
        QCOMPARE(storedCount(*f.app, QStringLiteral("SELECT COUNT(*) FROM invoices")), 1);
        QCOMPARE(s.cart().size(), 1);
        QCOMPARE(saved.count(), 0);
        emit docs.closePreview();
        QCoro::waitFor(std::move(printing));
        QVERIFY(s.cart().isEmpty());
        QCOMPARE(saved.count(), 1);

        add(s, QStringLiteral("Tea"));
        // Each later save takes the next number and requests only its own step.
        f.save(SavePostAction::downloadPdf);
        add(s, QStringLiteral("Tea"));
        f.save(SavePostAction::sharePdf);
        QCOMPARE(docs.asked.mid(1), (QStringList{QStringLiteral("download INV-1002"), QStringLiteral("share INV-1003")}));

        // A failing document step: the bill is stored, so the screen clears all the same (a second
        // press would store it twice) and the message says what failed.
        docs.fail = true;
        add(s, QStringLiteral("Tea"));
        f.save(SavePostAction::downloadPdf);
        // Four invoices are stored, counting the one whose document step failed.
        QCOMPARE(storedCount(*f.app, QStringLiteral("SELECT COUNT(*) FROM invoices")), 4);
        QVERIFY(s.cart().isEmpty());
        QCOMPARE(f.messages.lastTone(), MessageSink::Tone::error);
        QVERIFY(f.messages.last().startsWith(QStringLiteral("Saved INV-1004, but the PDF step failed")));
        QCOMPARE(saved.count(), 4);
    }
};

// Runs the tests with a console application and no GUI. The moc file included below is what the
// Q_OBJECT classes in this file need.
QTEST_GUILESS_MAIN(TestBillSave)
#include "test_bill_save.moc"
