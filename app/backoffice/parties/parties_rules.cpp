/*
 * Pure functions that turn parties, drafts, balances and invoices into the texts, colours and
 * records the parties page shows or saves; none of them reads the app state. The card helpers
 * build on one another: partyInitial takes its letter from partyTitle, and the subtitle and the
 * bill label both put the company name first when there is one. draftForParty copies a party's
 * editable fields into the form, and partyFromDraft writes the trimmed values back over the fields
 * the form does not show.
 */
#include "app/backoffice/parties/parties_rules.h"

#include "app/core/rules/fixed_decimals.h"
#include "app/core/rules/number_input.h"
#include "app/core/shell/theme.h"

#include <QLocale>

#include <cmath>

namespace quillet {

namespace {
// Separator between subtitle parts: a bullet with one space on each side.
const QString kBullet = QStringLiteral(" \u2022 ");
}  // namespace

QList<Party> filterParties(const QList<Party>& parties, const QString& searchText) {
    // Trimming and lower-casing once up front lets "  RAV " find "Ravi"; a blank query returns the
    // input list unchanged, in its order.
    const QString query = searchText.trimmed().toLower();
    if (query.isEmpty()) return parties;
    QList<Party> out;
    for (const Party& p : parties)
        if (p.name.toLower().contains(query) || p.phone.toLower().contains(query)) out.append(p);
    return out;
}

QString partyTitle(const Party& party) { return party.companyName.isEmpty() ? party.name : party.companyName; }

QString partySubtitle(const Party& party, const Translator& tr) {
    const QString kind = tr.translate(party.type);
    const QString phone = party.phone.isEmpty() ? QStringLiteral("-") : party.phone;
    // Example: name "Ravi", company "Acme", no phone gives "Ravi • <translated type> • -".
    if (!party.companyName.isEmpty()) return party.name + kBullet + kind + kBullet + phone;
    return kind + kBullet + phone;
}

QString partyInitial(const Party& party) {
    const QString title = partyTitle(party);
    if (title.isEmpty()) return QStringLiteral("P");
    // A character outside the basic plane is two code units; keep both.
    const qsizetype n = title.at(0).isHighSurrogate() && title.size() > 1 ? 2 : 1;
    return title.left(n).toUpper();
}

PartyBalanceLook partyBalanceLook(double balance, const Translator& tr) {
    // Positive means the party owes, exactly 0 is settled and anything below is the business
    // owing; the "To Pay" word is used as written, not passed through the translator.
    if (balance > 0) return {colors::red, tr.translate(QStringLiteral("due"))};
    if (balance == 0) return {colors::green, tr.translate(QStringLiteral("settled"))};
    return {colors::amber, QStringLiteral("To Pay")};
}

QString partyBillMode(const Party& party) {
    // Any type other than supplier, including an unrecognised one, is billed as a sale.
    return party.type == PartyKind::supplier ? QString(BillMode::purchase) : QString(BillMode::sale);
}

QString partyBillLabel(const Party& party) {
    if (party.companyName.isEmpty()) return party.name;
    return party.companyName + QStringLiteral(" (") + party.name + QLatin1Char(')');
}

PartyDraft draftForParty(const std::optional<Party>& editing) {
    PartyDraft d;
    // With nothing being edited the draft keeps its defaults: customer type and empty texts.
    if (!editing) return d;
    d.type = editing->type;
    d.name = editing->name;
    d.companyName = editing->companyName;
    d.phone = editing->phone;
    d.taxId = editing->taxId;
    d.billingAddress = editing->billingAddress;
    d.logoPath = editing->logoPath;
    return d;
}

bool canSaveDraft(const PartyDraft& draft) { return !draft.name.trimmed().isEmpty(); }

Party partyFromDraft(const PartyDraft& draft, const std::optional<Party>& editing, const LocalDateTime& now) {
    Party p;
    // Fields the form cannot show are copied from the stored party so that saving does not blank
    // them; a new party leaves the id unset.
    if (editing) {
        p.id = editing->id;
        p.email = editing->email;
        p.stateCode = editing->stateCode;
        p.balance = editing->balance;
        p.createdAt = editing->createdAt;
    } else {
        p.balance = 0;
        p.createdAt = now;
    }
    // Every text field is trimmed except logoPath, which is kept exactly as picked.
    p.name = draft.name.trimmed();
    p.companyName = draft.companyName.trimmed();
    p.phone = draft.phone.trimmed();
    p.taxId = draft.taxId.trimmed();
    p.billingAddress = draft.billingAddress.trimmed();
    p.type = draft.type;
    p.logoPath = draft.logoPath;
    return p;
}

// A balance of exactly 0 is settled as "in", the same as a positive one.
QString settlementDirectionFor(double balance) { return balance < 0 ? QString(PaymentDirection::out) : QString(PaymentDirection::in); }

// Example: a balance of -1250.5 gives its absolute value, 1250.5, formatted with two decimals.
QString settlementAmountText(double balance) { return formatFixedDecimals(std::abs(balance), 2); }

const QStringList& settlementMethods() {
    // A function-local static is built on the first call and stays valid for the program's life,
    // so callers can hold the returned reference.
    static const QStringList methods{PaymentMethod::upi, PaymentMethod::cash, PaymentMethod::card,
                                     PaymentMethod::bank};
    return methods;
}

double settlementAmount(const QString& text) { return parseTypedMoney(text.trimmed(), 0); }

QString paymentReminderText(const Party& party, const BusinessProfile& profile, const QString& formattedBalance) {
    QString text = QStringLiteral("Hello ") + party.name + QStringLiteral(", friendly reminder from ") + profile.name +
                   QStringLiteral(": your pending invoice balance is ") + formattedBalance + QLatin1Char('.');
    const QString upi = profile.upiId.trimmed();
    // The UPI line is added only when the profile's trimmed UPI id is non-empty.
    if (!upi.isEmpty()) text += QStringLiteral("\nUPI ID: ") + upi;
    text += QStringLiteral("\nThank you!");
    return text;
}

QString statementRowTitle(const Invoice& invoice) {
    return invoice.invoiceNumber + QStringLiteral(" (") + invoice.docType.toUpper() + QLatin1Char(')');
}

QString statementRowDate(const Invoice& invoice) {
    // The English locale keeps the month abbreviation the same in every interface language; only
    // the date part of issueDate is shown.
    return QLocale(QLocale::English).toString(invoice.issueDate.date(), QStringLiteral("dd MMM yyyy"));
}

}  // namespace quillet
