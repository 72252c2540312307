// Times the ledger's reads and writes on a shop-sized ledger beside a floor measured in the same
// run: the same statements stepped through the bare sqlite3 C API into plain structs (texts as
// QString, dates left as their stored text). Run by hand: bench_ledger [runs].

#include "bench/bench_sqlite.h"
#include "bench/bench_start.h"
#include "bench/bench_fixtures.h"
#include "bench/bench_stats.h"
#include "app/core/ledger/ledger_repository.h"
#include "app/core/ledger/ledger_statement.h"
#include "app/core/records/local_time_zone.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace quillet;

namespace {

// ---- the floor: bare sqlite3 into plain structs ----

struct Stmt {
    // Preparing with length -1 reads the SQL up to its terminating NUL. A failed prepare aborts
    // the whole run, so a broken statement can never show up as a fast timing.
    Stmt(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "prepare failed: %s\n", sqlite3_errmsg(db));
            std::abort();
        }
    }
    // The statement is finalised when the Stmt leaves scope. Each floor function therefore
    // prepares and drops its statements on every call, so prepare time is part of every floor
    // timing.
    ~Stmt() { sqlite3_finalize(s); }
    // Returns true while a row is ready and false once the statement is done. Any other result
    // code aborts with the connection's error message.
    bool step() {
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            std::fprintf(stderr, "step failed: %s\n", sqlite3_errmsg(sqlite3_db_handle(s)));
            std::abort();
        }
        return rc == SQLITE_ROW;
    }
    // Steps once and then resets. It is meant for statements whose rows, if any, are not read:
    // BEGIN, COMMIT, INSERT and UPDATE.
    void run() {
        step();
        sqlite3_reset(s);
    }
    // Reads the column as UTF-16 straight into a QString. The byte count is halved to give the
    // QChar count, so 10 bytes become 5 characters. A NULL column gives a null pointer and zero
    // bytes, which makes an empty string.
    QString text(int i) const {
        return QString(reinterpret_cast<const QChar*>(sqlite3_column_text16(s, i)), sqlite3_column_bytes16(s, i) / 2);
    }
    double real(int i) const { return sqlite3_column_double(s, i); }
    qint64 integer(int i) const { return sqlite3_column_int64(s, i); }
    // The length is passed in bytes, so it is size times two. SQLITE_TRANSIENT makes SQLite copy
    // the text, so the bound QString may be a temporary.
    void bind(int i, const QString& v) { sqlite3_bind_text16(s, i, v.utf16(), int(v.size() * 2), SQLITE_TRANSIENT); }
    void bind(int i, double v) { sqlite3_bind_double(s, i, v); }
    void bind(int i, qint64 v) { sqlite3_bind_int64(s, i, v); }
    void bindNull(int i) { sqlite3_bind_null(s, i); }
    // The prepared statement this Stmt owns. It is finalised in the destructor.
    sqlite3_stmt* s = nullptr;
};

// The profile row read into a struct. Only id and next are integers; every other column is kept as
// text.
struct FProfile {
    qint64 id;
    // Indexed by column number, so texts[i] holds column i and texts[0] stays empty.
    QString texts[32];
    qint64 next;
};
struct FItem {
    qint64 id;
    QString name, sku, barcode, hsn;
    qint64 service;
    QString unit;
    double sale, purchase, tax;
    qint64 inclusive;
    double stock, low;
    QString image, updated;
};
struct FParty {
    qint64 id;
    QString name, company, logo, phone, email, type, taxId, state, address;
    double balance;
    QString created;
};
struct FExpense {
    qint64 id;
    QString category, title;
    double amount;
    QString method, date, notes;
};
struct FLine {
    qint64 id, invoiceId, itemId;
    QString name, hsn;
    double qty;
    QString unit;
    double price, discount, tax;
    qint64 inclusive;
    double cgst, sgst, igst, taxAmount, total;
};
struct FInvoice {
    qint64 id;
    QString number, docType;
    qint64 partyId;
    QString partyName, company, logo, phone, taxId, issued;
    qint64 interstate, taxApplied;
    // The nine real columns from 12 to 20, in column order.
    double totals[9];
    QString status, method, notes;
    // Filled by the second statement in floorInvoices, not by the invoice row itself.
    QList<FLine> lines;
};

