#include "app/core/records/expense.h"

#include "app/core/records/ledger_words.h"
#include "app/core/records/record_dates.h"

namespace quillet {

const QStringList& Expense::columns() {
    static const QStringList c = {QStringLiteral("id"), QStringLiteral("category"), QStringLiteral("title"),
                                  QStringLiteral("amount"), QStringLiteral("method"),
                                  QStringLiteral("expense_date"), QStringLiteral("notes")};
    return c;
}

Expense Expense::fromMap(const RowMap& m) {
    const QStringList& c = columns();
    using namespace rowread;
    Expense e;
    e.id = reference(m, c[0], 0);
    e.category = text(m, c[1], QStringLiteral("General"), 1);
    e.title = text(m, c[2], {}, 2);
    e.amount = number(m, c[3], 0, 3);
    e.method = text(m, c[4], PaymentMethod::cash, 4);
    e.expenseDate = readDateTime(m, c[5], 5);
    e.notes = text(m, c[6], {}, 6);
    return e;
}

RowMap Expense::toMap() const {
    const QStringList& c = columns();
    RowMap m;
    m.reserve(c.size());
    if (id) m.append(c[0], *id);
    m.append(c[1], category);
    m.append(c[2], title);
    m.append(c[3], amount);
    m.append(c[4], method);
    m.append(c[5], expenseDate.toIsoText());
    m.append(c[6], notes);
    return m;
}

}  // namespace quillet
