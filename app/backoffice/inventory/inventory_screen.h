#pragma once

#include "app/core/records/item.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace quillet {

class AppState;
class InventoryItemCard;
class InventoryScreenState;
struct PlatformServices;
class ScrollGrowth;

// Page 3 of the shell: the catalogue under a search field, with ±1 stock nudges and the add and
// edit dialog. The list follows the app state and the search text by updating its cards in place
// (one per item id, kept while the item exists), and builds cards only as they are scrolled to;
// while the page is hidden it does no widget work and catches up when shown. The search field
// stays, so typing, focus and cursor survive a reload.
class InventoryScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLongAddLabelMinWidth = 430;
    static constexpr int kCardsPerStep = 40;

    InventoryScreen(AppState& app, PlatformServices& services, QWidget* parent = nullptr);

    // The cards listed, top to bottom: the first of the listed items, as many as are built.
    QList<InventoryItemCard*> cards() const { return cards_; }

    // Opens the add dialog (none) or the edit dialog of the item, and saves on "Save".
    QCoro::Task<> openItemDialog(std::optional<Item> item);
    // Deletes the item once the user confirms.
    QCoro::Task<> deleteAtOnce(Item item);

    QSize minimumSizeHint() const override { return {320, 240}; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void showList();
    void applyTexts();
    void applyNarrow();
    InventoryItemCard* takeCard(const Item& item);
    bool narrowCards() const;

    AppState& app_;
    PlatformServices& services_;
    InventoryScreenState* state_;
    QLineEdit* search_;
    QPushButton* add_;
    QScrollArea* scroll_;
    QVBoxLayout* list_;
    QList<InventoryItemCard*> cards_;
    QHash<qint64, InventoryItemCard*> cardById_;  // every built card of a stored item, listed or not
    ScrollGrowth* growth_;
    QPointer<QWidget> dialog_;
    bool dirty_ = true;  // the app state or the search changed while the page was hidden
    bool restylePending_ = false;
};

}  // namespace quillet
