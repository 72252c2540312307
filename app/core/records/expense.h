#pragma once

#include "app/core/records/ledger_words.h"
#include "app/core/records/local_date_time.h"
#include "app/core/records/row_value.h"

#include <QStringList>

namespace quillet {

// Money spent by the business (`expenses`).
struct Expense {
    std::optional<qint64> id;
    QString category = QStringLiteral("General");
    QString title;
    double amount = 0;
    QString method = PaymentMethod::cash;
    LocalDateTime expenseDate;
    QString notes;

    static const QStringList& columns();
    static Expense fromMap(const RowMap& map);
    RowMap toMap() const;
    bool operator==(const Expense&) const = default;
};

}  // namespace quillet

// Moves by its bytes, as Invoice does.
Q_DECLARE_TYPEINFO(quillet::Expense, Q_RELOCATABLE_TYPE);

