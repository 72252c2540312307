/*
 * Tests how LedgerRepository opens a SQLite ledger file. It should build the schema and the
 * default profile in a new file, upgrade files stamped with another user_version, rewrite legacy
 * date texts, and refuse files that are not ledgers without changing their bytes. The
 * anonymous-namespace helpers either build files through plain QSqlDatabase connections, each
 * opened under its own name and removed once its handle is out of scope, or read the schema back
 * through the repository's own connection with LedgerStatement. Most cases use LedgerFixture,
 * whose reopen opens the same path again so the open-time upgrade runs a second time. The others
 * write files into a QTemporaryDir and open them directly.
 */
#include "ledger_fixture.h"

#include "app/core/ledger/ledger_database.h"
#include "app/core/ledger/ledger_snapshot.h"

#include "support/time_zone_scope.h"

#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>

using namespace quillet;
using namespace quillet::testing;
using quillet::test::TimeZoneScope;

namespace {

// Writes a ledger as an older version of the program left it: schema version 1, but without the
// columns that later versions added.
void writeOlderLedger(const QString& path) {
    // A named connection, so this setup does not touch Qt's default connection.
    const QString name = QStringLiteral("older-ledger");
    {
        // The handle lives only inside these braces, so no QSqlDatabase still refers to the
        // connection when removeDatabase runs below. Qt warns if one does.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        // Creates all seven tables without the later columns: invoices has no tax_applied, and
        // business_profiles has none of the show_ switches. It then fills one row in each of the
        // first five tables and stamps user_version 1 last, so the file claims version 1 while
        // lacking columns.
        const QStringList sql = {
            "CREATE TABLE business_profiles (id INTEGER PRIMARY KEY, name TEXT NOT NULL, country_code TEXT NOT NULL, "
            "state_code TEXT NOT NULL, currency_code TEXT NOT NULL, currency_symbol TEXT NOT NULL, tax_regime TEXT NOT NULL, "
            "tax_id TEXT NOT NULL DEFAULT '', address TEXT NOT NULL DEFAULT '', phone TEXT NOT NULL DEFAULT '', "
            "email TEXT NOT NULL DEFAULT '', upi_id TEXT NOT NULL DEFAULT '', invoice_prefix TEXT NOT NULL DEFAULT 'INV-', "
            "next_invoice_no INTEGER NOT NULL DEFAULT 1001, ui_locale TEXT NOT NULL DEFAULT 'en', "
            "invoice_locale TEXT NOT NULL DEFAULT 'en', onboarding_done INTEGER NOT NULL DEFAULT 0)",
            "CREATE TABLE parties (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, phone TEXT NOT NULL DEFAULT '', "
            "email TEXT NOT NULL DEFAULT '', type TEXT NOT NULL DEFAULT 'customer', tax_id TEXT NOT NULL DEFAULT '', "
            "state_code TEXT NOT NULL DEFAULT '', billing_address TEXT NOT NULL DEFAULT '', balance REAL NOT NULL DEFAULT 0, "
            "created_at TEXT NOT NULL)",
            "CREATE TABLE items (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, sku TEXT NOT NULL DEFAULT '', "
            "barcode TEXT NOT NULL DEFAULT '', hsn_sac TEXT NOT NULL DEFAULT '', is_service INTEGER NOT NULL DEFAULT 0, "
            "unit TEXT NOT NULL DEFAULT 'pcs', sale_price REAL NOT NULL, purchase_price REAL NOT NULL DEFAULT 0, "
            "tax_rate REAL NOT NULL DEFAULT 18, tax_inclusive INTEGER NOT NULL DEFAULT 0, stock_qty REAL NOT NULL DEFAULT 0, "
            "low_stock_alert REAL NOT NULL DEFAULT 5, updated_at TEXT NOT NULL)",
            "CREATE TABLE invoices (id INTEGER PRIMARY KEY AUTOINCREMENT, invoice_number TEXT NOT NULL UNIQUE, "
            "doc_type TEXT NOT NULL DEFAULT 'sale', party_id INTEGER, party_name TEXT NOT NULL, "
            "party_phone TEXT NOT NULL DEFAULT '', party_tax_id TEXT NOT NULL DEFAULT '', issue_date TEXT NOT NULL, "
            "is_interstate INTEGER NOT NULL DEFAULT 0, subtotal REAL NOT NULL, discount_total REAL NOT NULL DEFAULT 0, "
            "tax_total REAL NOT NULL DEFAULT 0, cgst_total REAL NOT NULL DEFAULT 0, sgst_total REAL NOT NULL DEFAULT 0, "
            "igst_total REAL NOT NULL DEFAULT 0, grand_total REAL NOT NULL, paid_amount REAL NOT NULL DEFAULT 0, "
            "balance_due REAL NOT NULL DEFAULT 0, status TEXT NOT NULL DEFAULT 'paid', "
            "payment_method TEXT NOT NULL DEFAULT 'cash', notes TEXT NOT NULL DEFAULT '', "
            "FOREIGN KEY (party_id) REFERENCES parties(id) ON DELETE SET NULL)",
            "CREATE TABLE invoice_items (id INTEGER PRIMARY KEY AUTOINCREMENT, invoice_id INTEGER NOT NULL, item_id INTEGER, "
            "item_name TEXT NOT NULL, hsn_sac TEXT NOT NULL DEFAULT '', qty REAL NOT NULL, unit TEXT NOT NULL, "
            "unit_price REAL NOT NULL, discount_amount REAL NOT NULL DEFAULT 0, tax_rate REAL NOT NULL DEFAULT 0, "
            "tax_inclusive INTEGER NOT NULL DEFAULT 0, cgst_amount REAL NOT NULL DEFAULT 0, sgst_amount REAL NOT NULL DEFAULT 0, "
            "igst_amount REAL NOT NULL DEFAULT 0, tax_amount REAL NOT NULL DEFAULT 0, line_total REAL NOT NULL, "
            "FOREIGN KEY (invoice_id) REFERENCES invoices(id) ON DELETE CASCADE)",
            "CREATE TABLE payments (id INTEGER PRIMARY KEY AUTOINCREMENT, party_id INTEGER, invoice_id INTEGER, "
            "direction TEXT NOT NULL DEFAULT 'in', amount REAL NOT NULL, method TEXT NOT NULL DEFAULT 'cash', "
            "paid_at TEXT NOT NULL, notes TEXT NOT NULL DEFAULT '')",
            "CREATE TABLE expenses (id INTEGER PRIMARY KEY AUTOINCREMENT, category TEXT NOT NULL, title TEXT NOT NULL, "
            "amount REAL NOT NULL, method TEXT NOT NULL DEFAULT 'cash', expense_date TEXT NOT NULL, notes TEXT NOT NULL DEFAULT '')",
            "INSERT INTO business_profiles (id, name, country_code, state_code, currency_code, currency_symbol, tax_regime, "
            "next_invoice_no, onboarding_done) VALUES (1, 'Old Shop', 'IN', 'KA', 'INR', 'Rs', 'india_gst', 1042, 1)",
            "INSERT INTO parties (name, created_at) VALUES ('Asha', '2023-05-01T10:00:00.000')",
            "INSERT INTO items (name, sale_price, stock_qty, updated_at) VALUES ('Pen', 10, 7, '2023-05-01T10:00:00.000')",
            "INSERT INTO invoices (invoice_number, party_id, party_name, issue_date, subtotal, grand_total) "
            "VALUES ('INV-1041', 1, 'Asha', '2023-05-02T11:00:00.000', 20, 20)",
            "INSERT INTO invoice_items (invoice_id, item_id, item_name, qty, unit, unit_price, line_total) "
            "VALUES (1, 1, 'Pen', 2, 'pcs', 10, 20)",
            "PRAGMA user_version = 1",
        };
        // Each statement gets its own QSqlQuery. A failure stops the helper and reports SQLite's
        // text together with the statement that failed.
        for (const QString& s : sql) {
            QSqlQuery q(db);
            QVERIFY2(q.exec(s), qPrintable(q.lastError().text() + " in " + s));
        }
        db.close();
    }
    // Runs after the scope closes, once db has been destroyed.
    QSqlDatabase::removeDatabase(name);
}

// Every text of the stored date columns, as "table.column=text".
QStringList storedDateTexts(LedgerFixture& f) {
    // Tables come in snapshotTables order, columns in their described order and rows by rowid, so
    // callers can compare against a fixed list. Values are read with toString, so the raw stored
    // text is compared, not a parsed date.
    QStringList out;
    for (const QString& table : snapshotTables())
        for (const FieldDescription& d : describedColumns(table)) {
            if (d.kind != FieldKind::Date) continue;
            // Table and column names cannot be bound as parameters, so they are spliced into the
            // SQL text with arg.
            LedgerStatement st(f.repo().database(), QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(QString(d.column), table));
            st.exec();
            while (st.next()) out << table + QLatin1Char('.') + QString(d.column) + QLatin1Char('=') + st.value(0).toString();
        }
    return out;
}

// Names of the schema objects of one type, "table" or "index", sorted. Objects that SQLite makes
// itself with the sqlite_ prefix, such as sqlite_sequence for AUTOINCREMENT tables, are left out.
QStringList namesOf(LedgerFixture& f, const QString& type) {
    QStringList out;
    LedgerStatement st(f.repo().database(),
                       QStringLiteral("SELECT name FROM sqlite_master WHERE type = ? AND name NOT LIKE 'sqlite_%' ORDER BY name"));
    st.bind(type).exec();
    while (st.next()) out << st.value(0).toString();
    return out;
}

QStringList columnsOf(LedgerFixture& f, const QString& table) {
    QStringList out;
    LedgerStatement st(f.repo().database(), QStringLiteral("SELECT name FROM pragma_table_info(?)"));
    st.bind(table).exec();
    while (st.next()) out << st.value(0).toString();
    return out;
}

}  // namespace