// Reads only the row with id 1. If that row is absent, the zero-initialised struct is returned.
FProfile floorProfile(sqlite3* db) {
    Stmt st(db, "SELECT * FROM business_profiles WHERE id = 1 LIMIT 1");
    FProfile p{};
    if (st.step()) {
        p.id = st.integer(0);
        // Columns 1 to 31 are read as text. Column 13 is then read again below as an integer.
        for (int i = 1; i < 32; ++i) p.texts[i] = st.text(i);
        p.next = st.integer(13);
    }
    return p;
}

// The braced initialiser follows the struct's field order, which matches the table's column order.
QList<FItem> floorItems(sqlite3* db) {
    Stmt st(db, "SELECT * FROM items ORDER BY name COLLATE NOCASE ASC");
    QList<FItem> out;
    while (st.step())
        out.append({st.integer(0), st.text(1), st.text(2), st.text(3), st.text(4), st.integer(5), st.text(6), st.real(7),
                    st.real(8), st.real(9), st.integer(10), st.real(11), st.real(12), st.text(13), st.text(14)});
    return out;
}

QList<FParty> floorParties(sqlite3* db) {
    Stmt st(db, "SELECT * FROM parties ORDER BY name COLLATE NOCASE ASC");
    QList<FParty> out;
    while (st.step())
        out.append({st.integer(0), st.text(1), st.text(2), st.text(3), st.text(4), st.text(5), st.text(6), st.text(7),
                    st.text(8), st.text(9), st.real(10), st.text(11)});
    return out;
}

QList<FExpense> floorExpenses(sqlite3* db) {
    // Keeps only the 150 newest expenses. Ties on the date are broken by the higher id.
    Stmt st(db, "SELECT * FROM expenses ORDER BY expense_date DESC, id DESC LIMIT 150");
    QList<FExpense> out;
    while (st.step())
        out.append({st.integer(0), st.text(1), st.text(2), st.real(3), st.text(4), st.text(5), st.text(6)});
    return out;
}

// Uses two statements: the newest 5000 invoices, then every line of those invoices in a single
// query. Each line is attached to its invoice through a hash rather than a search.
QList<FInvoice> floorInvoices(sqlite3* db) {
    QList<FInvoice> out;
    {
        // The row limit is bound as a parameter rather than written into the SQL.
        Stmt st(db, "SELECT * FROM invoices ORDER BY issue_date DESC, id DESC LIMIT ?");
        st.bind(1, qint64(5000));
        while (st.step()) {
            // The totals slot starts empty and is filled by the loop below. The lines list also
            // starts empty and is filled by the second statement.
            FInvoice inv{st.integer(0), st.text(1), st.text(2), st.integer(3), st.text(4), st.text(5), st.text(6),
                         st.text(7), st.text(8), st.text(9), st.integer(10), st.integer(11), {}, st.text(21),
                         st.text(22), st.text(23), {}};
            for (int i = 0; i < 9; ++i) inv.totals[i] = st.real(12 + i);
            out.append(std::move(inv));
        }
    }
    // Maps each invoice id to its index in out, so each line finds its document in constant time.
    QHash<qint64, qsizetype> at;
    // Builds the ids as JSON array text, for example "[12,11,9]". With no invoices the text is
    // "[]", and the line query then matches nothing.
    QString ids = QStringLiteral("[");
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (i) ids += QLatin1Char(',');
        ids += QString::number(out[i].id);
        at.insert(out[i].id, i);
    }
    ids += QLatin1Char(']');
    // json_each turns the bound array into one row per element, so a single parameter carries any
    // number of ids.
    Stmt st(db, "SELECT * FROM invoice_items WHERE invoice_id IN (SELECT value FROM json_each(?))");
    st.bind(1, ids);
    while (st.step()) {
        FLine l{st.integer(0), st.integer(1), st.integer(2), st.text(3), st.text(4), st.real(5), st.text(6), st.real(7),
                st.real(8), st.real(9), st.integer(10), st.real(11), st.real(12), st.real(13), st.real(14), st.real(15)};
        // Each line's invoice_id was drawn from the ids in the array, so the lookup always finds a
        // position.
        out[at.value(l.invoiceId)].lines.append(std::move(l));
    }
    return out;
}

