/*
 * Opens, prepares and closes the ledger's SQLite file, using one named QSQLITE connection per
 * thread and path. A user count per name lets a repeat open share the connection, and the last
 * release removes it. A first open runs openSequence inside one write transaction: it creates the
 * schema and a default business profile when user_version is 0, stamps the version, adds missing
 * columns, drops an old index and rewrites date texts of one negative-remainder shape.
 * configureDatabase gives each raw handle a custom busy handler, governed by a per-thread
 * deadline, plus an update hook. The hook counts changes to invoices, invoice lines and payments
 * in a per-handle counter, which stays in a global map until release.
 */
#include "app/core/ledger/ledger_database.h"

#include "app/core/ledger/ledger_snapshot.h"
#include "app/core/ledger/ledger_statement.h"
#include "app/core/records/business_profile.h"
#include "app/core/records/local_date_time.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStringList>
#include <QSqlDriver>
#include <QThread>

#include <sqlite3.h>

#include <atomic>
#include <memory>
#include <optional>

namespace quillet {

namespace {

// The fourteen statements of a new ledger, in order.
const QStringList& schemaStatements() {
    // createSchema runs these in list order. Each index follows its table, and parties and
    // invoices come before the tables whose foreign keys name them.
    static const QStringList s = {
        QStringLiteral(
            "CREATE TABLE business_profiles ("
            "id INTEGER PRIMARY KEY, "
            "name TEXT NOT NULL, "
            "country_code TEXT NOT NULL, "
            "state_code TEXT NOT NULL, "
            "currency_code TEXT NOT NULL, "
            "currency_symbol TEXT NOT NULL, "
            "tax_regime TEXT NOT NULL, "
            "tax_id TEXT NOT NULL DEFAULT '', "
            "address TEXT NOT NULL DEFAULT '', "
            "phone TEXT NOT NULL DEFAULT '', "
            "email TEXT NOT NULL DEFAULT '', "
            "upi_id TEXT NOT NULL DEFAULT '', "
            "invoice_prefix TEXT NOT NULL DEFAULT 'INV-', "
            "next_invoice_no INTEGER NOT NULL DEFAULT 1001, "
            "ui_locale TEXT NOT NULL DEFAULT 'en', "
            "invoice_locale TEXT NOT NULL DEFAULT 'en', "
            "onboarding_done INTEGER NOT NULL DEFAULT 0, "
            "default_terms TEXT NOT NULL DEFAULT '', "
            "website TEXT NOT NULL DEFAULT '', "
            "logo_path TEXT NOT NULL DEFAULT '', "
            "seal_path TEXT NOT NULL DEFAULT '', "
            "signature_path TEXT NOT NULL DEFAULT '', "
            "brand_color_hex TEXT NOT NULL DEFAULT '#112B75', "
            "invoice_template TEXT NOT NULL DEFAULT 'wave', "
            "show_header_logo INTEGER NOT NULL DEFAULT 1, "
            "show_watermark INTEGER NOT NULL DEFAULT 1, "
            "watermark_opacity REAL NOT NULL DEFAULT 0.09, "
            "show_signature INTEGER NOT NULL DEFAULT 1, "
            "show_seal INTEGER NOT NULL DEFAULT 1, "
            "signatory_name TEXT NOT NULL DEFAULT '', "
            "custom_page_path TEXT NOT NULL DEFAULT '', "
            "custom_page_top_margin REAL NOT NULL DEFAULT 115.0)"),
        QStringLiteral(
            "CREATE TABLE parties ("
            "id INTEGER PRIMARY KEY AUTOINCREMENT, "
            "name TEXT NOT NULL, "
            "company_name TEXT NOT NULL DEFAULT '', "
            "logo_path TEXT NOT NULL DEFAULT '', "
            "phone TEXT NOT NULL DEFAULT '', "
            "email TEXT NOT NULL DEFAULT '', "
            "type TEXT NOT NULL DEFAULT 'customer', "
            "tax_id TEXT NOT NULL DEFAULT '', "
            "state_code TEXT NOT NULL DEFAULT '', "
            "billing_address TEXT NOT NULL DEFAULT '', "
            "balance REAL NOT NULL DEFAULT 0, "
            "created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE INDEX idx_parties_name ON parties(name)"),
        QStringLiteral(
            "CREATE TABLE items ("
            "id INTEGER PRIMARY KEY AUTOINCREMENT, "
            "name TEXT NOT NULL, "
            "sku TEXT NOT NULL DEFAULT '', "
            "barcode TEXT NOT NULL DEFAULT '', "
            "hsn_sac TEXT NOT NULL DEFAULT '', "
            "is_service INTEGER NOT NULL DEFAULT 0, "
            "unit TEXT NOT NULL DEFAULT 'pcs', "
            "sale_price REAL NOT NULL, "
            "purchase_price REAL NOT NULL DEFAULT 0, "
            "tax_rate REAL NOT NULL DEFAULT 18, "
            "tax_inclusive INTEGER NOT NULL DEFAULT 0, "
            "stock_qty REAL NOT NULL DEFAULT 0, "
            "low_stock_alert REAL NOT NULL DEFAULT 5, "
            "image_path TEXT NOT NULL DEFAULT '', "
            "updated_at TEXT NOT NULL)"),
        QStringLiteral("CREATE INDEX idx_items_name ON items(name)"),
        QStringLiteral("CREATE INDEX idx_items_barcode ON items(barcode)"),
        QStringLiteral(
            "CREATE TABLE invoices ("
            "id INTEGER PRIMARY KEY AUTOINCREMENT, "
            "invoice_number TEXT NOT NULL UNIQUE, "
            "doc_type TEXT NOT NULL DEFAULT 'sale', "
            "party_id INTEGER, "
            "party_name TEXT NOT NULL, "
            "party_company_name TEXT NOT NULL DEFAULT '', "
            "party_logo_path TEXT NOT NULL DEFAULT '', "
            "party_phone TEXT NOT NULL DEFAULT '', "
            "party_tax_id TEXT NOT NULL DEFAULT '', "
            "issue_date TEXT NOT NULL, "
            "is_interstate INTEGER NOT NULL DEFAULT 0, "
            "tax_applied INTEGER NOT NULL DEFAULT 1, "
            "subtotal REAL NOT NULL, "
            "discount_total REAL NOT NULL DEFAULT 0, "
            "tax_total REAL NOT NULL DEFAULT 0, "
            "cgst_total REAL NOT NULL DEFAULT 0, "
            "sgst_total REAL NOT NULL DEFAULT 0, "
            "igst_total REAL NOT NULL DEFAULT 0, "
            "grand_total REAL NOT NULL, "
            "paid_amount REAL NOT NULL DEFAULT 0, "
            "balance_due REAL NOT NULL DEFAULT 0, "
            "status TEXT NOT NULL DEFAULT 'paid', "
            "payment_method TEXT NOT NULL DEFAULT 'cash', "
            "notes TEXT NOT NULL DEFAULT '', "
            "FOREIGN KEY (party_id) REFERENCES parties(id) ON DELETE SET NULL)"),
        QStringLiteral("CREATE INDEX idx_invoices_date ON invoices(issue_date DESC)"),
        QStringLiteral("CREATE INDEX idx_invoices_party ON invoices(party_id)"),
        QStringLiteral(
            "CREATE TABLE invoice_items ("
            "id INTEGER PRIMARY KEY AUTOINCREMENT, "
            "invoice_id INTEGER NOT NULL, "
            "item_id INTEGER, "
            "item_name TEXT NOT NULL, "
            "hsn_sac TEXT NOT NULL DEFAULT '', "
            "qty REAL NOT NULL, "
            "unit TEXT NOT NULL, "
            "unit_price REAL NOT NULL, "
            "discount_amount REAL NOT NULL DEFAULT 0, "
            "tax_rate REAL NOT NULL DEFAULT 0, "
            "tax_inclusive INTEGER NOT NULL DEFAULT 0, "
            "cgst_amount REAL NOT NULL DEFAULT 0, "
            "sgst_amount REAL NOT NULL DEFAULT 0, "
            "igst_amount REAL NOT NULL DEFAULT 0, "
            "tax_amount REAL NOT NULL DEFAULT 0, "
            "line_total REAL NOT NULL, "
            "FOREIGN KEY (invoice_id) REFERENCES invoices(id) ON DELETE CASCADE)"),
        QStringLiteral("CREATE INDEX idx_inv_items_inv ON invoice_items(invoice_id)"),
        QStringLiteral(
            "CREATE TABLE payments ("
            "id INTEGER PRIMARY KEY AUTOINCREMENT, "
            "party_id INTEGER, "
            "invoice_id INTEGER, "
            "direction TEXT NOT NULL DEFAULT 'in', "
            "amount REAL NOT NULL, "
            "method TEXT NOT NULL DEFAULT 'cash', "
            "paid_at TEXT NOT NULL, "
            "notes TEXT NOT NULL DEFAULT '')"),
        QStringLiteral(
            "CREATE TABLE expenses ("
            "id INTEGER PRIMARY KEY AUTOINCREMENT, "
            "category TEXT NOT NULL, "
            "title TEXT NOT NULL, "
            "amount REAL NOT NULL, "
            "method TEXT NOT NULL DEFAULT 'cash', "
            "expense_date TEXT NOT NULL, "
            "notes TEXT NOT NULL DEFAULT '')"),
        QStringLiteral("CREATE INDEX idx_expenses_date ON expenses(expense_date DESC)"),
    };
    return s;
}

// Builds the VALUES list for n columns: n = 3 gives "?, ?, ?" and n = 0 the empty string. Each
// entry after the first adds three characters, hence the reserve.
QString placeholders(qsizetype n) {
    QString s;
    s.reserve(n * 3);
    for (qsizetype i = 0; i < n; ++i) s += i ? QStringLiteral(", ?") : QStringLiteral("?");
    return s;
}

// Open connections by name, with the number of their users.
struct ConnectionRegistry {
    // mutex guards users. A name's count is the number of opens not yet released.
    QMutex mutex;
    QHash<QString, int> users;
};
ConnectionRegistry& registry() {
    // A function-local static, built on first use; C++ makes that construction thread-safe.
    static ConnectionRegistry r;
    return r;
}

// A QSqlDatabase belongs to the thread that made it, so the name carries the thread too.
QString connectionNameFor(const QString& path) {
    // Cleaning the absolute path lets two spellings of the same file share one name. The thread's
    // address is written in base 16.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return QStringLiteral("quillet-ledger:%1:%2")
        .arg(quintptr(QThread::currentThread()), 0, 16)
        .arg(absolute);
}

int readUserVersion(QSqlDatabase& db) {
    LedgerStatement st(db, QStringLiteral("PRAGMA user_version"));
    st.exec();
    // No row reads as 0, the value of a file never stamped, which sends openSequence to create the
    // schema.
    if (!st.next()) return 0;
    return st.value(0).toInt();
}

void stampVersion(QSqlDatabase& db, int version) {
    // A pragma takes no bound value; the version is our own constant.
    LedgerStatement::run(db, QStringLiteral("PRAGMA user_version = %1").arg(version));
}

void openSequence(QSqlDatabase& db) {
    configureDatabase(db);
    // The creation, the version stamp and the column upgrades stand or fall together: a file that
    // the open refuses (another program's database, an older ledger missing a table) is left
    // byte for byte as it was, and the next open tries again.
    LedgerStatement::run(db, QStringLiteral("BEGIN IMMEDIATE"));
    try {
        const int version = readUserVersion(db);
        // Only version 0 builds tables. Any other version, older or newer, goes straight to the
        // restamp and the column upgrades.
        if (version == 0) createSchema(db, kLedgerSchemaVersion);
        if (version != kLedgerSchemaVersion) stampVersion(db, kLedgerSchemaVersion);
        migrateSchema(db);
        LedgerStatement::run(db, QStringLiteral("COMMIT"));
    } catch (...) {
        // The ROLLBACK's result is not checked, so the exception rethrown is always the original
        // one.
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

// The document-row counters of the open connections, by their SQLite handle.
struct ChangeCounters {
    QMutex mutex;
    // The map owns each counter through a shared_ptr, while the update hook holds only its raw
    // pointer. That makes it matter that release clears the hook before removing the entry.
    QHash<sqlite3*, std::shared_ptr<std::atomic<quint64>>> byHandle;
};
ChangeCounters& changeCounters() {
    static ChangeCounters c;
    return c;
}

sqlite3* handleOf(QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    // Unlike sqliteHandleOf, a handle of another type gives nullptr instead of a throw, and
    // callers skip their hook work.
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0) return *static_cast<sqlite3* const*>(handle.data());
    return nullptr;
}

// SQLite's update hook passes the user pointer, operation, database name, table and rowid. Each
// insert, update or delete on the three document tables adds one, whatever the operation. Relaxed
// ordering suffices because only the count is read.
void countDocumentChange(void* counter, int, const char*, const char* table, sqlite3_int64) {
    if (qstrcmp(table, "invoices") == 0 || qstrcmp(table, "invoice_items") == 0 || qstrcmp(table, "payments") == 0)
        static_cast<std::atomic<quint64>*>(counter)->fetch_add(1, std::memory_order_relaxed);
}

// The lock wait of this thread's connections (each connection lives on the thread that opened it).
thread_local std::optional<QDeadlineTimer> t_lockDeadline;
// The deadline of the lock wait in progress, fixed on its first call. Both values are per thread
// because a connection is used on the thread that opened it.
thread_local QDeadlineTimer t_currentLockWait;
// Counts lock waits begun by every thread since the program started.
std::atomic<quint64> g_lockWaitsTaken{0};

// SQLite calls this while another program holds a lock on the file; `attempt` counts the calls
// for the same lock. Returning 0 gives up with SQLITE_BUSY.
int waitForLock(void*, int attempt) {
    // On the first call for a lock, the wait's deadline is fixed: the thread's own deadline if one
    // is set, otherwise a fresh kLedgerLockWaitMs timer. Later calls for the same lock keep it.
    if (attempt == 0) t_currentLockWait = t_lockDeadline ? *t_lockDeadline : QDeadlineTimer(kLedgerLockWaitMs);
    const qint64 left = t_currentLockWait.remainingTime();
    // remainingTime is 0 once the deadline has passed and negative for a deadline that never
    // expires.
    if (left == 0) return 0;
    // A wait counts only after the deadline check, so a deadline that has already expired adds no
    // taken wait.
    if (attempt == 0) g_lockWaitsTaken.fetch_add(1, std::memory_order_relaxed);
    // Short naps first, as SQLite's own busy timeout takes them.
    const qint64 nap = attempt < 8 ? qint64(1) << (attempt / 2) : 25;
    // With no expiry (left < 0) the full nap is taken; otherwise a nap never runs past the
    // deadline.
    sqlite3_sleep(int(left < 0 ? nap : qMin(nap, left)));
    return 1;
}

}  // namespace

QString ledgerDatabasePathIn(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QString::fromLatin1(kLedgerFileName));
}

LedgerError ledgerErrorOf(const QSqlError& error) {
    // The driver's database text is preferred, and Qt's general text fills in when it is empty.
    // The native code carries SQLite's code.
    QString text = error.databaseText();
    if (text.isEmpty()) text = error.text();
    return LedgerError(text, error.nativeErrorCode());
}

QSqlDatabase openLedgerDatabase(const QString& path) {
    const QString name = connectionNameFor(path);
    ConnectionRegistry& reg = registry();
    QMutexLocker lock(&reg.mutex);
    // A connection is reused only if its name still has users and Qt still holds it; otherwise it
    // is opened afresh.
    if (reg.users.value(name) > 0 && QSqlDatabase::contains(name)) {
        reg.users[name] += 1;
        // false means Qt returns the existing connection without trying to open it again.
        return QSqlDatabase::database(name, false);
    }

    // The folder is made so SQLite can create the file there. A failure here is not checked and
    // surfaces as db.open() failing.
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        try {
            if (!db.open()) throw ledgerErrorOf(db.lastError());
            openSequence(db);
        } catch (...) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw;
        }
    }
    // Set rather than incremented: this point is reached only when the name had no live users, so
    // any stale count is replaced.
    reg.users[name] = 1;
    return QSqlDatabase::database(name, false);
}