// Each private slot is one QtTest case. A slot whose name ends in _data supplies rows, and QtTest
// runs the slot of the same name once per row.
class TestLedgerDatabase : public QObject {
    Q_OBJECT

private slots:
    void newFileHasTheSchemaAndTheDefaultProfile() {
        LedgerFixture f;
        // The fixture's file does not exist until the repository first asks for its database, so
        // database() is what creates it.
        QVERIFY(!QFile::exists(f.path()));
        f.repo().database();
        QVERIFY(QFile::exists(f.path()));

        QCOMPARE(namesOf(f, QStringLiteral("table")),
                 QStringList({"business_profiles", "expenses", "invoice_items", "invoices", "items", "parties", "payments"}));
        QCOMPARE(namesOf(f, QStringLiteral("index")),
                 QStringList({"idx_expenses_date", "idx_inv_items_inv", "idx_invoices_date", "idx_invoices_party",
                              "idx_items_barcode", "idx_items_name", "idx_parties_name"}));
        // A new file gets stamp 1, the same stamp writeOlderLedger leaves on a file that lacks the
        // later columns.
        QCOMPARE(f.scalar(QStringLiteral("PRAGMA user_version")).toInt(), 1);
        // foreign_keys is a per-connection setting in SQLite and is off by default, so 1 shows the
        // repository switched it on for its connection.
        QCOMPARE(f.scalar(QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);
        QCOMPARE(f.count(QStringLiteral("business_profiles")), 1);
        QCOMPARE(f.repo().loadBusinessProfile(), defaultBusinessProfile());
        // Full column lists are compared in order, so a new ledger already has every column an
        // upgrade would add.
        QCOMPARE(columnsOf(f, QStringLiteral("invoices")), Invoice::columns());
        QCOMPARE(columnsOf(f, QStringLiteral("business_profiles")), BusinessProfile::columns());

        // The next open changes nothing: every upgrade column is already there.
        const int schemaVersion = f.scalar(QStringLiteral("PRAGMA schema_version")).toInt();
        f.reopen();
        QCOMPARE(f.scalar(QStringLiteral("PRAGMA schema_version")).toInt(), schemaVersion);
        // The default profile row is not inserted a second time.
        QCOMPARE(f.count(QStringLiteral("business_profiles")), 1);
    }

    void everyTableIsAsDescribed() {
        // The records' descriptions, and the one of payments, name every column of a new ledger
        // in the table's order, each of a kind that its declared type holds.
        LedgerFixture f;
        for (const QString& table : snapshotTables()) {
            const std::span<const FieldDescription> described = describedColumns(table);
            QStringList names;
            for (const FieldDescription& d : described) names << QString(d.column);
            QCOMPARE(names, columnsOf(f, table));
            // A second pass reads the declared types in the same order, so the i-th row lines up
            // with the i-th description.
            LedgerStatement st(f.repo().database(), QStringLiteral("SELECT type FROM pragma_table_info(?)"));
            st.bind(table).exec();
            for (const FieldDescription& d : described) {
                QVERIFY(st.next());
                // Id, Reference, Integer and Flag must be declared INTEGER, Number must be REAL,
                // and every other kind, Date included, must be TEXT. For example, items.is_service
                // is a Flag and so must be INTEGER.
                const bool whole = d.kind == FieldKind::Id || d.kind == FieldKind::Reference ||
                                   d.kind == FieldKind::Integer || d.kind == FieldKind::Flag;
                const QString declared = whole ? QStringLiteral("INTEGER")
                                         : d.kind == FieldKind::Number ? QStringLiteral("REAL")
                                                                       : QStringLiteral("TEXT");
                QVERIFY2(st.value(0).toString() == declared, qPrintable(table + QLatin1Char('.') + QString(d.column)));
            }
        }

        // The columns that a restore takes as flags and as date-times.
        SnapshotRestore restore(f.repo());
        QStringList flags, dates;
        // SnapshotRestore keeps its own column kinds. These loops collect the columns it treats as
        // flags and as date text, in table then column order.
        for (const SnapshotTable& t : restore.tables()) {
            for (const SnapshotColumn& c : t.columns) {
                if (c.kind == ColumnKind::Flag) flags << t.name + QLatin1Char('.') + c.name;
                if (c.kind == ColumnKind::DateText) dates << t.name + QLatin1Char('.') + c.name;
            }
        }
        // The four show_ columns and invoices.tax_applied are absent from the schema
        // writeOlderLedger builds, so an older file gets them only through the upgrade.
        QCOMPARE(flags, QStringList({"business_profiles.onboarding_done", "business_profiles.show_header_logo",
                                     "business_profiles.show_watermark", "business_profiles.show_signature",
                                     "business_profiles.show_seal", "items.is_service", "items.tax_inclusive",
                                     "invoices.is_interstate", "invoices.tax_applied", "invoice_items.tax_inclusive"}));
        // The date tests below expect exactly these five columns in their stored-text lists.
        QCOMPARE(dates, QStringList({"parties.created_at", "items.updated_at", "invoices.issue_date", "payments.paid_at",
                                     "expenses.expense_date"}));
    }

    void samePathSharesOneConnection() {
        LedgerFixture f;
        // A second repository on the same path must reuse the first one's named connection instead
        // of opening its own.
        auto second = std::make_unique<LedgerRepository>(f.path());
        QCOMPARE(second->database().connectionName(), f.repo().database().connectionName());
        // Destroying the second repository must leave the shared connection open. The load that
        // follows checks it still works for f's repository.
        second.reset();  // the first user keeps the connection open
        // The name of the default profile that was created with the file.
        QCOMPARE(f.repo().loadBusinessProfile().name, QStringLiteral("Quillet Store"));
    }

    void olderFileGetsTheMissingColumnsWithTheirDefaults() {
        QTemporaryDir dir;
        // The ledger's file path inside the temporary directory.
        const QString path = ledgerDatabasePathIn(dir.path());
        writeOlderLedger(path);
        // The upgrade runs when loadBusinessProfile first needs the database.
        LedgerRepository repo(path);

        const BusinessProfile p = repo.loadBusinessProfile();
        // Existing values survive the upgrade: the name and next_invoice_no 1042 come from the
        // older row.
        QCOMPARE(p.name, QStringLiteral("Old Shop"));
        QCOMPARE(p.nextInvoiceNo, 1042);
        // These fields had no columns in the older schema, so the values checked are the defaults
        // the upgrade gives the added columns.
        QCOMPARE(p.brandColorHex, QStringLiteral("#112B75"));
        QCOMPARE(p.invoiceTemplate, QStringLiteral("wave"));
        QVERIFY(p.showHeaderLogo && p.showWatermark && p.showSignature && p.showSeal);
        QCOMPARE(p.watermarkOpacity, 0.09);
        QCOMPARE(p.customPageTopMargin, 115.0);

        // The added columns come last in the table; reads go by name, not position.
        const QList<Invoice> invoices = repo.fetchInvoices();
        QCOMPARE(invoices.size(), 1);
        // The older invoice had no tax_applied column, so the added column's default reads as
        // true.
        QVERIFY(invoices[0].taxApplied);
        QCOMPARE(invoices[0].partyName, QStringLiteral("Asha"));
        QCOMPARE(invoices[0].grandTotal, 20.0);
        QCOMPARE(invoices[0].lines.size(), 1);
        // image_path and company_name are added columns whose defaults read as empty strings.
        QCOMPARE(repo.fetchItems()[0].imagePath, QString());
        QCOMPARE(repo.fetchParties()[0].companyName, QString());
        // The older stored text '2023-05-02T11:00:00.000' still parses to the same local time
        // after the upgrade.
        QCOMPARE(repo.fetchInvoices()[0].issueDate, at(2023, 5, 2, 11));
    }

    void otherVersionIsStampedAndUpgraded() {
        QTemporaryDir dir;
        const QString path = ledgerDatabasePathIn(dir.path());
        writeOlderLedger(path);
        {
            // A separate connection restamps the older ledger with version 7, a version other than
            // 1.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("v7"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            // The result is not checked here. The stamp read back below shows the effect.
            QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version = 7"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("v7"));

        LedgerRepository repo(path);
        LedgerStatement st(repo.database(), QStringLiteral("PRAGMA user_version"));
        st.exec();
        QVERIFY(st.next());
        // The open stamps the file back to 1 and runs the upgrades.
        QCOMPARE(st.value(0).toInt(), 1);
        // The existing rows are kept, so the open did not treat the file as empty and create a new
        // ledger over it.
        QCOMPARE(repo.loadBusinessProfile().name, QStringLiteral("Old Shop"));  // not created anew
        // tax_applied was added by the upgrade, and its default makes taxApplied true.
        QVERIFY(repo.fetchInvoices()[0].taxApplied);
    }

    // Older versions kept an index for walk-in dues; the next open drops it, and nothing else.
    void anOlderLedgersWalkInIndexIsDropped() {
        LedgerFixture f;
        // The partial index is added to a current ledger, so dropping it is the only change the
        // reopen should make.
        f.exec(QStringLiteral("CREATE INDEX idx_invoices_walkin_due ON invoices(balance_due) "
                              "WHERE doc_type = 'sale' AND party_id IS NULL AND balance_due > 0"));
        const QStringList before = namesOf(f, QStringLiteral("index"));
        QVERIFY(before.contains(QStringLiteral("idx_invoices_walkin_due")));
        f.reopen();
        // The expected list is the earlier one minus that index, so an index added or removed by
        // the reopen fails the comparison.
        QStringList expected = before;
        expected.removeAll(QStringLiteral("idx_invoices_walkin_due"));
        QCOMPARE(namesOf(f, QStringLiteral("index")), expected);
    }

    // A clock before 1970 (here 1 January 1970 in India, 1969 in UTC) writes every date column
    // in the one shape: the microseconds after the millisecond, never a negative remainder.
    void aClockBeforeTheEpochWritesEveryDateWell() {
        // Asia/Kolkata is UTC+05:30, so local midnight on 1 January 1970 is 19800 seconds before
        // the epoch, which is what the pinned instant below subtracts.
        TimeZoneScope zone("Asia/Kolkata");
        // 1970-01-01T00:00:01.029934 in India, as the system clock gives it.
        PinnedClock pin(LocalDateTime::fromMicrosSinceEpoch(-(5 * 3600 + 30 * 60) * qint64(1000000) + 1029934));
        // The pinned instant is -19800000000 + 1029934 = -19798970066 µs. Split by floor it is
        // -19798971 ms plus 934 µs. Split by truncation it would be -19798970 ms and -66 µs, the
        // "1.030-66" shape the next test reads back.
        const LocalDateTime now = clock::now();
        // The fixture opens after the clock is pinned, so the rows it and the calls below write
        // carry the pinned time.
        LedgerFixture f;
        Party p;
        p.name = QStringLiteral("Asha");
        p.createdAt = now;
        const qint64 asha = f.repo().upsertParty(p);
        Item it;
        it.name = QStringLiteral("Pen");
        it.salePrice = 10;
        it.stockQty = 5;
        it.updatedAt = now;
        const qint64 pen = f.repo().upsertItem(it);
        // Moves stock by -1 after the item was stored. Its row's updated_at must still read the
        // pinned text below.
        f.repo().adjustStock(pen, std::nullopt, -1);
        // The invoice and the settlement of 15 between them leave two payment rows, which is why
        // payments.paid_at appears twice below.
        f.repo().insertInvoice(LedgerFixture::invoice("S1", "sale", now, {LedgerFixture::line(pen, "Pen", 2, 10)}, 5, asha));
        f.repo().settlePartyBalance(QStringLiteral("in"), QStringLiteral("cash"), asha, 15);
        Expense e;
        e.title = QStringLiteral("Tea");
        e.amount = 3;
        e.expenseDate = now;
        f.repo().insertExpense(e);

        // Local time with six fractional digits: milliseconds followed by the microseconds, with
        // no sign inside the fraction.
        const QString text = QStringLiteral("1970-01-01T00:00:01.029934");
        QCOMPARE(storedDateTexts(f), QStringList({"parties.created_at=" + text, "items.updated_at=" + text,
                                                  "invoices.issue_date=" + text, "payments.paid_at=" + text,
                                                  "payments.paid_at=" + text, "expenses.expense_date=" + text}));
        // Reading back yields the same instant, microseconds included.
        QCOMPARE(f.repo().fetchInvoices()[0].issueDate, now);
    }

    // What such a clock wrote before: the millisecond, "-" and the remainder's digits. The
    // ledger reads it as the instant it meant, and the next open writes it well; texts that
    // only look alike (a zone with a colon, four digits) are left as they are.
    void negativeRemaindersAreReadAndRewrittenAtTheNextOpen() {
        TimeZoneScope zone("Asia/Kolkata");
        PinnedClock pin(at(2026, 3, 4, 9));
        LedgerFixture f;
        // Each text is a millisecond minus a count of microseconds: "01.030-66" is 1.030 s less 66
        // µs, or 1.029934 s. The digits count microseconds whatever their number, so "-1" is 1 µs
        // and "-05" is 5 µs.
        const QStringList old = {"1970-01-01T00:00:01.030-66", "1970-01-01T05:29:59.000-1",
                                 "1970-01-01T00:00:00.000-999", "1970-01-01T00:00:01.030-934",
                                 "1970-01-01T00:00:00.500-05"};
        // Raw SQL goes around the repository, so the legacy texts are stored unchanged.
        f.exec(QStringLiteral("INSERT INTO parties (id, name, created_at) VALUES (1, 'Asha', ?)"), {old[0]});
        f.exec(QStringLiteral("INSERT INTO items (id, name, sale_price, updated_at) VALUES (1, 'Pen', 10, ?)"), {old[1]});
        f.exec(QStringLiteral("INSERT INTO invoices (id, invoice_number, party_id, party_name, issue_date, subtotal, grand_total) "
                              "VALUES (1, 'S1', 1, 'Asha', ?, 10, 10)"), {old[2]});
        // The payment's text is only checked through storedDateTexts after the reopen: 1.030 s
        // less 934 µs is 1.029066 s.
        f.exec(QStringLiteral("INSERT INTO payments (party_id, invoice_id, amount, paid_at) VALUES (1, 1, 10, ?)"), {old[3]});
        f.exec(QStringLiteral("INSERT INTO expenses (category, title, amount, expense_date) VALUES ('Tea', 'Tea', 3, ?)"), {old[4]});
        // These two carry a UTC offset, "-05:00" with a colon and "-0530" with four digits. They
        // look like the legacy shape but must not be read as a negative remainder.
        f.exec(QStringLiteral("INSERT INTO expenses (category, title, amount, expense_date) VALUES ('Tea', 'Zone', 3, ?)"),
               {QStringLiteral("2024-03-05T14:07:09.120-05:00")});
        f.exec(QStringLiteral("INSERT INTO expenses (category, title, amount, expense_date) VALUES ('Tea', 'Zone', 3, ?)"),
               {QStringLiteral("2024-03-05T14:07:09.120-0530")});

        // Builds an expected value from milliseconds in a QTime plus a separate microsecond count.
        const auto local = [](int y, int mo, int d, int h, int mi, int s, int ms, int micro) {
            return LocalDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms)), micro);
        };
        // 1.030 s less 66 µs is 1 s, 29 ms and 934 µs.
        QCOMPARE(f.repo().fetchParties()[0].createdAt, local(1970, 1, 1, 0, 0, 1, 29, 934));
        // 05:29:59.000 less 1 µs falls back into the previous second: 05:29:58, 999 ms and 999 µs.
        QCOMPARE(f.repo().fetchItems()[0].updatedAt, local(1970, 1, 1, 5, 29, 58, 999, 999));
        // 00:00:00.000 less 999 µs crosses midnight into 1969-12-31 at 23:59:59, with 999 ms and 1
        // µs.
        QCOMPARE(f.repo().fetchInvoices()[0].issueDate, local(1969, 12, 31, 23, 59, 59, 999, 1));
        // All three expense rows read. Only "Tea" is checked for its instant, since the "Zone"
        // texts are not legacy ones.
        QCOMPARE(f.repo().fetchExpenses().size(), 3);
        for (const Expense& e : f.repo().fetchExpenses())
            if (e.title == QLatin1String("Tea")) QCOMPARE(e.expenseDate, local(1970, 1, 1, 0, 0, 0, 499, 995));

