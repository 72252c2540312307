/*
 * Sits between the parties page and the AppState: it holds the search text, applies the parties
 * rules to the app state's data and forwards writes as awaited AppState jobs. Nothing is cached;
 * every list read filters the app state's current parties.
 */
#include "app/backoffice/parties/parties_screen_state.h"

#include "app/core/state/app_state.h"

namespace quillet {

PartiesScreenState::PartiesScreenState(AppState& app, QObject* parent) : QObject(parent), app_(app) {}

void PartiesScreenState::setSearchText(const QString& text) {
    // Setting the same text again emits nothing, which spares the page a list rebuild.
    if (text == searchText_) return;
    searchText_ = text;
    emit searchTextChanged();
}

QList<Party> PartiesScreenState::listedParties() const { return filterParties(app_.parties(), searchText_); }

void PartiesScreenState::requestBill(const Party& party) {
    app_.requestNewBill(partyBillMode(party), partyBillLabel(party), party.phone);
}

QCoro::Task<> PartiesScreenState::saveDraft(PartyDraft draft, std::optional<Party> editing) {
    // A blank name returns before any write reaches the app state.
    if (!canSaveDraft(draft)) co_return;
    // now is read here but is used only when the party is new.
    const Party party = partyFromDraft(draft, editing, clock::now());
    auto job = app_.saveParty(party);
    co_await job;
}

QCoro::Task<> PartiesScreenState::deleteParty(qint64 partyId) {
    auto job = app_.deleteParty(partyId);
    co_await job;
}

QCoro::Task<bool> PartiesScreenState::settle(Party party, QString direction, QString method, QString amountText) {
    const double amount = settlementAmount(amountText);
    // Written as !(amount > 0), so a NaN amount is refused as well as 0 or a negative one.
    if (!party.id || !(amount > 0)) co_return false;
    auto job = app_.settleBalance(direction, method, *party.id, amount);
    co_await job;
    co_return true;
}

QString PartiesScreenState::reminderText(const Party& party) const {
    return paymentReminderText(party, app_.profile(), app_.formatMoney(party.balance));
}

QCoro::Task<QList<Invoice>> PartiesScreenState::statement(qint64 partyId) {
    auto job = app_.fetchPartyInvoices(partyId);
    // A failed read propagates to whoever awaits this task; openStatement catches it.
    co_return co_await job;
}

}  // namespace quillet
