#pragma once

#include "app/core/records/ledger_words.h"
#include "app/core/records/record_fields.h"

namespace quillet {

// The columns of `parties`, in the table's order: X(kind, member, column[, initial value]).
#define QUILLET_PARTY_FIELDS(X)                \
    X(Id, id, "id")                            \
    X(Text, name, "name")                      \
    X(Text, companyName, "company_name")       \
    X(Text, logoPath, "logo_path")             \
    X(Text, phone, "phone")                    \
    X(Text, email, "email")                    \
    X(Text, type, "type", PartyKind::customer) \
    X(Text, taxId, "tax_id")                   \
    X(Text, stateCode, "state_code")           \
    X(Text, billingAddress, "billing_address") \
    X(Number, balance, "balance", 0)           \
    X(Date, createdAt, "created_at")

// A customer or supplier (`parties`). `balance` > 0: the party owes the business; < 0: the
// business owes the party. The ledger's reads (RowReader) give the balance to the paisa, as every
// write stores it; fromMap gives it as stored.
struct Party {
    QUILLET_STORED_FIELDS("parties", QUILLET_PARTY_FIELDS)

    static Party fromMap(const RowMap& map);
    RowMap toMap() const;
    bool operator==(const Party&) const = default;
};

}  // namespace quillet
