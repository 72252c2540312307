/*
 * Builds the reports page as one scrolling column of three cards and keeps it in step with a
 * ReportsScreenState: every changed signal runs showState, which refreshes the explorer, reuses
 * the tile widgets, rebinds the sales list only when its sales differ and rebuilds the shown
 * expense rows. The buttons start coroutines through startGuarded with the page's message sink;
 * each holds a QPointer to the page and stops after an await if the page is gone. Questions go
 * through prompts_, the dialog singleton unless a test sets another. Margins and colours are
 * reapplied only when the compact or dark flag flips.
 */
#include "app/backoffice/reports/reports_screen.h"

#include "app/backoffice/reports/expense_dialog.h"
#include "app/backoffice/reports/expense_row.h"
#include "app/backoffice/reports/reports_explorer.h"
#include "app/backoffice/reports/reports_prompts.h"
#include "app/backoffice/reports/reports_sales_list.h"
#include "app/backoffice/reports/reports_screen_state.h"
#include "app/backoffice/reports/reports_stat_tile.h"
#include "app/backoffice/reports/tax_csv.h"
#include "app/core/shell/flow_layout.h"
#include "app/core/records/local_date_time.h"
#include "app/core/shell/elided_label.h"
#include "app/core/shell/glyph.h"
#include "app/core/shell/guarded_task.h"
#include "app/core/shell/theme.h"
#include "app/core/state/app_state.h"
#include "app/documents/invoice_preview_window.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace quillet {

namespace {

QFrame* card(QWidget* parent) {
    auto* frame = new QFrame(parent);
    setStyleRole(frame, "card");
    return frame;
}

QWidget* spacer(int height, QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setFixedHeight(height);
    return w;
}

// The accent is secondary in a dark theme and primary otherwise; the background tints it at 16% or
// 10% opacity and the hover at 26% or 18%, written as HexArgb so the alpha reaches the style
// sheet.
QString tonalStyle(const Theme& t) {
    const QColor accent = t.dark ? t.secondary : t.primary;
    return QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; border-radius: 12px;"
                          " padding: 7px 14px; font-weight: 700; }"
                          " QPushButton:hover { background-color: %3; }")
        .arg(withOpacity(accent, t.dark ? 0.16 : 0.10).name(QColor::HexArgb), accent.name(),
             withOpacity(accent, t.dark ? 0.26 : 0.18).name(QColor::HexArgb));
}

}  // namespace

