/*
 * Exercises the invoice operations of the ledger repository against a fresh fixture database:
 * estimates, sales, purchases, later payments, edits, deletions and estimate-to-sale conversion.
 * Each test builds items and parties through LedgerFixture, runs repository calls, then checks
 * stock, party balances, the invoice counter and the payments table. The payments helper reads raw
 * payment rows, and the snapshot helper captures every column a failed call must leave untouched.
 * Tests that write "now" first pin the clock to kNow, so stored timestamps compare exactly.
 */
#include "ledger_fixture.h"

#include <QtTest>

using namespace quillet;
using namespace quillet::testing;

namespace {

// One payments table row as read back; party and invoice ids stay QVariant so a walk-in payment's
// null party can be told apart from an id.
struct PaymentRow {
    QVariant partyId;
    QVariant invoiceId;
    QString direction;
    double amount;
    QString method;
    QString paidAt;
    QString notes;
};

// Reads every payment in insertion (id) order, so last() is the most recently written row.
QList<PaymentRow> payments(LedgerFixture& f) {
    QList<PaymentRow> out;
    LedgerStatement st(f.repo().database(), QStringLiteral(
                                                "SELECT party_id, invoice_id, direction, amount, method, paid_at, notes "
                                                "FROM payments ORDER BY id"));
    st.exec();
    while (st.next())
        out.append({st.value(0), st.value(1), st.value(2).toString(), st.value(3).toDouble(), st.value(4).toString(),
                    st.value(5).toString(), st.value(6).toString()});
    return out;
}

// Everything a failed operation must leave as it was.
QString snapshot(LedgerFixture& f) {
    QStringList parts;
    // Each query folds one table into a single comma-joined string. items includes updated_at, so
    // an undone stock move that still restamped a row would show up as a difference.
    for (const char* sql : {"SELECT group_concat(id || ':' || stock_qty || ':' || updated_at, ',') FROM items",
                            "SELECT group_concat(id || ':' || balance, ',') FROM parties",
                            "SELECT group_concat(id || ':' || invoice_number || ':' || doc_type || ':' || issue_date || ':' || "
                            "paid_amount || ':' || balance_due, ',') FROM invoices",
                            "SELECT group_concat(id || ':' || invoice_id || ':' || qty, ',') FROM invoice_items",
                            "SELECT group_concat(id || ':' || amount || ':' || notes, ',') FROM payments",
                            "SELECT next_invoice_no FROM business_profiles"})
        parts << f.scalar(QString::fromLatin1(sql)).toString();
    // Joining with '|' keeps the six table strings apart, so one string comparison checks them
    // all.
    return parts.join(QLatin1Char('|'));
}

// The instant PinnedClock fixes in the tests that use it; the milliseconds make an exact match of
// stored "now" times meaningful.
const LocalDateTime kNow = at(2024, 8, 14, 16, 45, 30, 125);

}  // namespace

class TestInvoiceTransactions : public QObject {
    Q_OBJECT

private slots:
    // An estimate writes its invoice and line rows but moves no stock, touches no balance, writes
    // no payment and leaves the counter at 1001; deleting it restores the snapshot exactly.
    void estimateStoresOnlyItself() {
        LedgerFixture f;
        const qint64 pen = f.addItem("Pen", 10);
        const qint64 asha = f.addParty("Asha");
        const QString before = snapshot(f);
        const Invoice e = f.repo().insertInvoice(
            LedgerFixture::invoice("EST-1", "estimate", at(2024, 1, 1), {LedgerFixture::line(pen, "Pen", 4, 10)}, 10, asha));
        QVERIFY(e.id);
        QCOMPARE(f.count("invoices"), 1);
        QCOMPARE(f.count("invoice_items"), 1);
        QCOMPARE(f.stockOf(pen), 10.0);
        QCOMPARE(f.balanceOf(asha), 0.0);
        QCOMPARE(f.count("payments"), 0);
        QCOMPARE(f.counter(), 1001);
        f.repo().removeInvoice(*e.id);
        QCOMPARE(snapshot(f), before);
    }

