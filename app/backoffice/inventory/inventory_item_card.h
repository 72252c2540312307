#pragma once

#include "app/core/records/item.h"

#include <QFrame>

class QBoxLayout;
class QLabel;
class QToolButton;

namespace quillet {

class AppState;

// One item of the inventory list: its picture, name, price line and its actions (the ±1 stock
// nudges for goods, edit, delete). The card only asks; the page carries the requests out.
class InventoryItemCard : public QFrame {
    Q_OBJECT
public:
    static constexpr int kWideMinWidth = 560;

    InventoryItemCard(const Item& item, const AppState& app, QWidget* parent = nullptr);

    const Item& item() const { return item_; }
    // Null for services and items without an id.
    QToolButton* minusButton() const { return minus_; }
    QToolButton* plusButton() const { return plus_; }
    QLabel* stockLabel() const { return stock_; }
    QLabel* picture() const { return picture_; }
    QLabel* summaryLabel() const { return summary_; }
    QToolButton* editButton() const { return edit_; }
    QToolButton* deleteButton() const { return delete_; }
    bool showsPhoto() const { return showsPhoto_; }
    bool isNarrow() const { return narrow_; }
    // The page sets the form from its list width: one row when the card's content is at least
    // kWideMinWidth wide, else the actions under a divider.
    void setNarrow(bool narrow);

signals:
    void stockNudged(qint64 itemId, double delta);
    void editRequested(const Item& item);
    void deleteRequested(const Item& item);

private:

    Item item_;
    QLabel* picture_;
    QWidget* texts_;
    QLabel* summary_;
    QWidget* actions_;
    QToolButton* minus_ = nullptr;
    QLabel* stock_ = nullptr;
    QToolButton* plus_ = nullptr;
    QToolButton* edit_;
    QToolButton* delete_;
    bool showsPhoto_ = false;
    bool narrow_ = false;
    bool arranged_ = false;
};

}  // namespace quillet
