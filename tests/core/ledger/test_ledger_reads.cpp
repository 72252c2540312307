/*
 * Tests the ledger's read paths against a fixture database: the order and caps of the fetch
 * methods, the years list, date ranges, and the index-based RowReader checked against each
 * record's own fromMap. The anonymous-namespace helpers fill tables with raw SQL, reduce result
 * lists to their invoice numbers, and turn a read into either a record or the column a
 * RowTypeError names. That last step lets the success or failure of both readers be compared as
 * one value. Tests whose results depend on the current time pin the clock with PinnedClock before
 * reading, because unreadable dates and the years list fall back to now.
 */
#include "ledger_fixture.h"
#include "support/time_zone_scope.h"

#include "app/core/ledger/ledger_cursor.h"
#include "app/core/ledger/ledger_row_reader.h"
#include "app/core/ledger/sample_data.h"

#include <QtTest>


using namespace quillet;
using namespace quillet::testing;

namespace {

// Inserts bare invoice rows (with `linesEach` lines) straight into the tables, fast.
void insertRawInvoices(LedgerFixture& f, int count, int linesEach, const std::function<QString(int)>& dateOf) {
    QSqlDatabase& db = f.repo().database();
    // One transaction around every insert, so thousands of rows are written without a commit per
    // row.
    f.repo().inTransaction([&] {
        // Both statements are prepared once and rebound for each row; the bind chains follow the
        // order of the placeholders.
        LedgerStatement inv(db, QStringLiteral(
                                    "INSERT INTO invoices (invoice_number, party_name, issue_date, subtotal, grand_total) "
                                    "VALUES (?, 'Walk-in', ?, ?, ?)"));
        LedgerStatement line(db, QStringLiteral(
                                     "INSERT INTO invoice_items (invoice_id, item_name, qty, unit, unit_price, line_total) "
                                     "VALUES (?, ?, ?, 'pcs', 1, ?)"));
        for (int i = 0; i < count; ++i) {
            // Invoice i is numbered R-i and gets i as both subtotal and grand total.
            inv.bind(QStringLiteral("R-%1").arg(i)).bind(dateOf(i)).bind(double(i)).bind(double(i)).exec();
            // The new invoice's id is what the line rows point at.
            const qint64 id = inv.lastInsertId();
            for (int k = 0; k < linesEach; ++k)
                line.bind(id).bind(QStringLiteral("L%1-%2").arg(i).arg(k)).bind(double(k + 1)).bind(double(k)).exec();
        }
    });
}

// Keeps the list's order, so a QCOMPARE against a QStringList checks the order as well as the
// members.
QStringList numbersOf(const QList<Invoice>& list) {
    QStringList out;
    for (const auto& i : list) out << i.invoiceNumber;
    return out;
}

// The outcome of reading a row: the record, or the column a RowTypeError names.
template <typename Record, typename Read>
std::variant<Record, QString> outcome(Read read) {
    // Only RowTypeError becomes a value; any other exception escapes and fails the test.
    try {
        return read();
    } catch (const RowTypeError& e) {
        return e.column();
    }
}

// Reads rows of literal values both ways: by index, and through the record's own fromMap.
template <typename Record>
void compareReaders(LedgerFixture& f, const QStringList& literals) {
    // The column list gives the names used as SELECT aliases, in the order the reader reads by
    // index.
    const QStringList& cols = Record::columns();
    // Builds "SELECT v0 AS c0, v1 AS c1, ..." from one value per column; an empty value leaves
    // that column out of the row altogether.
    const auto check = [&](const QStringList& values, const QString& what) {
        QStringList select;
        for (qsizetype i = 0; i < cols.size(); ++i)
            if (!values[i].isEmpty()) select << values[i] + QStringLiteral(" AS ") + cols[i];
        LedgerCursor c(f.repo().database(), QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")));
        // A QVERIFY inside the lambda leaves only this check, but it still marks the whole test
        // failed.
        QVERIFY(c.next());
        RowReader<Record> reader(c);
        const auto fast = outcome<Record>([&] { return reader.read(); });
        // The reference reading takes the same row as a name-to-value map.
        const auto reference = outcome<Record>([&] { return Record::fromMap(reader.rowMap()); });
        // Equal only if both readers returned the same record, or both failed on the same column;
        // a record on one side and an error on the other never match.
        QVERIFY2(fast == reference, qPrintable(what));
    };
    // Every row starts all NULL and changes one column at a time, e.g. the literal 'x' in the
    // second column gives SELECT NULL AS c0, 'x' AS c1, NULL AS c2, ...
    const QStringList plain(cols.size(), QStringLiteral("NULL"));
    for (qsizetype col = 0; col < cols.size(); ++col) {
        for (const QString& literal : literals) {
            QStringList values = plain;
            values[col] = literal;
            check(values, cols[col] + QStringLiteral(" = ") + literal);
        }
        // Clearing the value drops the column from the SELECT, so both readers meet a row that
        // lacks it.
        QStringList missing = plain;
        missing[col].clear();
        check(missing, cols[col] + QStringLiteral(" missing"));
    }
}

// Every stored row of `table` read both ways: by index, and through the record's own fromMap.
template <typename Record>
void compareStoredRows(LedgerFixture& f, const QString& table) {
    // SELECT * yields the columns in the table's own order, which is what the index reader must
    // agree with.
    LedgerCursor c(f.repo().database(), QStringLiteral("SELECT * FROM ") + table);
    RowReader<Record> reader(c);
    int rows = 0;
    while (c.next()) {
        const Record fast = reader.read();
        QCOMPARE(fast, Record::fromMap(reader.rowMap()));
        ++rows;
    }
    // An empty table would pass without checking anything, so each table must supply at least one
    // row.
    QVERIFY2(rows > 0, qPrintable(table));
}

}  // namespace

class TestLedgerReads : public QObject {
    Q_OBJECT

private slots:
    void emptyLedger() {
        // The years list includes the current year, so the clock is fixed.
        PinnedClock pin(at(2025, 6, 15));
        LedgerFixture f;
        QVERIFY(f.repo().fetchItems().isEmpty());
        QVERIFY(f.repo().fetchParties().isEmpty());
        QVERIFY(f.repo().fetchExpenses().isEmpty());
        QVERIFY(f.repo().fetchInvoices().isEmpty());
        QVERIFY(f.repo().fetchInvoices(std::nullopt, std::nullopt, std::nullopt).isEmpty());
        // With no invoices, the list still holds the pinned year 2025 and the year before it.
        QCOMPARE(f.repo().fetchInvoiceYears(), QList<int>({2025, 2024}));
        QCOMPARE(f.repo().loadBusinessProfile(), defaultBusinessProfile());
    }

