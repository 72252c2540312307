/*
 * Four coroutine actions for the stock-in panel. Each one takes a QPointer to the fields' owner
 * before its first await, changes the catalogue through AppState and, only if the owner still
 * exists afterwards, clears fields and shows a message. quickStockIn either builds a new item or
 * updates a matched one. addStockToItem adds a row's refill quantity. The other two carry out what
 * the panel's edit and delete dialogs returned; none of the four catches errors, so a throwing
 * AppState call ends it before any field is touched.
 */
#include "app/billing/stock_in/stock_in_actions.h"

#include "app/billing/stock_in/stock_in_fields.h"
#include "app/core/rules/number_input.h"
#include "app/core/state/app_state.h"

#include <QDateTime>
#include <QPointer>

namespace quillet {

QCoro::Task<> quickStockIn(StockInFields* state) {
    // The owner is what gets guarded, since StockInFields is not a QObject itself; the check after
    // each await tells whether the fields still exist.
    const QPointer<QObject> alive(state ? state->fieldsOwner() : nullptr);
    if (!alive) co_return;
    const QString name = state->newProductNameField().trimmed();
    if (name.isEmpty()) co_return;
    // An empty or unreadable quantity parses to 0, so a new item then starts with no stock and a
    // top-up adds nothing.
    const double qty = parseTypedNumber(state->addQtyField().trimmed(), 0);
    const double typedPrice = parseTypedNumber(state->salePriceField().trimmed(), 0);
    // A sale price below zero would reach the bill as a negative line; it counts as none.
    const double price = typedPrice < 0 ? 0 : typedPrice;
    const LocalDateTime now = clock::now();

    Item item;
    const std::optional<Item> match = state->findItemForLine(name);
    // A match without an id is not a stored item, so it takes the new-item path as well.
    if (!match || !match->id) {
        item.name = name;
        item.sku = stockInSku(now.dateTime().toMSecsSinceEpoch());
        item.isService = false;
        item.unit = state->stockInUnit();
        item.salePrice = price;
        item.purchasePrice = 0;
        item.taxRate = state->stockInTaxRate();
        item.taxInclusive = false;
        item.stockQty = qty;
        item.lowStockAlert = 5;
        item.updatedAt = now;
    } else {
        // A matched item's stock is not changed here; the typed quantity reaches the ledger
        // through the save's stock write. A price of 0 or less keeps the existing price, while the
        // unit and tax rate always take the form's current choice.
        item = *match;
        item.isService = false;
        item.unit = state->stockInUnit();
        item.taxRate = state->stockInTaxRate();
        if (price > 0) item.salePrice = price;
        item.updatedAt = now;
    }
    AppState& app = state->app();
    // A top-up adds to the ledger's stock (as typed, also below zero), not to this copy of it.
    co_await app.saveItem(item, item.id ? ItemStockWrite::added(qty) : ItemStockWrite::asGiven());
    // The form is cleared only after a successful save and only while the panel's owner still
    // exists.
    if (!alive) co_return;
    state->newProductNameField().clear();
    state->addQtyField().clear();
    state->salePriceField().clear();
    state->showMessage(QStringLiteral("Stock updated for ") + name);
}

QCoro::Task<> addStockToItem(StockInFields* state, Item item) {
    const QPointer<QObject> alive(state ? state->fieldsOwner() : nullptr);
    if (!alive || !item.id) co_return;
    const qint64 id = *item.id;
    const double qty = parseTypedNumber(state->refillQtyField(id).trimmed(), 0);
    // The negated comparison rejects zero and negatives, and also NaN, for which any comparison is
    // false.
    if (!(qty > 0)) co_return;
    AppState& app = state->app();
    co_await app.addStock(id, qty);
    if (!alive) co_return;
    state->refillQtyField(id).clear();
    state->showMessage(QStringLiteral("Added +") + refillQtyText(qty) + QLatin1Char(' ') + item.unit +
                       QStringLiteral(" to ") + item.name);
}

QCoro::Task<> saveStockProductEdit(StockInFields* state, Item item, StockProductEdit edit) {
    const QPointer<QObject> alive(state ? state->fieldsOwner() : nullptr);
    if (!alive || !item.id || edit.name.trimmed().isEmpty()) co_return;
    const Item changed = applyStockEdit(item, edit, clock::now());
    AppState& app = state->app();
    // Only an edit that stockEditSetsStock judges to set the stock writes the dialog's stock
    // figure as given; any other edit asks for the stock to be kept.
    co_await app.saveItem(changed, stockEditSetsStock(item, edit) ? ItemStockWrite::asGiven() : ItemStockWrite::kept());
    if (alive) state->showMessage(QStringLiteral("Updated \"") + changed.name + QLatin1Char('"'));
}

QCoro::Task<> deleteConfirmedStockProduct(StockInFields* state, Item item) {
    const QPointer<QObject> alive(state ? state->fieldsOwner() : nullptr);
    if (!alive || !item.id) co_return;
    AppState& app = state->app();
    co_await app.deleteItem(*item.id);
    if (alive) state->showMessage(QStringLiteral("Deleted \"") + item.name + QLatin1Char('"'));
}

}  // namespace quillet
