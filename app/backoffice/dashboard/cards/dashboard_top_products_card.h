#pragma once

#include "app/backoffice/dashboard/dashboard_chart_math.h"
#include "app/core/ledger/dashboard_summary.h"

#include <QFrame>
#include <QList>

class QLabel;
class QVBoxLayout;

namespace quillet {

// One ranked line: the rank in a round badge, the name, "12x  •  " and the revenue in green.
class TopProductRow : public QWidget {
    Q_OBJECT
public:
    explicit TopProductRow(QWidget* parent = nullptr);
    void setProduct(int rank, const TopProduct& product, const dashboardchart::MoneyFormatter& formatMoney);
    int rank() const { return rank_; }
    const TopProduct& product() const { return product_; }
    QString quantityText() const;
    const QString& revenueText() const { return revenue_; }
    QSize sizeHint() const override { return {300, 38}; }
    QSize minimumSizeHint() const override { return {140, 38}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int rank_ = 0;
    TopProduct product_;
    QString revenue_;
};

// The best-selling products, in the given order (best revenue first), or a quiet line when
// nothing has sold yet.
class TopProductsCard : public QFrame {
    Q_OBJECT
public:
    explicit TopProductsCard(QWidget* parent = nullptr);
    void setData(const QString& title, const QList<TopProduct>& items, dashboardchart::MoneyFormatter formatMoney);

    QList<TopProductRow*> rows() const { return rows_; }

private:
    QLabel* title_;
    QVBoxLayout* rowsColumn_;
    QList<TopProductRow*> rows_;
    QWidget* emptyBox_;
};

}  // namespace quillet
