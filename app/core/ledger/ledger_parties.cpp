// The parties, their settlements, and the balance and payment rows that sales and settlements move.

#include "app/core/ledger/ledger_cursor.h"
#include "app/core/ledger/ledger_repository.h"
#include "app/core/ledger/ledger_repository_internal.h"
#include "app/core/ledger/ledger_row_reader.h"
#include "app/core/ledger/ledger_statement.h"
#include "app/core/records/ledger_words.h"
#include "app/core/rules/line_tax.h"

namespace quillet {

using namespace ledger_internal;

QList<Party> LedgerRepository::fetchParties() {
    LedgerCursor st(database(), QStringLiteral("SELECT * FROM parties ORDER BY name COLLATE NOCASE ASC"));
    return RowReader<Party>(st).readAll();
}

qint64 LedgerRepository::upsertParty(const Party& party) {
    Party rounded = party;
    rounded.balance = r2(party.balance) + 0.0;
    RowMap row = rounded.toMap();
    if (party.id) {
        row.remove(QStringLiteral("balance"));
        row.remove(QStringLiteral("created_at"));
    }
    return upsertRow(QStringLiteral("parties"), row, party.id);
}

void LedgerRepository::removeParty(qint64 partyId) {
    LedgerStatement(database(), QStringLiteral("DELETE FROM parties WHERE id = ?")).bind(partyId).exec();
}

void LedgerRepository::settlePartyBalance(const QString& direction, const QString& method, qint64 partyId,
                                          double givenAmount) {
    // Money moves in whole paise: the payments row and the balance change by the same figure.
    const double amount = r2(givenAmount);
    if (!(amount > 0)) return;
    inTransaction([&] {
        addToPartyBalance(partyId, direction == PaymentDirection::in ? -amount : amount);
        insertPayment(partyId, std::nullopt, direction, amount, method, nowText(), QStringLiteral("Khata settlement"));
    });
}

void LedgerRepository::addToPartyBalance(qint64 partyId, double amount) {
    // Kept to the paisa: instalments that add up to the balance (380 - 190.01 - 100.33 - 89.66)
    // leave 0, not a float residue that shows as "0.00 Due". Read and written inside the
    // caller's transaction, so no other write comes between.
    LedgerStatement read(database(), QStringLiteral("SELECT balance FROM parties WHERE id = ?"));
    read.bind(partyId).exec();
    if (!read.next()) return;
    static const QString kBalance = QStringLiteral("balance");
    const double balance = rowread::number(RowMap{{kBalance, read.rowValue(0)}}, kBalance, 0);
    LedgerStatement st(database(), QStringLiteral("UPDATE parties SET balance = ? WHERE id = ?"));
    st.bind(r2(balance + amount) + 0.0).bind(partyId).exec();
}

void LedgerRepository::insertPayment(std::optional<qint64> partyId, std::optional<qint64> invoiceId,
                                     const QString& direction, double amount, const QString& method,
                                     const QString& paidAt, const QString& notes) {
    LedgerStatement st(database(), QStringLiteral(
                                       "INSERT INTO payments (party_id, invoice_id, direction, amount, method, paid_at, notes) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?)"));
    st.bind(referenceValue(partyId)).bind(referenceValue(invoiceId)).bind(direction).bind(amount).bind(method)
        .bind(paidAt).bind(notes).exec();
    if (direction == PaymentDirection::in) notePaymentIn(method, amount, 1);
}

}  // namespace quillet