void releaseLedgerDatabase(const QString& path) {
    const QString name = connectionNameFor(path);
    ConnectionRegistry& reg = registry();
    QMutexLocker lock(&reg.mutex);
    auto it = reg.users.find(name);
    if (it == reg.users.end()) return;
    // Only the last release for a name closes the connection; a release for a name never opened
    // does nothing.
    if (--it.value() > 0) return;
    reg.users.erase(it);
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (sqlite3* handle = handleOf(db)) {
            // The hook is cleared and the counter dropped before close, so a later connection that
            // gets the same handle address finds no stale counter.
            sqlite3_update_hook(handle, nullptr, nullptr);
            ChangeCounters& counters = changeCounters();
            QMutexLocker countersLock(&counters.mutex);
            counters.byHandle.remove(handle);
        }
        db.close();
    }
    // Runs after the scope ends, so no QSqlDatabase referring to the name is still alive.
    QSqlDatabase::removeDatabase(name);
}

void configureDatabase(QSqlDatabase& db) {
    // Our own lock wait in place of the driver's fixed busy timeout, before the first statement.
    if (sqlite3* sqlite = handleOf(db)) {
        // Setting a busy handler replaces any busy timeout already on the handle.
        sqlite3_busy_handler(sqlite, &waitForLock, nullptr);
        // Each configure makes a fresh counter starting at 0, and insert replaces any earlier
        // counter stored for the same handle.
        auto counter = std::make_shared<std::atomic<quint64>>(0);
        sqlite3_update_hook(sqlite, &countDocumentChange, counter.get());
        ChangeCounters& counters = changeCounters();
        QMutexLocker lock(&counters.mutex);
        counters.byHandle.insert(sqlite, std::move(counter));
    }
    // SQLite turns foreign keys off for each new connection. This makes the schema's ON DELETE SET
    // NULL and CASCADE take effect.
    LedgerStatement::run(db, QStringLiteral("PRAGMA foreign_keys = ON"));
}