    void missingProfileRowIsWrittenAnew() {
        LedgerFixture f;
        f.exec(QStringLiteral("DELETE FROM business_profiles"));
        // With no stored row, loading returns the defaults and writes a new row.
        QCOMPARE(f.repo().loadBusinessProfile(), defaultBusinessProfile());
        QCOMPARE(f.count(QStringLiteral("business_profiles")), 1);
        // The second load reads that single row back unchanged rather than adding another.
        QCOMPARE(f.repo().loadBusinessProfile(), defaultBusinessProfile());
    }

    void yearsOfInvoices() {
        // Pinned to the first instant of 2025, so the current year is 2025 even at the boundary.
        PinnedClock pin(at(2025, 1, 1, 0, 0));
        LedgerFixture f;
        const QStringList dates = {"1999-12-31T23:59:59.000", "2101-01-01T00:00:00.000", "2025-03-01T10:00:00.000",
                                   "2022-07-01T10:00:00.000", "2100-05-05T00:00:00.000", "2000-01-01T00:00:00.000",
                                   "soon", "2022-08-01T10:00:00.000"};
        insertRawInvoices(f, int(dates.size()), 0, [&](int i) { return dates[i]; });
        // Traced: 1999 and 2101 are dropped as outside 2000..2100, "soon" cannot be read, the two
        // 2022 dates give one entry, 2024 is added as the year before the pinned one, and the rest
        // are listed newest first.
        QCOMPARE(f.repo().fetchInvoiceYears(), QList<int>({2100, 2025, 2024, 2022, 2000}));
    }

    void namesSortWithoutAsciiCase() {
        LedgerFixture f;
        // Each name becomes both an item and a party, in this insertion order.
        for (const char* n : {"cherry", "Banana", "apple", "Apple"}) {
            f.addItem(QString::fromUtf8(n), 1);
            f.addParty(QString::fromUtf8(n));
        }
        QStringList items, parties;
        for (const Item& i : f.repo().fetchItems()) items << i.name;
        for (const Party& p : f.repo().fetchParties()) parties << p.name;
        // Ties keep the stored order.
        QCOMPARE(items, QStringList({"apple", "Apple", "Banana", "cherry"}));
        // Parties follow the same case-blind order as items.
        QCOMPARE(parties, items);
    }

