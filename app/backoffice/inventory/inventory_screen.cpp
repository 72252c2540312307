#include "app/backoffice/inventory/inventory_screen.h"

#include "app/backoffice/inventory/inventory_item_card.h"
#include "app/backoffice/inventory/inventory_item_dialog.h"
#include "app/backoffice/inventory/inventory_screen_state.h"
#include "app/core/shell/list_pieces.h"
#include "app/core/shell/confirm_dialog.h"
#include "app/core/shell/glyph.h"
#include "app/core/shell/guarded_task.h"
#include "app/core/shell/platform_services.h"
#include "app/core/shell/scroll_growth.h"
#include "app/core/shell/theme.h"
#include "app/core/state/app_state.h"
#include "app/core/shell/record_dialogs.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

namespace quillet {

InventoryScreen::InventoryScreen(AppState& app, PlatformServices& services, QWidget* parent)
    : QWidget(parent), app_(app), services_(services), state_(new InventoryScreenState(app, this)) {
    const SearchListPage parts = buildSearchListPage(this, QMargins(16, 6, 16, 92));
    search_ = parts.search;
    search_->setObjectName(QStringLiteral("inventorySearch"));
    add_ = parts.add;
    add_->setObjectName(QStringLiteral("addItem"));
    scroll_ = parts.scroll;
    scroll_->setObjectName(QStringLiteral("inventoryScroll"));
    list_ = parts.list;

    // The cards' form follows the width the list really has, from the first frame on.
    scroll_->viewport()->installEventFilter(this);
    growth_ = new ScrollGrowth(scroll_, kCardsPerStep, [this] { showList(); }, this);

    connect(search_, &QLineEdit::textChanged, state_, &InventoryScreenState::setSearchText);
    connect(state_, &InventoryScreenState::searchTextChanged, this, &InventoryScreen::refresh);
    connect(&app_, &AppState::changed, this, &InventoryScreen::refresh);
    connect(add_, &QPushButton::clicked, this,
            [this] { startGuarded(openItemDialog(std::nullopt), services_.messages); });
    // Nothing is built until the page is first shown.
}

void InventoryScreen::refresh() {
    if (!isVisible()) {
        dirty_ = true;
        return;
    }
    applyTexts();
    showList();
}

void InventoryScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    applyTexts();  // the width may have changed while hidden
    if (!dirty_) {
        applyNarrow();
        return;
    }
    dirty_ = false;
    for (InventoryItemCard* card : std::as_const(cardById_)) card->applyLook();
    showList();
}

void InventoryScreen::applyTexts() {
    const Translator text = app_.translator();
    const Theme& theme = activeTheme();
    search_->setPlaceholderText(text.translate(QStringLiteral("search_items")));
    search_->setAccessibleName(search_->placeholderText());  // a search field has no other caption
    const auto actions = search_->actions();
    for (QAction* action : actions) {
        if (action->objectName() == QLatin1String("searchIcon")) search_->removeAction(action);
    }
    QAction* icon = search_->addAction(glyphIcon(Glyph::search, theme.textSecondary, false, 18),
                                       QLineEdit::LeadingPosition);
    icon->setObjectName(QStringLiteral("searchIcon"));
    add_->setIcon(glyphIcon(Glyph::add, theme.filledButtonText, false, 18));
    const int rowWidth = width() - 32;
    add_->setText(rowWidth >= kLongAddLabelMinWidth ? text.translate(QStringLiteral("add_item")) : QStringLiteral("Add"));
}

