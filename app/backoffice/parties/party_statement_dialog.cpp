/*
 * A party's statement, shown in a stacked body that holds either a scroll list of rows or an
 * empty-state label. setDocuments stores the invoices, drops the old rows and builds the first
 * kRowsPerStep. After that, maybeBuildMore adds more, deferred, whenever the scroll bar nears the
 * bottom. rows_ matches the layout's order, and a trailing stretch keeps the rows at the top.
 */
#include "app/backoffice/parties/party_statement_dialog.h"

#include "app/backoffice/parties/parties_rules.h"
#include "app/core/shell/confirm_dialog.h"
#include "app/core/shell/list_pieces.h"
#include "app/core/shell/theme.h"
#include "app/core/state/app_state.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace quillet {

PartyStatementDialog::PartyStatementDialog(const QString& partyName, QWidget* parent) : QDialog(parent) {
    const QString title = partyName + QStringLiteral(" \u2022 Statement");
    setWindowTitle(title);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 14);
    column->setSpacing(12);
    auto* heading = new QLabel(title, this);
    heading->setWordWrap(true);
    heading->setMaximumWidth(460);
    setTextStyle(heading, TextStyle::titleMedium);
    column->addWidget(heading);

    body_ = new QStackedWidget(this);
    body_->setFixedSize(460, 320);
    scroll_ = new QScrollArea(body_);
    scroll_->setObjectName(QStringLiteral("statementScroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* host = new QWidget;
    list_ = new QVBoxLayout(host);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(0);
    // The stretch stays last, because buildMore inserts row i at index i, just ahead of it.
    list_->addStretch(1);
    scroll_->setWidget(host);
    body_->addWidget(scroll_);
    empty_ = new QLabel(QStringLiteral("No invoices linked to this party yet."), body_);
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setWordWrap(true);
    setTextStyle(empty_, TextStyle::bodyMedium, true);
    body_->addWidget(empty_);
    column->addWidget(body_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    close_ = new QPushButton(QStringLiteral("Close"), this);
    close_->setObjectName(QStringLiteral("closeStatement"));
    setStyleRole(close_, "text");
    buttons->addWidget(close_);
    column->addLayout(buttons);
    connect(close_, &QPushButton::clicked, this, [this] { popDialogFalse(this); });
    // Listening to rangeChanged as well lets the list keep filling after rows are added while the
    // viewport is still not full, without any scrolling.
    QScrollBar* bar = scroll_->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &PartyStatementDialog::maybeBuildMore);
    connect(bar, &QScrollBar::rangeChanged, this, &PartyStatementDialog::maybeBuildMore);
}

void PartyStatementDialog::setDocuments(const QList<Invoice>& documents, const AppState& app) {
    app_ = &app;
    documents_ = documents;
    loaded_ = true;
    // The old rows are deleted later, and clearing rows_ makes buildMore start again from the
    // first document.
    for (QWidget* row : std::as_const(rows_)) row->deleteLater();
    rows_.clear();
    body_->setCurrentWidget(documents_.isEmpty() ? static_cast<QWidget*>(empty_) : scroll_);
    buildMore();
}

bool PartyStatementDialog::isEmptyTextShown() const { return body_->currentWidget() == empty_; }

void PartyStatementDialog::buildMore() {
    // For example, with 100 documents and 40 rows built, this builds rows 40 through 79.
    const int end = std::min<int>(int(documents_.size()), int(rows_.size()) + kRowsPerStep);
    for (int i = int(rows_.size()); i < end; ++i) {
        QWidget* row = buildRow(documents_.at(i));
        list_->insertWidget(i, row);
        rows_.append(row);
    }
}

void PartyStatementDialog::maybeBuildMore() {
    // Nothing happens when every row is already built, which includes before setDocuments (0 ≥ 0).
    // Nothing happens either when a build is already queued.
    if (rows_.size() >= documents_.size() || buildQueued_) return;
    // Later, so that the list never grows inside a layout pass or a scroll signal.
    buildQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        buildQueued_ = false;
        const QScrollBar* bar = scroll_->verticalScrollBar();
        // Rows are built only within two viewport heights of the bottom. With a 300 px viewport
        // and a maximum of 2000: at value 1300 the gap is 700, more than 600, so it skips; at
        // value 1500 the gap is 500, so it builds.
        if (bar->maximum() - bar->value() > 2 * scroll_->viewport()->height()) return;
        buildMore();
    });
}

QWidget* PartyStatementDialog::buildRow(const Invoice& invoice) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("statementRow"));
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The row is not yet in rows_, so only the first row is built without a divider above it.
    if (!rows_.isEmpty()) column->addWidget(buildThinDivider(row));
    auto* line = new QHBoxLayout;
    line->setContentsMargins(4, 10, 4, 10);
    line->setSpacing(10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(statementRowTitle(invoice), row);
    title->setObjectName(QStringLiteral("statementTitle"));
    title->setFont(appFont(14, 700));
    auto* day = new QLabel(statementRowDate(invoice), row);
    setTextStyle(day, TextStyle::bodySmall, true);
    texts->addWidget(title);
    texts->addWidget(day);
    line->addLayout(texts, 1);
    auto* figures = new QVBoxLayout;
    figures->setSpacing(2);
    auto* total = new QLabel(app_->formatMoney(invoice.grandTotal), row);
    total->setObjectName(QStringLiteral("statementTotal"));
    total->setFont(appFont(14, 700));
    figures->addWidget(total, 0, Qt::AlignRight);
    // The red due line appears only while some balance is still owed on the invoice.
    if (invoice.balanceDue > 0) {
        auto* due = new QLabel(QStringLiteral("Due: ") + app_->formatMoney(invoice.balanceDue), row);
        due->setObjectName(QStringLiteral("statementDue"));
        due->setFont(appFont(12, 600));
        due->setStyleSheet(QStringLiteral("color: %1;").arg(colors::red.name()));
        figures->addWidget(due, 0, Qt::AlignRight);
    }
    line->addLayout(figures);
    column->addLayout(line);
    return row;
}

}  // namespace quillet
