// The sample data of the first-run setup against a real ledger file: the figures for India and
// for elsewhere, the empty-catalogue rule, and one transaction for all of it.

#include "app/core/ledger/sample_data.h"
#include "app/core/ledger/ledger_repository.h"
#include "app/core/ledger/ledger_statement.h"
#include "app/core/records/local_date_time.h"
#include "app/core/rules/line_tax.h"

#include <QTemporaryDir>
#include <QTest>

using namespace quillet;

namespace {

// The single clock for every test; issue and expense dates are checked as offsets from it.
const QDateTime kNow(QDate(2026, 5, 14), QTime(11, 30, 0));

// qFatal aborts the test run, so the return only satisfies the return type.
const Invoice& byNumber(const QList<Invoice>& list, const QString& number) {
    for (const Invoice& inv : list)
        if (inv.invoiceNumber == number) return inv;
    qFatal("no invoice %s", qPrintable(number));
    return list.first();
}

const Item& itemNamed(const QList<Item>& items, const char* sku) {
    for (const Item& it : items)
        if (it.sku == QLatin1String(sku)) return it;
    qFatal("no item %s", sku);
    return items.first();
}

// Money to the cent, so that 4598.46 - 2299 compares with 2299.46.
bool cents(double a, double b) { return qAbs(a - b) < 0.005; }

// Returns -1 if the count query yields no row.
qint64 countOf(LedgerRepository& repo, const QString& table) {
    LedgerStatement st(repo.database(), QStringLiteral("SELECT COUNT(*) FROM ") + table);
    st.exec();
    return st.next() ? st.value(0).toLongLong() : -1;
}

}  // namespace

