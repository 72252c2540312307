#pragma once

#include "app/core/records/ledger_words.h"
#include "app/core/records/local_date_time.h"
#include "app/core/records/row_value.h"

#include <QStringList>

namespace quillet {

// A customer or supplier (`parties`). `balance` > 0: the party owes the business; < 0: the
// business owes the party.
struct Party {
    std::optional<qint64> id;
    QString name;
    QString companyName;
    QString logoPath;
    QString phone;
    QString email;
    QString type = PartyKind::customer;
    QString taxId;
    QString stateCode;
    QString billingAddress;
    double balance = 0;
    LocalDateTime createdAt;

    static const QStringList& columns();
    static Party fromMap(const RowMap& map);
    RowMap toMap() const;
    bool operator==(const Party&) const = default;
};

}  // namespace quillet