    // Stock falls by the sold quantity only for the goods item: 10 - 2 = 8, while the service
    // stays at 0. The single payment is the full total 2*10 + 1*50 = 70, with no party, direction
    // "in", method "cash" and the issue date as its time.
    void walkInSalePaidInFull() {
        LedgerFixture f;
        const qint64 pen = f.addItem("Pen", 10);
        const qint64 repair = f.addItem("Repair", 0, true);
        const LocalDateTime issued = at(2024, 2, 3, 10, 20, 30, 400);
        const Invoice in = LedgerFixture::invoice(
            "INV-1001", "sale", issued, {LedgerFixture::line(pen, "Pen", 2, 10), LedgerFixture::line(repair, "Repair", 1, 50)});
        const Invoice stored = f.repo().insertInvoice(in);

        QVERIFY(stored.id);
        QCOMPARE(stored.lines.size(), 2);
        for (const InvoiceLine& l : stored.lines) {
            QCOMPARE(l.invoiceId, stored.id);
            // Lines come back tied to the new invoice but without line ids of their own.
            QVERIFY(!l.id);
        }
        QCOMPARE(f.stockOf(pen), 8.0);
        QCOMPARE(f.stockOf(repair), 0.0);
        QCOMPARE(f.counter(), 1002);
        const QList<PaymentRow> p = payments(f);
        QCOMPARE(p.size(), 1);
        QVERIFY(p[0].partyId.isNull());
        QCOMPARE(p[0].invoiceId.toLongLong(), *stored.id);
        QCOMPARE(p[0].direction, QStringLiteral("in"));
        QCOMPARE(p[0].amount, 70.0);
        QCOMPARE(p[0].method, QStringLiteral("cash"));
        QCOMPARE(p[0].paidAt, issued.toIsoText());
        QCOMPARE(p[0].notes, QStringLiteral("Initial payment for INV-1001"));
    }

    // The party starts at 50. A 1000 sale with 400 paid adds the unpaid 600, giving 650, and the
    // initial payment is dated at the issue date rather than the pinned clock.
    void creditSaleThenPayments() {
        PinnedClock pin(kNow);
        LedgerFixture f;
        const qint64 pen = f.addItem("Pen", 10);
        const qint64 asha = f.addParty("Asha", 50);
        Invoice sale = f.repo().insertInvoice(
            LedgerFixture::invoice("INV-7", "sale", at(2024, 8, 1), {LedgerFixture::line(pen, "Pen", 1, 1000)}, 400, asha));
        QCOMPARE(f.balanceOf(asha), 650.0);
        QCOMPARE(payments(f).last().amount, 400.0);
        QCOMPARE(payments(f).last().paidAt, at(2024, 8, 1).toIsoText());

        // A later payment lowers the party balance by the same amount: 650 - 250 = 400, with 650
        // paid and 350 due, so the status is "partial". This row is timed at the pinned clock and
        // carries the party.
        f.repo().applyInvoicePayment(*sale.id, "upi", 250);
        Invoice now = f.repo().fetchInvoices()[0];
        QCOMPARE(now.paidAmount, 650.0);
        QCOMPARE(now.balanceDue, 350.0);
        QCOMPARE(now.status, QStringLiteral("partial"));
        QCOMPARE(f.balanceOf(asha), 400.0);
        const PaymentRow later = payments(f).last();
        QCOMPARE(later.notes, QStringLiteral("Payment for INV-7"));
        QCOMPARE(later.method, QStringLiteral("upi"));
        QCOMPARE(later.paidAt, kNow.toIsoText());
        QCOMPARE(later.partyId.toLongLong(), asha);

        // The amount is capped at what is due: only 350 is recorded, the balance goes 400 - 350 =
        // 50 and the invoice turns "paid".
        f.repo().applyInvoicePayment(*sale.id, "cash", 500);  // only 350 is due
        now = f.repo().fetchInvoices()[0];
        QCOMPARE(now.paidAmount, 1000.0);
        QCOMPARE(now.balanceDue, 0.0);
        QCOMPARE(now.status, QStringLiteral("paid"));
        QCOMPARE(f.balanceOf(asha), 50.0);
        QCOMPARE(payments(f).last().amount, 350.0);

        // Nothing is due any more: nothing is written.
        const int rows = int(f.count("payments"));
        f.repo().applyInvoicePayment(*sale.id, "cash", 10);
        f.repo().applyInvoicePayment(*sale.id, "cash", 0);
        f.repo().applyInvoicePayment(*sale.id, "cash", -5);
        // An unknown invoice id writes nothing either, and no exception is expected.
        f.repo().applyInvoicePayment(9999, "cash", 10);
        QCOMPARE(f.count("payments"), rows);
    }

