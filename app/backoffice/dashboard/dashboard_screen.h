#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QBoxLayout;
class QGridLayout;
class QScrollArea;
class QVBoxLayout;

namespace quillet {

class AppState;
class DashboardScreenState;
class KpiCard;
class PaymentSplitCard;
class RecentInvoicesCard;
class RevenueTrendCard;
class StockWatchCard;
class TopProductsCard;

// Page 0 of the shell: four figure cards, the revenue trend beside the stock watch, the top
// products beside the payment split, and the recent documents grouped by day, in one vertical
// scroll. It only reads: bills start through a bill request on the app state and a page switch.
// Every notification of the app state refills the cards in place (the scroll position stays).
class DashboardScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWideMinWidth = 820;
    static constexpr int kFourColumnsMinWidth = 1060;
    static constexpr int kTwoColumnsMinWidth = 600;

    // `onSelectTab` is the shell's switchTab (a page index 0..6).
    DashboardScreen(AppState& app, std::function<void(int)> onSelectTab, QWidget* parent = nullptr);

    DashboardScreenState& state() const { return *state_; }
    QList<KpiCard*> figureCards() const { return kpis_; }

    bool isWideLayout() const { return wide_; }
    int figureColumns() const { return kpiColumns_; }

    QSize minimumSizeHint() const override { return {320, 240}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showState();
    void applyWidth(int width);

    AppState& app_;
    DashboardScreenState* state_;
    QScrollArea* scroll_;
    QVBoxLayout* page_;
    QGridLayout* kpiGrid_;
    QList<KpiCard*> kpis_;
    QBoxLayout* trendRow_;
    QBoxLayout* splitRow_;
    StockWatchCard* stockWatch_;
    RevenueTrendCard* trend_;
    TopProductsCard* topProducts_;
    PaymentSplitCard* paymentSplit_;
    RecentInvoicesCard* recent_;
    bool wide_ = false;
    int kpiColumns_ = 0;
    bool placed_ = false;
};

}  // namespace quillet
