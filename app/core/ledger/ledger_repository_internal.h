#pragma once

// Helpers the repository's files share; not for use outside LedgerRepository.

#include "app/core/ledger/ledger_statement.h"
#include "app/core/records/row_value.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillet::ledger_internal {

// The keys of a row map come from a record's constant column list, never from data.
QString insertSql(const QString& table, const RowMap& row);

// "UPDATE table SET a = ?, b = ? WHERE id = ?" over the row's keys other than id, and the extra
// assignments after them.
QString updateByIdSql(const QString& table, const RowMap& row, const QStringList& extraSets = {});

void bindAllButId(LedgerStatement& st, const RowMap& row);

QString nowText();

// The raw (item_id, item_name, qty) of an invoice's stored lines, in stored order.
struct StoredLine {
    std::optional<qint64> itemId;
    QString itemName;
    double qty = 0;
    double lineTotal = 0;
};
QList<StoredLine> storedLines(const QSqlDatabase& db, qint64 invoiceId);

}  // namespace quillet::ledger_internal
