#pragma once

#include "app/core/records/row_value.h"

#include <QSqlDatabase>
#include <QString>

#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace quillet {

struct SnapshotCell;

// A statement stepped through the sqlite3 handle of the QSQLITE connection, for the large reads
// and the bulk inserts of a restore: it skips the driver's per-column QVariant copies. Values keep the kinds the driver
// would give (a blob reads as UTF-8 text). Failures throw a LedgerError with SQLite's own text and
// extended code, as LedgerStatement does.
class LedgerCursor {
public:
    LedgerCursor(const QSqlDatabase& db, const QString& sql);
    // The same on a connection opened with the sqlite3 C API (a reading helper's own).
    LedgerCursor(sqlite3* db, const QString& sql);
    ~LedgerCursor();
    LedgerCursor(const LedgerCursor&) = delete;
    LedgerCursor& operator=(const LedgerCursor&) = delete;

    LedgerCursor& bind(const QString& v);
    LedgerCursor& bind(qint64 v);
    LedgerCursor& bind(double v);
    LedgerCursor& bindNull();
    LedgerCursor& bind(const RowValue& v);
    // Runs a statement that gives no rows (an insert); fails unless it completes.
    void exec();
    // One run of an insert with every parameter bound anew: the cells at `present`, in order,
    // texts bound as their UTF-8 bytes without a copy (a restore binds some 750000 texts; copying
    // each cost it a fifth of its time), so the cells must stay as they are until the run ends.
    // The run ends reset, the old values still bound until the next: a restore runs this for
    // every row, so it skips clearing them.
    void insertCells(const std::vector<int>& present, const std::vector<SnapshotCell>& cells);
    // Ready for another run with new values.
    void reset();

    // The next row; false at the end.
    bool next();

    int columnCount() const;
    QString columnName(int i) const;
    // The position of a result column (names compare as SQLite does, ASCII case aside), or -1.
    int columnIndex(const QString& name) const;

    RowValue::Kind kind(int i) const;
    QString text(int i) const;  // for a text or blob column
    // The column's storage class as SQLite gives it (SQLITE_TEXT, SQLITE_BLOB, …), and its text
    // given that class: one call less per value for readers that ask for the class anyway.
    int storageClass(int i) const;
    QString textOf(int i, int storageClass) const;
    // The text's UTF-8 bytes as stored, valid until the cursor moves (a blob gives its bytes).
    std::string_view utf8(int i) const;
    qint64 integer(int i) const;
    double real(int i) const;
    RowValue value(int i) const;

private:
    [[noreturn]] void fail(int rc) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    int bound_ = 0;
};

// The sqlite3 handle of an open QSQLITE connection; throws LedgerError when it is not open.
sqlite3* sqliteHandleOf(const QSqlDatabase& db);

}  // namespace quillet
