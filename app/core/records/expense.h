#pragma once

#include "app/core/records/ledger_words.h"
#include "app/core/records/record_fields.h"

namespace quillet {

// The columns of `expenses`, in the table's order: X(kind, member, column[, initial value]).
#define QUILLET_EXPENSE_FIELDS(X)                            \
    X(Id, id, "id")                                          \
    X(Text, category, "category", QStringLiteral("General")) \
    X(Text, title, "title")                                  \
    X(Number, amount, "amount", 0)                           \
    X(Text, method, "method", PaymentMethod::cash)           \
    X(Date, expenseDate, "expense_date")                     \
    X(Text, notes, "notes")

// Money spent by the business (`expenses`).
struct Expense {
    QUILLET_STORED_FIELDS("expenses", QUILLET_EXPENSE_FIELDS)

    static Expense fromMap(const RowMap& map);
    RowMap toMap() const;
    bool operator==(const Expense&) const = default;
};

}  // namespace quillet

// Moves by its bytes, as Invoice does.
Q_DECLARE_TYPEINFO(quillet::Expense, Q_RELOCATABLE_TYPE);
