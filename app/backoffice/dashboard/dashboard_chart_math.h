#pragma once

#include "app/core/ledger/dashboard_summary.h"

#include <QList>
#include <QString>

#include <functional>

namespace quillet {

// The arithmetic behind the dashboard's analysis cards, kept apart from the painting.
namespace dashboardchart {

using MoneyFormatter = std::function<QString(double)>;

// The range values of the revenue trend card.
inline const QString kRangeWeek = QStringLiteral("week");
inline const QString kRangeMonth = QStringLiteral("month");
inline const QString kRangeYear = QStringLiteral("year");

// The sum of a series' values.
double seriesTotal(const QList<TrendPoint>& series);
// The largest value of a series, never below 1 (an empty or all-small series scales against 1).
double seriesScaleMax(const QList<TrendPoint>& series);
// A bar's share of the height left for bars: value / max clamped to 0.05..1, so a point of zero
// or below still shows a 5 % stub.
double barFraction(double value, double scaleMax);
// The money text without its ".00" (₹1,250.00 gives ₹1,250; ₹1,250.50 stays).
QString compactMoney(const QString& moneyText);

// A payment method's share of all incoming payments and its rounded percentage.
struct PaymentShare {
    double share = 0;  // 0..1, unrounded (the bar)
    int percent = 0;   // share × 100, halves away from zero (the text)
};
// One share per row, in the rows' order; all 0 when the rows' sum is not above 0.
QList<PaymentShare> paymentShares(const QList<PaymentSplitRow>& rows);

}  // namespace dashboardchart
}  // namespace quillet
