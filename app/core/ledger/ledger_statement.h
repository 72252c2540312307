#pragma once

#include "app/core/records/row_value.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace quillet {

// One prepared statement on the ledger connection. Every failure throws a LedgerError with the
// database's own text and code. Reads are forward-only and by column index.
class LedgerStatement {
public:
    LedgerStatement(const QSqlDatabase& db, const QString& sql);

    // A null QString would be bound as SQL NULL; an empty text is bound as the empty text. A
    // number that is not finite (NaN, infinity) throws a LedgerError before anything runs.
    LedgerStatement& bind(const QVariant& v);
    LedgerStatement& bind(const RowValue& v) { return bind(v.toVariant()); }
    LedgerStatement& bind(const QString& v) { return bind(QVariant(v)); }
    LedgerStatement& bind(qint64 v) { return bind(QVariant(qlonglong(v))); }
    LedgerStatement& bind(double v) { return bind(QVariant(v)); }
    // Binds every value of a row map, in its order.
    LedgerStatement& bindAll(const RowMap& map);

    LedgerStatement& exec();
    // The next row; false at the end. A failure while stepping throws.
    bool next();
    QVariant value(int index) const { return query_.value(index); }
    RowValue rowValue(int index) const { return RowValue::fromVariant(query_.value(index)); }
    // The position of a result column, -1 when the result has none of that name.
    int columnIndex(const QString& name) const;
    qint64 lastInsertId() const;

    // Runs a statement without arguments or results.
    static void run(const QSqlDatabase& db, const QString& sql);

private:
    LedgerStatement& bindNamed(const QVariant& v, const QString& column);
    [[noreturn]] void fail() const;

    QSqlQuery query_;
};

}  // namespace quillet
