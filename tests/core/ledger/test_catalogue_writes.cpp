/*
 * Tests how the ledger repository writes catalogue rows, parties, payments, expenses and the
 * business profile, checking each through raw SQL or the repository's own fetch calls. The
 * item-import tests compare mergeImportedItems with referenceMerge, a per-row SQL version.
 * itemTable turns the whole items table into comparable strings, so two ledgers can be proven
 * identical. Several tests pin the clock first, because the writes stamp their rows with
 * clock::now() and the assertions compare those stamps exactly.
 */
#include "ledger_fixture.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace quillet;
using namespace quillet::testing;

namespace {

// The 5 milliseconds make the stored ISO text carry a sub-second part, so an exact comparison also
// checks that precision survives.
const LocalDateTime kNow = at(2024, 9, 1, 8, 15, 0, 5);

// An import entry holds only what a spreadsheet row carries; the id stays unset, so the repository
// has to find any match itself.
Item importRow(const QString& name, double qty, double price = 0, const QString& unit = {}, double tax = 0) {
    Item it;
    it.name = name;
    it.stockQty = qty;
    it.salePrice = price;
    it.unit = unit;
    it.taxRate = tax;
    it.updatedAt = kNow;
    return it;
}

// The import as first written: one LOWER(TRIM(name)) query per entry. The repository must give
// the same ledger without it.
int referenceMerge(LedgerFixture& f, const QList<Item>& items) {
    // Matching trims only the imported name in C++, while SQLite trims the stored name and
    // lowercases both sides. A match adds the quantity to the stock, replaces the price only when
    // it is above 0 and the unit only when it is not empty, and stamps kNow. The tax rate and name
    // are never touched, and a new name is inserted whole. The return value counts entries, not
    // inserts.
    return f.repo().inTransaction([&] {
        int n = 0;
        for (const Item& item : items) {
            LedgerStatement find(f.repo().database(),
                                 QStringLiteral("SELECT id, stock_qty FROM items WHERE LOWER(TRIM(name)) = LOWER(?) LIMIT 1"));
            find.bind(item.name.trimmed()).exec();
            if (!find.next()) {
                f.repo().upsertItem(item);
            } else {
                const qint64 id = find.value(0).toLongLong();
                const double stock = find.value(1).toDouble();
                f.exec(QStringLiteral("UPDATE items SET stock_qty = ? WHERE id = ?"), {stock + item.stockQty, id});
                if (item.salePrice > 0) f.exec(QStringLiteral("UPDATE items SET sale_price = ? WHERE id = ?"), {item.salePrice, id});
                if (!item.unit.isEmpty()) f.exec(QStringLiteral("UPDATE items SET unit = ? WHERE id = ?"), {item.unit, id});
                f.exec(QStringLiteral("UPDATE items SET updated_at = ? WHERE id = ?"), {kNow.toIsoText(), id});
            }
            ++n;
        }
        return n;
    });
}

QStringList itemTable(LedgerFixture& f) {
    QStringList rows;
    LedgerStatement st(f.repo().database(), QStringLiteral(
                                                "SELECT id, name, stock_qty, sale_price, unit, tax_rate, updated_at FROM items ORDER BY id"));
    st.exec();
    while (st.next()) {
        QStringList cells;
        // Seven cells, one for each selected column, joined by '|' into a single string per row.
        for (int i = 0; i < 7; ++i) cells << st.value(i).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

}  // namespace

class TestCatalogueWrites : public QObject {
    Q_OBJECT

private slots:
    void upsertItemInsertsThenUpdates() {
        LedgerFixture f;
        Item it = importRow("Pen", 3, 10, "pcs", 18);
        const qint64 id = f.repo().upsertItem(it);
        QVERIFY(id > 0);
        it.id = id;
        it.name = QStringLiteral("Blue pen");
        it.barcode = QStringLiteral("8901234");
        QCOMPARE(f.repo().upsertItem(it), id);
        QCOMPARE(f.count("items"), 1);
        QCOMPARE(f.repo().fetchItems()[0], it);

        // An id that no longer exists changes nothing and still comes back.
        it.id = 999;
        // An update aimed at a missing id returns that id and inserts nothing, so the row count
        // stays 1.
        QCOMPARE(f.repo().upsertItem(it), 999);
        QCOMPARE(f.count("items"), 1);

        // Ids are never reused after a deletion.
        f.repo().removeItem(id);
        // The second remove of an id that is already gone must be harmless.
        f.repo().removeItem(id);
        it.id.reset();
        // The fresh insert gets an id above the deleted one, so the deleted id is never reused.
        QVERIFY(f.repo().upsertItem(it) > id);
    }

    // A form's copy of an item is older than the ledger once a sale or refill landed: saving it
    // keeps that move unless the form set the stock itself.
    void anItemSaveWritesTheStockOnlyAsAsked_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("stock");
        // The stored stock is 10 and a refill of 3 makes it 13, while the form still holds 10.
        // asGiven writes the form's 10, kept leaves 13, added 5 gives 13 + 5 = 18, and added -20
        // gives 13 − 20 = −7 with no floor at zero.
        QTest::newRow("set by the user") << int(ItemStockWrite::Kind::asGiven) << 0.0 << 10.0;
        QTest::newRow("not touched") << int(ItemStockWrite::Kind::kept) << 0.0 << 13.0;
        QTest::newRow("topped up") << int(ItemStockWrite::Kind::added) << 5.0 << 18.0;
        QTest::newRow("topped up below zero") << int(ItemStockWrite::Kind::added) << -20.0 << -7.0;
    }
    void anItemSaveWritesTheStockOnlyAsAsked() {
        QFETCH(int, kind);
        QFETCH(double, qty);
        QFETCH(double, stock);
        LedgerFixture f;
        Item seen = importRow("Rice", 10, 50, "kg", 5);
        seen.id = f.repo().upsertItem(seen);
        // This refill happens after `seen` was copied, so the form's copy is now stale.
        f.repo().incrementItemStock(*seen.id, 3);  // a refill the form has not seen

        Item edited = seen;
        edited.name = QStringLiteral("Basmati Rice");
        edited.salePrice = 55;
        edited.isService = false;
        const ItemStockWrite write{ItemStockWrite::Kind(kind), qty};
        QCOMPARE(f.repo().upsertItem(edited, write), *seen.id);
        const Item stored = f.repo().fetchItems().at(0);
        QCOMPARE(stored.stockQty, stock);
        QCOMPARE(stored.name, QStringLiteral("Basmati Rice"));
        QCOMPARE(stored.salePrice, 55.0);

        // A new item always gets its own stock; a gone item changes nothing.
        Item fresh = importRow("Salt", 4);
        // The same write kind is used here, yet a new item stores its own 4 whatever the kind
        // says.
        const qint64 salt = f.repo().upsertItem(fresh, write);
        QCOMPARE(f.stockOf(salt), 4.0);
        edited.id = 999;
        QCOMPARE(f.repo().upsertItem(edited, write), 999);
        QCOMPARE(f.count("items"), 2);
    }

    void incrementStock() {
        PinnedClock pin(kNow);
        LedgerFixture f;
        const qint64 pen = f.addItem("Pen", 0);
        const qint64 repair = f.addItem("Repair", 0, true);
        // The stock may go below zero: 0 − 1 gives −1.
        f.repo().incrementItemStock(pen, -1);
        QCOMPARE(f.stockOf(pen), -1.0);
        pin.set(at(2024, 9, 2));
        // A zero change still restamps updated_at with the newly pinned time.
        f.repo().incrementItemStock(pen, 0);
        QCOMPARE(f.scalar("SELECT updated_at FROM items WHERE id = ?", {pen}).toString(), at(2024, 9, 2).toIsoText());
        // The item is a service, so both its stock and its 1 January 2024 stamp from addItem stay
        // as they were.
        f.repo().incrementItemStock(repair, 5);
        QCOMPARE(f.stockOf(repair), 0.0);
        QCOMPARE(f.scalar("SELECT updated_at FROM items WHERE id = ?", {repair}).toString(), at(2024, 1, 1).toIsoText());
    }

    void importAddsToAMatchingItem() {
        PinnedClock pin(kNow);
        LedgerFixture f;
        Item rice = importRow("Basmati Rice", 10, 80, "kg", 5);
        rice.updatedAt = at(2024, 1, 1);
        rice.sku = QStringLiteral("BR-1");
        const qint64 id = f.repo().upsertItem(rice);

        // Both rows match after trimming and folding case. Stock becomes 10 + 5 + 1 = 16. The
        // price becomes 90 from the first row, and the second row's 0 keeps it. The empty unit
        // keeps "kg" and then "bag" replaces it. The tax of 18 is ignored, and the stored name and
        // sku stay.
        QCOMPARE(f.repo().mergeImportedItems({importRow("  basmati RICE ", 5, 90, "", 18), importRow("Basmati rice", 1, 0, "bag")}), 2);
        const QList<Item> items = f.repo().fetchItems();
        QCOMPARE(items.size(), 1);
        QCOMPARE(items[0].id, std::optional<qint64>(id));
        QCOMPARE(items[0].stockQty, 16.0);
        QCOMPARE(items[0].salePrice, 90.0);  // a price of 0 keeps the stored one
        QCOMPARE(items[0].unit, QStringLiteral("bag"));
        QCOMPARE(items[0].taxRate, 5.0);
        QCOMPARE(items[0].name, QStringLiteral("Basmati Rice"));
        QCOMPARE(items[0].sku, QStringLiteral("BR-1"));
        QCOMPARE(items[0].updatedAt, kNow);
    }

    void importOfTheSameNewNameTwiceMakesOneItem() {
        LedgerFixture f;
        // Matching also runs against rows added earlier in the same import: Sugar gets 3 + 2 and
        // Salt 1 + 4. The returned 4 counts entries, not new items.
        QCOMPARE(f.repo().mergeImportedItems({importRow("Sugar", 3, 40, "kg"), importRow(" sugar", 2),
                                              importRow("Salt  ", 1), importRow("SALT", 4)}),
                 4);
        const QList<Item> items = f.repo().fetchItems();
        QCOMPARE(items.size(), 2);
        // The inserted name keeps its trailing spaces, even though matching compares trimmed
        // names.
        QCOMPARE(items[0].name, QStringLiteral("Salt  "));  // stored as the caller built it
        QCOMPARE(items[0].stockQty, 5.0);
        QCOMPARE(items[1].stockQty, 5.0);
        // The Sugar row keeps the 40 from its first entry, because the second entry's price of 0
        // does not replace it.
        QCOMPARE(items[1].salePrice, 40.0);
    }

    void importMatchesLikeSqlite() {
        // Random names over letters that differ in ASCII case, non-ASCII case, spaces and tabs,
        // against stored items that share names: both ways must leave the same table.
        PinnedClock pin(kNow);
        LedgerFixture mine, reference;
        // A fixed seed makes the random names the same on every run.
        QRandomGenerator gen(7);
        // SQLite's built-in LOWER folds only ASCII letters and its one-argument TRIM strips only
        // spaces, so é/É and tabs check that the repository matches exactly as that SQL does.
        const QStringList parts = {"a", "A", "b", "B", "é", "É", " ", "\t"};
        const auto randomName = [&] {
            QString s;
            const int n = 1 + gen.bounded(4);
            for (int i = 0; i < n; ++i) s += parts[gen.bounded(int(parts.size()))];
            return s;
        };
        for (int i = 0; i < 60; ++i) {
            const QString name = randomName();
            // Both ledgers get the same rows in the same order, so their ids line up.
            mine.addItem(name, i);
            reference.addItem(name, i);
        }
        QList<Item> rows;
        for (int i = 0; i < 400; ++i)
            rows << importRow(randomName(), gen.bounded(10) - 3, gen.bounded(3) * 10.0, gen.bounded(2) ? QString() : "box");

        QCOMPARE(mine.repo().mergeImportedItems(rows), 400);
        QCOMPARE(referenceMerge(reference, rows), 400);
        QCOMPARE(itemTable(mine), itemTable(reference));
    }

    void importUpdatesTheFirstOfSeveralMatches() {
        LedgerFixture f;
        const qint64 first = f.addItem("Tea", 1);
        const qint64 second = f.addItem("TEA", 1);
        // Two stored names fold to "tea". The row inserted first, with the lower id, takes the
        // stock (1 + 5 = 6), and the other stays at 1.
        f.repo().mergeImportedItems({importRow("tea", 5)});
        QCOMPARE(f.stockOf(first), 6.0);
        QCOMPARE(f.stockOf(second), 1.0);
    }

    void failedImportChangesNothing() {
        LedgerFixture f;
        const qint64 tea = f.addItem("Tea", 1);
        Item clash = importRow("Coffee", 1);
        // Giving the new item an id that Tea already holds forces the insert to fail after the
        // first two entries were applied.
        clash.id = tea;  // the insert of a taken id fails
        const QStringList before = itemTable(f);
        // The LedgerError must roll back the Tea top-up and the Milk insert as well, leaving the
        // table as it was before.
        QVERIFY_THROWS_EXCEPTION(LedgerError, f.repo().mergeImportedItems({importRow("tea", 5), importRow("Milk", 2), clash}));
        QCOMPARE(itemTable(f), before);
    }

    void settlements() {
        PinnedClock pin(kNow);
        LedgerFixture f;
        const qint64 customer = f.addParty("Asha", 800);
        const qint64 supplier = f.addParty("Mills", -200, "supplier");
        // Asha goes from 800 to 800 − 500 = 300. An "out" payment of 200 raises Mills from −200 to
        // 0.
        f.repo().settlePartyBalance("in", "upi", customer, 500);
        f.repo().settlePartyBalance("out", "cash", supplier, 200);
        // Zero and negative amounts change neither balance nor add a payment row, which is why
        // only 2 payments exist.
        f.repo().settlePartyBalance("in", "cash", customer, 0);
        f.repo().settlePartyBalance("in", "cash", customer, -10);
        QCOMPARE(f.balanceOf(customer), 300.0);
        QCOMPARE(f.balanceOf(supplier), 0.0);
        QCOMPARE(f.count("payments"), 2);
        LedgerStatement st(f.repo().database(), QStringLiteral(
                                                    "SELECT party_id, invoice_id, direction, amount, method, paid_at, notes "
                                                    "FROM payments ORDER BY id LIMIT 1"));
        st.exec();
        QVERIFY(st.next());
        QCOMPARE(st.value(0).toLongLong(), customer);
        // A settlement is tied to the party only, so its invoice_id stays NULL.
        QVERIFY(st.value(1).isNull());
        QCOMPARE(st.value(2).toString(), QStringLiteral("in"));
        QCOMPARE(st.value(3).toDouble(), 500.0);
        QCOMPARE(st.value(4).toString(), QStringLiteral("upi"));
        QCOMPARE(st.value(5).toString(), kNow.toIsoText());
        QCOMPARE(st.value(6).toString(), QStringLiteral("Khata settlement"));
    }

    // Instalments that add up to the balance leave exactly 0 stored, by settlement and by invoice
    // payment alike; a residue already in a file reads as 0 and goes at the next change.
    // (QCOMPARE takes 1.42e-14 for 0, hence the exact comparisons.)
    void balancesAreKeptToThePaisa() {
        LedgerFixture f;
        const qint64 settled = f.addParty("Asha", 380);
        const qint64 billed = f.addParty("Ravi");
        const Invoice sale = f.repo().insertInvoice(
            LedgerFixture::invoice("INV-1", "sale", at(2024, 8, 1), {LedgerFixture::line({}, "Typed", 1, 380)}, 0, billed));
        // 190.01 + 100.33 + 89.66 is exactly 380 in paise, while adding them as doubles can leave
        // a tiny residue.
        for (double part : {190.01, 100.33, 89.66}) {
            f.repo().settlePartyBalance("in", "cash", settled, part);
            f.repo().applyInvoicePayment(*sale.id, "cash", part);
        }
        QVERIFY(f.balanceOf(settled) == 0.0);
        QVERIFY(f.balanceOf(billed) == 0.0);
        QCOMPARE(f.repo().fetchInvoices()[0].status, QStringLiteral("paid"));
        QVERIFY(f.repo().fetchInvoices()[0].balanceDue == 0.0);

        // A settlement typed to a fraction of a paisa moves whole paise, the same in both places.
        f.repo().settlePartyBalance("out", "cash", settled, 0.004);  // nothing at all
        // The 6 rows are the three settlements and the three invoice payments. The 0.004 rounds to
        // 0 paise and is not stored.
        QCOMPARE(f.count("payments"), 6);
        f.repo().settlePartyBalance("out", "cash", settled, 10.005);
        // 10.005 is stored as 10.01, both on the balance and on the payment row.
        QVERIFY(f.balanceOf(settled) == 10.01);
        QVERIFY(f.number("SELECT amount FROM payments ORDER BY id DESC LIMIT 1") == 10.01);

        // The raw double arithmetic is written straight into the file to plant a residue that the
        // repository did not produce.
        f.exec("UPDATE parties SET balance = ? WHERE id = ?", {380 - 190.01 - 100.33 - 89.66, billed});
        QVERIFY(f.balanceOf(billed) != 0.0);
        for (const Party& p : f.repo().fetchParties())
            if (p.id == billed) QVERIFY(p.balance == 0.0);
        // Starting from the residue that reads as 0, an out payment of 5 leaves exactly 5.
        f.repo().settlePartyBalance("out", "cash", billed, 5);
        QVERIFY(f.balanceOf(billed) == 5.0);
    }

    void partiesAndExpenses() {
        LedgerFixture f;
        Party p;
        p.name = QStringLiteral("Asha");
        p.companyName = QStringLiteral("Asha Traders");
        p.createdAt = at(2024, 1, 2);
        p.balance = 40;
        p.id = f.repo().upsertParty(p);
        QCOMPARE(f.repo().fetchParties(), QList<Party>({p}));

        // An update writes the contact fields but leaves the balance and creation time as
        // stored: a sale booked while the edit form was open stays on the balance.
        f.repo().settlePartyBalance("out", "cash", *p.id, 10);
        Party edited = p;
        edited.phone = QStringLiteral("98300 11111");
        edited.balance = 12.5;
        edited.createdAt = at(2025, 6, 1);
        // The stored balance moved from 40 to 50 through the settlement. The form's 12.5 and its
        // later creation time are both ignored on update.
        QCOMPARE(f.repo().upsertParty(edited), *p.id);
        Party expected = edited;
        expected.balance = 50;
        expected.createdAt = p.createdAt;
        QCOMPARE(f.repo().fetchParties(), QList<Party>({expected}));

        f.repo().settlePartyBalance("in", "cash", *p.id, 5);
        f.repo().removeParty(*p.id);
        QVERIFY(f.repo().fetchParties().isEmpty());
        // Deleting the party leaves its payment rows in place, still pointing at the old id.
        QCOMPARE(f.scalar("SELECT party_id FROM payments").toLongLong(), *p.id);

        Expense e;
        e.title = QStringLiteral("Tea for staff");
        e.amount = 60;
        e.expenseDate = at(2024, 1, 3);
        e.id = f.repo().insertExpense(e);
        QCOMPARE(f.repo().fetchExpenses(), QList<Expense>({e}));
        f.repo().removeExpense(*e.id);
        QVERIFY(f.repo().fetchExpenses().isEmpty());
    }

    void profileSavesReplaceTheOneRow() {
        LedgerFixture f;
        BusinessProfile p = f.repo().loadBusinessProfile();
        ProfileChanges ch;
        ch.name = QStringLiteral("Ganga Stores");
        ch.taxRegime = TaxRegime::globalVat;
        ch.onboardingDone = true;
        p = p.copyWith(ch);
        f.repo().upsertBusinessProfile(p);
        // Saving twice must still leave a single profile row, and loading it back must equal what
        // was saved.
        f.repo().upsertBusinessProfile(p);
        QCOMPARE(f.count("business_profiles"), 1);
        QCOMPARE(f.repo().loadBusinessProfile(), p);
    }

    void profileSaveNeverLowersTheCounter() {
        LedgerFixture f;
        const BusinessProfile old = f.repo().loadBusinessProfile();  // counter 1001
        // Inserting an invoice advances the stored counter from 1001 to 1002.
        f.repo().insertInvoice(LedgerFixture::invoice("INV-1001", "sale", at(2024, 1, 1), {}));
        QCOMPARE(f.counter(), 1002);

        // A save from a profile read before the sale keeps the advanced counter.
        ProfileChanges ch;
        ch.address = QStringLiteral("12 Park Street");
        // `old` still carries 1001, yet the counter stays 1002, while the address from the same
        // save is written.
        f.repo().upsertBusinessProfile(old.copyWith(ch));
        QCOMPARE(f.counter(), 1002);
        QCOMPARE(f.repo().loadBusinessProfile().address, QStringLiteral("12 Park Street"));

        BusinessProfile ahead = f.repo().loadBusinessProfile();
        ahead.nextInvoiceNo = 5000;
        // A higher counter is written as given.
        f.repo().upsertBusinessProfile(ahead);
        QCOMPARE(f.counter(), 5000);

        // With no row at all the given counter is written.
        f.exec("DELETE FROM business_profiles");
        // With the row gone, the save inserts a new one carrying `old`'s 1001.
        f.repo().upsertBusinessProfile(old);
        QCOMPARE(f.counter(), 1001);
    }
};

QTEST_GUILESS_MAIN(TestCatalogueWrites)
#include "test_catalogue_writes.moc"
