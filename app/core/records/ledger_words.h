#pragma once

#include <QLatin1String>

namespace quillet {

// The fixed words the ledger stores, each defined once here. They are stored texts: ledgers and
// backup files already hold them, so they never change. SQL texts that quote one
// (doc_type = 'sale') and the keys of the UI text table stay written out.

// invoices.doc_type. The bill screen's modes are the same words: a bill is saved as its mode.
struct DocKind {
    static constexpr QLatin1String sale{"sale"};
    static constexpr QLatin1String estimate{"estimate"};
    static constexpr QLatin1String purchase{"purchase"};
};
using BillMode = DocKind;

// invoices.status.
struct InvoiceStatus {
    static constexpr QLatin1String paid{"paid"};
    static constexpr QLatin1String partial{"partial"};
    static constexpr QLatin1String unpaid{"unpaid"};
};

// invoices.payment_method, payments.method and expenses.method. An estimate stores "quote".
struct PaymentMethod {
    static constexpr QLatin1String cash{"cash"};
    static constexpr QLatin1String upi{"upi"};
    static constexpr QLatin1String card{"card"};
    static constexpr QLatin1String bank{"bank"};
    static constexpr QLatin1String credit{"credit"};
    static constexpr QLatin1String quote{"quote"};
};

// parties.type.
struct PartyKind {
    static constexpr QLatin1String customer{"customer"};
    static constexpr QLatin1String supplier{"supplier"};
};

// payments.direction: money received from a party, or paid out to one.
struct PaymentDirection {
    static constexpr QLatin1String in{"in"};
    static constexpr QLatin1String out{"out"};
};

}  // namespace quillet
