#pragma once

#include "app/core/records/item.h"

#include <QFrame>
#include <QList>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace quillet {

class ElidedLabel;

// One line of the stock watch: a warning sign (low) or a box, the name, the whole stock and unit.
class StockWatchRow : public QWidget {
    Q_OBJECT
public:
    explicit StockWatchRow(QWidget* parent = nullptr);
    void setItem(const Item& item);
    bool isLow() const;
    // "3 pcs": the stock rounded to a whole number, a blank and the unit.
    QString quantityText() const;
    QColor quantityColour() const;
    QSize sizeHint() const override { return {260, 44}; }
    QSize minimumSizeHint() const override { return {120, 44}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Item item_;
};

// The stock watch card: title and a view-all button, the create-bill and stock-in buttons, and
// up to four goods (the low ones first) or, with none, the healthy text.
class StockWatchCard : public QFrame {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> onViewAll;
        std::function<void()> onCreateBill;
        std::function<void()> onStockIn;
    };

    explicit StockWatchCard(Actions actions, QWidget* parent = nullptr);

    void setData(const QString& title, const QString& viewAllLabel, const QString& emptyText, const QList<Item>& items);

    QList<StockWatchRow*> rows() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyIcons();

    Actions actions_;
    ElidedLabel* title_ = nullptr;
    QPushButton* viewAll_ = nullptr;
    QPushButton* createBill_ = nullptr;
    QPushButton* stockIn_ = nullptr;
    QVBoxLayout* rowsColumn_ = nullptr;
    QList<StockWatchRow*> rows_;
    QWidget* empty_ = nullptr;
    QLabel* emptyIcon_ = nullptr;
    QLabel* emptyText_ = nullptr;
    bool themeDark_ = false;
};

}  // namespace quillet
