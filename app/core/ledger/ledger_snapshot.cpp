// The whole-ledger reads and writes of backups and of the LAN sync.

#include "app/core/ledger/ledger_cursor.h"
#include "app/core/ledger/ledger_repository.h"
#include "app/core/ledger/ledger_statement.h"
#include "app/core/ledger/side_by_side.h"
#include "app/core/records/business_profile.h"
#include "app/core/records/expense.h"
#include "app/core/records/invoice.h"
#include "app/core/records/item.h"
#include "app/core/records/party.h"

#include <QHash>
#include <QFile>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <limits>

#include <memory>
#include <optional>

namespace quillet {

const QStringList& snapshotTables() {
    static const QStringList t = {QStringLiteral("business_profiles"), QStringLiteral("parties"),
                                  QStringLiteral("items"),             QStringLiteral("invoices"),
                                  QStringLiteral("invoice_items"),     QStringLiteral("payments"),
                                  QStringLiteral("expenses")};
    return t;
}

namespace {

// Children before parents, so that no foreign key is violated while the tables empty.
const QStringList& deleteOrder() {
    static const QStringList t = {QStringLiteral("invoice_items"), QStringLiteral("payments"),
                                  QStringLiteral("invoices"),      QStringLiteral("expenses"),
                                  QStringLiteral("items"),         QStringLiteral("parties"),
                                  QStringLiteral("business_profiles")};
    return t;
}

// payments has no record type (the repository writes its rows with SQL of its own): its columns,
// described as the records describe theirs.
constexpr FieldDescription kPaymentFields[] = {
    {QLatin1String("id"), FieldKind::Id},
    {QLatin1String("party_id"), FieldKind::Reference},
    {QLatin1String("invoice_id"), FieldKind::Reference},
    {QLatin1String("direction"), FieldKind::Text},
    {QLatin1String("amount"), FieldKind::Number},
    {QLatin1String("method"), FieldKind::Text},
    {QLatin1String("paid_at"), FieldKind::Date},
    {QLatin1String("notes"), FieldKind::Text},
};

QString quotedName(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

}  // namespace

QStringList LedgerRepository::tableColumns(const QString& table) {
    if (!snapshotTables().contains(table))
        throw std::invalid_argument("Not a ledger table: " + table.toStdString());
    LedgerCursor st(database(), QStringLiteral("PRAGMA table_info(%1)").arg(table));
    const int nameColumn = st.columnIndex(QStringLiteral("name"));
    QStringList columns;
    while (st.next()) columns << st.text(nameColumn);
    return columns;
}

void LedgerRepository::inReadTransaction(const std::function<void()>& fn) {
    if (transactionDepth_ > 0) {
        fn();
        return;
    }
    // A deferred transaction: one consistent view of the file, without taking the write lock.
    QSqlDatabase& db = database();
    LedgerStatement::run(db, QStringLiteral("BEGIN"));
    DepthGuard guard(transactionDepth_);
    try {
        fn();
    } catch (...) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
    LedgerStatement::run(db, QStringLiteral("COMMIT"));
}

void LedgerRepository::takeReadLock() {
    // A deferred transaction holds no lock until its first read, and from then on until its end.
    LedgerCursor lock(database(), QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
    lock.next();
}

std::vector<SnapshotPart> LedgerRepository::planSnapshotParts(qint64 cellsPerPart) {
    std::vector<SnapshotPart> parts;
    constexpr qint64 kLowest = std::numeric_limits<qint64>::min();
    constexpr qint64 kHighest = std::numeric_limits<qint64>::max();
    constexpr quint64 kMostPartsOfATable = 256;  // ids far apart make many empty parts, each cheap
    const QStringList& tables = snapshotTables();
    for (int t = 0; t < int(tables.size()); ++t) {
        const qint64 columns = std::max<qint64>(1, tableColumns(tables[t]).size());
        // The first and the last rowid, read from the table's tree at once (a count would read
        // all of it): a ledger's ids are mostly dense, so their span stands for the rows.
        LedgerCursor range(database(), QStringLiteral("SELECT MIN(rowid), MAX(rowid) FROM %1").arg(tables[t]));
        range.next();
        if (range.kind(0) == RowValue::Kind::Null) {
            parts.push_back({t, kLowest, kHighest});
            continue;
        }
        const qint64 low = range.integer(0), high = range.integer(1);
        // (Unsigned: any two 64-bit rowids are a valid span.)
        const quint64 span = quint64(high) - quint64(low);
        const quint64 rows = std::min<quint64>(span, quint64(1) << 40) + 1;
        const qint64 count = qint64(std::clamp<quint64>(rows * quint64(columns) / quint64(std::max<qint64>(1, cellsPerPart)), 1,
                                                        std::min<quint64>(rows, kMostPartsOfATable)));
        if (count == 1) {
            parts.push_back({t, kLowest, kHighest});
            continue;
        }
        // Even runs of rowids. The first and the last part are open-ended, so the parts cover
        // every rowid however the rows lie.
        const quint64 step = span / quint64(count) + 1;
        qint64 from = kLowest;
        for (qint64 i = 1; i < count; ++i) {
            const quint64 offset = quint64(i) * step;
            if (offset > span) break;  // the run would reach past the last rowid
            const qint64 to = qint64(quint64(low) + offset - 1);
            parts.push_back({t, from, to});
            from = to + 1;
        }
        parts.push_back({t, from, kHighest});
    }
    return parts;
}

namespace {

// A read-only connection of a reading helper, on the thread that opened it.
class HelperConnection {
public:
    explicit HelperConnection(const QString& path) {
        // UTF-8, as the driver opens the program's own connection (SQLite takes no other form).
        const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            const QString why = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
            sqlite3_close(db_);
            throw LedgerError(QStringLiteral("Could not open the ledger for reading: %1").arg(why), QString::number(rc));
        }
        sqlite3_busy_timeout(db_, kLedgerLockWaitMs);
        // Each part's pages are read once, in order: a small cache holds the tree's upper pages,
        // and the helpers together stay a few MiB rather than a page cache each.
        sqlite3_exec(db_, "PRAGMA cache_size = -64", nullptr, nullptr, nullptr);
    }
    ~HelperConnection() { sqlite3_close(db_); }
    HelperConnection(const HelperConnection&) = delete;
    HelperConnection& operator=(const HelperConnection&) = delete;
    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

QString partQuery(const SnapshotPart& part) {
    return QStringLiteral("SELECT * FROM %1 WHERE rowid BETWEEN ? AND ?").arg(snapshotTables().at(part.table));
}

}  // namespace

void LedgerRepository::exportSnapshot(const std::vector<SnapshotPart>& parts, int threads,
                                      const std::function<void(size_t, int, LedgerCursor&)>& read) {
    const bool onFile = !path_.isEmpty() && path_ != QLatin1String(":memory:") && !path_.startsWith(QLatin1String("file:"));
    const bool here = transactionDepth_ > 0 || threads <= 1 || parts.size() <= 1 || !onFile;
    inReadTransaction([&] {
        if (here) {
            for (size_t i = 0; i < parts.size(); ++i) {
                LedgerCursor rows(database(), partQuery(parts[i]));
                rows.bind(parts[i].firstRowid).bind(parts[i].lastRowid);
                read(i, 0, rows);
            }
            return;
        }
        // The read lock first: from here until the transaction ends no connection can commit a
        // write, so the helpers, which begin to read after it, see the ledger as this one does.
        takeReadLock();
        // Each thread's own connection, opened and used on that thread alone (closed here once
        // all have ended).
        std::vector<std::unique_ptr<HelperConnection>> connections(static_cast<size_t>(threads));
        runSideBySide(parts.size(), threads, [&](size_t i, int t) {
            std::unique_ptr<HelperConnection>& connection = connections[size_t(t)];
            if (!connection) connection = std::make_unique<HelperConnection>(path_);
            LedgerCursor rows(connection->handle(), partQuery(parts[i]));
            rows.bind(parts[i].firstRowid).bind(parts[i].lastRowid);
            read(i, t, rows);
        });
    });
}

void LedgerRepository::copyTo(const QString& path) {
    // The file's bytes copied under a read lock: no other connection can change the file until
    // the lock goes, so the copy is one consistent ledger, made in the time of a file copy
    // (SQLite's backup API writes it page by page, several times slower).
    inReadTransaction([&] {
        takeReadLock();
        std::error_code ec;
        std::filesystem::copy_file(QFile::encodeName(path_).toStdString(), QFile::encodeName(path).toStdString(),
                                   std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) {
            QFile::remove(path);
            throw LedgerError(QStringLiteral("Could not copy the ledger to %1: %2").arg(path, QString::fromStdString(ec.message())),
                              QString::number(ec.value()));
        }
    });
}

std::span<const FieldDescription> describedColumns(const QString& table) {
    if (table == BusinessProfile::kTable) return BusinessProfile::kFields;
    if (table == Party::kTable) return Party::kFields;
    if (table == Item::kTable) return Item::kFields;
    if (table == Invoice::kTable) return Invoice::kFields;
    if (table == InvoiceLine::kTable) return InvoiceLine::kFields;
    if (table == QLatin1String("payments")) return kPaymentFields;
    if (table == Expense::kTable) return Expense::kFields;
    return {};
}

int SnapshotTable::columnIndex(std::string_view name) const {
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].utf8Name == name) return int(i);
    return -1;
}

namespace {

// Integer, number or text follow from the column's declared type; whether the records read it as
// a flag or a date-time, from its description.
ColumnKind kindOf(std::span<const FieldDescription> described, const QString& column, const QString& declared) {
    std::optional<FieldKind> field;
    for (const FieldDescription& f : described)
        if (f.column == column) field = f.kind;
    const QString type = declared.toUpper();
    if (type.contains(QLatin1String("INT"))) return field == FieldKind::Flag ? ColumnKind::Flag : ColumnKind::Integer;
    if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) || type.contains(QLatin1String("DOUB")))
        return ColumnKind::Number;
    return field == FieldKind::Date ? ColumnKind::DateText : ColumnKind::Text;
}

}  // namespace

