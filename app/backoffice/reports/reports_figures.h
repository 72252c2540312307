#pragma once

#include "app/core/records/expense.h"
#include "app/core/records/invoice.h"
#include "app/core/records/tax_regime.h"

#include <QDate>
#include <QList>
#include <QString>

namespace quillet {

class AppState;
class Translator;

// The figures of a report period, over its sales (estimates and purchases never count).
struct ReportFigures {
    int saleCount = 0;
    double sales = 0;  // grand totals
    double upi = 0;
    double cash = 0;  // "cash" and any method not named below, capitals included
    double card = 0;
    double bank = 0;  // collected, but without a tile of its own
    double credit = 0;  // a credit sale's balance, and any other sale's unpaid balance
    double withGst = 0;
    double withoutGst = 0;
    double taxable = 0;
    double tax = 0;
    double cgst = 0;
    double sgst = 0;
    double igst = 0;
    double expenses = 0;

    double collected() const { return upi + cash + card + bank; }
    double salesLessExpenses() const { return sales - expenses; }
};

// One pass over the documents and the expenses of the period.
ReportFigures computeReportFigures(const QList<Invoice>& documents, const QList<Expense>& expenses);

// Today's sales among `documents` (issued on `today`, local time). Here "bank" and every other
// method count as cash, so Today Collected is UPI + Cash + Card.
struct TodayFigures {
    double sales = 0;
    double upi = 0;
    double cash = 0;
    double card = 0;
    double creditDue = 0;

    double collected() const { return upi + cash + card; }
};
TodayFigures computeTodayFigures(const QList<Invoice>& documents, const QDate& today);

// The sales among a period's documents, in their order. They are held as positions in the
// documents, which the list shares: a copy of fifty thousand records would touch every one of
// their texts, once to make and once to free.
class PeriodSales {
public:
    PeriodSales() = default;
    explicit PeriodSales(QList<Invoice> documents);

    qsizetype size() const { return rows_.size(); }
    bool isEmpty() const { return rows_.isEmpty(); }
    const Invoice& at(qsizetype i) const { return documents_.at(rows_.at(i)); }
    const Invoice& operator[](qsizetype i) const { return at(i); }
    const Invoice& first() const { return at(0); }
    const Invoice& last() const { return at(size() - 1); }
    // The same lists, not only equal ones (a list is replaced, never changed in place).
    bool isSameAs(const PeriodSales& other) const {
        return documents_.constData() == other.documents_.constData() && rows_.constData() == other.rows_.constData() &&
               rows_.size() == other.rows_.size();
    }

private:
    QList<Invoice> documents_;
    QList<qsizetype> rows_;
};

// One figure tile: its label, the figure and whether it is the highlighted one.
struct StatTileSpec {
    QString label;
    double value = 0;
    bool highlight = false;
};

// The period card's tiles in their order: three GST tiles under indiaGst, one "tax" tile
// (its UI text) in any other regime.
QList<StatTileSpec> periodTiles(const ReportFigures& figures, const QString& periodLabel, TaxRegime regime,
                                const Translator& tr);
QList<StatTileSpec> todayTiles(const TodayFigures& figures);

}  // namespace quillet
