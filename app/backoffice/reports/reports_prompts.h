#pragma once

#include "app/core/rules/period_range.h"
#include "app/core/text/translator.h"

#include <QDate>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace quillet {

// What the add-expense form held when it was saved.
struct ExpenseFormAnswer {
    QString category;
    QString description;
    QString amountText;
};

// The questions the reports page asks: the custom-dates picker and the add-expense form. The
// page uses the dialogs; tests answer them by script.
class ReportsPrompts {
public:
    virtual ~ReportsPrompts() = default;
    // None when cancelled.
    virtual QCoro::Task<std::optional<CustomDayRange>> askDateRange(QWidget* parent, CustomDayRange initial,
                                                                    QDate firstDay, QDate lastDay, Translator tr) = 0;
    // None unless closed with "Save".
    virtual QCoro::Task<std::optional<ExpenseFormAnswer>> askExpense(QWidget* parent, Translator tr) = 0;
};

// The invoice history's range picker and the add-expense dialog, window-modal over `parent`.
class DialogReportsPrompts : public ReportsPrompts {
public:
    QCoro::Task<std::optional<CustomDayRange>> askDateRange(QWidget* parent, CustomDayRange initial, QDate firstDay,
                                                            QDate lastDay, Translator tr) override;
    QCoro::Task<std::optional<ExpenseFormAnswer>> askExpense(QWidget* parent, Translator tr) override;

    static DialogReportsPrompts& instance();
};

}  // namespace quillet
