#pragma once

#include "app/core/records/row_value.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace quillet {

class LedgerCursor;

// The seven tables of the ledger in parent-before-child order: the order of a backup's arrays and
// of a restore's inserts.
const QStringList& snapshotTables();

// Receives every row of the ledger, table by table, while the repository reads them.
class SnapshotSink {
public:
    virtual ~SnapshotSink() = default;
    virtual void beginTable(const QString& table, const QStringList& columns) = 0;
    // The current row of `row`, its values in the order of the table's columns.
    virtual void addRow(const LedgerCursor& row) = 0;
    virtual void endTable() = 0;
};

// Gives the rows of a restore, table by table. It may be asked more than once for a table.
class SnapshotSource {
public:
    virtual ~SnapshotSource() = default;
    // Calls `row` for each row of the table, in order; a table the source lacks gives no call.
    virtual void forEachRow(const QString& table, const std::function<void(const RowMap& row)>& row) = 0;
};

// A restore that names a column its table does not have.
class SnapshotColumnError : public std::runtime_error {
public:
    SnapshotColumnError(const QString& table, const QString& column)
        : std::runtime_error(QStringLiteral("The table %1 has no column \"%2\"").arg(table, column).toStdString()) {}
};

}  // namespace quillet
