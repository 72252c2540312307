#pragma once

#include "app/core/records/item.h"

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
class InventoryItemDialog;
class InventoryScreenState;
struct PlatformServices;

// Page 3 of the shell: the catalogue under a search field, with ±1 stock nudges and the add and
// edit dialog. The list is rebuilt from the app state at every notification and every change of
// the search text; the search field itself stays, so typing, focus and cursor survive a reload.
class InventoryScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLongAddLabelMinWidth = 430;

    InventoryScreen(AppState& app, PlatformServices& services, QWidget* parent = nullptr);

    InventoryScreenState& state() const { return *state_; }
    QLineEdit* searchField() const { return search_; }
    QPushButton* addButton() const { return add_; }
    QScrollArea* scrollArea() const { return scroll_; }
    QList<InventoryItemCard*> cards() const { return cards_; }
    // The add or edit dialog while it is open, else null.
    InventoryItemDialog* openDialog() const;

    // Opens the add dialog (none) or the edit dialog of the item, and saves on "Save".
    QCoro::Task<> openItemDialog(std::optional<Item> item);
    // Deletes the item once the user confirms.
    QCoro::Task<> deleteAtOnce(Item item);

    QSize minimumSizeHint() const override { return {320, 240}; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuildList();
    void applyTexts();
    bool narrowCards() const;

    AppState& app_;
    PlatformServices& services_;
    InventoryScreenState* state_;
    QLineEdit* search_;
    QPushButton* add_;
    QScrollArea* scroll_;
    QVBoxLayout* list_;
    QList<InventoryItemCard*> cards_;
    QPointer<QWidget> dialog_;
    bool restylePending_ = false;
};

}  // namespace quillet
