// The whole-ledger reads and writes of backups and of the LAN sync.

#include "app/core/ledger/ledger_cursor.h"
#include "app/core/ledger/ledger_repository.h"
#include "app/core/ledger/ledger_statement.h"

#include <QHash>
#include <QSqlQuery>

#include <memory>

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

void LedgerRepository::checkSnapshotColumns(SnapshotSource& source) {
    for (const QString& table : snapshotTables()) {
        const QStringList known = tableColumns(table);
        source.forEachRow(table, [&](const RowMap& row) {
            for (const auto& [key, value] : row)
                if (!known.contains(key)) throw SnapshotColumnError(table, key);
        });
    }
}

void LedgerRepository::replaceAllTables(SnapshotSource& source) {
    forgetAllTimeTotals();
    inTransaction([&] {
        QSqlDatabase& db = database();
        for (const QString& table : deleteOrder()) LedgerStatement::run(db, QStringLiteral("DELETE FROM ") + table);
        for (const QString& table : snapshotTables()) {
            const QStringList known = tableColumns(table);
            // Rows of one export share their key list, so one prepared insert serves them all;
            // each new key list is checked against the table's real columns before it is used.
            QHash<QString, std::shared_ptr<LedgerCursor>> inserts;
            source.forEachRow(table, [&](const RowMap& row) {
                QString signature;
                for (const auto& [key, value] : row) {
                    signature += key;
                    signature += QLatin1Char(',');
                }
                std::shared_ptr<LedgerCursor>& insert = inserts[signature];
                if (!insert) {
                    QString sql;
                    if (row.isEmpty()) {
                        sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
                    } else {
                        QStringList names;
                        QStringList marks;
                        for (const auto& [key, value] : row) {
                            if (!known.contains(key)) throw SnapshotColumnError(table, key);
                            names << quotedName(key);
                            marks << QStringLiteral("?");
                        }
                        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
                    }
                    insert = std::make_shared<LedgerCursor>(db, sql);
                }
                insert->reset();
                for (const auto& [key, value] : row) insert->bind(value);
                insert->exec();
            });
        }
    });
}

}  // namespace quillet
