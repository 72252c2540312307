/*
 * Converts Expense to and from a row map through the generic field-list helpers.
 */
#include "app/core/records/expense.h"

namespace quillet {

Expense Expense::fromMap(const RowMap& m) { return recordFromMap<Expense>(m); }

RowMap Expense::toMap() const { return recordToMap(*this); }

}  // namespace quillet
