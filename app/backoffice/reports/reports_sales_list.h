#pragma once

#include "app/backoffice/reports/reports_figures.h"
#include "app/core/records/invoice.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QString>

class QLabel;
class QPushButton;

namespace quillet {

class AppState;
class ElidedLabel;

// The period's sales, at most 280 pixels high and scrolling within that height. Rows are built
// only for what is in view and are re-bound as the list scrolls, so an All Time list of fifty
// thousand sales costs a handful of widgets. Each row: number and party, date and method, the
// grand total and an "A4" button that asks for the invoice's preview.
class ReportsSalesList : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 62;  // the divider included
    static constexpr int kMaxHeight = 280;

    explicit ReportsSalesList(const AppState& app, QWidget* parent = nullptr);

    void setSales(const PeriodSales& sales);
    const PeriodSales& sales() const { return sales_; }
    // Re-reads the theme's colours and the money texts.
    void applyLook();

    // Row widgets alive, and the "A4" button of a sale while its row is in view.
    int builtRowCount() const { return int(rows_.size()); }
    QPushButton* previewButtonFor(int index) const;
    QString titleTextFor(int index) const;
    QString subtitleTextFor(int index) const;

signals:
    void previewRequested(const Invoice& invoice);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Row {
        QWidget* host = nullptr;
        ElidedLabel* title = nullptr;
        ElidedLabel* subtitle = nullptr;
        QLabel* money = nullptr;
        QPushButton* a4 = nullptr;
        QWidget* divider = nullptr;
        int index = -1;
    };
    Row makeRow();
    void bind(Row& row, int index);
    void layoutRows();
    void updateRange();
    const Row* rowOf(int index) const;

    const AppState& app_;
    PeriodSales sales_;
    QList<Row> rows_;
};

// The row's two text lines: "INV-1001 • Asha" and "05 Mar 2025, 09:05 PM • CASH".
QString salesRowTitle(const Invoice& invoice);
QString salesRowSubtitle(const Invoice& invoice);

}  // namespace quillet