    void invoicesNewestFirstWithTheirLines() {
        LedgerFixture f;
        const qint64 pen = f.addItem(QStringLiteral("Pen"), 100);
        // A and B share this issue time, so only their ids can order them.
        const LocalDateTime noon = at(2024, 5, 1, 12);
        const Invoice a = f.repo().insertInvoice(LedgerFixture::invoice(
            "A", "sale", noon, {LedgerFixture::line(pen, "Pen", 1, 10), LedgerFixture::line({}, "Typed", 2, 5)}));
        const Invoice b = f.repo().insertInvoice(LedgerFixture::invoice("B", "estimate", noon, {}));
        f.repo().insertInvoice(LedgerFixture::invoice("C", "sale", at(2024, 5, 2), {LedgerFixture::line(pen, "Pen", 3, 10)}));
        // D has the earliest date and must come last.
        f.repo().insertInvoice(LedgerFixture::invoice("D", "sale", at(2024, 4, 30), {}));

        const QList<Invoice> all = f.repo().fetchInvoices();
        // Same issue time: the higher id first.
        QCOMPARE(numbersOf(all), QStringList({"C", "B", "A", "D"}));
        // B is an estimate with no lines, yet it is listed among the invoices.
        QVERIFY(all[1].lines.isEmpty());

        const Invoice& readA = all[2];
        QCOMPARE(readA.lines.size(), 2);
        QCOMPARE(readA.lines[0].itemName, QStringLiteral("Pen"));
        QCOMPARE(readA.lines[1].itemName, QStringLiteral("Typed"));
        // Line ids are assigned in insert order, and the lines read back in that order.
        QVERIFY(readA.lines[0].id && *readA.lines[0].id < *readA.lines[1].id);
        // Everything stored reads back; only the lines' own ids are new.
        Invoice withoutLineIds = readA;
        for (InvoiceLine& l : withoutLineIds.lines) l.id.reset();
        QCOMPARE(withoutLineIds, a);
        // B has no lines, so it compares whole with what insertInvoice returned.
        QCOMPARE(all[1], b);
    }

    void partyInvoicesAreEveryDocumentOfThatPartyNewestFirst() {
        LedgerFixture f;
        const qint64 asha = f.addParty(QStringLiteral("Asha"));
        const qint64 ravi = f.addParty(QStringLiteral("Ravi"), 0, QStringLiteral("supplier"));
        // Every document gets one typed line, so a statement without lines shows that lines are
        // left out, not that there were none.
        const auto save = [&](const char* number, const char* kind, LocalDateTime when, std::optional<qint64> party) {
            Invoice inv = LedgerFixture::invoice(number, kind, when, {LedgerFixture::line({}, "Typed", 1, 10)});
            inv.partyId = party;
            f.repo().insertInvoice(inv);
        };
        save("S-1", "sale", at(2024, 5, 1), asha);
        save("E-2", "estimate", at(2024, 5, 3), asha);
        save("P-3", "purchase", at(2024, 5, 2), ravi);
        save("S-4", "sale", at(2024, 5, 3), asha);  // same time as E-2: the later row first
        // S-5 has no party and belongs to no one's statement.
        save("S-5", "sale", at(2024, 5, 4), std::nullopt);

        const QList<Invoice> ashas = f.repo().fetchPartyInvoices(asha);
        QCOMPARE(numbersOf(ashas), QStringList({"S-4", "E-2", "S-1"}));
        // Statement rows carry no lines, even though S-4 was saved with one.
        QVERIFY(ashas.first().lines.isEmpty());
        QCOMPARE(numbersOf(f.repo().fetchPartyInvoices(ravi)), QStringList({"P-3"}));

        // A deleted party's documents stay in the ledger but belong to no statement.
        f.repo().removeParty(asha);
        QVERIFY(f.repo().fetchPartyInvoices(asha).isEmpty());
        // All five saved documents remain.
        QCOMPARE(f.repo().fetchInvoices().size(), 5);
    }

