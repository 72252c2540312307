#pragma once

#include "app/backoffice/dashboard/dashboard_chart_math.h"
#include "app/core/ledger/dashboard_summary.h"

#include <QColor>
#include <QFrame>
#include <QList>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace quillet {

// The colour of a payment method's bar: "upi" green, "cash" blue, "card" amber, others navy.
QColor paymentMethodColour(const QString& method);

// One method: its label and "₹X (NN%)" on a line, and below it a bar filled to its share.
class PaymentSplitBlock : public QWidget {
    Q_OBJECT
public:
    explicit PaymentSplitBlock(QWidget* parent = nullptr);
    void setRow(const QString& label, const QString& method, const QString& amountText,
                dashboardchart::PaymentShare share);
    const QString& label() const { return label_; }
    // The right-hand text: the money, " (", the percentage and "%)".
    QString figureText() const;
    double share() const { return share_.share; }
    QColor colour() const { return paymentMethodColour(method_); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {140, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString label_;
    QString method_;
    QString amount_;
    dashboardchart::PaymentShare share_;
};

// Incoming payments per method, largest first, each with its share of the whole.
class PaymentSplitCard : public QFrame {
    Q_OBJECT
public:
    using MethodLabel = std::function<QString(const QString&)>;

    explicit PaymentSplitCard(QWidget* parent = nullptr);
    void setData(const QString& title, const QList<PaymentSplitRow>& items, dashboardchart::MoneyFormatter formatMoney,
                 MethodLabel methodLabel);

    QList<PaymentSplitBlock*> blocks() const { return blocks_; }

private:
    QLabel* title_;
    QVBoxLayout* blocksColumn_;
    QList<PaymentSplitBlock*> blocks_;
    QWidget* emptyBox_;
};

}  // namespace quillet
