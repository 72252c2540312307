// The whole-ledger reads and writes of backups and of the LAN sync.

#include "app/core/ledger/ledger_cursor.h"
#include "app/core/ledger/ledger_repository.h"
#include "app/core/ledger/ledger_statement.h"
#include "app/core/records/business_profile.h"
#include "app/core/records/expense.h"
#include "app/core/records/invoice.h"
#include "app/core/records/item.h"
#include "app/core/records/party.h"

#include <QHash>
#include <QFile>
#include <QSqlQuery>

#include <filesystem>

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

void LedgerRepository::exportSnapshot(SnapshotSink& sink) {
    QSqlDatabase& db = database();
    const auto readAll = [&] {
        for (const QString& table : snapshotTables()) {
            LedgerCursor st(db, QStringLiteral("SELECT * FROM %1").arg(table));
            QStringList columns;
            for (int i = 0, n = st.columnCount(); i < n; ++i) columns << st.columnName(i);
            sink.beginTable(table, columns);
            while (st.next()) sink.addRow(st);
            sink.endTable();
        }
    };
    if (transactionDepth_ > 0) {
        readAll();
        return;
    }
    // A deferred transaction: one consistent view of the file, without taking the write lock.
    LedgerStatement::run(db, QStringLiteral("BEGIN"));
    DepthGuard guard(transactionDepth_);
    try {
        readAll();
    } catch (...) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
    LedgerStatement::run(db, QStringLiteral("COMMIT"));
}

void LedgerRepository::copyTo(const QString& path) {
    // The file's bytes copied under a read lock: no other connection can change the file until
    // the lock goes, so the copy is one consistent ledger, made in the time of a file copy
    // (SQLite's backup API writes it page by page, several times slower).
    QSqlDatabase& db = database();
    const auto copy = [&] {
        LedgerCursor lock(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
        lock.next();
        std::error_code ec;
        std::filesystem::copy_file(QFile::encodeName(path_).toStdString(), QFile::encodeName(path).toStdString(),
                                   std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) {
            QFile::remove(path);
            throw LedgerError(QStringLiteral("Could not copy the ledger to %1: %2").arg(path, QString::fromStdString(ec.message())),
                              QString::number(ec.value()));
        }
    };
    if (transactionDepth_ > 0) {
        copy();
        return;
    }
    LedgerStatement::run(db, QStringLiteral("BEGIN"));
    DepthGuard guard(transactionDepth_);
    try {
        copy();
    } catch (...) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
    LedgerStatement::run(db, QStringLiteral("COMMIT"));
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
    std::unique_ptr<LedgerCursor>& insert = inserts_[size_t(table)][present];
    const SnapshotTable& t = tables_[size_t(table)];
    if (!insert) {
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
    insert->reset();
    for (int c : present) {
        const SnapshotCell& v = cells[size_t(c)];
        switch (v.kind) {
        case RowValue::Kind::Null: insert->bindNull(); break;
        case RowValue::Kind::Integer: insert->bind(v.integer); break;
        case RowValue::Kind::Real: insert->bind(v.real); break;
        case RowValue::Kind::Text: insert->bindUtf8(v.text); break;
        }
    }
    insert->exec();
}

void SnapshotRestore::rewriteColumn(int table, int column, const std::function<QString(const QString&)>& map) {
    const SnapshotTable& t = tables_[size_t(table)];
    const QString name = quotedName(t.columns[size_t(column)].name);
    LedgerCursor read(repo_.database(), QStringLiteral("SELECT rowid, %1 FROM %2").arg(name, t.name));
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
        QSqlDatabase& db = database();
        // Until the commit: the rows may name parents that come later in the file.
        LedgerStatement::run(db, QStringLiteral("PRAGMA defer_foreign_keys = ON"));
        for (const QString& table : deleteOrder()) LedgerStatement::run(db, QStringLiteral("DELETE FROM ") + table);
        SnapshotRestore restore(*this);
        fill(restore);
    });
}

}  // namespace quillet
