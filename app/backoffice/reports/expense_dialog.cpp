/*
 * Holds the fixed expense categories and turns a raw form answer into an Expense. It also holds
 * the ExpenseDialog that gathers that answer, and the DialogReportsPrompts singleton that opens
 * the report prompts as coroutines. askExpense returns only the raw text. expenseFromForm does the
 * checking separately and stamps the time given to it.
 */
#include "app/backoffice/reports/expense_dialog.h"

#include "app/billing/invoice_history/invoice_history_prompts.h"
#include "app/core/records/ledger_words.h"
#include "app/core/rules/number_input.h"
#include "app/core/shell/form_fields.h"
#include "app/core/shell/confirm_dialog.h"
#include "app/core/shell/theme.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillet {

// Built once. This order is the combo box's order, and each item's data equals its label, so the
// answer carries the label.
const QStringList& expenseCategories() {
    static const QStringList kCategories{QStringLiteral("Rent & Utilities"), QStringLiteral("Staff Salary"),
                                         QStringLiteral("Transport & Delivery"), QStringLiteral("Packaging & Supplies"),
                                         QStringLiteral("Other")};
    return kCategories;
}

// Both texts are trimmed. An empty description, or an amount that is zero, negative or NaN (NaN
// fails the > 0 test), gives nullopt. For example, "  Fuel  " with " 0 " is rejected. Every
// accepted expense is cash, dated now, with empty notes.
std::optional<Expense> expenseFromForm(const ExpenseFormAnswer& form, const LocalDateTime& now) {
    const QString title = form.description.trimmed();
    const double amount = parseTypedMoney(form.amountText.trimmed(), 0);
    if (title.isEmpty() || !(amount > 0)) return std::nullopt;
    Expense e;
    e.category = form.category;
    e.title = title;
    e.amount = amount;
    e.method = PaymentMethod::cash;
    e.expenseDate = now;
    e.notes = QString();
    return e;
}

ExpenseDialog::ExpenseDialog(const Translator& tr, QWidget* parent) : QDialog(parent) {
    const QString title = tr.translate(QStringLiteral("add_expense"));
    QVBoxLayout* column = form::beginColumn(this, title, 360, 10);

    category_ = new QComboBox(this);
    category_->setObjectName(QStringLiteral("expenseCategory"));
    category_->setAccessibleName(QStringLiteral("Category"));
    for (const QString& c : expenseCategories()) category_->addItem(c, c);
    column->addWidget(category_);

    // Adds a caption above a line edit. The same label also serves as the edit's placeholder and
    // its accessible name.
    const auto field = [this, column](const QString& label, const char* name) {
        auto* caption = new QLabel(label, this);
        setTextStyle(caption, TextStyle::label, true);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setPlaceholderText(label);
        edit->setAccessibleName(label);
        column->addWidget(caption);
        column->addWidget(edit);
        return edit;
    };
    description_ = field(QStringLiteral("Description"), "expenseDescription");
    amount_ = field(tr.translate(QStringLiteral("amt_col")), "expenseAmount");
    // A keypad with a decimal point where there is one; typed text is still read leniently.
    amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);

    column->addSpacing(6);
    const form::FrameButtons buttons = form::addAnswerButtons(this, column, tr);
    buttons.cancel->setObjectName(QStringLiteral("cancel"));
    buttons.save->setObjectName(QStringLiteral("save"));
}

// Returns the raw texts with no checking; expenseFromForm decides whether they are valid.
ExpenseFormAnswer ExpenseDialog::answer() const {
    return {category_->currentData().toString(), description_->text(), amount_->text()};
}

// A function-local static, created on first use and shared by every caller.
DialogReportsPrompts& DialogReportsPrompts::instance() {
    static DialogReportsPrompts prompts;
    return prompts;
}

QCoro::Task<std::optional<CustomDayRange>> DialogReportsPrompts::askDateRange(QWidget* parent, CustomDayRange initial,
                                                                              QDate firstDay, QDate lastDay,
                                                                              Translator tr) {
    // The invoice history's picker, so both pages choose a range the same way.
    auto ask = DialogHistoryPrompts::instance().askDateRange(parent, initial, firstDay, lastDay, tr);
    co_return co_await ask;
}

QCoro::Task<std::optional<ExpenseFormAnswer>> DialogReportsPrompts::askExpense(QWidget* parent, Translator tr) {
    // The dialog is parented to the parent's window. The answer is read from the dialog through
    // the lambda given here.
    auto* dialog = new ExpenseDialog(tr, parent ? parent->window() : nullptr);
    auto wait = awaitDialogAnswer(dialog, [](ExpenseDialog& d) { return d.answer(); });
    co_return co_await wait;
}

}  // namespace quillet