    void rangeBounds() {
        LedgerFixture f;
        // R-i is dated midnight on March 1+i, for i from 0 to 4, with one line each.
        insertRawInvoices(f, 5, 1, [](int i) { return at(2024, 3, 1 + i, 0, 0).toIsoText(); });
        const auto numbers = [&](std::optional<LocalDateTime> from, std::optional<LocalDateTime> to) {
            return numbersOf(f.repo().fetchInvoices(from, to, std::nullopt));
        };
        // The lower bound is inclusive: R-2, dated exactly March 3, is returned.
        QCOMPARE(numbers(at(2024, 3, 3, 0, 0), std::nullopt), QStringList({"R-4", "R-3", "R-2"}));
        // The upper bound is exclusive: R-2, dated exactly March 3, is left out.
        QCOMPARE(numbers(std::nullopt, at(2024, 3, 3, 0, 0)), QStringList({"R-1", "R-0"}));
        // Half-open range: March 2 (R-1) and March 3 (R-2) are in, March 4 (R-3) is out.
        QCOMPARE(numbers(at(2024, 3, 2, 0, 0), at(2024, 3, 4, 0, 0)), QStringList({"R-2", "R-1"}));
        // The third argument caps the count.
        QCOMPARE(f.repo().fetchInvoices(std::nullopt, std::nullopt, 2).size(), 2);
        // The plain fetch loads each invoice's lines.
        for (const Invoice& inv : f.repo().fetchInvoices()) QCOMPARE(inv.lines.size(), 1);
    }

    void largeFetchWithoutLimitReadsEveryLine() {
        // More invoices than any SQLite build allows host parameters.
        LedgerFixture f;
        const int n = 40000;
        // Dates one minute apart make R-39999 the newest.
        insertRawInvoices(f, n, 2, [](int i) {
            return at(2020, 1, 1, 0, 0).addMSecs(qint64(i) * 60000).toIsoText();
        });
        const QList<Invoice> all = f.repo().fetchInvoices(std::nullopt, std::nullopt, std::nullopt);
        QCOMPARE(all.size(), n);
        qsizetype lines = 0;
        for (const Invoice& inv : all) {
            lines += inv.lines.size();
            // The expected name of the first line is built from the number, e.g. "R-123" gives
            // "123", then "L123", then "L123-0".
            if (inv.lines.size() != 2 || inv.lines[0].itemName != inv.invoiceNumber.mid(2).prepend("L") + "-0")
                QFAIL(qPrintable("wrong lines on " + inv.invoiceNumber));
        }
        QCOMPARE(lines, qsizetype(2 * n));
        // The unlimited fetch is still newest first.
        QCOMPARE(all.first().invoiceNumber, QStringLiteral("R-39999"));

        const QList<Invoice> capped = f.repo().fetchInvoices();
        // The default fetch stops at 5000 rows: the newest are R-39999 down to 39999 - 4999 =
        // R-35000.
        QCOMPARE(capped.size(), 5000);
        QCOMPARE(capped.last().invoiceNumber, QStringLiteral("R-35000"));
    }

    void expensesNewestHundredFifty() {
        LedgerFixture f;
        // 160 expenses, E0 to E159, with amount i.
        for (int i = 0; i < 160; ++i) {
            Expense e;
            e.title = QStringLiteral("E%1").arg(i);
            e.amount = i;
            // Pairs share a date, so the id decides within a pair.
            e.expenseDate = at(2024, 1, 1).addDays(i / 2);
            f.repo().insertExpense(e);
        }
        const QList<Expense> list = f.repo().fetchExpenses();
        // Capped at 150, so the ten oldest, E0 to E9, are left out.
        QCOMPARE(list.size(), 150);
        QCOMPARE(list[0].title, QStringLiteral("E159"));
        // E158 and E159 share day 79; the higher id comes first.
        QCOMPARE(list[1].title, QStringLiteral("E158"));
        QCOMPARE(list.last().title, QStringLiteral("E10"));
    }

    void readingByIndexFollowsTheRecordRules() {
        // Pinned so that an unreadable date resolves to the same now in both readers.
        PinnedClock pin(at(2031, 7, 7));
        LedgerFixture f;
        // Literals span NULL, integers, reals, text, empty text, a blob, well-formed and malformed
        // date texts, and a plain word, placed in every column of every record.
        const QStringList literals = {"NULL", "0", "1", "2", "-1", "2.5", "1.0", "'x'", "''", "X'C3A9'",
                                      "'2024-03-05T14:07:09.120'", "'2024-03-05T14:07:09.120456'",
                                      "'2024-02-30T10:00:00.000'", "'2024-03-05T24:00:00.000'", "'2024-03-05 14:07:09'",
                                      "'2024-03-05T14:07:09.120+05:30'", "'global_vat'"};
        compareReaders<Item>(f, literals);
        compareReaders<Party>(f, literals);
        compareReaders<Expense>(f, literals);
        compareReaders<Invoice>(f, literals);
        compareReaders<InvoiceLine>(f, literals);
        compareReaders<BusinessProfile>(f, literals);
    }

