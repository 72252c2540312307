#pragma once

#include "app/core/records/expense.h"

#include <QWidget>

class QLabel;
class QToolButton;

namespace quillet {

class AppState;
class ElidedLabel;

// One expense of the card: a red receipt badge, the title over "category • 05 Mar 2025", the
// amount in red and a delete button (enabled only for a stored expense).
class ExpenseRow : public QWidget {
    Q_OBJECT
public:
    ExpenseRow(const Expense& expense, const AppState& app, QWidget* parent = nullptr);

    const Expense& expense() const { return expense_; }
    QString titleText() const;
    QString subtitleText() const;

signals:
    void deleteRequested(qint64 expenseId);

private:
    Expense expense_;
    QLabel* badge_;
    ElidedLabel* title_;
    ElidedLabel* subtitle_;
    QLabel* amount_;
    QToolButton* delete_;
};

ExpenseRow* buildExpenseRow(const Expense& expense, const AppState& app, QWidget* parent = nullptr);

// "Rent & Utilities • 05 Mar 2025".
QString expenseRowSubtitle(const Expense& expense);

}  // namespace quillet