    // The 3 * (1000/3) line makes a 1000 total. With 400 paid, the party balance rises by 600.
    void deletingASaleUndoesItAndDropsItsPayments() {
        LedgerFixture f;
        const qint64 pen = f.addItem("Pen", 10);
        const qint64 asha = f.addParty("Asha");
        const Invoice sale = f.repo().insertInvoice(
            LedgerFixture::invoice("INV-7", "sale", at(2024, 8, 1), {LedgerFixture::line(pen, "Pen", 3, 1000 / 3.0)}, 400, asha));
        QCOMPARE(f.stockOf(pen), 7.0);
        QCOMPARE(f.balanceOf(asha), 600.0);
        // Removal returns the stock and takes back the 600 of balance, and it deletes the
        // invoice's lines and payments.
        f.repo().removeInvoice(*sale.id);
        QCOMPARE(f.stockOf(pen), 10.0);
        QCOMPARE(f.balanceOf(asha), 0.0);
        QCOMPARE(f.count("invoices"), 0);
        QCOMPARE(f.count("invoice_items"), 0);
        QCOMPARE(payments(f).size(), 0);
        QCOMPARE(f.counter(), 1002);  // the number stays used
        f.repo().removeInvoice(*sale.id);  // gone already: nothing happens
    }

    // Paying 99.995 of 100 leaves a due below one paisa, which is treated as settled. Both the
    // invoice and its payments row record the full 100.
    void paymentLeavingACentFractionSettlesTheInvoice() {
        LedgerFixture f;
        const Invoice sale = f.repo().insertInvoice(
            LedgerFixture::invoice("INV-1", "sale", at(2024, 8, 1), {LedgerFixture::line({}, "Typed", 1, 100)}, 0));
        f.repo().applyInvoicePayment(*sale.id, "cash", 99.995);
        const Invoice now = f.repo().fetchInvoices()[0];
        QCOMPARE(now.status, QStringLiteral("paid"));
        QCOMPARE(now.balanceDue, 0.0);
        QCOMPARE(now.paidAmount, 100.0);  // to the paisa, as its payments row
        QCOMPARE(payments(f).last().amount, 100.0);
    }

    // A purchase works in reverse: stock rises 5 + 10 = 15, and the supplier balance goes negative
    // by the unpaid part, -(500 - 200) = -300. Payments flow "out".
    void purchaseFromASupplier() {
        LedgerFixture f;
        const qint64 ink = f.addItem("Ink", 5);
        const qint64 supplier = f.addParty("Mills", 0, "supplier");
        const Invoice buy = f.repo().insertInvoice(
            LedgerFixture::invoice("INV-1001", "purchase", at(2024, 8, 1), {LedgerFixture::line(ink, "Ink", 10, 50)}, 200, supplier));
        QCOMPARE(f.stockOf(ink), 15.0);
        QCOMPARE(f.balanceOf(supplier), -300.0);
        QCOMPARE(payments(f).last().direction, QStringLiteral("out"));
        QCOMPARE(f.counter(), 1002);

        // A payment to the supplier moves the balance toward zero: -300 + 100 = -200.
        f.repo().applyInvoicePayment(*buy.id, "bank", 100);
        QCOMPARE(f.balanceOf(supplier), -200.0);
        QCOMPARE(payments(f).last().direction, QStringLiteral("out"));

        f.repo().removeInvoice(*buy.id);
        QCOMPARE(f.stockOf(ink), 5.0);
        QCOMPARE(f.balanceOf(supplier), 0.0);
    }