// The state is a child of the page, so it is deleted with it; prompts_ starts at the dialog
// singleton.
ReportsScreen::ReportsScreen(AppState& app, const PlatformServices& services, QWidget* parent)
    : QWidget(parent),
      app_(app),
      services_(services),
      state_(new ReportsScreenState(app, services.messages, this)),
      prompts_(&DialogReportsPrompts::instance()) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("reportsScroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll_);
    // Parentless until setWidget hands it to the scroll area, which resizes it to the viewport's
    // width.
    auto* content = new QWidget;
    pageColumn_ = new QVBoxLayout(content);
    pageColumn_->setSpacing(0);
    scroll_->setWidget(content);

    // The period card.
    periodCard_ = card(content);
    periodColumn_ = new QVBoxLayout(periodCard_);
    periodColumn_->setSpacing(0);
    explorer_ = new ReportsExplorer(*state_, services_.messages, periodCard_);
    explorer_->setObjectName(QStringLiteral("reportsExplorer"));
    periodColumn_->addWidget(explorer_);
    periodColumn_->addWidget(spacer(12, periodCard_));
    periodTilesHost_ = new QWidget(periodCard_);
    periodFlow_ = new FlowLayout(periodTilesHost_, 12, 10);
    periodColumn_->addWidget(periodTilesHost_);
    salesGap_ = spacer(14, periodCard_);
    periodColumn_->addWidget(salesGap_);
    salesDivider_ = new QFrame(periodCard_);
    setStyleRole(salesDivider_, "divider");
    salesDivider_->setFixedHeight(1);
    periodColumn_->addWidget(salesDivider_);
    salesList_ = new ReportsSalesList(app_, periodCard_);
    salesList_->setObjectName(QStringLiteral("reportsSales"));
    periodColumn_->addWidget(salesList_);
    pageColumn_->addWidget(periodCard_);
    pageColumn_->addSpacing(16);

    // Today's card.
    auto* todayCard = card(content);
    auto* todayColumn = new QVBoxLayout(todayCard);
    todayColumn->setContentsMargins(18, 18, 18, 18);
    todayColumn->setSpacing(0);
    todayTitle_ = new QLabel(QStringLiteral("Today's Collection & Sales Income"), todayCard);
    todayTitle_->setWordWrap(true);
    todayTitle_->setFont(appFont(16, 800));
    todayColumn->addWidget(todayTitle_);
    todayColumn->addSpacing(14);
    todayTilesHost_ = new QWidget(todayCard);
    todayFlow_ = new FlowLayout(todayTilesHost_, 16, 12);
    todayColumn->addWidget(todayTilesHost_);
    pageColumn_->addWidget(todayCard);
    pageColumn_->addSpacing(18);

    // The expenses card.
    auto* expensesCard = card(content);
    auto* expensesColumn = new QVBoxLayout(expensesCard);
    expensesColumn->setContentsMargins(18, 18, 18, 18);
    expensesColumn->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    expensesTitle_ = new ElidedLabel(expensesCard);
    expensesTitle_->setFont(appFont(16, 800));
    header->addWidget(expensesTitle_, 1);
    addExpense_ = new QPushButton(expensesCard);
    addExpense_->setObjectName(QStringLiteral("addExpense"));
    addExpense_->setCursor(Qt::PointingHandCursor);
    addExpense_->setIconSize(QSize(18, 18));
    header->addWidget(addExpense_);
    expensesColumn->addLayout(header);
    expensesColumn->addSpacing(12);
    expenseColumn_ = new QVBoxLayout;
    expenseColumn_->setSpacing(4);
    expensesColumn->addLayout(expenseColumn_);
    noExpenses_ = new QLabel(QStringLiteral("No expenses recorded in this period."), expensesCard);
    noExpenses_->setAlignment(Qt::AlignCenter);
    noExpenses_->setContentsMargins(0, 20, 0, 20);
    setStyleRole(noExpenses_, "secondary");
    expensesColumn->addWidget(noExpenses_);
    pageColumn_->addWidget(expensesCard);
    pageColumn_->addSpacing(92);
    // The stretch keeps the cards at the top when they are shorter than the viewport.
    pageColumn_->addStretch(1);

    MessageSink* messages = services_.messages;
    connect(state_, &ReportsScreenState::changed, this, &ReportsScreen::showState);
    connect(explorer_, &ReportsExplorer::exportRequested, this, [this, messages] { startGuarded(exportTaxCsv(), messages); });
    connect(explorer_, &ReportsExplorer::pickRangeRequested, this,
            [this, messages] { startGuarded(pickCustomReportRange(), messages); });
    connect(salesList_, &ReportsSalesList::previewRequested, this,
            [this, messages](const Invoice& invoice) { startGuarded(previewSale(invoice), messages); });
    connect(addExpense_, &QPushButton::clicked, this, [this, messages] { startGuarded(openExpenseDialog(), messages); });
    // Both signals check for more expense rows: scrolling moves toward the bottom, and a range
    // change follows the content's height.
    QScrollBar* bar = scroll_->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &ReportsScreen::maybeBuildMoreExpenses);
    connect(bar, &QScrollBar::rangeChanged, this, &ReportsScreen::maybeBuildMoreExpenses);

    applyWidth();
    showState();
}

ReportsScreen::~ReportsScreen() = default;

// A null restores the dialog singleton, so prompts_ is never null.
void ReportsScreen::setPrompts(ReportsPrompts* prompts) { prompts_ = prompts ? prompts : &DialogReportsPrompts::instance(); }

void ReportsScreen::showState() {
    // The look goes first: a theme flip clears shownExpenses_, which then forces showExpenses
    // below to rebuild its rows in the new colours.
    applyLook();
    const Translator tr = app_.translator();
    explorer_->showState();
    showTiles(periodTiles_, periodFlow_, periodTilesHost_,
              quillet::periodTiles(state_->figures(), state_->periodLabel(), app_.profile().taxRegime, tr));
    showTiles(todayTiles_, todayFlow_, todayTilesHost_, quillet::todayTiles(state_->todayFigures()));
    showSales();
    expensesTitle_->setFullText(tr.translate(QStringLiteral("expenses")) + QStringLiteral(" (") +
                                state_->periodLabel() + QLatin1Char(')'));
    addExpense_->setText(tr.translate(QStringLiteral("add_expense")));
    showExpenses();
}

