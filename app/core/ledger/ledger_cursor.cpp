/*
 * Wraps one prepared sqlite3 statement on the raw handle behind a QSQLITE connection.
 * sqliteHandleOf takes the handle out of the driver's QVariant. The constructor prepares UTF-16
 * SQL, the bind calls fill parameters left to right through the bound_ counter, exec or next steps
 * the statement, and the column readers read the current row. insertCells is a separate path that
 * binds by its own count and resets after each run. Every SQLite failure goes through fail, which
 * throws a LedgerError carrying the connection's message and extended code; the destructor
 * finalizes the statement.
 */
#include "app/core/ledger/ledger_cursor.h"

#include "app/core/ledger/ledger_error.h"
#include "app/core/ledger/ledger_snapshot.h"

#include <QSqlDriver>

#include <sqlite3.h>

namespace quillet {

sqlite3* sqliteHandleOf(const QSqlDatabase& db) {
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    // Only a handle whose type name is "sqlite3*" holds that pointer type; a different driver, or
    // no driver at all, throws instead.
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        throw LedgerError(QStringLiteral("The ledger connection is not open"), QString());
    sqlite3* handle = *static_cast<sqlite3* const*>(h.constData());
    if (!handle) throw LedgerError(QStringLiteral("The ledger connection is not open"), QString());
    return handle;
}

LedgerCursor::LedgerCursor(const QSqlDatabase& db, const QString& sql) : LedgerCursor(sqliteHandleOf(db), sql) {}

LedgerCursor::LedgerCursor(sqlite3* db, const QString& sql) : db_(db) {
    // The byte length is twice the QChar count, because each UTF-16 unit takes two bytes. A failed
    // prepare throws out of the constructor.
    const int rc = sqlite3_prepare16_v2(db_, sql.utf16(), int(sql.size() * 2), &stmt_, nullptr);
    if (rc != SQLITE_OK) fail(rc);
}

LedgerCursor::~LedgerCursor() { sqlite3_finalize(stmt_); }

LedgerCursor& LedgerCursor::bind(const QString& v) {
    // A null QString is the empty text here, never SQL NULL.
    const void* data = v.isNull() ? static_cast<const void*>(u"") : static_cast<const void*>(v.utf16());
    // SQLITE_TRANSIENT makes SQLite copy the text, so v may go away after the call. bound_ is
    // pre-incremented because SQLite numbers parameters from 1.
    const int rc = sqlite3_bind_text16(stmt_, ++bound_, data, int(v.size() * 2), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) fail(rc);
    return *this;
}

LedgerCursor& LedgerCursor::bind(qint64 v) {
    const int rc = sqlite3_bind_int64(stmt_, ++bound_, v);
    if (rc != SQLITE_OK) fail(rc);
    return *this;
}

LedgerCursor& LedgerCursor::bind(double v) {
    const int rc = sqlite3_bind_double(stmt_, ++bound_, v);
    if (rc != SQLITE_OK) fail(rc);
    return *this;
}

LedgerCursor& LedgerCursor::bindNull() {
    const int rc = sqlite3_bind_null(stmt_, ++bound_);
    if (rc != SQLITE_OK) fail(rc);
    return *this;
}

LedgerCursor& LedgerCursor::bind(const RowValue& v) {
    switch (v.kind()) {
    case RowValue::Kind::Null: return bindNull();
    case RowValue::Kind::Integer: return bind(v.integer());
    case RowValue::Kind::Real: return bind(v.real());
    case RowValue::Kind::Text: return bind(v.text());
    }
    // Reached only for a kind value outside the four handled.
    return *this;
}

void LedgerCursor::exec() {
    const int rc = sqlite3_step(stmt_);
    // SQLITE_ROW also counts as success, so a statement that yields rows still runs, but only its
    // first row is stepped.
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) fail(rc);
}

void LedgerCursor::insertCells(const std::vector<int>& present, const std::vector<SnapshotCell>& cells) {
    // at starts at 0 and ignores bound_, so each run fills parameters 1 to present.size() whatever
    // was bound before.
    int at = 0;
    for (const int c : present) {
        const SnapshotCell& v = cells[size_t(c)];
        int rc = SQLITE_OK;
        switch (v.kind) {
        case RowValue::Kind::Null: rc = sqlite3_bind_null(stmt_, ++at); break;
        case RowValue::Kind::Integer: rc = sqlite3_bind_int64(stmt_, ++at, v.integer); break;
        case RowValue::Kind::Real: rc = sqlite3_bind_double(stmt_, ++at, v.real); break;
        case RowValue::Kind::Text:
            // SQLite binds NULL for a null pointer, so an empty text gets the literal "" and stays
            // an empty text rather than NULL.
            rc = sqlite3_bind_text(stmt_, ++at, v.text.empty() ? "" : v.text.data(), int(v.text.size()), SQLITE_STATIC);
            break;
        }
        if (rc != SQLITE_OK) fail(rc);
    }
    const int rc = sqlite3_step(stmt_);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        // The reset comes before the throw, so a caught failure leaves the statement ready for the
        // next row, just as a success does.
        sqlite3_reset(stmt_);
        fail(rc);
    }
    sqlite3_reset(stmt_);
}