// Starts from 2026 and 2025, then adds each distinct four-character prefix of issue_date that lies
// within 2000 to 2100 and is not already listed. The list is sorted newest first. A stored 2024
// date gives {2026, 2025, 2024}. A non-numeric prefix parses to 0 and is dropped.
QList<int> floorYears(sqlite3* db) {
    QList<int> years{2026, 2025};
    Stmt st(db, "SELECT DISTINCT substr(issue_date, 1, 4) AS yr FROM invoices");
    while (st.step()) {
        const int y = st.text(0).toInt();
        if (y >= 2000 && y <= 2100 && !years.contains(y)) years.append(y);
    }
    std::sort(years.begin(), years.end(), std::greater<int>());
    return years;
}

struct FDashboard {
    // Six single-value results. Slot 4, the invoice count, stays 0 when allTime is false.
    double sums[6];
    QHash<QString, double> days, weeks, months;
    QList<std::pair<QString, double>> top, split;
};

// The dashboard's statements; without `allTime`, those of them the repository still runs on every
// summary (it keeps the count, the top products and the payment split by its own writes).
FDashboard floorDashboard(sqlite3* db, const QStringList& bounds, bool allTime = true) {
    FDashboard d{};
    // Runs a one-row aggregate with an optional single bound parameter and returns column 0 as a
    // double. The COUNT(*) result is returned this way as well.
    const auto sum = [&](const char* sql, const QString* bound) {
        Stmt st(db, sql);
        if (bound) st.bind(1, *bound);
        st.step();
        return st.real(0);
    };
    // The same statement is run twice: from the start of today (bounds[0]) and from the start of
    // the month (bounds[1]). COALESCE turns an empty sum into 0.
    const char* sales = "SELECT COALESCE(SUM(grand_total), 0) AS total FROM invoices WHERE doc_type = 'sale' AND issue_date >= ?";
    d.sums[0] = sum(sales, &bounds[0]);
    d.sums[1] = sum(sales, &bounds[1]);
    // Only positive balances count, so a party with a negative balance adds nothing.
    d.sums[2] = sum("SELECT COALESCE(SUM(CASE WHEN balance > 0 THEN balance ELSE 0 END), 0) AS total FROM parties", nullptr);
    d.sums[3] = sum("SELECT COALESCE(SUM(amount), 0) AS total FROM expenses WHERE expense_date >= ?", &bounds[1]);
    if (allTime) d.sums[4] = sum("SELECT COUNT(*) AS cnt FROM invoices", nullptr);
    // This month's gross profit per sale line is (unit price − purchase price) × qty − discount.
    // For example, (30 − 20) × 2 − 5 = 15. The LEFT JOIN with COALESCE counts a line whose item
    // row is missing as having zero cost.
    d.sums[5] = sum("SELECT COALESCE(SUM((ii.unit_price - COALESCE(it.purchase_price, 0)) * ii.qty - ii.discount_amount), 0) AS gross_profit\n"
                    "FROM invoice_items ii\nINNER JOIN invoices i ON i.id = ii.invoice_id\nLEFT JOIN items it ON it.id = ii.item_id\n"
                    "WHERE i.doc_type = 'sale' AND i.issue_date >= ?",
                    &bounds[1]);
    // Always binds the first bound and binds a second only when it is given. Each result row
    // becomes a key → total entry; GROUP BY keeps the keys distinct.
    const auto grouped = [&](const char* sql, QHash<QString, double>& into, const QString* a, const QString* b) {
        Stmt st(db, sql);
        st.bind(1, *a);
        if (b) st.bind(2, *b);
        while (st.step()) into.insert(st.text(0), st.real(1));
    };
    // Sales per day from six days before today onward, keyed as YYYY-MM-DD.
    grouped("SELECT substr(issue_date, 1, 10) AS day_key, COALESCE(SUM(grand_total), 0) AS total FROM invoices "
            "WHERE doc_type = 'sale' AND issue_date >= ? GROUP BY day_key ORDER BY day_key ASC",
            d.days, &bounds[2], nullptr);
    // Sales per day across the current month, from its first day up to the first day of the next
    // month.
    grouped("SELECT substr(issue_date, 1, 10) AS day_key, COALESCE(SUM(grand_total), 0) AS total FROM invoices "
            "WHERE doc_type = 'sale' AND issue_date >= ? AND issue_date < ? GROUP BY day_key",
            d.weeks, &bounds[1], &bounds[3]);
    // Sales per month, keyed as YYYY-MM, from 1 January of this year up to 1 January of the next.
    grouped("SELECT substr(issue_date, 1, 7) AS ym_key, COALESCE(SUM(grand_total), 0) AS total FROM invoices "
            "WHERE doc_type = 'sale' AND issue_date >= ? AND issue_date < ? GROUP BY ym_key",
            d.months, &bounds[4], &bounds[5]);
    // The partial pass stops here, skipping the top products and the payment split.
    if (!allTime) return d;
    {
        // Top five item names by revenue across all sales. qty_sold is computed, but only the name
        // and revenue (column 2) are kept.
        Stmt st(db, "SELECT ii.item_name AS name, COALESCE(SUM(ii.qty), 0) AS qty_sold, COALESCE(SUM(ii.line_total), 0) AS revenue\n"
                    "FROM invoice_items ii\nINNER JOIN invoices i ON i.id = ii.invoice_id\nWHERE i.doc_type = 'sale'\n"
                    "GROUP BY ii.item_name\nORDER BY revenue DESC\nLIMIT 5");
        while (st.step()) d.top.append({st.text(0), st.real(2)});
    }
    {
        // Incoming payments totalled per method, largest first.
        Stmt st(db, "SELECT method, COALESCE(SUM(amount), 0) AS total\nFROM payments\nWHERE direction = 'in'\n"
                    "GROUP BY method\nORDER BY total DESC");
        while (st.step()) d.split.append({st.text(0), st.real(1)});
    }
    return d;
}

