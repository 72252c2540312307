#pragma once

#include "app/core/records/item.h"

#include <QFrame>

class QBoxLayout;
class QLabel;
class QToolButton;

namespace quillet {

class AppState;

// One item of the inventory list: its picture, name, price line and its actions (the ±1 stock
// nudges for goods, edit, delete). The card only asks; the page carries the requests out. A card
// is updated in place when its item changes, so a reload costs no widgets.
class InventoryItemCard : public QFrame {
    Q_OBJECT
public:
    static constexpr int kWideMinWidth = 560;

    explicit InventoryItemCard(QWidget* parent = nullptr);

    // Shows the item: texts, picture, and the stock controls for goods with an id.
    void setItem(const Item& item, const AppState& app);
    // Redraws the icons in the active theme (a theme switch).
    void applyLook();

    const Item& item() const { return item_; }
    // Null for services and items without an id.
    QToolButton* minusButton() const { return hasStock_ ? minus_ : nullptr; }
    QToolButton* plusButton() const { return hasStock_ ? plus_ : nullptr; }
    QLabel* stockLabel() const { return hasStock_ ? stock_ : nullptr; }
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
    void updatePicture();

    Item item_;
    QLabel* picture_;
    QWidget* texts_;
    QLabel* name_;
    QLabel* summary_;
    QWidget* actions_;
    QToolButton* minus_;
    QLabel* stock_;
    QToolButton* plus_;
    QToolButton* edit_;
    QToolButton* delete_;
    bool hasStock_ = false;
    bool showsPhoto_ = false;
    QString pictureKey_;  // what the picture shows, so an unchanged one is not read again
    int lookDark_ = -1;
    bool narrow_ = false;
    bool arranged_ = false;
};

}  // namespace quillet