void LedgerCursor::reset() {
    sqlite3_reset(stmt_);
    // clear_bindings sets every parameter back to NULL, and bound_ returns to 0 so the next bind
    // lands on parameter 1.
    sqlite3_clear_bindings(stmt_);
    bound_ = 0;
}

bool LedgerCursor::next() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // fail never returns, so control does not fall off the end of a bool function.
    fail(rc);
}

int LedgerCursor::columnCount() const { return sqlite3_column_count(stmt_); }

QString LedgerCursor::columnName(int i) const { return QString::fromUtf8(sqlite3_column_name(stmt_, i)); }

std::string_view LedgerCursor::utf8(int i) const {
    // A blob's bytes are returned unconverted, so a blob reads like text holding those bytes.
    if (sqlite3_column_type(stmt_, i) == SQLITE_BLOB) {
        const void* p = sqlite3_column_blob(stmt_, i);
        return {static_cast<const char*>(p), size_t(sqlite3_column_bytes(stmt_, i))};
    }
    const unsigned char* p = sqlite3_column_text(stmt_, i);
    // A NULL column gives a null pointer here and reads as an empty view.
    if (!p) return {};
    return {reinterpret_cast<const char*>(p), size_t(sqlite3_column_bytes(stmt_, i))};
}

int LedgerCursor::columnIndex(const QString& name) const {
    const QByteArray wanted = name.toUtf8();
    for (int i = 0, n = columnCount(); i < n; ++i)
        if (sqlite3_stricmp(sqlite3_column_name(stmt_, i), wanted.constData()) == 0) return i;
    return -1;
}

RowValue::Kind LedgerCursor::kind(int i) const {
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_INTEGER: return RowValue::Kind::Integer;
    case SQLITE_FLOAT: return RowValue::Kind::Real;
    case SQLITE_NULL: return RowValue::Kind::Null;
    default: return RowValue::Kind::Text;  // text, or a blob read as text
    }
}

int LedgerCursor::storageClass(int i) const { return sqlite3_column_type(stmt_, i); }

QString LedgerCursor::text(int i) const { return textOf(i, sqlite3_column_type(stmt_, i)); }

QString LedgerCursor::textOf(int i, int storageClass) const {
    // Only a blob is decoded as UTF-8 here; for the other classes SQLite converts to UTF-16, so a
    // number reads as its text form.
    if (storageClass == SQLITE_BLOB)
        return QString::fromUtf8(static_cast<const char*>(sqlite3_column_blob(stmt_, i)), sqlite3_column_bytes(stmt_, i));
    const void* p = sqlite3_column_text16(stmt_, i);
    // sqlite3_column_bytes16 counts bytes, so halving gives QChars. A NULL column gives a null
    // pointer and 0 bytes, which makes an empty string.
    return QString(static_cast<const QChar*>(p), sqlite3_column_bytes16(stmt_, i) / 2);
}

qint64 LedgerCursor::integer(int i) const { return sqlite3_column_int64(stmt_, i); }

double LedgerCursor::real(int i) const { return sqlite3_column_double(stmt_, i); }

RowValue LedgerCursor::value(int i) const {
    switch (kind(i)) {
    case RowValue::Kind::Null: return RowValue();
    case RowValue::Kind::Integer: return RowValue(integer(i));
    case RowValue::Kind::Real: return RowValue(real(i));
    case RowValue::Kind::Text: return RowValue(text(i));
    }
    return RowValue();
}

void LedgerCursor::fail(int rc) const {
    // The step's own code is dropped; the connection's extended code is reported instead.
    Q_UNUSED(rc);
    // The extended code of the connection, as QSQLITE reports it (it turns extended codes on).
    throw LedgerError(QString::fromUtf8(sqlite3_errmsg(db_)), QString::number(sqlite3_extended_errcode(db_)));
}

}  // namespace quillet
