#pragma once

#include "app/backoffice/inventory/inventory_rules.h"

#include <QObject>

#include <qcoro/qcorotask.h>

namespace quillet {

class AppState;

// The inventory page's own field, the search text, and its requests to the app state. The list
// is always read from the app state, so it follows every reload.
class InventoryScreenState : public QObject {
    Q_OBJECT
public:
    explicit InventoryScreenState(AppState& app, QObject* parent = nullptr);

    const QString& searchText() const { return searchText_; }
    void setSearchText(const QString& text);

    // The app state's items that match the search, in its order.
    QList<Item> listedItems() const;

    // Adds `delta` to a product's stock (goods only, no lower limit).
    QCoro::Task<> nudgeStock(qint64 itemId, double delta);
    // Inserts a new item or updates the one being edited from the dialog's values.
    QCoro::Task<> saveDraft(ItemDraft draft, std::optional<Item> editing);
    QCoro::Task<> deleteItem(qint64 itemId);

signals:
    void searchTextChanged();

private:
    AppState& app_;
    QString searchText_;
};

}  // namespace quillet