    // Before the edit: stock 20 - 3 = 17, balance 30 - 10 - 5 = 15, and two payment rows.
    void editingReplacesLinesStockBalanceAndPayments() {
        LedgerFixture f;
        const qint64 pen = f.addItem("Pen", 20);
        const qint64 asha = f.addParty("Asha");
        const Invoice sale = f.repo().insertInvoice(
            LedgerFixture::invoice("INV-1001", "sale", at(2024, 8, 1), {LedgerFixture::line(pen, "Pen", 3, 10)}, 10, asha));
        f.repo().applyInvoicePayment(*sale.id, "upi", 5);
        QCOMPARE(f.stockOf(pen), 17.0);
        QCOMPARE(f.balanceOf(asha), 15.0);
        QCOMPARE(payments(f).size(), 2);

        // The edit reverses the old invoice and applies the new one. Stock becomes 20 - 5 = 15 and
        // the balance becomes 50 - 30 = 20. Both old payments are replaced by a single "Updated
        // payment" row dated at the new issue date. The invoice number is reused, so the counter
        // does not move.
        Invoice edit = LedgerFixture::invoice("INV-1001", "sale", at(2024, 8, 2), {LedgerFixture::line(pen, "Pen", 5, 10)}, 30, asha);
        edit.id = sale.id;
        // On success the returned invoice equals what was passed in.
        QCOMPARE(f.repo().replaceInvoice(edit), std::optional<Invoice>(edit));
        QCOMPARE(f.stockOf(pen), 15.0);
        QCOMPARE(f.balanceOf(asha), 20.0);
        QCOMPARE(f.counter(), 1002);
        const QList<PaymentRow> p = payments(f);
        QCOMPARE(p.size(), 1);
        QCOMPARE(p[0].amount, 30.0);
        QCOMPARE(p[0].notes, QStringLiteral("Updated payment for INV-1001"));
        QCOMPARE(p[0].paidAt, at(2024, 8, 2).toIsoText());
        const Invoice read = f.repo().fetchInvoices()[0];
        QCOMPARE(read.lines.size(), 1);
        QCOMPARE(read.lines[0].qty, 5.0);
        QCOMPARE(read.issueDate, at(2024, 8, 2));

        // Turning it into a walk-in estimate undoes every effect and clears the party.
        Invoice quote = LedgerFixture::invoice("INV-1001", "estimate", at(2024, 8, 2), {LedgerFixture::line(pen, "Pen", 5, 10)}, 0);
        quote.id = sale.id;
        f.repo().replaceInvoice(quote);
        QCOMPARE(f.stockOf(pen), 20.0);
        QCOMPARE(f.balanceOf(asha), 0.0);
        QCOMPARE(f.count("payments"), 0);
        QVERIFY(!f.repo().fetchInvoices()[0].partyId);
    }

    // An edit of an id with no stored row returns an empty optional and leaves the snapshot
    // unchanged.
    void editingADeletedInvoiceWritesNothing() {
        LedgerFixture f;
        const qint64 pen = f.addItem("Pen", 20);
        Invoice ghost = LedgerFixture::invoice("INV-9", "sale", at(2024, 8, 1), {LedgerFixture::line(pen, "Pen", 3, 10)});
        ghost.id = 42;
        const QString before = snapshot(f);
        // The vanished row is reported, so the caller needs no second read to tell.
        QVERIFY(!f.repo().replaceInvoice(ghost));
        QCOMPARE(snapshot(f), before);

        // Without an id, an edit is a new invoice.
        ghost.id.reset();
        QVERIFY(f.repo().replaceInvoice(ghost)->id);
        QCOMPARE(f.stockOf(pen), 17.0);
    }

