#pragma once

#include "app/backoffice/parties/party_card.h"
#include "app/core/shell/platform_services.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace quillet {

class AppState;
class PartiesScreenState;
class ScrollGrowth;

// Page 4 of the shell: customers and suppliers with their balances under a search field, the add
// and edit form, delete after a confirmation, and per party the bill request, the statement, the
// settlement and the payment reminder. On every change of the app state or the search text the
// cards are updated in place (scroll position, focus and typed text stay); cards are built as
// they are scrolled to, and a page that is not shown does its widget work when it is shown.
class PartiesScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLongAddLabelMinWidth = 430;
    static constexpr int kCardsPerStep = 40;

    // `onOpenBill` shows the bill page.
    PartiesScreen(AppState& app, const PlatformServices& services, std::function<void()> onOpenBill,
                  QWidget* parent = nullptr);

    PartiesScreenState& state() const { return *state_; }
    // The cards built so far, in the order shown.
    const QList<PartyCard*>& cards() const { return cards_; }
    PartyCard* cardFor(qint64 partyId) const;

    void runAction(PartyCardAction action, const Party& party);
    QCoro::Task<> openPartyForm(std::optional<Party> party);
    QCoro::Task<> confirmDelete(Party party);
    QCoro::Task<> openStatement(Party party);
    QCoro::Task<> openSettlement(Party party);
    void copyReminder(const Party& party);

    QSize minimumSizeHint() const override { return {320, 240}; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showState();
    void showList();
    void applyTexts();
    void applyLookIfChanged();

    AppState& app_;
    PlatformServices services_;
    std::function<void()> onOpenBill_;
    PartiesScreenState* state_;
    QLineEdit* search_;
    QPushButton* add_;
    QScrollArea* scroll_;
    QWidget* listHost_;
    QVBoxLayout* list_;
    QList<PartyCard*> cards_;
    QPointer<QDialog> dialog_;
    ScrollGrowth* growth_ = nullptr;   // builds the cards as they are scrolled to
    bool stale_ = true;  // the app state or the search changed while the page was not shown
    int lookDark_ = -1;
    bool lookCheckQueued_ = false;
};

}  // namespace quillet
