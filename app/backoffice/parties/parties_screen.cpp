/*
 * Builds the parties page: a search field, an add button and a scrolling column of PartyCard
 * widgets, with filtering and writes handed to a PartiesScreenState over the AppState. Typing
 * updates the state's search text, and both its searchTextChanged and the app state's changed
 * signal lead to showState. On a visible page showState refreshes the look, the texts and the
 * list; on a hidden one it only sets stale_, and showEvent catches up. showList reconciles cards_
 * with the filtered parties by party id, and ScrollGrowth decides how many cards to build. Card
 * actions go through runAction, and the dialog coroutines are started with startGuarded.
 */
#include "app/backoffice/parties/parties_screen.h"

#include "app/backoffice/parties/parties_icons.h"
#include "app/backoffice/parties/parties_screen_state.h"
#include "app/backoffice/parties/party_form_dialog.h"
#include "app/backoffice/parties/party_settlement_dialog.h"
#include "app/backoffice/parties/party_statement_dialog.h"
#include "app/core/shell/list_pieces.h"
#include "app/core/shell/confirm_dialog.h"
#include "app/core/shell/glyph.h"
#include "app/core/shell/guarded_task.h"
#include "app/core/shell/dialog_overlay.h"
#include "app/core/shell/record_dialogs.h"
#include "app/core/shell/scroll_growth.h"
#include "app/core/shell/theme.h"
#include "app/core/state/app_state.h"

#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <algorithm>

