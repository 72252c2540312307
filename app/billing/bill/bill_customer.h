#pragma once

#include "app/billing/bill/bill_screen_field.h"
#include "app/core/records/invoice.h"
#include "app/core/records/party.h"

#include <QList>
#include <QString>

#include <optional>

namespace quillet {

// The customer of the bill screen: the typed name and phone and the party they link to. Parties
// are looked up in the list given to each call (the app state's). Plain state: the bill screen's
// state emits changed() for it.
class BillCustomer {
public:
    BillScreenField& nameField() { return name_; }
    BillScreenField& phoneField() { return phone_; }
    const std::optional<Party>& party() const { return party_; }

    // The user's typing: the party is whichever the text names now, or none.
    void textEdited(const QString& text, const QList<Party>& parties);
    // The chosen label goes in; true when it names a party, which is then linked and gives its
    // phone (when it has one).
    bool chooseSuggestion(const QString& label, const QList<Party>& parties);
    // A bill request's customer: name and phone go in, linked to the party the name labels.
    void takeRequested(const QString& name, const QString& phone, const QList<Party>& parties);

    // An edited invoice's customer as the fields show it ("Company (Name)" with a company).
    void showStored(const Invoice& invoice);
    // An edited invoice's party, by its id (none when the party is gone).
    void linkStored(const Invoice& invoice, const QList<Party>& parties);

    void clearFields();
    void unlink() {
        party_.reset();
        unmatched_ = false;
    }
    // After the ledger was replaced: the linked party becomes the first of `parties` with the
    // same name and phone. False when there is none: the bill is then linked to no party, not
    // even one its text labels, until the customer is typed or chosen again.
    bool matchPartyAgain(const QList<Party>& parties);

    // The party, name and phone a saved bill records: the linked party, else the one the typed
    // name labels; a blank name is `walkInName`; the typed phone, else the party's.
    void fillInvoice(Invoice& invoice, const QList<Party>& parties, const QString& walkInName) const;

private:
    BillScreenField name_;
    BillScreenField phone_;
    std::optional<Party> party_;
    bool unmatched_ = false;  // the party was lost with a replaced ledger
};

}  // namespace quillet
