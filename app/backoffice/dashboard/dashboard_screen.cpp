/*
 * Builds the dashboard page inside one vertical scroll area and keeps it in step with the app
 * state. The constructor creates every card once and wires the stock-watch and recent-invoice
 * buttons to DashboardScreenState. It connects both the app state's and the screen state's changed
 * signals to showState, then runs applyWidth(1000) and showState so the page has a layout and data
 * before its first resize. showState reads translated texts, the summary and the screen state's
 * derived lists and pushes them into the existing cards. applyWidth, run again on every resize,
 * reflows the figure grid and the two card rows.
 */
#include "app/backoffice/dashboard/dashboard_screen.h"

#include "app/backoffice/dashboard/dashboard_glyphs.h"
#include "app/backoffice/dashboard/cards/dashboard_kpi_card.h"
#include "app/backoffice/dashboard/cards/dashboard_payment_split_card.h"
#include "app/backoffice/dashboard/cards/dashboard_recent_invoices_card.h"
#include "app/backoffice/dashboard/cards/dashboard_revenue_trend_card.h"
#include "app/backoffice/dashboard/dashboard_screen_state.h"
#include "app/backoffice/dashboard/cards/dashboard_stock_watch_card.h"
#include "app/backoffice/dashboard/cards/dashboard_top_products_card.h"
#include "app/core/shell/theme.h"
#include "app/core/state/app_state.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace quillet {

namespace {
// kSectionGap separates page sections, kCardGap separates the two cards of a row, and kFigureGap
// is both gaps of the figure grid.
constexpr int kSectionGap = 18;
constexpr int kCardGap = 16;
constexpr int kFigureGap = 14;
}  // namespace

DashboardScreen::DashboardScreen(AppState& app, std::function<void(int)> onSelectTab, QWidget* parent)
    : QWidget(parent), app_(app) {
    setObjectName(QStringLiteral("dashboardScreen"));
    // The state object is a child of the screen, so it lives exactly as long as the lambdas below
    // that call through state_.
    state_ = new DashboardScreenState(app, std::move(onSelectTab), this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("dashboardScroll"));
    // The content widget tracks the viewport width and horizontal scrolling is off, so a narrow
    // window reflows the cards instead of scrolling sideways.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll_);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("dashboardContent"));
    page_ = new QVBoxLayout(content);
    page_->setSpacing(kSectionGap);
    scroll_->setWidget(content);

    // 1. The figure grid.
    kpiGrid_ = new QGridLayout;
    // The grid starts empty: the figure cards are placed into it only by applyWidth.
    kpiGrid_->setHorizontalSpacing(kFigureGap);
    kpiGrid_->setVerticalSpacing(kFigureGap);
    // Icons and accent colours: today in green, the month in blue, receivables in red (money owed
    // to the business), the catalogue in brand navy.
    const std::pair<DashboardGlyph, QColor> looks[] = {
        {DashboardGlyph::calendarDay, colors::green},
        {DashboardGlyph::trendingUp, colors::blue},
        {DashboardGlyph::wallet, colors::red},
        {DashboardGlyph::box, colors::navy},
    };
    // The cards are created in the order of looks, and showState fills kpis_[i] from figures()[i],
    // so this order must match the order of the figures.
    for (const auto& [glyph, colour] : looks) kpis_.append(new KpiCard(glyph, colour, content));
    page_->addLayout(kpiGrid_);

    // 2. The revenue trend and the stock watch.
    trend_ = new RevenueTrendCard(content);
    trend_->setObjectName(QStringLiteral("revenueTrendCard"));
    StockWatchCard::Actions stockActions;
    // Each button only forwards to the screen state, which requests the bill and switches page.
    stockActions.onViewAll = [this] { state_->viewInventory(); };
    stockActions.onCreateBill = [this] { state_->createBill(); };
    stockActions.onStockIn = [this] { state_->stockIn(); };
    stockWatch_ = new StockWatchCard(std::move(stockActions), content);
    stockWatch_->setObjectName(QStringLiteral("stockWatchCard"));
    trendRow_ = new QBoxLayout(QBoxLayout::LeftToRight);
    trendRow_->setSpacing(kCardGap);
    trendRow_->addWidget(trend_);
    trendRow_->addWidget(stockWatch_);
    page_->addLayout(trendRow_);

    // 3. The top products and the payment split.
    topProducts_ = new TopProductsCard(content);
    topProducts_->setObjectName(QStringLiteral("topProductsCard"));
    paymentSplit_ = new PaymentSplitCard(content);
    paymentSplit_->setObjectName(QStringLiteral("paymentSplitCard"));
    splitRow_ = new QBoxLayout(QBoxLayout::LeftToRight);
    splitRow_->setSpacing(kCardGap);
    splitRow_->addWidget(topProducts_);
    splitRow_->addWidget(paymentSplit_);
    page_->addLayout(splitRow_);

    // 4. The recent documents, then room below.
    recent_ = new RecentInvoicesCard(content);
    recent_->setObjectName(QStringLiteral("recentInvoicesCard"));
    page_->addWidget(recent_);
    // The page's spacing adds another kSectionGap after this item, so the space below the recent
    // card totals 60 px.
    page_->addSpacing(60 - kSectionGap);
    page_->addStretch(1);

    // Both signals refill the existing cards rather than rebuilding them, which keeps the scroll
    // position.
    connect(&app_, &AppState::changed, this, &DashboardScreen::showState);
    connect(state_, &DashboardScreenState::changed, this, &DashboardScreen::showState);
    // 1000 px is wide (at least 820) but under 1060, so the first layout is side by side with two
    // figure columns, until the first real resize.
    applyWidth(1000);
    showState();
}