namespace quillet {

PartiesScreen::PartiesScreen(AppState& app, const PlatformServices& services, std::function<void()> onOpenBill,
                             QWidget* parent)
    : QWidget(parent),
      app_(app),
      services_(services),
      onOpenBill_(std::move(onOpenBill)),
      state_(new PartiesScreenState(app, this)) {
    // The page keeps plain pointers to the widgets the builder made; they belong to this widget's
    // tree.
    const SearchListPage parts = buildSearchListPage(this, QMargins(18, 6, 18, 84));
    search_ = parts.search;
    search_->setObjectName(QStringLiteral("partiesSearch"));
    add_ = parts.add;
    add_->setObjectName(QStringLiteral("addParty"));
    add_->setCursor(Qt::PointingHandCursor);
    scroll_ = parts.scroll;
    scroll_->setObjectName(QStringLiteral("partiesScroll"));
    listHost_ = parts.content;
    list_ = parts.list;

    connect(search_, &QLineEdit::textChanged, state_, &PartiesScreenState::setSearchText);
    connect(state_, &PartiesScreenState::searchTextChanged, this, &PartiesScreen::showState);
    connect(&app_, &AppState::changed, this, &PartiesScreen::showState);
    connect(add_, &QPushButton::clicked, this,
            [this] { startGuarded(openPartyForm(std::nullopt), services_.messages); });
    // growth_ must exist before the first showState, because showList reads its budget; scrolling
    // further calls showList again.
    growth_ = new ScrollGrowth(scroll_, kCardsPerStep, [this] { showList(); }, this);
    // During construction the page is usually not yet visible, so this call often only sets
    // stale_.
    showState();
}

// A linear search over the built cards; a party that has not been scrolled to yet has no card, so
// the result is nullptr.
PartyCard* PartiesScreen::cardFor(qint64 partyId) const {
    for (PartyCard* card : cards_)
        if (card->party().id == partyId) return card;
    return nullptr;
}

void PartiesScreen::showState() {
    // A hidden page only remembers that it is behind; showing it catches up.
    if (!isVisible()) {
        stale_ = true;
        return;
    }
    stale_ = false;
    applyLookIfChanged();
    applyTexts();
    showList();
}

void PartiesScreen::applyTexts() {
    const Translator tr = app_.translator();
    search_->setPlaceholderText(tr.translate(QStringLiteral("search_parties")));
    search_->setAccessibleName(search_->placeholderText());  // a search field has no other caption
    // Example: at a width of 470 the row is 438, which is at least 430, so the translated label is
    // used; at 450 it is 418, so the label is "Add".
    const int rowWidth = width() - 32;
    add_->setText(rowWidth >= kLongAddLabelMinWidth ? tr.translate(QStringLiteral("add_party")) : QStringLiteral("Add"));
}

void PartiesScreen::applyLookIfChanged() {
    const Theme& t = activeTheme();
    // lookDark_ starts at -1, so the first call always applies; after that only a switch between
    // dark and light redoes the icons.
    if (lookDark_ == int(t.dark)) return;
    lookDark_ = int(t.dark);
    // The old icon action is removed by name first, so repeated theme switches do not stack
    // several leading icons.
    for (QAction* action : search_->actions())
        if (action->objectName() == QLatin1String("searchIcon")) search_->removeAction(action);
    QAction* icon = search_->addAction(glyphIcon(Glyph::search, t.textSecondary, false, 18), QLineEdit::LeadingPosition);
    icon->setObjectName(QStringLiteral("searchIcon"));
    add_->setIcon(partiesIcon(PartiesIcon::personAdd, t.filledButtonText, 18));
    for (PartyCard* card : std::as_const(cards_)) card->applyLook();
}

void PartiesScreen::showList() {
    // Another search lists other parties: build from a first screenful again.
    growth_->resetFor(state_->searchText().trimmed().toLower());
    const QList<Party> listed = state_->listedParties();
    // Example: a budget of 40 with 95 listed parties builds 40 cards, and setMoreToBuild(true)
    // follows.
    const int shown = std::min<int>(growth_->budget(), int(listed.size()));

    // A party keeps its card; cards of parties no longer shown are reused for the new ones.
    QHash<qint64, PartyCard*> byId;
    QList<PartyCard*> spare;
    for (PartyCard* card : std::as_const(cards_)) {
        // A card whose party has no id, or a second card for an id already seen, goes to the spare
        // pool.
        if (card->party().id && !byId.contains(*card->party().id)) byId.insert(*card->party().id, card);
        else spare.append(card);
    }
    QList<PartyCard*> next(shown, nullptr);
    for (int i = 0; i < shown; ++i)
        if (listed[i].id) next[i] = byId.take(*listed[i].id);
    spare.append(byId.values());
    for (int i = 0; i < shown; ++i) {
        if (next[i]) continue;
        // Spare cards are reused before new ones are made, which keeps widget creation to a
        // minimum.
        if (!spare.isEmpty()) {
            next[i] = spare.takeLast();
            continue;
        }
        auto* card = new PartyCard(listHost_);
        connect(card, &PartyCard::actionRequested, this,
                [this, card](PartyCardAction action) { runAction(action, card->party()); });
        next[i] = card;
    }
    for (PartyCard* card : std::as_const(spare)) {
        list_->removeWidget(card);
        card->hide();
        // deleteLater defers destruction to the event loop, so a card is not destroyed while one
        // of its own signals is still being handled.
        card->deleteLater();
    }
    for (int i = 0; i < shown; ++i) {
        next[i]->setParty(listed[i], app_);
        // A card is moved only when its layout slot differs. Example: a new party at the top
        // shifts every later card down by one.
        if (list_->indexOf(next[i]) != i) {
            list_->removeWidget(next[i]);
            list_->insertWidget(i, next[i]);
        }
        next[i]->show();
    }
    cards_ = next;
    // Tells ScrollGrowth whether parties remain beyond the budget, so it can build more on further
    // scrolling.
    growth_->setMoreToBuild(listed.size() > shown);
}

void PartiesScreen::runAction(PartyCardAction action, const Party& shown) {
    // A copy: the card that holds `shown` is updated by what the action notifies.
    const Party party = shown;
    MessageSink* messages = services_.messages;
    switch (action) {
    case PartyCardAction::bill:
        // The request is placed before the bill page is shown, so the page can find it when it
        // opens.
        state_->requestBill(party);
        if (onOpenBill_) onOpenBill_();
        break;
    case PartyCardAction::recordPayment: startGuarded(openSettlement(party), messages); break;
    case PartyCardAction::copyReminder: copyReminder(party); break;
    case PartyCardAction::edit: startGuarded(openPartyForm(party), messages); break;
    case PartyCardAction::remove: startGuarded(confirmDelete(party), messages); break;
    case PartyCardAction::statement: startGuarded(openStatement(party), messages); break;
    }
}

QCoro::Task<> PartiesScreen::openPartyForm(std::optional<Party> party) {
    if (dialog_) co_return;  // one dialog at a time
    QPointer<PartiesScreen> guard(this);
    const Translator tr = app_.translator();
    const QString title = party ? party->name : tr.translate(QStringLiteral("add_party"));
    auto* dialog = new PartyFormDialog(window(), title, draftForParty(party), tr, services_.fileDialogs,
                                       app_.dataFolder(), services_.messages);
    // An edit holds the party's id, which a restored or received ledger may give to another party.
    if (party) markHoldsRecord(dialog);
    dialog_ = dialog;
    // An empty answer means the form was dismissed, and nothing is saved.
    auto answer = awaitDialogAnswer(dialog, [](PartyFormDialog& d) { return d.values(); });
    const std::optional<PartyDraft> draft = co_await answer;
    // The page may have been destroyed while the form was open; dialog_ is touched only while it
    // still exists.
    if (!guard) co_return;
    dialog_ = nullptr;
    if (!draft) co_return;
    // saveDraft returns without writing when the trimmed name is blank.
    auto save = state_->saveDraft(*draft, party);
    co_await save;
}

QCoro::Task<> PartiesScreen::confirmDelete(Party party) {
    // Unlike the other dialogs, the confirmation only checks dialog_ and never sets it; a party
    // without an id cannot be deleted.
    if (!party.id || dialog_) co_return;
    QPointer<PartiesScreen> guard(this);
    const Translator tr = app_.translator();
    const QString remove = tr.translate(QStringLiteral("delete"));
    auto ask = askConfirmation(window(), party.id, remove + QStringLiteral(" \u2022 ") + party.name,
                               tr.translate(QStringLiteral("delete_party_confirm")), remove,
                               tr.translate(QStringLiteral("cancel")), true);
    const bool confirmed = co_await ask;
    if (!guard || !confirmed) co_return;
    // The delete runs only after the guard check, so a destroyed page starts no write.
    auto job = state_->deleteParty(*party.id);
    co_await job;
}

QCoro::Task<> PartiesScreen::openStatement(Party party) {
    if (dialog_) co_return;
    QPointer<PartiesScreen> guard(this);
    auto* dialog = new PartyStatementDialog(party.name, window());
    // A separate guard for the dialog, because it can be closed and deleted while the read is
    // running.
    QPointer<PartyStatementDialog> dialogGuard(dialog);
    // It lists the documents of the party's id, which a replaced ledger may give to another party.
    if (party.id) markHoldsRecord(dialog);
    dialog_ = dialog;
    // The hold is made before the read, so a ledger replaced during the read shows up as
    // !hold.held() afterwards.
    const RecordHold hold;
    // The overlay is shown before reading, so the dialog is on screen while the documents load.
    openInOverlay(dialog);
    QList<Invoice> documents;
    if (party.id) {
        // The failure is kept so the dialog and dialog_ can be cleaned up before it is rethrown to
        // startGuarded.
        std::exception_ptr failure;
        try {
            auto read = state_->statement(*party.id);
            documents = co_await read;
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            // Nobody awaits the dialog yet, so it can go at once; the error is reported.
            if (dialogGuard) dialogGuard->deleteLater();
            if (guard) dialog_ = nullptr;
            std::rethrow_exception(failure);
        }
    }
    // Closed while the read ran (its finished signal has already been sent), or the documents
    // read belong to a ledger that has been replaced since.
    if (!dialogGuard || !dialogGuard->isVisible() || !guard || !hold.held()) {
        if (dialogGuard) dialogGuard->deleteLater();
        if (guard) dialog_ = nullptr;
        co_return;
    }
    // Documents are set only on a dialog that is still open and was read from the same ledger.
    dialog->setDocuments(documents, app_);
    // The coroutine waits for the dialog to close, then deletes it and frees dialog_.
    co_await qCoro(dialog, &QDialog::finished);
    if (dialogGuard) dialogGuard->deleteLater();
    if (guard) dialog_ = nullptr;
}

QCoro::Task<> PartiesScreen::openSettlement(Party party) {
    // Settling needs a stored party id, and the dialog does not open while another one is open.
    if (!party.id || dialog_) co_return;
    QPointer<PartiesScreen> guard(this);
    auto* dialog = new PartySettlementDialog(party, app_.translator(), window());
    markHoldsRecord(dialog);
    dialog_ = dialog;
    // The values are copied into a plain struct, so the dialog's getters are not needed after it
    // has gone.
    struct Settlement {
        QString direction, method, amount;
    };
    auto answer = awaitDialogAnswer(dialog, [](PartySettlementDialog& d) {
        return Settlement{d.direction(), d.method(), d.amountText()};
    });
    const std::optional<Settlement> settlement = co_await answer;
    if (!guard) co_return;
    dialog_ = nullptr;
    if (!settlement) co_return;
    // settle itself refuses an amount that is not above 0.
    auto settle = state_->settle(party, settlement->direction, settlement->method, settlement->amount);
    co_await settle;
}

void PartiesScreen::copyReminder(const Party& party) {
    QGuiApplication::clipboard()->setText(state_->reminderText(party));
    // The confirmation is shown only when a message sink was provided; the clipboard is set either
    // way.
    if (services_.messages)
        services_.messages->showMessage(app_.translator().translate(QStringLiteral("reminder_copied")),
                                        MessageSink::Tone::success);
}

void PartiesScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Stale means a full refresh; otherwise only the texts, which depend on the width.
    if (stale_) showState();
    else applyTexts();  // the width may have changed while another page showed
}

void PartiesScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Also while hidden: the resize that comes with showing the page arrives before it is visible.
    applyTexts();
}

void PartiesScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The root application may apply a new theme after this page has already re-read the state.
    if ((event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) && !lookCheckQueued_) {
        lookCheckQueued_ = true;
        // A zero-delay timer runs after the current events, once the new theme is in place; with
        // this as context it is dropped if the page is destroyed.
        QTimer::singleShot(0, this, [this] {
            lookCheckQueued_ = false;
            if (isVisible()) applyLookIfChanged();
            else stale_ = true;
        });
    }
}

}  // namespace quillet