    void storedRowsReadTheSameBothWays() {
        // The real tables, filled by the program's own writes: a column list that has drifted
        // from a table's column order shows here.
        PinnedClock pin(at(2031, 7, 7));
        LedgerFixture f;
        // The program's own sample writes put rows into each of the tables compared below.
        seedSampleData(f.repo(), true);
        const qint64 pen = f.addItem(QStringLiteral("Pen"), 10);
        // A purchase document adds a row of another kind to the invoices and invoice_items tables.
        Invoice purchase = LedgerFixture::invoice("P-1", "purchase", at(2031, 7, 1), {LedgerFixture::line(pen, "Pen", 4, 2)});
        f.repo().insertInvoice(purchase);
        compareStoredRows<Item>(f, QStringLiteral("items"));
        compareStoredRows<Party>(f, QStringLiteral("parties"));
        compareStoredRows<Expense>(f, QStringLiteral("expenses"));
        compareStoredRows<Invoice>(f, QStringLiteral("invoices"));
        compareStoredRows<InvoiceLine>(f, QStringLiteral("invoice_items"));
        compareStoredRows<BusinessProfile>(f, QStringLiteral("business_profiles"));
    }

    void storedDatesReadAsTheRecordsReadThem_data() {
        // Each row repeats the test under the named time zone.
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("UTC") << QByteArray("UTC");
        QTest::newRow("Kolkata") << QByteArray("Asia/Kolkata");
        QTest::newRow("Berlin") << QByteArray("Europe/Berlin");
        QTest::newRow("Sao Paulo (midnight skipped in 2018)") << QByteArray("America/Sao_Paulo");
    }
    void storedDatesReadAsTheRecordsReadThem() {
        QFETCH(QByteArray, zone);
        // The scope object is given this row's zone name for the rest of the test.
        quillet::test::TimeZoneScope scope(zone.constData());
        PinnedClock pin(at(2031, 7, 7));
        const QStringList texts = {
            "2024-03-31T02:30:00.000", "2024-03-31T01:59:59.999", "2024-03-31T03:00:00.000",  // Berlin gap
            "2024-10-27T02:30:00.000", "2024-10-27T02:30:00.000001",                          // Berlin fold
            "2018-11-04T00:00:00.000", "2018-11-04T00:30:00.000", "2018-11-04T12:00:00.000",  // Sao Paulo gap
            "2019-02-16T23:30:00.000", "2024-02-29T23:59:59.999999", "1970-01-01T00:00:00.000",
            "9999-12-31T23:59:59.999", "0000-01-01T00:00:00.000", "2024-13-01T00:00:00.000", "2024-00-10T00:00:00.000",
            "2024-01-01T12:60:00.000", "２０２４-01-01T00:00:00.000", "2024-01-01T00:00:00.0000", "2024-01-01X00:00:00.000"};
        // One DayMidnights object is passed to every readStoredDate call in the loop.
        DayMidnights midnights;
        for (const QString& t : texts) {
            // The record rule: an empty optional means the text cannot be read as a date.
            const std::optional<LocalDateTime> expected = parseDateOrNull(t);
            const LocalDateTime read = readStoredDate(t, midnights);
            // Wall-clock fields, not instants: inside the repeated hour of a clock change Qt may
            // pick either of the two instants, and both write back as the same text.
            const LocalDateTime want = expected.value_or(at(2031, 7, 7));
            QVERIFY2(read.date() == want.date() && read.dateTime().time() == want.dateTime().time() &&
                         read.microRemainder() == want.microRemainder(),
                     qPrintable(t + " read as " + read.toIsoText()));
            // The text written back must also match what the record rule gives.
            QCOMPARE(read.toIsoText(), expected.value_or(at(2031, 7, 7)).toIsoText());
        }
    }

    void storedValueOfTheWrongKindFailsTheRead() {
        LedgerFixture f;
        const qint64 id = f.addItem(QStringLiteral("Pen"), 1);
        // A text value in a numeric column.
        f.exec(QStringLiteral("UPDATE items SET sale_price = 'twelve' WHERE id = ?"), {id});
        try {
            // The fetch must throw rather than return the item.
            f.repo().fetchItems();
            QFAIL("the read should fail");
        } catch (const RowTypeError& e) {
            QCOMPARE(e.column(), QStringLiteral("sale_price"));
        }
        // An unreadable date is no error: it reads as now.
        PinnedClock pin(at(2030, 1, 1));
        // The price is restored so that only the date is unreadable.
        f.exec(QStringLiteral("UPDATE items SET sale_price = 12, updated_at = 'later' WHERE id = ?"), {id});
        QCOMPARE(f.repo().fetchItems()[0].updatedAt, at(2030, 1, 1));
    }
};

QTEST_GUILESS_MAIN(TestLedgerReads)
#include "test_ledger_reads.moc"