void ReportsScreen::showTiles(QList<ReportsStatTile*>& tiles, FlowLayout* flow, QWidget* host,
                              const QList<StatTileSpec>& specs) {
    // Tiles are reused in order: surplus ones are dropped from the end and missing ones appended,
    // so 5 tiles for 3 specs lose the last 2 and keep the other widgets.
    while (tiles.size() > specs.size()) {
        ReportsStatTile* gone = tiles.takeLast();
        flow->removeWidget(gone);
        gone->deleteLater();
    }
    while (tiles.size() < specs.size()) {
        auto* tile = new ReportsStatTile(host);
        flow->addWidget(tile);
        // A child added to an already visible parent stays hidden until shown explicitly.
        tile->show();
        tiles.append(tile);
    }
    for (qsizetype i = 0; i < specs.size(); ++i)
        tiles[i]->set(specs[i].label, app_.formatMoney(specs[i].value), specs[i].highlight);
    // The flow layout is told to recompute, since the tiles' count and texts may have changed.
    flow->invalidate();
}

bool ReportsScreen::isSalesListShown() const { return !salesList_->isHidden(); }

void ReportsScreen::showSales() {
    const bool open = state_->showRows() && !state_->periodSales().isEmpty();
    salesGap_->setVisible(open);
    salesDivider_->setVisible(open);
    salesList_->setVisible(open);
    // Only an open list is bound; a closed one keeps no rows of an old period.
    const PeriodSales& sales = open ? state_->periodSales() : PeriodSales();
    // An unchanged list is left alone, so its built rows are not unbound and bound again.
    if (!sales.isSameAs(salesList_->sales())) salesList_->setSales(sales);
}

void ReportsScreen::showExpenses() {
    const QList<Expense>& all = state_->periodExpenses();
    // A new period label restarts the budget at one step of 40 rows; the same label keeps the rows
    // the user has already scrolled to.
    if (state_->periodLabel() != expenseKey_) {
        expenseKey_ = state_->periodLabel();
        expenseBudget_ = kExpenseRowsPerStep;
    }
    const QList<Expense> shown = all.mid(0, expenseBudget_);
    noExpenses_->setVisible(all.isEmpty());
    // Nothing changed: the same expenses with a full set of rows. Otherwise every row is discarded
    // and the shown ones rebuilt.
    if (shown == shownExpenses_ && expenseRows_.size() == shown.size()) return;
    shownExpenses_ = shown;
    for (ExpenseRow* row : std::as_const(expenseRows_)) {
        expenseColumn_->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    expenseRows_.clear();
    MessageSink* messages = services_.messages;
    for (const Expense& e : shown) {
        ExpenseRow* row = buildExpenseRow(e, app_, scroll_->widget());
        AppState* app = &app_;
        // In the ledger the period's rows were read in, or nowhere.
        connect(row, &ExpenseRow::deleteRequested, this, [app, messages, state = state_](qint64 id) {
            // The ledger is read when the delete is requested, not when the row was built, and the
            // lambda holds the state and app pointers rather than the page.
            startGuarded(app->deleteExpense(id, state->periodLedger().value_or(kUnknownLedger)), messages);
        });
        expenseColumn_->addWidget(row);
        row->show();
        expenseRows_.append(row);
    }
    // A partial list checks at once whether the view is already near its end, for example when the
    // first 40 rows do not fill the screen.
    if (shown.size() < all.size()) maybeBuildMoreExpenses();
}

void ReportsScreen::maybeBuildMoreExpenses() {
    // The flag lets only one check be queued at a time.
    if (expenseRows_.size() >= state_->periodExpenses().size() || buildMoreQueued_) return;
    // Later, so that the list never grows in the middle of a layout pass or a scroll signal.
    buildMoreQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        buildMoreQueued_ = false;
        // The state may have changed before the timer ran.
        if (expenseRows_.size() >= state_->periodExpenses().size()) return;
        const QScrollBar* bar = scroll_->verticalScrollBar();
        // Rows grow only while the scroll position is within twice the viewport height, at least
        // 800 pixels, of the end: a 700-pixel viewport gives a reserve of 1400. Each step adds 40
        // rows and calls showExpenses, which queues another check while rows are still missing.
        const int reserve = 2 * std::max(400, scroll_->viewport()->height());
        if (bar->maximum() - bar->value() > reserve) return;
        expenseBudget_ += kExpenseRowsPerStep;
        showExpenses();
    });
}

QLabel* ReportsScreen::expensesTitle() const { return expensesTitle_; }

