/*
 * Wraps one QSqlQuery prepared on the given connection, so that a failed prepare, exec or step
 * throws the LedgerError that ledgerErrorOf builds from the query's last error. Values are bound
 * by position in the order of the calls. Every bind goes through bindNamed, which refuses numbers
 * that are not finite and turns a null QString into empty text.
 */
#include "app/core/ledger/ledger_statement.h"

#include "app/core/ledger/ledger_database.h"

#include <QSqlError>
#include <QSqlRecord>

#include <cmath>

namespace quillet {

LedgerStatement::LedgerStatement(const QSqlDatabase& db, const QString& sql) : query_(db) {
    // A forward-only query cannot move back, so value(index) and rowValue(index) only read the row
    // that next() has just reached.
    query_.setForwardOnly(true);
    if (!query_.prepare(sql)) fail();
}

LedgerStatement& LedgerStatement::bind(const QVariant& v) { return bindNamed(v, {}); }

LedgerStatement& LedgerStatement::bindNamed(const QVariant& v, const QString& column) {
    // SQLite would store an infinity as it is and a NaN as NULL: a total of infinity could never
    // be paid or deleted again. No such number is ever stored.
    if (v.typeId() == QMetaType::Double && !std::isfinite(v.toDouble())) {
        const QString what = column.isEmpty() ? QStringLiteral("A number to be stored")
                                              : QStringLiteral("The value of %1").arg(column);
        throw LedgerError(QStringLiteral("%1 is not a finite number (%2).").arg(what, QString::number(v.toDouble())),
                          QString());
    }
    // A null QString would reach SQLite as NULL, so an empty literal is bound in its place and
    // text columns get empty text.
    if (v.typeId() == QMetaType::QString && static_cast<const QString*>(v.constData())->isNull())
        query_.addBindValue(QVariant(QStringLiteral("")));
    else
        query_.addBindValue(v);
    return *this;
}

LedgerStatement& LedgerStatement::bindAll(const RowMap& map) {
    // Binding is by position in the map's own order, and the key serves only to name the column in
    // a non-finite error. The SQL's placeholders must follow that same order.
    for (const auto& [key, value] : map) bindNamed(value.toVariant(), key);
    return *this;
}

LedgerStatement& LedgerStatement::exec() {
    if (!query_.exec()) fail();
    return *this;
}

bool LedgerStatement::next() {
    if (query_.next()) return true;
    // A false from QSqlQuery::next() means either the end of the rows or a failure, and only a
    // valid lastError tells the two apart.
    if (query_.lastError().isValid()) fail();
    return false;
}

int LedgerStatement::columnIndex(const QString& name) const {
    return query_.record().indexOf(name);
}

qint64 LedgerStatement::lastInsertId() const {
    return query_.lastInsertId().toLongLong();
}

void LedgerStatement::run(const QSqlDatabase& db, const QString& sql) {
    LedgerStatement st(db, sql);
    st.exec();
}

void LedgerStatement::fail() const {
    throw ledgerErrorOf(query_.lastError());
}

}  // namespace quillet