void InventoryScreen::showList() {
    const QString query = state_->searchText().trimmed().toLower();
    growth_->resetFor(query);
    const QList<Item>& all = app_.items();
    const QList<Item> listed = state_->listedItems();
    const qsizetype shown = std::min<qsizetype>(listed.size(), growth_->budget());

    // Cards of items that are gone are dropped; the others stay, hidden while not listed, so a
    // search typed and cleared shows the same cards again.
    QSet<qint64> stored;
    stored.reserve(all.size());
    for (const Item& item : all)
        if (item.id) stored.insert(*item.id);
    QList<InventoryItemCard*> unkeyed;  // a card of an item without an id is never kept
    for (InventoryItemCard* card : std::as_const(cards_))
        if (!card->item().id) unkeyed.append(card);
    for (auto it = cardById_.begin(); it != cardById_.end();) {
        if (!stored.contains(it.key())) {
            unkeyed.append(it.value());
            it = cardById_.erase(it);
        } else {
            ++it;
        }
    }

    QList<InventoryItemCard*> next;
    next.reserve(shown);
    const bool narrow = narrowCards();
    for (qsizetype i = 0; i < shown; ++i) {
        const Item& item = listed[i];
        InventoryItemCard* card = item.id ? cardById_.value(*item.id) : nullptr;
        if (!card) card = takeCard(item);
        card->setItem(item, app_);
        card->setNarrow(narrow);
        next.append(card);
    }
    // Later: one of them may be emitting the click that led here.
    for (InventoryItemCard* card : std::as_const(unkeyed)) {
        list_->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    const QSet<InventoryItemCard*> staying(next.cbegin(), next.cend());
    const QSet<InventoryItemCard*> going(unkeyed.cbegin(), unkeyed.cend());
    for (InventoryItemCard* card : std::as_const(cards_)) {
        if (!staying.contains(card) && !going.contains(card)) {
            list_->removeWidget(card);
            card->hide();
        }
    }
    for (qsizetype i = 0; i < next.size(); ++i) {
        if (list_->indexOf(next[i]) != i) {
            list_->removeWidget(next[i]);
            list_->insertWidget(int(i), next[i]);
        }
        next[i]->show();  // at once, not on the layout's next pass, so no frame shows an empty list
    }
    cards_ = next;
    growth_->setMoreToBuild(listed.size() > shown);
}

InventoryItemCard* InventoryScreen::takeCard(const Item& item) {
    auto* card = new InventoryItemCard(scroll_->widget());
    connect(card, &InventoryItemCard::stockNudged, this, [this](qint64 id, double delta) {
        startGuarded(state_->nudgeStock(id, delta), services_.messages);
    });
    connect(card, &InventoryItemCard::editRequested, this,
            [this](const Item& edited) { startGuarded(openItemDialog(edited), services_.messages); });
    connect(card, &InventoryItemCard::deleteRequested, this,
            [this](const Item& doomed) { startGuarded(deleteAtOnce(doomed), services_.messages); });
    if (item.id) cardById_.insert(*item.id, card);
    return card;
}


QCoro::Task<> InventoryScreen::openItemDialog(std::optional<Item> item) {
    if (dialog_) co_return;  // one dialog at a time
    QPointer<InventoryScreen> guard(this);
    const Translator text = app_.translator();
    const QString title = item ? item->name : text.translate(QStringLiteral("add_item"));
    auto* dialog = new InventoryItemDialog(window(), title, draftForItem(item), text, services_.fileDialogs,
                                           app_.dataFolder(), services_.messages);
    if (item && item->id) markHoldsRecord(dialog);
    dialog_ = dialog;
    auto answer = awaitDialogAnswer(dialog, [](InventoryItemDialog& d) { return d.values(); });
    const std::optional<ItemDraft> draft = co_await answer;
    if (!guard) co_return;
    dialog_ = nullptr;
    if (!draft) co_return;
    auto save = state_->saveDraft(*draft, item);
    co_await save;
}

QCoro::Task<> InventoryScreen::deleteAtOnce(Item item) {
    // The catalogue row goes at once; stored invoices keep their lines with the item's name.
    if (!item.id) co_return;
    auto job = state_->deleteItem(*item.id);
    co_await job;
}

bool InventoryScreen::narrowCards() const {
    // The list's side margins (16 + 16) and the card's padding (14 + 14) around its content.
    return scroll_->viewport()->width() - 32 - 28 < InventoryItemCard::kWideMinWidth;
}

void InventoryScreen::applyNarrow() {
    const bool narrow = narrowCards();
    for (InventoryItemCard* card : std::as_const(cards_)) card->setNarrow(narrow);
}

void InventoryScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isVisible()) applyTexts();
}

bool InventoryScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize) applyNarrow();
    return QWidget::eventFilter(watched, event);
}

void InventoryScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A theme switch restyles every widget in one sweep: the icons are redrawn once it has
    // finished, on the cards there are (a hidden page does it when shown).
    if ((event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) && !restylePending_) {
        restylePending_ = true;
        QMetaObject::invokeMethod(this, [this] {
            restylePending_ = false;
            if (!isVisible()) {
                dirty_ = true;
                return;
            }
            applyTexts();
            for (InventoryItemCard* card : std::as_const(cardById_)) card->applyLook();
            for (InventoryItemCard* card : std::as_const(cards_)) card->applyLook();
        }, Qt::QueuedConnection);
    }
}

}  // namespace quillet
