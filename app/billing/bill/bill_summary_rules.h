#pragma once

#include "app/core/records/party.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillet {

// A party as the customer field shows it: "Company (Name)" when it has a company name, else
// its name.
QString customerLabel(const Party& party);

// The first party (customers and suppliers alike) whose label or name equals the text, compared
// trimmed and lower-cased; none for a blank text.
std::optional<Party> findPartyByLabel(const QList<Party>& parties, const QString& text);

// The customer field's suggestions: labels of the parties of type "customer", in list order;
// for a blank text the first 6, else every label containing the text.
QStringList customerSuggestions(const QList<Party>& parties, const QString& text);

// What a bill records as paid, how much stays due and its status.
struct BillPayment {
    double paid = 0;
    double balance = 0;  // stored as balance_due: 0 when nothing is still due
    QString status;      // "paid", "partial" or "unpaid"
    bool operator==(const BillPayment&) const = default;
};

// The payment of a bill of `grand`: an estimate records nothing and counts as paid. Otherwise the
// amount text is read as money, to the paisa (a blank or unreadable text gives 0 for "credit" and the
// whole bill for every other method), clamped to [0, grand]; the balance is rounded to the paisa,
// and one that is not still due (isStillDue) counts as settled.
BillPayment computeBillPayment(bool estimate, const QString& amountText, const QString& paymentMethod,
                               double grand);

// An amount text that a save must refuse: not blank, and not a number ("2OO" with letters O).
// A blank text is no typo: it takes the method's default. A number too large to take is a fault
// of its own (readTypedNumber), told apart from this one.
bool amountTextUnreadable(const QString& amountText);

// "EST-" followed by the epoch milliseconds modulo 100000.
QString estimateNumberAt(qint64 epochMs);

// The estimate number for the time `epochMs`, or, when that is taken, the next free number of the
// same form (counting on modulo 100000). Estimate numbers repeat every 100 seconds, so a new one
// meets a stored one ever more often. Throws when all 100000 are taken.
QString nextFreeEstimateNumber(const QSet<QString>& takenNumbers, qint64 epochMs);

}  // namespace quillet
