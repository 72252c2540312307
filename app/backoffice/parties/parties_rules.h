#pragma once

#include "app/core/records/business_profile.h"
#include "app/core/records/invoice.h"
#include "app/core/records/party.h"
#include "app/core/text/translator.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillet {

// The parties listed for a typed search text, in the given order: all for a blank text, else those
// whose lower-cased name or phone contains the trimmed, lower-cased text (not the company name).
QList<Party> filterParties(const QList<Party>& parties, const QString& searchText);

// The card's title: the company name when there is one, else the contact name.
QString partyTitle(const Party& party);
// The card's second line: name • kind • phone with a company name, else kind • phone; "-" for
// no phone.
QString partySubtitle(const Party& party, const Translator& tr);
// The badge letter: the title's first character in upper case, "P" for an empty title.
QString partyInitial(const Party& party);

// How a balance shows: red "Due" when the party owes, green "Settled" at 0, orange "To Pay" when
// the business owes.
struct PartyBalanceLook {
    QColor color;
    QString word;
};
PartyBalanceLook partyBalanceLook(double balance, const Translator& tr);

// The bill a party's "Bill Party" asks for: "purchase" for a supplier, else "sale", and the label
// the bill screen knows the party by: "Company (Name)", or the name alone.
QString partyBillMode(const Party& party);
QString partyBillLabel(const Party& party);

// The party form's values while it is open.
struct PartyDraft {
    QString type = PartyKind::customer;
    QString name;
    QString companyName;
    QString phone;
    QString taxId;
    QString billingAddress;
    QString logoPath;
};
PartyDraft draftForParty(const std::optional<Party>& editing);
// True when the form may save: the trimmed name is not empty.
bool canSaveDraft(const PartyDraft& draft);
// The party to save. Editing keeps the id, e-mail, state code, balance and creation time (the
// ledger keeps the stored balance and creation time anyway); a new party starts at 0, now.
Party partyFromDraft(const PartyDraft& draft, const std::optional<Party>& editing, const LocalDateTime& now);

// The settlement dialog: "in" for a balance of 0 or more, "out" below; the amount field starts at
// the balance's absolute value with two decimals; the methods in their order.
QString settlementDirectionFor(double balance);
QString settlementAmountText(double balance);
const QStringList& settlementMethods();
// The typed amount, to the paisa; an unreadable text counts as 0. Only an amount above 0 is settled.
double settlementAmount(const QString& text);

// The payment reminder put on the clipboard (English in every language).
QString paymentReminderText(const Party& party, const BusinessProfile& profile, const QString& formattedBalance);

// A statement row: "INV-1001 (SALE)" over the issue day as "05 Mar 2025".
QString statementRowTitle(const Invoice& invoice);
QString statementRowDate(const Invoice& invoice);

}  // namespace quillet