// The statements of a 5-line sale, in the order the repository runs them.
void floorInsertInvoice(sqlite3* db, const Invoice& inv) {
    // Prepares, steps and finalises a fresh statement on each call.
    const auto exec = [&](const char* sql) { Stmt(db, sql).run(); };
    // IMMEDIATE takes the write lock at the start. All the inserts and updates below then commit
    // together at COMMIT.
    exec("BEGIN IMMEDIATE");
    {
        // The column list comes from the map's keys, with one placeholder per key. Three keys give
        // "(a, b, c) VALUES (?, ?, ?)".
        const RowMap row = inv.toMap();
        QString sql = QStringLiteral("INSERT INTO invoices (%1) VALUES (?").arg(row.keys().join(QStringLiteral(", ")));
        // Starts at 1 because the opening "?" is already in the string.
        for (qsizetype i = 1; i < row.size(); ++i) sql += QStringLiteral(", ?");
        sql += QLatin1Char(')');
        Stmt st(db, sql.toUtf8().constData());
        int i = 1;
        // Binds in the map's own iteration order, the same order keys() produced above. Each value
        // is bound by its kind: null, text, integer, or otherwise real.
        for (const auto& [k, v] : row) {
            if (v.isNull()) st.bindNull(i);
            else if (v.isText()) st.bind(i, v.text());
            else if (v.isInteger()) st.bind(i, v.integer());
            else st.bind(i, v.real());
            ++i;
        }
        st.run();
    }
    // Read straight after the invoice insert, before any line insert changes the last rowid. The
    // lines and the payment use it as their invoice_id.
    const qint64 id = sqlite3_last_insert_rowid(db);
    for (const InvoiceLine& l : inv.lines) {
        {
            Stmt st(db, "INSERT INTO invoice_items (invoice_id, item_id, item_name, hsn_sac, qty, unit, unit_price, "
                        "discount_amount, tax_rate, tax_inclusive, cgst_amount, sgst_amount, igst_amount, tax_amount, line_total) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            st.bind(1, id);
            // Dereferences the line's item id, so every line passed in must have one.
            st.bind(2, *l.itemId);
            st.bind(3, l.itemName);
            st.bind(4, l.hsnSac);
            st.bind(5, l.qty);
            st.bind(6, l.unit);
            st.bind(7, l.unitPrice);
            st.bind(8, l.discountAmount);
            st.bind(9, l.taxRate);
            st.bind(10, qint64(l.taxInclusive));
            st.bind(11, l.cgstAmount);
            st.bind(12, l.sgstAmount);
            st.bind(13, l.igstAmount);
            st.bind(14, l.taxAmount);
            st.bind(15, l.lineTotal);
            st.run();
        }
        // Subtracts the sold quantity from stock and stamps updated_at. The is_service = 0
        // condition leaves services untouched.
        Stmt st(db, "UPDATE items SET stock_qty = stock_qty + ?, updated_at = ? WHERE id = ? AND is_service = 0");
        st.bind(1, -l.qty);
        st.bind(2, clock::now().toIsoText());
        st.bind(3, *l.itemId);
        st.run();
    }
    {
        // The initial payment has no party, is marked as incoming, and is dated with the invoice's
        // issue date rather than the current time.
        Stmt st(db, "INSERT INTO payments (party_id, invoice_id, direction, amount, method, paid_at, notes) VALUES (?, ?, ?, ?, ?, ?, ?)");
        st.bindNull(1);
        st.bind(2, id);
        st.bind(3, QStringLiteral("in"));
        st.bind(4, inv.paidAmount);
        st.bind(5, inv.paymentMethod);
        st.bind(6, inv.issueDate.toIsoText());
        st.bind(7, QStringLiteral("Initial payment for ") + inv.invoiceNumber);
        st.run();
    }
    // The invoice counter is advanced inside the same transaction as the sale.
    exec("UPDATE business_profiles SET next_invoice_no = next_invoice_no + 1 WHERE id = 1");
    exec("COMMIT");
}

// ---- the ledger ----

LocalDateTime dayTime(int dayOffset, int minute) {
    // Counts back from a fixed anchor date and forward from 09:00. dayTime(2, 30) gives 14 Dec
    // 2026 09:30.
    return LocalDateTime(QDateTime(QDate(2026, 12, 16).addDays(-dayOffset), QTime(9, 0).addSecs(minute * 60)));
}

Invoice saleOf(int n, const QList<qint64>& items, int dayOffset) {
    // Same anchor date as dayTime, so dayOffset 0 is 16 Dec 2026.
    return bench::sale(n, items, QDate(2026, 12, 16).addDays(-dayOffset));
}

// The whole ledger is written in one transaction: 1000 items, 300 parties, 2000 expenses, 5000
// sales and 15000 settlements.
void buildLedger(LedgerRepository& repo) {
    repo.inTransaction([&] {
        QList<qint64> items;
        // Item i has sale price 25.5 + i and purchase price 20 + i, so every item earns a margin
        // of 5.5 per unit.
        for (int i = 0; i < 1000; ++i) {
            Item it;
            it.name = QStringLiteral("Product %1").arg(i + 1);
            it.sku = QStringLiteral("SKU-%1").arg(i);
            it.barcode = QStringLiteral("890%1").arg(1000000 + i);
            it.hsnSac = QStringLiteral("8471");
            it.salePrice = 25.5 + i;
            it.purchasePrice = 20 + i;
            it.taxRate = 18;
            it.stockQty = 1000;
            it.updatedAt = dayTime(i % 300, i);
            items << repo.upsertItem(it);
        }
        QList<qint64> parties;
        for (int i = 0; i < 300; ++i) {
            Party p;
            p.name = QStringLiteral("Customer %1").arg(i);
            p.phone = QStringLiteral("98300%1").arg(10000 + i);
            p.billingAddress = QStringLiteral("%1 Park Street, Kolkata").arg(i);
            p.balance = 50000;
            p.createdAt = dayTime(i, 0);
            parties << repo.upsertParty(p);
        }
        for (int i = 0; i < 2000; ++i) {
            Expense e;
            e.title = QStringLiteral("Expense %1").arg(i);
            e.amount = 100 + i;
            e.expenseDate = dayTime(i % 400, i % 500);
            repo.insertExpense(e);
        }
        // (5000 − n) / 14 places invoice 0 357 days back and invoice 4999 on the anchor day. That
        // spreads about 14 sales per day, with the newest last.
        for (int n = 0; n < 5000; ++n) repo.insertInvoice(saleOf(n, items, (5000 - n) / 14));
        // 5000 initial payments above; 15000 settlements make 20000.
        for (int i = 0; i < 15000; ++i)
            repo.settlePartyBalance(i % 4 ? QStringLiteral("in") : QStringLiteral("out"), i % 2 ? QStringLiteral("cash") : QStringLiteral("bank"),
                                    parties[i % parties.size()], 10);
    });
}

using bench::Spread;
using bench::spreadOf;

// Ours and the floor take turns, so that a change in the machine's load falls on both.
std::pair<Spread, Spread> pairedMs(int runs, const std::function<void()>& ours, const std::function<void()>& floor) {
    // One untimed call of each fills the caches before anything is measured.
    ours();  // warm the cache
    floor();
    // Each run times ours and then the floor, one straight after the other.
    std::vector<double> o, f;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        ours();
        // Nanoseconds divided by 1e6 give milliseconds.
        o.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        floor();
        f.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    // spreadOf reduces each list to the min, median and max that row() prints.
    return {spreadOf(o), spreadOf(f)};
}

// The last column divides our median by the floor's. Medians of 2.0 ms and 1.0 ms print as 2.00x.
void row(const char* name, const std::pair<Spread, Spread>& t) {
    const auto& [o, f] = t;
    std::printf("%-28s %9.3f %9.3f %9.3f ms  %9.3f %9.3f %9.3f ms  %7.2fx\n", name, o.min, o.median, o.max, f.min, f.median,
                f.max, o.median / f.median);
}

}  // namespace