    // A converted estimate is a sale on credit: due for what was not paid on it, on the
    // party's balance when it has one, "unpaid" or "partial" by what was paid.
    void convertingAnEstimate_data() {
        // Each row gives the amount paid on the estimate and the expected due and status after
        // conversion, for a total of 4 * 10 = 40.
        QTest::addColumn<bool>("withParty");
        QTest::addColumn<double>("paid");
        QTest::addColumn<double>("due");
        QTest::addColumn<QString>("status");
        QTest::newRow("party, nothing paid") << true << 0.0 << 40.0 << "unpaid";
        QTest::newRow("walk-in, nothing paid") << false << 0.0 << 40.0 << "unpaid";
        QTest::newRow("party, part paid") << true << 15.0 << 25.0 << "partial";
        // 40 - 39.995 leaves a due below one paisa, so the sale comes out "paid" with nothing due.
        QTest::newRow("party, all but a cent fraction") << true << 39.995 << 0.0 << "paid";
    }
    void convertingAnEstimate() {
        QFETCH(bool, withParty);
        QFETCH(double, paid);
        QFETCH(double, due);
        QFETCH(QString, status);
        PinnedClock pin(kNow);
        LedgerFixture f;
        const qint64 pen = f.addItem("Pen", 20);
        const std::optional<qint64> party = withParty ? std::optional<qint64>(f.addParty("Asha")) : std::nullopt;
        // As the bill screen stores an estimate: nothing due, "paid", method "quote".
        Invoice quote = LedgerFixture::invoice("EST-5", "estimate", at(2024, 1, 1), {LedgerFixture::line(pen, "Pen", 4, 10)}, paid, party);
        quote.paymentMethod = QStringLiteral("quote");
        quote.balanceDue = 0;
        quote.status = QStringLiteral("paid");
        const qint64 id = *f.repo().insertInvoice(quote).id;

        // Conversion renumbers from the counter (INV-1001, then the counter becomes 1002), redates
        // to now, sets the method to "credit", recomputes due and status from the amount paid, and
        // moves stock 20 - 4 = 16.
        QVERIFY(f.repo().convertEstimateToSale(id));
        const Invoice sale = f.repo().fetchInvoices()[0];
        QCOMPARE(sale.invoiceNumber, QStringLiteral("INV-1001"));
        QCOMPARE(sale.docType, QStringLiteral("sale"));
        QCOMPARE(sale.issueDate, kNow);
        QCOMPARE(sale.paymentMethod, QStringLiteral("credit"));
        QCOMPARE(sale.grandTotal, 40.0);
        QCOMPARE(sale.paidAmount, paid);
        QCOMPARE(sale.balanceDue, due);
        QCOMPARE(sale.status, status);
        QCOMPARE(f.stockOf(pen), 16.0);
        if (party) QCOMPARE(f.balanceOf(*party), due);
        // One payment row appears only when something was paid on the estimate.
        QCOMPARE(f.count("payments"), paid > 0 ? 1 : 0);
        QCOMPARE(f.counter(), 1002);
        // Owed through the party's balance; a walk-in sale's due stays on the invoice alone.
        QCOMPARE(f.repo().loadDashboardSummary().receivables, withParty ? due : 0.0);

        // A sale is not converted again, nor is a document that is gone.
        const QString before = snapshot(f);
        // Once converted, the document is a sale, so a second conversion returns false. An id with
        // no row also returns false, and neither call changes anything.
        QVERIFY(!f.repo().convertEstimateToSale(id));
        QVERIFY(!f.repo().convertEstimateToSale(777));
        QCOMPARE(snapshot(f), before);
    }

