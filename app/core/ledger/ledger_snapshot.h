#pragma once

#include "app/core/records/record_fields.h"
#include "app/core/records/row_value.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillet {

class LedgerCursor;
class LedgerRepository;

// The seven tables of the ledger in parent-before-child order: the order of a backup's arrays and
// of a restore's inserts.
const QStringList& snapshotTables();

// A run of one table's rows by rowid, both ends included, so that the ledger can be read in
// parts side by side (LedgerRepository::exportSnapshot).
struct SnapshotPart {
    int table = 0;  // its position in snapshotTables()
    qint64 firstRowid = 0;
    qint64 lastRowid = 0;
};

// The description of a ledger table's columns: its record's (record_fields.h), and for payments,
// which has no record type, the ledger's own; empty for any other name.
std::span<const FieldDescription> describedColumns(const QString& table);

// What a column holds, from its declared type and what the records read from it: a restore
// refuses any other value, so that a restored ledger always loads.
enum class ColumnKind {
    Integer,   // ids, references, counters: a JSON integer
    Number,    // amounts, rates, quantities: any JSON number
    Text,      // a JSON string
    Flag,      // 0 or 1
    DateText,  // a date-time text the records can read
};

struct SnapshotColumn {
    QString name;
    std::string utf8Name;
    ColumnKind kind;
    bool notNull;  // a JSON null is refused
};

struct SnapshotTable {
    QString name;
    std::string utf8Name;
    std::vector<SnapshotColumn> columns;
    // The position of a column, or -1.
    int columnIndex(std::string_view utf8Name) const;
};

// One value of a restored row, kept as it was read, so that it is bound without a copy into
// a QString.
struct SnapshotCell {
    RowValue::Kind kind = RowValue::Kind::Null;
    qint64 integer = 0;
    double real = 0;
    std::string text;
};

// A restore in progress inside the ledger's one transaction: the seven tables are already
// empty; rows go in as they are read. Foreign keys are checked at the commit, so the tables
// may come in any order.
class SnapshotRestore {
public:
    explicit SnapshotRestore(LedgerRepository& repo);
    ~SnapshotRestore();

    // The seven tables in snapshotTables() order with their columns, as PRAGMA table_info gives
    // them (read once).
    const std::vector<SnapshotTable>& tables() const { return tables_; }
    // Inserts one row of `table`: `present` lists the positions of the columns given, in their
    // order; `cells` holds a value for every position. The others take their defaults.
    void insert(int table, const std::vector<int>& present, const std::vector<SnapshotCell>& cells);
    // Sets a text column of every row to `map` of its value (a NULL read as ""), writing only
    // the rows whose value changes; `map` must give "" for "".
    void rewriteColumn(int table, int column, const std::function<QString(const QString&)>& map);

private:
    LedgerRepository& repo_;
    std::vector<SnapshotTable> tables_;
    // Rows of one export share their column list, so one prepared insert serves them all.
    std::vector<std::map<std::vector<int>, std::unique_ptr<LedgerCursor>>> inserts_;
    LedgerCursor* last_ = nullptr;  // the statement of the last row, for lastTable_ and lastPresent_
    int lastTable_ = -1;
    std::vector<int> lastPresent_;
};

}  // namespace quillet
