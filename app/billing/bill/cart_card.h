#pragma once

#include "app/core/rules/cart_line.h"

#include <QFrame>
#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace quillet {

class BillScreenState;
class ElidedLabel;

// One line of the cart: name, badge and stock/tax information, minus / quantity / unit / plus,
// the unit price, the line total and remove. Its fields show the line's values; a value changed
// elsewhere (minus, plus, a merged add) replaces what the field shows, while the user's own typing
// is left alone until the field loses the focus.
class CartLineTile : public QWidget {
    Q_OBJECT
public:
    CartLineTile(BillScreenState& state, QWidget* parent = nullptr);

    void showLine(int index, const CartLine& line, bool narrow, bool first);
    // The width the one-row form needs to show the badge and the stock/tax text whole.
    int oneRowWidthNeeded() const;
    bool isNarrowForm() const { return narrow_; }

    QString nameText() const;

private:
    void arrange(bool narrow);
    void restyle();

    BillScreenState& state_;
    int index_ = -1;
    bool narrow_ = false;
    bool arranged_ = false;
    int styledTheme_ = -1;
    int badgeKey_ = -1;
    double shownQty_ = -1;
    double shownPrice_ = -1;
    QString shownName_;
    QFrame* divider_;
    QWidget* name_;
    QLabel* badge_;
    ElidedLabel* info_;
    QToolButton* minus_;
    QLineEdit* qtyEdit_;
    QComboBox* unitCombo_;
    QToolButton* plus_;
    QLineEdit* rateEdit_;
    QLabel* ratePrefix_;
    QLabel* total_;
    QToolButton* remove_;
};

// The cart card: header with the line count, the empty view or the list of line tiles. In the
// two-column layout the list fills the card; in the one-column layout it sits in a box of at most
// 330 pixels that shrinks to its content while the cart has at most 3 lines. The tiles take their
// two-row form in a narrow window, and also wherever the list is too narrow for a line's
// stock/tax text beside the controls (a wide window's cart column can be that narrow).
class CartCard : public QFrame {
    Q_OBJECT
public:
    explicit CartCard(BillScreenState& state, QWidget* parent = nullptr);

    void showState();
    void setNarrow(bool narrow);
    void setFillsHeight(bool fills);
    bool eventFilter(QObject* watched, QEvent* event) override;

    const QList<CartLineTile*>& tiles() const { return tiles_; }

private:
    void applyBoxHeight();
    void layOutTiles();
    bool tilesNeedTwoRows() const;

    BillScreenState& state_;
    QLabel* header_;
    QLabel* hint_;
    QLabel* bagIcon_;
    QLabel* emptyIcon_;
    QLabel* emptyText_;
    QStackedWidget* body_;
    QScrollArea* scroll_;
    QWidget* list_;
    QVBoxLayout* listLayout_;
    QList<CartLineTile*> tiles_;
    QList<CartLineTile*> spare_;
    bool narrow_ = false;
    bool twoRows_ = false;
    bool fills_ = true;
    int iconTheme_ = -1;
};

}  // namespace quillet