class TestSampleData : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs init before each test function, so clock::now() returns kNow throughout.
    void init() {
        clock::setNowForTesting([] { return LocalDateTime(kNow); });
    }
    // Clears the override after each test function.
    void cleanup() { clock::setNowForTesting({}); }

    void figures_data() {
        QTest::addColumn<bool>("india");
        QTest::addColumn<QList<double>>("first");   // taxable, tax, cgst, sgst, total
        QTest::addColumn<QList<double>>("second");  // taxable, tax, cgst, sgst, total, paid, balance
        QTest::addColumn<QList<double>>("after");   // stock item 1, stock item 3, balance party 2
        QTest::addColumn<QString>("firstMethod");
        // India: 899.64 is 18% of 4998, split evenly into 449.82 CGST and 449.82 SGST; 4998 +
        // 899.64 = 5897.64; the second balance is 4598.46 - 2299 = 2299.46.
        QTest::newRow("India") << true << QList<double>{4998, 899.64, 449.82, 449.82, 5897.64}
                               << QList<double>{3897, 701.46, 350.73, 350.73, 4598.46, 2299, 2299.46}
                               << QList<double>{22, 15, 2299.46} << QStringLiteral("upi");
        // Elsewhere the tax has no CGST/SGST split: 98 + 8.33 = 106.33, and the second balance is
        // 113.89 - 57 = 56.89.
        QTest::newRow("elsewhere") << false << QList<double>{98, 8.33, 0, 0, 106.33}
                                   << QList<double>{104.97, 8.92, 0, 0, 113.89, 57, 56.89}
                                   << QList<double>{22, 16, 56.89} << QStringLiteral("card");
    }

    void figures() {
        QFETCH(bool, india);
        QFETCH(QList<double>, first);
        QFETCH(QList<double>, second);
        QFETCH(QList<double>, after);
        QFETCH(QString, firstMethod);
        QTemporaryDir dir;
        LedgerRepository repo(dir.filePath(QStringLiteral("quillet_ledger.db")));
        // Loading writes the default profile row when none exists, so the seeded invoices advance
        // a stored counter.
        repo.loadBusinessProfile();
        seedSampleData(repo, india);

        const QList<Invoice> invoices = repo.fetchInvoices();
        // The sample data holds exactly two invoices.
        QCOMPARE(invoices.size(), 2);
        const Invoice& a = byNumber(invoices, QStringLiteral("INV-1001"));
        const Invoice& b = byNumber(invoices, QStringLiteral("INV-1002"));
        QVERIFY(cents(a.subtotal, first[0]) && cents(a.taxTotal, first[1]) && cents(a.cgstTotal, first[2]) &&
                cents(a.sgstTotal, first[3]) && cents(a.grandTotal, first[4]));
        QCOMPARE(a.igstTotal, 0.0);
        // The first invoice is fully paid.
        QVERIFY(cents(a.paidAmount, a.grandTotal));
        QCOMPARE(a.balanceDue, 0.0);
        QCOMPARE(a.status, QStringLiteral("paid"));
        QCOMPARE(a.paymentMethod, firstMethod);
        // The first invoice is dated two days before kNow; the second is dated at kNow.
        QCOMPARE(a.issueDate.dateTime(), kNow.addDays(-2));
        QCOMPARE(a.lines.size(), 1);
        QCOMPARE(a.lines[0].qty, 2.0);
        QVERIFY(!a.partyTaxId.isEmpty());

        QVERIFY(cents(b.subtotal, second[0]) && cents(b.taxTotal, second[1]) && cents(b.cgstTotal, second[2]) &&
                cents(b.sgstTotal, second[3]) && cents(b.grandTotal, second[4]));
        QCOMPARE(b.paidAmount, second[5]);  // a whole amount
        QVERIFY(cents(b.balanceDue, second[6]));
        QCOMPARE(b.status, QStringLiteral("partial"));
        QCOMPARE(b.paymentMethod, QStringLiteral("cash"));
        QVERIFY(b.partyTaxId.isEmpty());
        QCOMPARE(b.issueDate.dateTime(), kNow);
        QCOMPARE(b.lines[0].qty, 3.0);
        for (const Invoice* inv : {&a, &b}) {
            QCOMPARE(inv->docType, QStringLiteral("sale"));
            QVERIFY(!inv->isInterstate);
            QVERIFY(inv->taxApplied);
            QCOMPARE(inv->discountTotal, 0.0);
            // The line carries the same money as the invoice, from the line arithmetic.
            const InvoiceLine& l = inv->lines[0];
            // Each invoice has a single line, so the line's totals must equal the invoice's.
            QCOMPARE(l.lineTotal, inv->grandTotal);
            QCOMPARE(l.taxAmount, inv->taxTotal);
            QCOMPARE(l.discountAmount, 0.0);
        }

        const QList<Item> items = repo.fetchItems();
        // Four items, one of them the service SRV-201, which has no barcode.
        QCOMPARE(items.size(), 4);
        QCOMPARE(itemNamed(items, "QLT-101").stockQty, after[0]);
        QCOMPARE(itemNamed(items, "QLT-103").stockQty, after[1]);
        QCOMPARE(itemNamed(items, "QLT-101").barcode, QStringLiteral("890123456001"));
        QVERIFY(itemNamed(items, "SRV-201").isService);
        QVERIFY(itemNamed(items, "SRV-201").barcode.isEmpty());
        QCOMPARE(a.lines[0].itemId, itemNamed(items, "QLT-101").id);
        QCOMPARE(b.lines[0].itemId, itemNamed(items, "QLT-103").id);

        const QList<Party> parties = repo.fetchParties();
        QCOMPARE(parties.size(), 3);
        for (const Party& p : parties) {
            // The second invoice's party carries its unpaid balance, the first party owes nothing,
            // and the remaining party is a supplier with a negative balance.
            if (p.id == b.partyId) QVERIFY(cents(p.balance, after[2]));
            else if (p.id == a.partyId) QCOMPARE(p.balance, 0.0);
            else {
                QCOMPARE(p.type, QStringLiteral("supplier"));
                QCOMPARE(p.balance, india ? -4200.0 : -120.0);
            }
        }
        // Dereferenced without a check: a.partyId is expected to match one of the three parties.
        const Party& firstParty = *std::find_if(parties.begin(), parties.end(), [&](const Party& p) { return p.id == a.partyId; });
        if (india) {
            QVERIFY(firstParty.phone.startsWith(QStringLiteral("+91")));
            // A tax id of 15 characters.
            QCOMPARE(firstParty.taxId.size(), 15);
            QVERIFY(firstParty.taxId.startsWith(QStringLiteral("19")));
            QCOMPARE(firstParty.stateCode, QStringLiteral("WB"));
        } else {
            QVERIFY(firstParty.phone.startsWith(QStringLiteral("+1")));
            QVERIFY(firstParty.taxId.startsWith(QStringLiteral("US-TX-")));
            QCOMPARE(firstParty.stateCode, QStringLiteral("CA"));
        }

        const QList<Expense> expenses = repo.fetchExpenses();
        QCOMPARE(expenses.size(), 1);
        QCOMPARE(expenses[0].category, QStringLiteral("Utilities"));
        QCOMPARE(expenses[0].title, india ? QStringLiteral("Shop Electricity & Broadband") : QStringLiteral("Store Internet & Power"));
        QCOMPARE(expenses[0].amount, india ? 1450.0 : 65.0);
        QCOMPARE(expenses[0].method, india ? QStringLiteral("upi") : QStringLiteral("card"));
        // The expense is dated one day before kNow.
        QCOMPARE(expenses[0].expenseDate.dateTime(), kNow.addDays(-1));

        // Two invoices advanced the counter from 1001 to 1003; the numbers were fixed texts.
        QCOMPARE(repo.loadBusinessProfile().nextInvoiceNo, qint64(1003));
        // Initial payments went to the journal: the full first invoice and the cash half.
        QCOMPARE(countOf(repo, QStringLiteral("payments")), qint64(2));
    }

    void anExistingItemMeansNoSampleData() {
        QTemporaryDir dir;
        LedgerRepository repo(dir.filePath(QStringLiteral("quillet_ledger.db")));
        Item mine;
        mine.name = QStringLiteral("My own pen");
        mine.updatedAt = clock::now();
        repo.upsertItem(mine);
        // An item already exists, so seeding adds nothing and leaves the counter at 1001.
        seedSampleData(repo, true);
        QCOMPARE(repo.fetchItems().size(), 1);
        QVERIFY(repo.fetchParties().isEmpty());
        QVERIFY(repo.fetchInvoices().isEmpty());
        QVERIFY(repo.fetchExpenses().isEmpty());
        QCOMPARE(repo.loadBusinessProfile().nextInvoiceNo, qint64(1001));
    }

    void aFailureLeavesNoSampleRow() {
        QTemporaryDir dir;
        LedgerRepository repo(dir.filePath(QStringLiteral("quillet_ledger.db")));
        repo.loadBusinessProfile();
        // An estimate already numbered INV-1001 (estimates touch no stock and no counter): the
        // first sample invoice meets the unique invoice number and the whole job rolls back.
        Invoice clash;
        clash.invoiceNumber = QStringLiteral("INV-1001");
        clash.docType = QStringLiteral("estimate");
        clash.issueDate = clock::now();
        clash.paymentMethod = QStringLiteral("quote");
        // Stored before seeding, so the first sample invoice hits the unique invoice number.
        repo.insertInvoice(clash);

        bool failed = false;
        try {
            seedSampleData(repo, true);
        } catch (const LedgerError& e) {
            // Only a unique-number violation counts as the expected failure.
            failed = e.isUniqueViolation();
        }
        QVERIFY(failed);
        // Rolled back: no items, parties, expenses or payments remain, the clash invoice is the
        // only invoice, and the counter is untouched.
        QVERIFY(repo.fetchItems().isEmpty());
        QVERIFY(repo.fetchParties().isEmpty());
        QCOMPARE(repo.fetchInvoices().size(), 1);
        QVERIFY(repo.fetchExpenses().isEmpty());
        QCOMPARE(countOf(repo, QStringLiteral("payments")), qint64(0));
        QCOMPARE(repo.loadBusinessProfile().nextInvoiceNo, qint64(1001));
        // No transaction is left open: without the clash the same call goes through.
        repo.removeInvoice(*repo.fetchInvoices().first().id);
        seedSampleData(repo, true);
        // Four items and two invoices show that the full sample set was written.
        QCOMPARE(repo.fetchItems().size(), 4);
        QCOMPARE(repo.fetchInvoices().size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestSampleData)
#include "test_sample_data.moc"
