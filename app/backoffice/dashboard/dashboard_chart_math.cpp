/*
 * Plain arithmetic for the chart cards, with no widgets: series totals and scale maxima, bar
 * heights, money text without ".00", and each payment method's share of the total.
 */
#include "app/backoffice/dashboard/dashboard_chart_math.h"

#include <algorithm>
#include <cmath>

namespace quillet::dashboardchart {

double seriesTotal(const QList<TrendPoint>& series) {
    double total = 0;
    for (const TrendPoint& p : series) total += p.value;
    return total;
}

double seriesScaleMax(const QList<TrendPoint>& series) {
    double max = 1;
    for (const TrendPoint& p : series) max = std::max(max, p.value);
    return max;
}

double barFraction(double value, double scaleMax) {
    // The negated test also catches a NaN scale. Example: 3 against a max of 10 gives 0.3, while
    // 0.2 against 10 gives 0.02, raised to the 0.05 floor.
    if (!(scaleMax > 0) || !std::isfinite(value)) return 0.05;
    return std::clamp(value / scaleMax, 0.05, 1.0);
}

QString compactMoney(const QString& moneyText) {
    QString s = moneyText;
    s.remove(QStringLiteral(".00"));
    return s;
}

QList<PaymentShare> paymentShares(const QList<PaymentSplitRow>& rows) {
    double sum = 0;
    for (const PaymentSplitRow& r : rows) sum += r.total;
    QList<PaymentShare> shares;
    shares.reserve(rows.size());
    for (const PaymentSplitRow& r : rows) {
        PaymentShare s;
        if (sum > 0) {
            // Example: totals 30 and 70 sum to 100, giving shares 0.3 and 0.7 and percents 30 and
            // 70. A negative total is clamped to a share of 0.
            s.share = std::clamp(r.total / sum, 0.0, 1.0);
            s.percent = int(std::round(s.share * 100));
        }
        shares.append(s);
    }
    return shares;
}

}  // namespace quillet::dashboardchart
