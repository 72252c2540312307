#pragma once

#include "app/backoffice/reports/reports_prompts.h"
#include "app/core/records/expense.h"
#include "app/core/records/local_date_time.h"
#include "app/core/text/translator.h"

#include <QDialog>
#include <QStringList>

#include <optional>

class QComboBox;
class QLineEdit;

namespace quillet {

// The categories the form offers, in order; the first is its initial choice.
const QStringList& expenseCategories();

// The expense a saved form stands for: the trimmed description as title, the trimmed amount
// read as a number, paid in "cash", dated `now`. None (nothing to store, nothing to say) when the
// description is blank or the amount is not above 0 or unreadable.
std::optional<Expense> expenseFromForm(const ExpenseFormAnswer& form, const LocalDateTime& now);

// The add-expense form: category, "Description" and the amount, with Cancel and Save.
class ExpenseDialog : public QDialog {
    Q_OBJECT
public:
    ExpenseDialog(const Translator& tr, QWidget* parent = nullptr);

    ExpenseFormAnswer answer() const;

private:
    QComboBox* category_;
    QLineEdit* description_;
    QLineEdit* amount_;
};

}  // namespace quillet
