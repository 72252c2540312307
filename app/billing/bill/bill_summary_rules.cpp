/*
 * Turns what the bill screen holds into what a bill stores: the customer field's labels, lookups
 * and suggestions, the paid, balance and status of a bill, and estimate numbers. The functions
 * keep no state. Lookup and suggestions both go through customerLabel, so a suggestion that is
 * picked matches again when it is looked up.
 */
#include "app/billing/bill/bill_summary_rules.h"

#include "app/core/records/ledger_words.h"
#include "app/core/rules/line_tax.h"
#include "app/core/rules/number_input.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace quillet {

QString customerLabel(const Party& party) {
    if (!party.companyName.isEmpty()) return party.companyName + QStringLiteral(" (") + party.name + QLatin1Char(')');
    return party.name;
}

std::optional<Party> findPartyByLabel(const QList<Party>& parties, const QString& text) {
    // The match ignores case and outer spaces. The first match in list order wins, so with
    // duplicate names the earlier party is returned.
    const QString q = text.trimmed().toLower();
    if (q.isEmpty()) return std::nullopt;
    for (const Party& p : parties)
        if (customerLabel(p).toLower() == q || p.name.toLower() == q) return p;
    return std::nullopt;
}

QStringList customerSuggestions(const QList<Party>& parties, const QString& text) {
    const QString q = text.trimmed().toLower();
    QStringList out;
    for (const Party& p : parties) {
        if (p.type != PartyKind::customer) continue;
        const QString label = customerLabel(p);
        if (q.isEmpty()) {
            // The cap of 6 is checked before appending, and only for a blank text; a typed text
            // lists every match.
            if (out.size() == 6) break;
            out << label;
        } else if (label.toLower().contains(q)) {
            out << label;
        }
    }
    return out;
}

BillPayment computeBillPayment(bool estimate, const QString& amountText, const QString& paymentMethod,
                               double grand) {
    if (estimate) return {0, 0, InvoiceStatus::paid};
    // A blank or unreadable amount falls back to this value: nothing received for credit, the
    // whole bill otherwise.
    const double fallback = paymentMethod == PaymentMethod::credit ? 0.0 : grand;
    const double received = parseTypedMoney(amountText.trimmed(), fallback);
    // For grand 500, a typed 700 gives paid 500 and balance 0 (paid), and a typed 200 gives
    // balance 300 (partial). A negative grand clamps both paid and balance to 0.
    const double paid = std::clamp(received, 0.0, std::max(grand, 0.0));
    const double balance = r2(std::clamp(grand - paid, 0.0, std::max(grand, 0.0)));
    if (!isStillDue(balance)) return {paid, 0, InvoiceStatus::paid};
    return {paid, balance, paid > 0 ? QString(InvoiceStatus::partial) : QString(InvoiceStatus::unpaid)};
}

bool amountTextUnreadable(const QString& amountText) {
    return !amountText.trimmed().isEmpty() && readTypedNumber(amountText).kind == TypedNumber::Kind::unreadable;
}

QString estimateNumberAt(qint64 epochMs) {
    // The double modulo keeps negative epochs in 0..99999: -3 % 100000 is -3, and adding 100000
    // before the second modulo gives 99997.
    return QStringLiteral("EST-") + QString::number(((epochMs % 100000) + 100000) % 100000);
}

QString nextFreeEstimateNumber(const QSet<QString>& takenNumbers, qint64 epochMs) {
    const qint64 start = ((epochMs % 100000) + 100000) % 100000;
    // Passing start + k lets estimateNumberAt wrap the count. From start 99999, k = 1 gives
    // 100000, which becomes EST-0.
    for (qint64 k = 0; k < 100000; ++k) {
        const QString candidate = estimateNumberAt(start + k);
        if (!takenNumbers.contains(candidate)) return candidate;
    }
    throw std::runtime_error("Every estimate number EST-0 to EST-99999 is taken.");
}

}  // namespace quillet