void DashboardScreen::showState() {
    const Translator tr = app_.translator();
    const DashboardSummary& summary = app_.dashboard();
    AppState* app = &app_;
    // The lambda holds a pointer to the app state and formats through it each time a card calls
    // it.
    const dashboardchart::MoneyFormatter money = [app](double amount) { return app->formatMoney(amount); };

    const QList<DashboardFigure> figures = state_->figures();
    // The loop stops at the shorter list, so surplus cards or surplus figures are left alone.
    for (int i = 0; i < kpis_.size() && i < figures.size(); ++i)
        kpis_[i]->setTexts(figures[i].label, figures[i].value, figures[i].caption);

    trend_->setData(tr.translate(QStringLiteral("revenue_trend")), tr.translate(QStringLiteral("range_week")),
                    tr.translate(QStringLiteral("range_month")), tr.translate(QStringLiteral("range_year")),
                    summary.lastSevenDays, summary.monthWeeks, summary.yearMonths, money);
    stockWatch_->setData(QStringLiteral("Stock Watch (Top 4)"), tr.translate(QStringLiteral("view_all")),
                         tr.translate(QStringLiteral("all_stock_healthy")), state_->stockWatch());
    topProducts_->setData(tr.translate(QStringLiteral("top_products")), summary.topProducts, money);
    paymentSplit_->setData(tr.translate(QStringLiteral("payment_split")), summary.paymentSplit, money,
                           [tr](const QString& method) { return tr.translate(method); });

    RecentInvoicesTexts texts;
    texts.title = tr.translate(QStringLiteral("recent_invoices"));
    texts.viewAll = tr.translate(QStringLiteral("view_all"));
    texts.emptyText = tr.translate(QStringLiteral("cart_empty"));
    texts.editInvoice = tr.translate(QStringLiteral("edit_invoice"));
    texts.invoices = tr.invoices();
    texts.estimateMode = tr.translate(QStringLiteral("estimate_mode"));
    const QList<RecentDayGroup> groups = state_->recentGroups();
    QList<bool> open;
    // One open flag per group, by the same position i that toggleGroup receives from the card.
    for (int i = 0; i < groups.size(); ++i) open.append(state_->isGroupOpen(i, groups[i].label));
    RecentInvoicesActions actions;
    actions.onEdit = [this](const Invoice& invoice) { state_->editInvoice(invoice); };
    actions.onViewInvoices = [this] { state_->viewInvoices(); };
    actions.onToggleGroup = [this](int position, const QString& label) { state_->toggleGroup(position, label); };
    recent_->setData(texts, groups, open, tr, money, std::move(actions));
}

void DashboardScreen::applyWidth(int width) {
    const bool wide = width >= kWideMinWidth;
    // Examples: 1100 px gives a wide layout with 4 columns, 900 px a wide layout with 2, 700 px a
    // stacked layout with 2, and 500 px a stacked layout with 1.
    const int columns = width >= kFourColumnsMinWidth ? 4 : width >= kTwoColumnsMinWidth ? 2 : 1;
    if (wide) page_->setContentsMargins(20, 20, 20, 20);
    else page_->setContentsMargins(16, 16, 16, 92);  // room for the shell's floating new-bill button

    // On the first call placed_ is false, so both blocks run even though the remembered values
    // could already match.
    if (!placed_ || columns != kpiColumns_) {
        while (QLayoutItem* item = kpiGrid_->takeAt(0)) delete item;  // the cards stay
        // All four column stretches are reset first: going from 4 columns to 2 would otherwise
        // leave columns 2 and 3 stretching while empty.
        for (int c = 0; c < 4; ++c) kpiGrid_->setColumnStretch(c, 0);
        // Row-major placement: with 2 columns the third card (index 2) lands in row 1, column 0.
        for (int i = 0; i < kpis_.size(); ++i) kpiGrid_->addWidget(kpis_[i], i / columns, i % columns);
        for (int c = 0; c < columns; ++c) kpiGrid_->setColumnStretch(c, 1);
        kpiColumns_ = columns;
    }
    if (!placed_ || wide != wide_) {
        const auto direction = wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        trendRow_->setDirection(direction);
        splitRow_->setDirection(direction);
        // Side by side, the trend takes 6 parts of the width and the stock watch 5, and the two
        // lower cards split evenly. Stacked, all stretches are 0.
        trendRow_->setStretch(0, wide ? 6 : 0);
        trendRow_->setStretch(1, wide ? 5 : 0);
        splitRow_->setStretch(0, wide ? 1 : 0);
        splitRow_->setStretch(1, wide ? 1 : 0);
        // Side by side, the widths follow the stretch factors and not the cards' own hints.
        for (QWidget* card : {static_cast<QWidget*>(trend_), static_cast<QWidget*>(stockWatch_),
                              static_cast<QWidget*>(topProducts_), static_cast<QWidget*>(paymentSplit_)})
            card->setSizePolicy(wide ? QSizePolicy::Ignored : QSizePolicy::Preferred, QSizePolicy::Preferred);
        wide_ = wide;
    }
    placed_ = true;
}

void DashboardScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The new layout is chosen from the screen's own new width on every resize.
    applyWidth(event->size().width());
}

}  // namespace quillet
