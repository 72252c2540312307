#include "app/core/records/party.h"

#include "app/core/records/ledger_words.h"
#include "app/core/records/record_dates.h"

namespace quillet {

const QStringList& Party::columns() {
    static const QStringList c = {
        QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("company_name"),
        QStringLiteral("logo_path"), QStringLiteral("phone"), QStringLiteral("email"),
        QStringLiteral("type"), QStringLiteral("tax_id"), QStringLiteral("state_code"),
        QStringLiteral("billing_address"), QStringLiteral("balance"), QStringLiteral("created_at")};
    return c;
}

Party Party::fromMap(const RowMap& m) {
    const QStringList& c = columns();
    using namespace rowread;
    Party p;
    p.id = reference(m, c[0], 0);
    p.name = text(m, c[1], {}, 1);
    p.companyName = text(m, c[2], {}, 2);
    p.logoPath = text(m, c[3], {}, 3);
    p.phone = text(m, c[4], {}, 4);
    p.email = text(m, c[5], {}, 5);
    p.type = text(m, c[6], PartyKind::customer, 6);
    p.taxId = text(m, c[7], {}, 7);
    p.stateCode = text(m, c[8], {}, 8);
    p.billingAddress = text(m, c[9], {}, 9);
    p.balance = number(m, c[10], 0, 10);
    p.createdAt = readDateTime(m, c[11], 11);
    return p;
}

RowMap Party::toMap() const {
    const QStringList& c = columns();
    RowMap m;
    m.reserve(c.size());
    if (id) m.append(c[0], *id);
    m.append(c[1], name);
    m.append(c[2], companyName);
    m.append(c[3], logoPath);
    m.append(c[4], phone);
    m.append(c[5], email);
    m.append(c[6], type);
    m.append(c[7], taxId);
    m.append(c[8], stateCode);
    m.append(c[9], billingAddress);
    m.append(c[10], balance);
    m.append(c[11], createdAt.toIsoText());
    return m;
}

}  // namespace quillet
