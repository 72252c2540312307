/*
 * Holds the bill screen's customer name and phone fields and the party they link to, and turns
 * them into an invoice's party fields on save. Typing, choosing a suggestion and taking a request
 * each relink the party from the given list and clear the unmatched flag. matchPartyAgain sets
 * that flag when a replaced ledger loses the party, which stops fillInvoice from looking the typed
 * text up as a label. showStored only fills the fields; linkStored is the separate step that links
 * by id.
 */
#include "app/billing/bill/bill_customer.h"

#include "app/billing/bill/bill_summary_rules.h"

namespace quillet {

void BillCustomer::textEdited(const QString& text, const QList<Party>& parties) {
    name_.setText(text);
    // Relinking runs on every edit, so once the text stops naming a party, none is linked.
    party_ = findPartyByLabel(parties, text);
    unmatched_ = false;
}

bool BillCustomer::chooseSuggestion(const QString& label, const QList<Party>& parties) {
    name_.setControllerText(label);
    const std::optional<Party> party = findPartyByLabel(parties, label);
    // A label that names no party still goes into the field, but the earlier link stays as it was.
    if (!party) return false;
    party_ = party;
    unmatched_ = false;
    // A party without a phone leaves whatever phone was already in the field.
    if (!party->phone.isEmpty()) phone_.setControllerText(party->phone);
    return true;
}

void BillCustomer::takeRequested(const QString& name, const QString& phone, const QList<Party>& parties) {
    name_.setControllerText(name);
    phone_.setControllerText(phone);
    party_ = findPartyByLabel(parties, name);
    unmatched_ = false;
}

void BillCustomer::showStored(const Invoice& invoice) {
    name_.setControllerText(invoice.partyCompanyName.isEmpty()
                                ? invoice.partyName
                                : invoice.partyCompanyName + QStringLiteral(" (") + invoice.partyName +
                                      QLatin1Char(')'));
    phone_.setControllerText(invoice.partyPhone);
}

void BillCustomer::linkStored(const Invoice& invoice, const QList<Party>& parties) {
    unlink();
    // An invoice saved without a party, or whose party id is no longer in the list, stays
    // unlinked.
    if (!invoice.partyId) return;
    for (const Party& p : parties)
        if (p.id == invoice.partyId) {
            party_ = p;
            return;
        }
}

bool BillCustomer::matchPartyAgain(const QList<Party>& parties) {
    if (!party_) return true;
    const Party old = *party_;
    party_.reset();
    for (const Party& p : parties)
        if (p.name.trimmed().toLower() == old.name.trimmed().toLower() && p.phone.trimmed() == old.phone.trimmed()) {
            party_ = p;
            return true;
        }
    unmatched_ = true;
    return false;
}

void BillCustomer::clearFields() {
    name_.clear();
    phone_.clear();
}

void BillCustomer::fillInvoice(Invoice& inv, const QList<Party>& parties, const QString& walkInName) const {
    const QString customerText = name_.trimmed();
    // A link, or a lost link, decides the party (which may be none). Only when neither is set is
    // the typed text looked up as a label.
    const std::optional<Party> party = party_ || unmatched_ ? party_ : findPartyByLabel(parties, customerText);
    if (party) {
        inv.partyId = party->id;
        inv.partyCompanyName = party->companyName;
        inv.partyLogoPath = party->logoPath;
        inv.partyTaxId = party->taxId;
    } else {
        inv.partyId.reset();
        inv.partyCompanyName.clear();
        inv.partyLogoPath.clear();
        inv.partyTaxId.clear();
    }
    if (customerText.isEmpty())
        inv.partyName = walkInName;
    else
        inv.partyName = party ? party->name : customerText;
    const QString phone = phone_.trimmed();
    inv.partyPhone = !phone.isEmpty() ? phone : (party ? party->phone : QString());
}

}  // namespace quillet