SnapshotRestore::SnapshotRestore(LedgerRepository& repo) : repo_(repo) {
    for (const QString& table : snapshotTables()) {
        SnapshotTable t{table, table.toStdString(), {}};
        const std::span<const FieldDescription> described = describedColumns(table);
        LedgerCursor st(repo.database(), QStringLiteral("PRAGMA table_info(%1)").arg(table));
        const int nameAt = st.columnIndex(QStringLiteral("name"));
        const int typeAt = st.columnIndex(QStringLiteral("type"));
        const int notNullAt = st.columnIndex(QStringLiteral("notnull"));
        while (st.next()) {
            const QString name = st.text(nameAt);
            t.columns.push_back({name, name.toStdString(), kindOf(described, name, st.text(typeAt)), st.integer(notNullAt) != 0});
        }
        tables_.push_back(std::move(t));
    }
    inserts_.resize(tables_.size());
}

SnapshotRestore::~SnapshotRestore() = default;

void SnapshotRestore::insert(int table, const std::vector<int>& present, const std::vector<SnapshotCell>& cells) {
    // Rows come table by table with one column list: the last statement is nearly always it.
    if (table != lastTable_ || present != lastPresent_) {
        std::unique_ptr<LedgerCursor>& insert = inserts_[size_t(table)][present];
        if (!insert) {
            const SnapshotTable& t = tables_[size_t(table)];
            QString sql;
            if (present.empty()) {
                sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(t.name);
            } else {
                QStringList names, marks;
                for (int c : present) {
                    names << quotedName(t.columns[size_t(c)].name);
                    marks << QStringLiteral("?");
                }
                sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(t.name, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
            }
            insert = std::make_unique<LedgerCursor>(repo_.database(), sql);
        }
        last_ = insert.get();
        lastTable_ = table;
        lastPresent_ = present;
    }
    last_->insertCells(present, cells);
}

void SnapshotRestore::rewriteColumn(int table, int column, const std::function<QString(const QString&)>& map) {
    const SnapshotTable& t = tables_[size_t(table)];
    const QString name = quotedName(t.columns[size_t(column)].name);
    // The empty text maps to itself: those rows (most, for a path) are passed over in SQLite.
    LedgerCursor read(repo_.database(), QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %1 IS NULL OR %1 <> ''").arg(name, t.name));
    LedgerCursor write(repo_.database(), QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(t.name, name));
    QHash<QString, QString> seen;  // most rows share a few paths
    while (read.next()) {
        const bool isNull = read.kind(1) == RowValue::Kind::Null;
        const QString old = isNull ? QString() : read.text(1);
        auto it = seen.constFind(old);
        if (it == seen.constEnd()) it = seen.insert(old, map(old));
        if (!isNull && it.value() == old) continue;
        write.reset();
        write.bind(it.value()).bind(read.integer(0));
        write.exec();
    }
}

void LedgerRepository::replaceAllTables(const std::function<void(SnapshotRestore&)>& fill) {
    forgetAllTimeTotals();
    inTransaction([&] {
        replacingTables_ = true;
        QSqlDatabase& db = database();
        // Until the commit: the rows may name parents that come later in the file.
        LedgerStatement::run(db, QStringLiteral("PRAGMA defer_foreign_keys = ON"));
        for (const QString& table : deleteOrder()) LedgerStatement::run(db, QStringLiteral("DELETE FROM ") + table);
        SnapshotRestore restore(*this);
        fill(restore);
        // Rows from a ledger whose clock stood before 1970 come in well-formed, as an open makes them.
        repairNegativeRemainderDates(db);
    });
}

}  // namespace quillet
