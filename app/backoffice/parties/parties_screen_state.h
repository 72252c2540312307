#pragma once

#include "app/backoffice/parties/parties_rules.h"

#include <QObject>

#include <qcoro/qcorotask.h>

namespace quillet {

class AppState;

// The parties page's own field, the search text (it lives as long as the page), and its requests
// to the app state. The list is always read from the app state, so it follows every reload.
class PartiesScreenState : public QObject {
    Q_OBJECT
public:
    explicit PartiesScreenState(AppState& app, QObject* parent = nullptr);

    const QString& searchText() const { return searchText_; }
    void setSearchText(const QString& text);

    // The app state's parties that match the search, in its order.
    QList<Party> listedParties() const;

    // Places the bill request of "Bill Party" (mode and label); the page then shows the bill.
    void requestBill(const Party& party);
    // Inserts a new party or updates the edited one from the form's values; a blank name saves
    // nothing.
    QCoro::Task<> saveDraft(PartyDraft draft, std::optional<Party> editing);
    QCoro::Task<> deleteParty(qint64 partyId);
    // Moves the balance by the typed amount ("in" lowers it, "out" raises it); an amount that is
    // not above 0, or a party without id, settles nothing. True when something was settled.
    QCoro::Task<bool> settle(Party party, QString direction, QString method, QString amountText);
    // The reminder for the party with the current business profile.
    QString reminderText(const Party& party) const;
    // Every document of the party in the ledger, newest first.
    QCoro::Task<QList<Invoice>> statement(qint64 partyId);

signals:
    void searchTextChanged();

private:
    AppState& app_;
    QString searchText_;
};

}  // namespace quillet
