/*
 * Holds the inventory page's search text and forwards stock, save and delete requests to the app
 * state, awaiting each job so the caller can await the whole request.
 */
#include "app/backoffice/inventory/inventory_screen_state.h"

#include "app/core/state/app_state.h"

namespace quillet {

InventoryScreenState::InventoryScreenState(AppState& app, QObject* parent) : QObject(parent), app_(app) {}

void InventoryScreenState::setSearchText(const QString& text) {
    // Setting the same text again emits nothing, so listeners redo no filtering.
    if (text == searchText_) return;
    searchText_ = text;
    emit searchTextChanged();
}

QList<Item> InventoryScreenState::listedItems() const { return filterItems(app_.items(), searchText_); }

QCoro::Task<> InventoryScreenState::nudgeStock(qint64 itemId, double delta) {
    auto job = app_.addStock(itemId, delta);
    co_await job;
}

QCoro::Task<> InventoryScreenState::saveDraft(ItemDraft draft, std::optional<Item> editing) {
    const Item item = itemFromDraft(draft, editing, clock::now());
    // The stock is written as given only when itemDraftSetsStock says the draft sets it; otherwise
    // the stored stock is kept.
    auto job = app_.saveItem(item, itemDraftSetsStock(draft, editing) ? ItemStockWrite::asGiven() : ItemStockWrite::kept());
    co_await job;
}

QCoro::Task<> InventoryScreenState::deleteItem(qint64 itemId) {
    auto job = app_.deleteItem(itemId);
    co_await job;
}

}  // namespace quillet
