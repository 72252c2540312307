/*
 * Plain value types for the dashboard: headline sums, three labelled trend series, the top
 * products and the payment split. Every struct has a defaulted ==, so two summaries compare member
 * by member.
 */
#pragma once

#include <QList>
#include <QString>

namespace quillet {

struct TrendPoint {
    QString label;
    double value = 0;
    bool operator==(const TrendPoint&) const = default;
};

struct TopProduct {
    QString name;
    double qtySold = 0;
    double revenue = 0;
    bool operator==(const TopProduct&) const = default;
};

struct PaymentSplitRow {
    QString method;
    double total = 0;
    bool operator==(const PaymentSplitRow&) const = default;
};

// The dashboard's figures, read in one pass.
struct DashboardSummary {
    double todaySales = 0;
    double monthSales = 0;
    double receivables = 0;
    double monthExpenses = 0;
    // The month's gross profit on sale lines less monthExpenses, so it can be negative.
    double netProfit = 0;
    qint64 invoiceCount = 0;
    QList<TrendPoint> lastSevenDays;
    QList<TrendPoint> monthWeeks;
    QList<TrendPoint> yearMonths;
    QList<TopProduct> topProducts;
    QList<PaymentSplitRow> paymentSplit;
    bool operator==(const DashboardSummary&) const = default;
};

}  // namespace quillet