quint64 ledgerDocumentChanges(QSqlDatabase& db) {
    sqlite3* handle = handleOf(db);
    ChangeCounters& counters = changeCounters();
    QMutexLocker lock(&counters.mutex);
    const auto it = counters.byHandle.constFind(handle);
    // An unknown or released handle reads as 0. Otherwise the count only grows, so the difference
    // between two readings is the number of document-row changes between them.
    return it == counters.byHandle.constEnd() ? 0 : it.value()->load(std::memory_order_relaxed);
}

// The deadline is read on a lock's first busy call. Passing nullopt restores the kLedgerLockWaitMs
// default from the next wait on.
void setLedgerLockDeadline(std::optional<QDeadlineTimer> deadline) { t_lockDeadline = deadline; }

quint64 ledgerLockWaitsTaken() { return g_lockWaitsTaken.load(std::memory_order_relaxed); }

void createSchema(QSqlDatabase& db, int /*version*/) {
    for (const QString& sql : schemaStatements()) LedgerStatement::run(db, sql);

    // The single business_profiles row takes its columns from the default profile's keys, with one
    // placeholder per key.
    const RowMap row = defaultBusinessProfile().toMap();
    LedgerStatement insert(db, QStringLiteral("INSERT INTO business_profiles (%1) VALUES (%2)")
                                   .arg(row.keys().join(QStringLiteral(", ")), placeholders(row.size())));
    insert.bindAll(row).exec();
}

