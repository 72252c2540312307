#pragma once

#include "app/backoffice/reports/reports_figures.h"
#include "app/core/records/invoice.h"
#include "app/core/shell/platform_services.h"

#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace quillet {

class AppState;
class ElidedLabel;
class ExpenseRow;
class FlowLayout;
class ReportsExplorer;
class ReportsPrompts;
class ReportsSalesList;
class ReportsScreenState;
class ReportsStatTile;

// Page 5 of the shell: the period card (sales history explorer, figure tiles and, when opened,
// the period's sales), today's collection and the period's expenses, in one scrolling column.
// Compact below 680 logical pixels of window width. A thin view over ReportsScreenState,
// updated in place on every change, keeping the scroll position.
//
// The expense card builds its rows as they are scrolled to (a first screenful and more near the
// bottom), and the sales list only the rows in view.
class ReportsScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCompactBelow = 680;
    static constexpr int kExpenseRowsPerStep = 40;

    ReportsScreen(AppState& app, const PlatformServices& services, QWidget* parent = nullptr);
    ~ReportsScreen() override;

    ReportsScreenState& state() { return *state_; }
    // Tests answer the picker and the add-expense form by script (not owned).
    void setPrompts(ReportsPrompts* prompts);

    // The actions of the page's buttons.
    QCoro::Task<> exportTaxCsv();
    QCoro::Task<> pickCustomReportRange();
    QCoro::Task<> openExpenseDialog();
    QCoro::Task<> previewSale(Invoice invoice);

    QList<ReportsStatTile*> periodTiles() const { return periodTiles_; }
    QList<ReportsStatTile*> todayTiles() const { return todayTiles_; }
    bool isSalesListShown() const;
    QList<ExpenseRow*> expenseRows() const { return expenseRows_; }
    QLabel* expensesTitle() const;

    QSize minimumSizeHint() const override { return {320, 320}; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showState();
    void showTiles(QList<ReportsStatTile*>& tiles, FlowLayout* flow, QWidget* host,
                   const QList<StatTileSpec>& specs);
    void showSales();
    void showExpenses();
    void applyWidth();
    void applyLook();
    void maybeBuildMoreExpenses();

    AppState& app_;
    PlatformServices services_;
    ReportsScreenState* state_;
    ReportsPrompts* prompts_;
    bool compact_ = false;
    bool widthApplied_ = false;
    int lookDark_ = -1;
    bool lookCheckQueued_ = false;

    QScrollArea* scroll_;
    QVBoxLayout* pageColumn_;
    QWidget* periodCard_;
    QVBoxLayout* periodColumn_;
    ReportsExplorer* explorer_;
    QWidget* periodTilesHost_;
    FlowLayout* periodFlow_;
    QList<ReportsStatTile*> periodTiles_;
    QWidget* salesGap_;
    QWidget* salesDivider_;
    ReportsSalesList* salesList_;
    QLabel* todayTitle_;
    QWidget* todayTilesHost_;
    FlowLayout* todayFlow_;
    QList<ReportsStatTile*> todayTiles_;
    ElidedLabel* expensesTitle_;
    QPushButton* addExpense_;
    QVBoxLayout* expenseColumn_;
    QLabel* noExpenses_;
    QList<ExpenseRow*> expenseRows_;
    QList<Expense> shownExpenses_;
    int expenseBudget_ = kExpenseRowsPerStep;
    QString expenseKey_;  // the period the budget was grown for
    bool buildMoreQueued_ = false;
};

}  // namespace quillet