        // The rewrite happens on open, so until this reopen the file still holds the legacy texts.
        f.reopen();
        // The five legacy texts come back in the six-digit shape and the two zone texts come back
        // untouched.
        QCOMPARE(storedDateTexts(f),
                 QStringList({"parties.created_at=1970-01-01T00:00:01.029934", "items.updated_at=1970-01-01T05:29:58.999999",
                              "invoices.issue_date=1969-12-31T23:59:59.999001", "payments.paid_at=1970-01-01T00:00:01.029066",
                              "expenses.expense_date=1970-01-01T00:00:00.499995",
                              "expenses.expense_date=2024-03-05T14:07:09.120-05:00",
                              "expenses.expense_date=2024-03-05T14:07:09.120-0530"}));
        // Reading the rewritten text gives the same instant that reading the legacy text gave.
        QCOMPARE(f.repo().fetchParties()[0].createdAt, local(1970, 1, 1, 0, 0, 1, 29, 934));
    }

    void failedCreationLeavesNoTables() {
        // A version-0 file that already holds a table of the same name: the creation fails, and
        // the tables created before the failure are rolled back with it.
        QTemporaryDir dir;
        const QString path = ledgerDatabasePathIn(dir.path());
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("clash"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            // This table leaves user_version at 0, so the repository takes the file as new and
            // tries to create its schema, which collides on items.
            QSqlQuery(db).exec(QStringLiteral("CREATE TABLE items (x)"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("clash"));

        {
            // The repository lives in its own scope, so its connection is gone before the check
            // connection opens the file.
            LedgerRepository repo(path);
            try {
                repo.database();
                QFAIL("the open should fail");
            } catch (const LedgerError& e) {
                // databaseText carries SQLite's own message for the clash.
                QVERIFY2(e.databaseText().contains(QStringLiteral("already exists")), e.what());
            }
        }
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            // group_concat over sqlite_master gives only "items": none of the ledger's tables or
            // indexes stayed.
            QVERIFY(q.exec(QStringLiteral("SELECT group_concat(name) FROM sqlite_master")) && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("items"));
            QVERIFY(q.exec(QStringLiteral("PRAGMA user_version")) && q.next());
            // A stamp of 0 shows the version was not written either.
            QCOMPARE(q.value(0).toInt(), 0);
            // finish releases the active statement before the connection closes.
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
    }

    void fileThatIsNoLedgerFailsAndIsLeftAlone_data() {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray text;
        while (text.size() < 5000) text += "Quillet notes: this is a plain text file, not a database.\n";
        QTest::newRow("text") << text;

        QByteArray noise(16384, Qt::Uninitialized);
        // A fixed seed, so this row holds the same bytes on every run.
        QRandomGenerator gen(42);
        for (char& c : noise) c = char(gen.bounded(256));
        QTest::newRow("random bytes") << noise;

        // A real ledger whose pages after the first were overwritten: the header still reads.
        QTemporaryDir dir;
        {
            // Fifty items with long names make a real ledger grow past 8192 bytes, which the check
            // below confirms.
            LedgerRepository repo(ledgerDatabasePathIn(dir.path()));
            for (int i = 0; i < 50; ++i) {
                Item it;
                it.name = QStringLiteral("Item %1 with a long enough name to fill pages").arg(i);
                it.updatedAt = at(2024, 1, 1);
                repo.upsertItem(it);
            }
        }
        QByteArray damaged = readBytes(ledgerDatabasePathIn(dir.path()));
        QVERIFY(damaged.size() > 8192);
        // Keeps the first 4096 bytes, where the existing comment says the header lies, and
        // overwrites every later byte with a repeating pattern.
        for (qsizetype i = 4096; i < damaged.size(); ++i) damaged[i] = char(0xA5 ^ (i & 0x3F));
        QTest::newRow("damaged pages") << damaged;

        // A SQLite header over a cut-off file.
        QTest::newRow("truncated") << readBytes(ledgerDatabasePathIn(dir.path())).left(6000);
    }

    void fileThatIsNoLedgerFailsAndIsLeftAlone() {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = ledgerDatabasePathIn(dir.path());
        {
            // The bytes are written raw, and the file is closed at the end of this scope before
            // the repository opens it.
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        bool failed = false;
        {
            LedgerRepository repo(path);
            // Some damage may only surface on a later read, so the open and several reads share
            // one try. The first LedgerError marks the failure.
            try {
                repo.database();
                repo.loadBusinessProfile();
                repo.fetchItems();
                repo.fetchInvoices();
            } catch (const LedgerError& e) {
                failed = true;
                // The error must carry the database's own text, not an empty one.
                QVERIFY(!e.databaseText().isEmpty());
            }
            // Trying again fails again: nothing was replaced by a fresh ledger.
            if (failed) {
                // A second round on the same repository must fail as well. If it succeeds, failed
                // returns to false and the check below fails.
                try {
                    repo.database();
                    repo.loadBusinessProfile();
                    repo.fetchItems();
                    failed = false;
                } catch (const LedgerError&) {
                }
            }
        }
        QVERIFY(failed);
        // The file must hold exactly the bytes that were written.
        QCOMPARE(readBytes(path), bytes);
        // No SQLite rollback journal may remain beside the file.
        QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));
    }

    // Files that the open refuses after it has begun writing: the stamp and the upgrades are one
    // transaction, so the file stays byte for byte as it was (and is refused again next time).
    void refusedFileIsLeftByteIdentical_data() {
        // Each row is a list of statements run on the file before the repository sees it.
        QTest::addColumn<QStringList>("sql");
        QTest::newRow("another program's database, version 7")
            << QStringList{"CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)",
                           "INSERT INTO notes (body) VALUES ('shopping list')", "PRAGMA user_version = 7"};
        // Columns of the profile are missing (they would be added first), and so is a table.
        QTest::newRow("older ledger missing a table") << QStringList{"DROP TABLE parties"};
    }

    void refusedFileIsLeftByteIdentical() {
        QFETCH(QStringList, sql);
        QTemporaryDir dir;
        const QString path = ledgerDatabasePathIn(dir.path());
        // Only rows whose tag starts with "older" begin from writeOlderLedger. The other row
        // builds its file from nothing.
        if (QString(QTest::currentDataTag()).startsWith(QLatin1String("older"))) writeOlderLedger(path);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            for (const QString& s : sql) {
                QSqlQuery q(db);
                QVERIFY2(q.exec(s), qPrintable(q.lastError().text()));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("setup"));
        // The exact file content after setup, compared again at the end.
        const QByteArray before = readBytes(path);
        QVERIFY(!before.isEmpty());

        // Two attempts, each with a fresh repository, so a refusal that left anything behind would
        // show on the second open or in the bytes.
        for (int attempt = 0; attempt < 2; ++attempt) {
            LedgerRepository repo(path);
            try {
                repo.database();
                QFAIL("the open should refuse the file");
            } catch (const LedgerError& e) {
                // Both rows fail on a missing table: the version-7 file has none of the ledger's
                // tables, and the older one lacks parties.
                QVERIFY2(e.databaseText().contains(QStringLiteral("no such table")), e.what());
            }
        }
        QCOMPARE(readBytes(path), before);
        QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));
    }

    // Another program holds the file locked (a second connection inside BEGIN EXCLUSIVE): with a
    // deadline set, the first read waits it out and the reads after it give up at that same
    // deadline without a wait of their own (counted, not timed, so a slow machine cannot fail it).
    void lockHeldByAnotherProgramEndsAtTheOneDeadline() {
        QTemporaryDir dir;
        const QString path = ledgerDatabasePathIn(dir.path());
        { LedgerRepository(path).database(); }
        {
            // A second connection with its own name. Inside BEGIN EXCLUSIVE it holds SQLite's
            // exclusive lock, so the repository can neither read nor write the file.
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(path);
            QVERIFY(other.open());
            QVERIFY(QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE")));

            // ledgerLockWaitsTaken is a running count, so only the difference across this block is
            // checked.
            const quint64 waitsBefore = ledgerLockWaitsTaken();
            // One 300 ms deadline, shared by the open and all seven reads below.
            const QDeadlineTimer deadline(300);
            setLedgerLockDeadline(deadline);
            int busy = 0;
            bool firstWaitedOut = false;
            {
                // A fresh repository, so its open also meets the lock.
                LedgerRepository repo(path);
                for (int read = 0; read < 7; ++read) {
                    try {
                        // Each of the seven reads is expected to end in a busy LedgerError.
                        repo.fetchItems();
                    } catch (const LedgerError& e) {
                        if (e.isBusy()) ++busy;
                    }
                    // Once the first read returns, the deadline must have passed, so that read
                    // waited it out instead of giving up early.
                    if (read == 0) firstWaitedOut = deadline.hasExpired();
                }
            }
            // The deadline is global, so it is cleared before the reopen below and before later
            // tests run.
            setLedgerLockDeadline(std::nullopt);
            QCOMPARE(busy, 7);
            QVERIFY(firstWaitedOut);
            // Seven waits of their own would count seven; the open and the reads share one.
            QCOMPARE(ledgerLockWaitsTaken() - waitsBefore, quint64(1));

            // Rolling back releases the exclusive lock so the file can be opened normally below.
            QVERIFY(QSqlQuery(other).exec(QStringLiteral("ROLLBACK")));
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        // Released, the same file opens and reads as usual.
        LedgerRepository repo(path);
        QCOMPARE(repo.loadBusinessProfile().name, QStringLiteral("Quillet Store"));
    }

    void numbersThatAreNotFiniteAreNeverStored_data() {
        QTest::addColumn<double>("value");
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity();
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
    }

    void numbersThatAreNotFiniteAreNeverStored() {
        QFETCH(double, value);
        LedgerFixture f;
        const qint64 party = f.addParty(QStringLiteral("Ravi"));
        const qint64 pen = f.addItem(QStringLiteral("Pen"), 10);
        // Returns true only for a LedgerError whose text says "not a finite number". A write that
        // succeeds returns false, and any other exception leaves the test.
        const auto refused = [](const std::function<void()>& write) {
            try {
                write();
            } catch (const LedgerError& e) {
                return e.databaseText().contains(QStringLiteral("not a finite number"));
            }
            return false;
        };

        Item item;
        item.name = QStringLiteral("Ink");
        // The bad value goes into the sale price of a new item.
        item.salePrice = value;
        item.updatedAt = at(2024, 3, 1);
        QVERIFY(refused([&] { f.repo().upsertItem(item); }));
        // It also goes into the unit price of the one line of a new invoice.
        Invoice inv = LedgerFixture::invoice(QStringLiteral("INV-1"), QStringLiteral("sale"), at(2024, 3, 1),
                                             {LedgerFixture::line(pen, QStringLiteral("Pen"), 1, value)}, 0, party);
        QVERIFY(refused([&] { f.repo().insertInvoice(inv); }));
        // A settlement or a stock move either is refused or (an amount of 0 or less) changes nothing.
        refused([&] { f.repo().settlePartyBalance(QStringLiteral("in"), QStringLiteral("cash"), party, value); });
        // The result is not checked. Only the table contents below decide the case.
        refused([&] { f.repo().incrementItemStock(pen, value); });

        // Only pen remains among items, and no invoice, line or payment was stored.
        QCOMPARE(f.count(QStringLiteral("items")), 1);
        QCOMPARE(f.count(QStringLiteral("invoices")), 0);
        QCOMPARE(f.count(QStringLiteral("invoice_items")), 0);
        QCOMPARE(f.count(QStringLiteral("payments")), 0);
        // The party's balance stays at 0 and pen's stock at 10, so neither the settlement nor the
        // stock increment changed a stored number.
        QCOMPARE(f.number(QStringLiteral("SELECT balance FROM parties")), 0.0);
        QCOMPARE(f.number(QStringLiteral("SELECT stock_qty FROM items")), 10.0);
    }

    void notADatabaseSaysSo() {
        QTemporaryDir dir;
        const QString path = ledgerDatabasePathIn(dir.path());
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // 4096 bytes of 'x' carry no SQLite header.
        out.write(QByteArray(4096, 'x'));
        out.close();
        LedgerRepository repo(path);
        try {
            repo.database();
            QFAIL("the open should fail");
        } catch (const LedgerError& e) {
            // The message and native code come through from SQLite unchanged.
            QCOMPARE(e.databaseText(), QStringLiteral("file is not a database"));
            QCOMPARE(e.nativeErrorCode(), QStringLiteral("26"));
        }
    }

    void foreignKeysAct() {
        LedgerFixture f;
        const qint64 party = f.addParty(QStringLiteral("Ravi"));
        const qint64 pen = f.addItem(QStringLiteral("Pen"), 10);
        Invoice inv = LedgerFixture::invoice(QStringLiteral("INV-1"), QStringLiteral("sale"), at(2024, 3, 1),
                                             {LedgerFixture::line(pen, QStringLiteral("Pen"), 1, 10)}, 0, party);
        // Set so it can be checked once the party is gone.
        inv.partyPhone = QStringLiteral("98300");
        // stored carries the id the insert assigned, which removeInvoice uses below.
        const Invoice stored = f.repo().insertInvoice(inv);

        // Unknown party: the insert fails with the foreign key error and nothing stays.
        Invoice stray = LedgerFixture::invoice(QStringLiteral("INV-2"), QStringLiteral("sale"), at(2024, 3, 1), {}, 0, 999);
        try {
            // Party 999 does not exist, so the reference fails.
            f.repo().insertInvoice(stray);
            QFAIL("a missing party must fail the insert");
        } catch (const LedgerError& e) {
            // The native code passed through from SQLite's foreign-key failure.
            QCOMPARE(e.nativeErrorCode(), QStringLiteral("787"));
        }
        // Only the first invoice remains. The failed insert left no row.
        QCOMPARE(f.count(QStringLiteral("invoices")), 1);

        // After the party is removed, the invoice reads with no partyId and the name "Customer",
        // but keeps the phone it was stored with.
        f.repo().removeParty(party);
        const QList<Invoice> after = f.repo().fetchInvoices();
        QCOMPARE(after.size(), 1);
        QVERIFY(!after[0].partyId);
        QCOMPARE(after[0].partyName, QStringLiteral("Customer"));
        QCOMPARE(after[0].partyPhone, QStringLiteral("98300"));

        // Removing the item keeps the line's item id, so the line still names the removed item.
        f.repo().removeItem(pen);
        QCOMPARE(f.repo().fetchInvoices()[0].lines[0].itemId, std::optional<qint64>(pen));

        // Removing the invoice takes its lines with it.
        f.repo().removeInvoice(*stored.id);
        QCOMPARE(f.count(QStringLiteral("invoice_items")), 0);
    }
};

// QTEST_GUILESS_MAIN runs the cases under a QCoreApplication with no GUI. The .moc include is
// needed because a Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestLedgerDatabase)
#include "test_ledger_database.moc"
