/*
 * Builds the widget row shown for one expense and the subtitle text under its title. The
 * constructor copies the expense into the row and lays out a round badge, two elided labels, the
 * formatted amount and a delete button. It keeps that copy so the delete button's click can emit
 * the stored id. The subtitle joins the category and the expense date, formatted with English
 * month names whatever the system locale. buildExpenseRow only wraps the constructor.
 */
#include "app/backoffice/reports/expense_row.h"

#include "app/core/shell/elided_label.h"
#include "app/core/shell/glyph.h"
#include "app/core/shell/theme.h"
#include "app/core/state/app_state.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillet {

// The English locale fixes the month abbreviation, so category "Rent" dated 5 March 2025 reads
// "Rent • 05 Mar 2025" on any system.
QString expenseRowSubtitle(const Expense& expense) {
    return expense.category + QStringLiteral(" \u2022 ") +
           QLocale(QLocale::English).toString(expense.expenseDate.date(), QStringLiteral("dd MMM yyyy"));
}

ExpenseRow::ExpenseRow(const Expense& expense, const AppState& app, QWidget* parent)
    : QWidget(parent), expense_(expense) {
    const Theme& t = activeTheme();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(12);

    badge_ = new QLabel(this);
    badge_->setFixedSize(38, 38);
    badge_->setAlignment(Qt::AlignCenter);
    // A radius of 19px is half the 38-pixel side, so the tinted background draws as a circle; the
    // colour is written as ARGB hex so its 10% alpha survives.
    badge_->setStyleSheet(QStringLiteral("QLabel { background-color: %1; border-radius: 19px; }")
                              .arg(withOpacity(colors::red, 0.10).name(QColor::HexArgb)));
    // The glyph is drawn at the widget's device pixel ratio so it stays sharp on high-density
    // screens.
    badge_->setPixmap(glyphPixmap(Glyph::receipt, colors::red, 20, false, devicePixelRatioF()));
    row->addWidget(badge_);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new ElidedLabel(this);
    title_->setFont(appFont(14, 600));
    title_->setFullText(expense.title);
    subtitle_ = new ElidedLabel(this);
    subtitle_->setFont(appFont(12));
    setStyleRole(subtitle_, "secondary");
    subtitle_->setFullText(expenseRowSubtitle(expense));
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    // Stretch 1 gives the texts all spare width, so the amount and button keep their natural size
    // and only the labels elide.
    row->addLayout(texts, 1);

    amount_ = new QLabel(app.formatMoney(expense.amount), this);
    amount_->setFont(appFont(14, 700));
    amount_->setStyleSheet(QStringLiteral("color: %1;").arg(colors::red.name()));
    row->addWidget(amount_);

    delete_ = new QToolButton(this);
    delete_->setObjectName(QStringLiteral("deleteExpense"));
    delete_->setToolTip(QStringLiteral("Delete expense"));
    delete_->setIcon(glyphIcon(Glyph::trash, t.textSecondary, false, 20));
    delete_->setIconSize(QSize(20, 20));
    delete_->setCursor(Qt::PointingHandCursor);
    // An expense without an id has nothing to delete by, so its button stays disabled; the click
    // handler checks the id again before emitting.
    delete_->setEnabled(expense.id.has_value());
    row->addWidget(delete_);
    // The lambda reads the row's own copy expense_, not the constructor argument, which need not
    // outlive the row.
    connect(delete_, &QToolButton::clicked, this, [this] {
        if (expense_.id) emit deleteRequested(*expense_.id);
    });
}

QString ExpenseRow::titleText() const { return title_->fullText(); }
QString ExpenseRow::subtitleText() const { return subtitle_->fullText(); }

ExpenseRow* buildExpenseRow(const Expense& expense, const AppState& app, QWidget* parent) {
    return new ExpenseRow(expense, app, parent);
}

}  // namespace quillet