    void convertingAnEstimateWithMoneyOnIt() {
        PinnedClock pin(kNow);
        LedgerFixture f;
        const qint64 asha = f.addParty("Asha");
        // The new sale number is the prefix followed by the counter, "QS/77", and the counter then
        // advances to 78.
        f.exec("UPDATE business_profiles SET invoice_prefix = 'QS/', next_invoice_no = 77");
        const qint64 id = *f.repo().insertInvoice(
            LedgerFixture::invoice("EST-1", "estimate", at(2024, 1, 1), {LedgerFixture::line({}, "Work", 1, 100)}, 30, asha)).id;
        QVERIFY(f.repo().convertEstimateToSale(id));
        // The party owes the unpaid 100 - 30 = 70. The 30 paid on the estimate becomes the only
        // payment row, noted with both numbers and timed at the pinned clock.
        QCOMPARE(f.balanceOf(asha), 70.0);
        const QList<PaymentRow> rows = payments(f);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].notes, QStringLiteral("Converted from EST-1 to QS/77"));
        QCOMPARE(rows[0].amount, 30.0);
        QCOMPARE(rows[0].direction, QStringLiteral("in"));
        QCOMPARE(rows[0].paidAt, kNow.toIsoText());
        QCOMPARE(f.counter(), 78);
    }

    // A line with no item id is matched to items by name, after trimming spaces and lowering ASCII
    // letters on both sides. Service items are skipped. A line whose item id was removed does not
    // fall back to its name.
    void stockFollowsIdOrName() {
        PinnedClock pin(kNow);
        LedgerFixture f;
        const qint64 pen = f.addItem("Pen", 10);
        const qint64 penCaps = f.addItem(" PEN  ", 10);
        const qint64 penService = f.addItem("pen", 10, true);
        const qint64 tabbed = f.addItem("\tPen", 10);   // TRIM takes spaces only
        const qint64 accented = f.addItem("PÉN", 10);  // LOWER folds ASCII only
        const qint64 pén = f.addItem("pén", 10);      // ... but its ASCII letters still match
        const qint64 gone = f.addItem("Gone", 10);
        f.repo().removeItem(gone);

        // "  pEn " matches both "Pen" and " PEN  ", so each loses 2. The line tied to the removed
        // item moves nothing, and the blank name matches no item.
        f.repo().insertInvoice(LedgerFixture::invoice(
            "INV-1", "sale", at(2024, 8, 1),
            {LedgerFixture::line({}, "  pEn ", 2, 1), LedgerFixture::line(gone, "Pen", 5, 1), LedgerFixture::line({}, "PéN", 1, 1),
             LedgerFixture::line({}, "   ", 1, 1)}));
        QCOMPARE(f.stockOf(pen), 8.0);
        QCOMPARE(f.stockOf(penCaps), 8.0);
        QCOMPARE(f.stockOf(penService), 10.0);
        QCOMPARE(f.stockOf(tabbed), 10.0);
        QCOMPARE(f.stockOf(accented), 10.0);
        // "PéN" lowers to "pén", which matches "pén" only; "PÉN" keeps its capital É and stays at
        // 10.
        QCOMPARE(f.stockOf(pén), 9.0);
        // Moved items are restamped at the pinned clock, while untouched ones keep the time they
        // were created with.
        QCOMPARE(f.scalar("SELECT updated_at FROM items WHERE id = ?", {pen}).toString(), kNow.toIsoText());
        QCOMPARE(f.scalar("SELECT updated_at FROM items WHERE id = ?", {tabbed}).toString(), at(2024, 1, 1).toIsoText());
    }

    // Two sales and one estimate share the party and the pen. The counter is then forced back to
    // 1002 so that converting the estimate will pick the already-used INV-1002.
    void duplicateNumberLeavesEverythingAsBefore() {
        LedgerFixture f;
        const qint64 pen = f.addItem("Pen", 10);
        const qint64 asha = f.addParty("Asha");
        const Invoice first = f.repo().insertInvoice(
            LedgerFixture::invoice("INV-1001", "sale", at(2024, 8, 1), {LedgerFixture::line(pen, "Pen", 1, 10)}, 5, asha));
        const Invoice second = f.repo().insertInvoice(
            LedgerFixture::invoice("INV-1002", "sale", at(2024, 8, 1), {LedgerFixture::line(pen, "Pen", 2, 10)}, 5, asha));
        Invoice quote = LedgerFixture::invoice("EST-1", "estimate", at(2024, 8, 1), {LedgerFixture::line(pen, "Pen", 3, 10)}, 10, asha);
        const qint64 quoteId = *f.repo().insertInvoice(quote).id;
        f.exec("UPDATE business_profiles SET next_invoice_no = 1002");
        const QString before = snapshot(f);

        // Each operation must throw a unique violation on invoice_number, with the SQLite extended
        // code 2067 for a unique constraint. The snapshot must match afterwards, so every earlier
        // step in the same call must have been rolled back.
        const auto expectUnique = [&](const std::function<void()>& op) {
            try {
                op();
                QFAIL("the duplicate number must fail");
            } catch (const LedgerError& e) {
                QVERIFY2(e.isUniqueViolation(), e.what());
                QCOMPARE(e.nativeErrorCode(), QStringLiteral("2067"));
                QVERIFY(e.databaseText().contains(QStringLiteral("invoice_number")));
            }
            QCOMPARE(snapshot(f), before);
        };
        // At the first step.
        expectUnique([&] {
            // Here the clash is on the invoice's first write, before any lines or stock are
            // touched.
            f.repo().insertInvoice(LedgerFixture::invoice("INV-1001", "sale", at(2024, 8, 2), {LedgerFixture::line(pen, "Pen", 4, 10)}));
        });
        // After the stored lines were undone and deleted, the payments removed.
        expectUnique([&] {
            Invoice edit = second;
            edit.invoiceNumber = first.invoiceNumber;
            f.repo().replaceInvoice(edit);
        });
        // After the stock moved out, the balance rose, a payment was written: the new number
        // INV-1002 is taken.
        expectUnique([&] { f.repo().convertEstimateToSale(quoteId); });

        // A failure in the middle of the lines takes the earlier lines' stock moves back too.
        Invoice clash = LedgerFixture::invoice("INV-2000", "sale", at(2024, 8, 2),
                                               {LedgerFixture::line(pen, "Pen", 4, 10), LedgerFixture::line(pen, "Pen", 1, 10)});
        // The second line reuses a stored line id, so it fails only after the first line has
        // already taken 4 from the pen's stock.
        clash.lines[1].id = *f.repo().fetchInvoices()[0].lines[0].id;
        try {
            f.repo().insertInvoice(clash);
            QFAIL("a line id already stored must fail");
        } catch (const LedgerError&) {
        }
        QCOMPARE(snapshot(f), before);
        // After the failure no transaction is left open.
        QVERIFY(!f.repo().inTransactionNow());
    }

    // Repository calls made inside inTransaction join the outer transaction. When the second
    // insert fails on the duplicate number "A", the first insert is rolled back as well.
    void operationsNestInsideOneLargerTransaction() {
        LedgerFixture f;
        const qint64 pen = f.addItem("Pen", 10);
        const QString before = snapshot(f);
        try {
            f.repo().inTransaction([&] {
                f.repo().insertInvoice(LedgerFixture::invoice("A", "sale", at(2024, 8, 1), {LedgerFixture::line(pen, "Pen", 1, 1)}));
                f.repo().insertInvoice(LedgerFixture::invoice("A", "sale", at(2024, 8, 1), {LedgerFixture::line(pen, "Pen", 1, 1)}));
            });
            QFAIL("the second insert must fail");
        } catch (const LedgerError&) {
        }
        QCOMPARE(snapshot(f), before);
    }
};

// Runs the tests with a core application only, since nothing here needs a GUI.
QTEST_GUILESS_MAIN(TestInvoiceTransactions)
#include "test_invoice_transactions.moc"
