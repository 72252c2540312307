// The expenses.

#include "app/core/ledger/ledger_cursor.h"
#include "app/core/ledger/ledger_repository.h"
#include "app/core/ledger/ledger_repository_internal.h"
#include "app/core/ledger/ledger_row_reader.h"
#include "app/core/ledger/ledger_statement.h"

namespace quillet {

using namespace ledger_internal;

// The newest 150 expenses, latest date first; expenses on the same date come out with the higher
// id first, so the order stays the same from one read to the next.
QList<Expense> LedgerRepository::fetchExpenses() {
    LedgerCursor st(database(), QStringLiteral("SELECT * FROM expenses ORDER BY expense_date DESC, id DESC LIMIT 150"));
    return RowReader<Expense>(st).readAll();
}

QList<Expense> LedgerRepository::fetchExpensesBetween(std::optional<LocalDateTime> from, std::optional<LocalDateTime> to) {
    // Constant texts per bound pattern; the bounds themselves are bound.
    QString sql = QStringLiteral("SELECT * FROM expenses");
    // The lower bound is inclusive and the upper one exclusive; with neither bound there is no
    // WHERE and no LIMIT, so every expense is returned.
    if (from && to) sql += QStringLiteral(" WHERE expense_date >= ? AND expense_date < ?");
    else if (from) sql += QStringLiteral(" WHERE expense_date >= ?");
    else if (to) sql += QStringLiteral(" WHERE expense_date < ?");
    sql += QStringLiteral(" ORDER BY expense_date DESC, id DESC");
    LedgerCursor st(database(), sql);
    // Binding is positional, so from must be bound before to, matching the order of the
    // placeholders built above.
    if (from) st.bind(from->toIsoText());
    if (to) st.bind(to->toIsoText());
    return RowReader<Expense>(st).readAll();
}

qint64 LedgerRepository::insertExpense(const Expense& expense) {
    const RowMap row = expense.toMap();
    // The column list comes from the row's own keys, and the new row's id is read back from the
    // same statement.
    LedgerStatement st(database(), insertSql(QStringLiteral("expenses"), row));
    st.bindAll(row).exec();
    return st.lastInsertId();
}

void LedgerRepository::removeExpense(qint64 expenseId) {
    LedgerStatement(database(), QStringLiteral("DELETE FROM expenses WHERE id = ?")).bind(expenseId).exec();
}

}  // namespace quillet