int main(int argc, char** argv) {
    bench::ProgramStart app(argc, argv);
    // Runs defaults to 15. atoi gives 0 for a non-number, so std::max raises it to 1.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    // The database lives in a temporary directory that is removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString path = ledgerDatabasePathIn(dir.path());
    LedgerRepository repo(path);

    QElapsedTimer build;
    build.start();
    buildLedger(repo);
    std::printf("built the ledger in %.1f s\n", double(build.elapsed()) / 1000);
    {
        // Counts through the repository's own connection, not the floor's.
        const auto count = [&](const char* t) {
            LedgerStatement st(repo.database(), QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t));
            st.exec();
            st.next();
            return st.value(0).toLongLong();
        };
        std::printf("invoices %lld, lines %lld, items %lld, parties %lld, expenses %lld, payments %lld\n\n",
                    count("invoices"), count("invoice_items"), count("items"), count("parties"), count("expenses"),
                    count("payments"));
    }

    sqlite3* raw = nullptr;
    // The floor opens its own connection to the same file; the program exits with 1 if that fails.
    if (bench::openForFloor(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE) != SQLITE_OK) return 1;

    const QDate today = clock::now().date();
    // Midnight of a date as ISO text, which compares directly with the stored date text in the
    // WHERE clauses.
    const auto mid = [](QDate d) { return LocalDateTime::fromDate(d).toIsoText(); };
    const QDate m0(today.year(), today.month(), 1);
    // The order is fixed by floorDashboard's indexes: today, month start, six days ago, next
    // month's start, this year's start, next year's start.
    const QStringList bounds = {mid(today), mid(m0), mid(today.addDays(-6)), mid(m0.addMonths(1)),
                                mid(QDate(today.year(), 1, 1)), mid(QDate(today.year() + 1, 1, 1))};

    std::printf("%-28s %32s  %32s  %8s\n", "operation", "ours: min / median / max", "floor: min / median / max",
                "ratio of medians");
    // Pairs each repository read with its floor so that both are timed together.
    struct Read {
        const char* name;
        std::function<void()> ours, floor;
    };
    const std::vector<Read> reads = {
        {"loadBusinessProfile", [&] { repo.loadBusinessProfile(); }, [&] { floorProfile(raw); }},
        {"fetchItems (1000)", [&] { repo.fetchItems(); }, [&] { floorItems(raw); }},
        {"fetchParties (300)", [&] { repo.fetchParties(); }, [&] { floorParties(raw); }},
        {"fetchInvoices (5000+25000)", [&] { repo.fetchInvoices(); }, [&] { floorInvoices(raw); }},
        {"fetchExpenses (150)", [&] { repo.fetchExpenses(); }, [&] { floorExpenses(raw); }},
        // The all-time figures are kept by the repository's writes: the floor is the statements
        // the summary still runs. (Reading them afresh is timed below.)
        {"loadDashboardSummary", [&] { repo.loadDashboardSummary(); }, [&] { floorDashboard(raw, bounds, false); }},
        // Kept with them: the floor reads them, ours does not.
        {"fetchInvoiceYears (kept)", [&] { repo.fetchInvoiceYears(); }, [&] { floorYears(raw); }},
    };
    // Sums of the per-read medians, printed under the combined reload row.
    double oursTotal = 0, floorTotal = 0;
    for (const Read& r : reads) {
        const auto t = pairedMs(runs, r.ours, r.floor);
        oursTotal += t.first.median;
        floorTotal += t.second.median;
        row(r.name, t);
    }
    // Times all seven reads back to back, as one reload.
    row("reload (the seven reads)", pairedMs(runs, [&] { for (const Read& r : reads) r.ours(); },
                                              [&] { for (const Read& r : reads) r.floor(); }));
    std::printf("%-28s %29.3f ms  %29.3f ms  %7.2fx   (sum of the medians)\n\n", "", oursTotal, floorTotal, oursTotal / floorTotal);

    QList<qint64> items;
    // Fresh ids from the repository for the sales inserted below.
    for (const Item& it : repo.fetchItems()) items << *it.id;
    // Numbering starts at 100000, above the 5000 built invoices. Both sides draw from the same
    // counter, so every insert gets a new number.
    int next = 100000;
    // Each run inserts one sale per side, so the ledger grows by two invoices per run.
    row("insertInvoice (5 lines)", pairedMs(runs, [&] { repo.insertInvoice(saleOf(next++, items, 0)); },
                                             [&] { floorInsertInvoice(raw, saleOf(next++, items, 0)); }));
    // The first summary of a connection reads the all-time figures (a start, a restore, a sync).
    row("first summary (reads all)", pairedMs(std::max(1, runs / 3), [&] {
            // A new repository on each run makes its first summary read the all-time figures. It
            // runs a third as many times as the other rows, and at least once.
            LedgerRepository fresh(path);
            fresh.loadDashboardSummary();
        }, [&] { floorDashboard(raw, bounds, true); }));

    // The stock import: 10000 rows over the 1000 items (a third new names, the rest matching in
    // other letter case and with spaces around).
    QList<Item> rows;
    // Rows where i % 3 is nonzero match an existing product in lower case with surrounding spaces:
    // i = 1 gives "  product 2 ". Every third row is new: i = 3 gives "Imported 3".
    for (int i = 0; i < 10000; ++i) {
        Item it;
        it.name = i % 3 ? QStringLiteral("  product %1 ").arg(i % 1000 + 1) : QStringLiteral("Imported %1").arg(i);
        it.stockQty = 2;
        // The sale price alternates between 30 and 0 from one row to the next.
        it.salePrice = i % 2 ? 30 : 0;
        it.updatedAt = clock::now();
        rows << it;
    }
    // The floor is an empty lambda, and only our spread is kept. It runs a fifth as many times as
    // the other rows, and at least once.
    const auto merge = pairedMs(std::max(1, runs / 5), [&] { repo.mergeImportedItems(rows); }, [] {}).first;
    std::printf("%-28s %9.3f %9.3f %9.3f ms  (no floor)\n", "mergeImportedItems (10000)", merge.min, merge.median, merge.max);

    // Closes the floor's connection; the repository closes its own.
    sqlite3_close(raw);
    return 0;
}