QCoro::Task<> ReportsScreen::exportTaxCsv() {
    const QPointer<ReportsScreen> self(this);
    MessageSink* messages = services_.messages;
    // Every document of the period, every type, newest first.
    const QList<Invoice> documents = state_->periodInvoices();
    auto write = writeTaxCsv(services_.fileDialogs, this, documents);
    const std::optional<QString> path = co_await write;
    // Nothing is said if the page is gone or no path came back.
    if (!self || !path) co_return;
    if (messages)
        messages->showMessage(QStringLiteral("Exported %1 bills: ").arg(documents.size()) + *path,
                              MessageSink::Tone::success);
}

QCoro::Task<> ReportsScreen::pickCustomReportRange() {
    const QPointer<ReportsScreen> self(this);
    ReportsPrompts* prompts = prompts_;
    const QDate today = clock::now().date();
    // Without a custom range the picker opens on the current month up to today; the selectable
    // days end with the year after next.
    const CustomDayRange initial =
        state_->period().customRange().value_or(CustomDayRange{QDate(today.year(), today.month(), 1), today});
    auto ask = prompts->askDateRange(this, initial, QDate(2015, 1, 1), QDate(today.year() + 2, 12, 31), app_.translator());
    const std::optional<CustomDayRange> picked = co_await ask;
    if (!self || !picked) co_return;
    // The state is reached through self, as the page may have gone while the picker was open.
    auto apply = self->state_->applyPickedRange(*picked);
    co_await apply;
}

QCoro::Task<> ReportsScreen::openExpenseDialog() {
    const QPointer<ReportsScreen> self(this);
    ReportsPrompts* prompts = prompts_;
    AppState* app = &app_;  // lives as long as the process
    auto ask = prompts->askExpense(this, app->translator());
    const std::optional<ExpenseFormAnswer> answer = co_await ask;
    if (!self || !answer) co_return;
    // The form is turned into an expense stamped with the current time.
    const std::optional<Expense> expense = expenseFromForm(*answer, clock::now());
    if (!expense) co_return;  // a blank description or no amount above 0: nothing stored, nothing said
    auto add = app->addExpense(*expense);
    co_await add;
}

// The invoice is taken by value and the services copied, so both outlive the caller across the
// awaits; the lines are filled in before the preview opens.
QCoro::Task<> ReportsScreen::previewSale(Invoice invoice) {
    const QPointer<ReportsScreen> self(this);
    AppState* app = &app_;
    const PlatformServices services = services_;
    auto full = state_->invoiceWithLines(std::move(invoice));
    const Invoice document = co_await full;
    if (!self) co_return;
    auto preview = openInvoicePreview(self, document, app, services, false);
    co_await preview;
}

void ReportsScreen::applyWidth() {
    // Compactness follows the window's width, not the page's: a 600-pixel window is compact and
    // gets 12-pixel margins with 88 at the bottom.
    const int w = window() ? window()->width() : width();
    const bool compact = w < kCompactBelow;
    // After the first call only a flip of the compact flag changes the margins.
    if (widthApplied_ && compact == compact_) return;
    widthApplied_ = true;
    compact_ = compact;
    if (compact) {
        pageColumn_->setContentsMargins(12, 12, 12, 88);
        periodColumn_->setContentsMargins(12, 12, 12, 12);
    } else {
        pageColumn_->setContentsMargins(20, 20, 20, 20);
        periodColumn_->setContentsMargins(18, 18, 18, 18);
    }
}

void ReportsScreen::applyLook() {
    const Theme& t = activeTheme();
    // lookDark_ starts at -1, so the first call always applies; later only a change between dark
    // and light does anything.
    if (lookDark_ == int(t.dark)) return;
    lookDark_ = int(t.dark);
    addExpense_->setStyleSheet(tonalStyle(t));
    addExpense_->setIcon(glyphIcon(Glyph::add, t.dark ? t.secondary : t.primary, false, 18));
    for (ReportsStatTile* tile : std::as_const(periodTiles_)) tile->applyLook();
    for (ReportsStatTile* tile : std::as_const(todayTiles_)) tile->applyLook();
    salesList_->applyLook();
    shownExpenses_.clear();  // rows are rebuilt with the new colours
}

void ReportsScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    applyWidth();
    // The state learns the page is visible, which may start a reading of its period.
    state_->setShown(true);
}

void ReportsScreen::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    state_->setShown(false);
}

void ReportsScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyWidth();
}

void ReportsScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The root application may apply a new theme after this page has already re-read the state.
    if ((event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) && !lookCheckQueued_) {
        lookCheckQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            lookCheckQueued_ = false;
            if (lookDark_ != int(activeTheme().dark)) showState();
        });
    }
}

}  // namespace quillet