void migrateSchema(QSqlDatabase& db) {
    // Each upgrade adds its column only when table_info lacks it, so the whole list can run on
    // every open.
    for (const ColumnUpgrade& u : kColumnUpgrades)
        addColumnIfMissing(db, QString::fromLatin1(u.table), QString::fromLatin1(u.column),
                           QString::fromLatin1(u.declaration));
    // An index that older versions kept for a receivables figure no longer read.
    LedgerStatement::run(db, QStringLiteral("DROP INDEX IF EXISTS idx_invoices_walkin_due"));
    // Runs last, inside openSequence's transaction, so a failed repair rolls back the upgrades
    // too.
    repairNegativeRemainderDates(db);
}

void repairNegativeRemainderDates(QSqlDatabase& db) {
    // Visits every Date column of every snapshot table.
    for (const QString& table : snapshotTables()) {
        for (const FieldDescription& field : describedColumns(table)) {
            if (field.kind != FieldKind::Date) continue;
            const QString column = field.column;
            // Only the shape repairedNegativeRemainder takes (25 to 27 characters, "-" after the
            // millisecond) comes out of SQLite; on an ordinary ledger no row does.
            QList<std::pair<qint64, QString>> fixes;
            {
                // SQLite narrows the scan to candidates: 25 to 27 characters long with '-' as the
                // 24th character, counting from 1. The table and column names come from the
                // described columns, not from data.
                LedgerStatement read(db, QStringLiteral("SELECT rowid, %1 FROM %2 WHERE length(%1) BETWEEN 25 AND 27 "
                                                        "AND substr(%1, 24, 1) = '-'")
                                             .arg(column, table));
                read.exec();
                while (read.next())
                    if (const std::optional<QString> fixed = repairedNegativeRemainder(read.value(1).toString()))
                        fixes.append({read.value(0).toLongLong(), *fixed});
            }
            // The writes wait until the reading statement is gone, so the table is not changed
            // under an open scan.
            for (const auto& [rowid, text] : fixes) {
                LedgerStatement write(db, QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(table, column));
                write.bind(text).bind(rowid);
                write.exec();
            }
        }
    }
}

void addColumnIfMissing(QSqlDatabase& db, const QString& table, const QString& column,
                        const QString& declaration) {
    // Only ever called with the constant names of the upgrade table.
    bool found = false;
    {
        LedgerStatement info(db, QStringLiteral("PRAGMA table_info(") + table + QLatin1Char(')'));
        info.exec();
        // The second column of table_info holds the column name.
        const int nameAt = 1;  // cid, name, type, notnull, dflt_value, pk
        while (info.next())
            if (info.value(nameAt).toString() == column) found = true;
    }
    // The declaration is appended as given, including its type and any default.
    if (!found)
        LedgerStatement::run(db, QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD COLUMN ") + column +
                                     QLatin1Char(' ') + declaration);
}

}  // namespace quillet
