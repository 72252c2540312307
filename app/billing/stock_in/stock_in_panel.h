#pragma once

#include "app/core/records/item.h"

#include <QFrame>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;

namespace quillet {

class FileDialogs;
class ScrollGrowth;
class StockInFields;

// One row of the refill list: the item's name and stock line, and for an item with an id its
// "+ Qty" field, "+ Add Stock", edit and delete. Narrow (the list narrower than 540) it puts the
// controls on a second line.
class StockInRow : public QWidget {
    Q_OBJECT
public:
    StockInRow(StockInFields& state, const Item& item, QWidget* parent = nullptr);

    const Item& item() const { return item_; }
    void setItem(const Item& item);
    void setFirst(bool first);
    void setNarrow(bool narrow);
    bool isNarrow() const { return narrow_; }


signals:
    void addRequested(const quillet::Item& item);
    void editRequested(const quillet::Item& item);
    void deleteRequested(const quillet::Item& item);

private:
    StockInFields& state_;
    Item item_;
    bool narrow_ = false;
    bool arranged_ = false;
    QFrame* divider_;
    QWidget* info_;
    QLabel* name_;
    QLabel* detail_;
    QLineEdit* qty_ = nullptr;
    QPushButton* add_ = nullptr;
    QToolButton* edit_ = nullptr;
    QToolButton* delete_ = nullptr;
};

// The stock-in panel of mode "purchase": the form that adds a product or tops up the one it
// matches (with the "Bulk CSV" import), and the searchable refill list of the catalogue's goods.
// From 900 logical pixels the two cards stand side by side, below that in one scrolling column.
// It updates in place on every change of the bill screen's state or of the app state.
class StockInPanel : public QWidget {
    Q_OBJECT
public:
    // Voice input into the stock search, over the given window (none: the microphone does nothing).
    using VoiceSearch = std::function<QCoro::Task<>(QWidget* window)>;

    StockInPanel(StockInFields& state, FileDialogs* fileDialogs, VoiceSearch voiceSearch = {}, QWidget* parent = nullptr);

    bool isWide() const { return wide_; }
    void showState();

    // The listed rows, top to bottom, as many as are built (more as the list is scrolled).
    QList<StockInRow*> listedRows() const { return listed_; }

    // The row actions, as the row's buttons run them.
    QCoro::Task<> editStockProduct(Item item);
    QCoro::Task<> deleteStockProduct(Item item);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    void buildList();
    void applyWidth(int width);
    void showList();
    void showLook();

    StockInFields& state_;
    FileDialogs* fileDialogs_;
    VoiceSearch voiceSearch_;
    bool wide_ = false;
    bool placed_ = false;
    bool listDirty_ = true;
    int iconTheme_ = -1;

    QStackedLayout* pages_;
    QWidget* widePage_;
    QScrollArea* narrowPage_;
    QVBoxLayout* narrowColumn_;
    QFrame* formCard_;
    QFrame* listCard_;

    QLabel* currencyCaption_ = nullptr;
    QLineEdit* name_;
    QLineEdit* qty_;
    QLineEdit* price_;
    QComboBox* unit_;
    QComboBox* tax_;
    QPushButton* save_;
    QPushButton* csv_;
    QProgressBar* importProgress_;

    QLineEdit* search_;
    QAction* searchIcon_ = nullptr;
    QAction* clearSearch_ = nullptr;
    QToolButton* voice_;
    QLabel* count_;
    QLabel* empty_;
    QScrollArea* rowsScroll_;
    QWidget* rowsHost_;
    bool rowsNarrow_ = false;
    QVBoxLayout* rowsLayout_;
    std::map<qint64, StockInRow*> rows_;   // by item id
    QList<StockInRow*> unkeyed_;           // items without an id (none come from the ledger)
    QList<StockInRow*> listed_;
    ScrollGrowth* growth_ = nullptr;
};

}  // namespace quillet
