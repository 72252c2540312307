#pragma once

#include "app/backoffice/dashboard/dashboard_chart_math.h"
#include "app/core/ledger/dashboard_summary.h"

#include <QAbstractButton>
#include <QFrame>
#include <QList>
#include <QTimer>

class QBoxLayout;
class QLabel;
class QVBoxLayout;

namespace quillet {

class ElidedLabel;

// The revenue trend card's own state: the range shown, "week" until a chip says otherwise. It
// lives with the dashboard page and is never stored.
struct RevenueTrendCardState {
    QString range = dashboardchart::kRangeWeek;
};

// One chip of the range tray: brand blue with bold white text when selected, else transparent.
class RangeChip : public QAbstractButton {
    Q_OBJECT
public:
    RangeChip(QString range, QWidget* parent = nullptr);
    const QString& range() const { return range_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString range_;
};

// The bar chart, 175 high: one column per point of the series, bars on a common base line, the
// compact amount above every bar above zero and the point's label below. Pointing at a column
// (hover, or pressing and holding) shows its label and amount.
class RevenueTrendChart : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 175;

    explicit RevenueTrendChart(QWidget* parent = nullptr);

    void setSeries(const QList<TrendPoint>& series, bool yearView, dashboardchart::MoneyFormatter formatMoney);
    const QList<TrendPoint>& series() const { return series_; }
    bool isYearView() const { return yearView_; }

    // Geometry and texts of column i, as painted.
    QRectF columnRect(int i) const;
    QRectF barRect(int i) const;
    bool barIsFilled(int i) const { return series_.value(i).value > 0; }
    QString amountText(int i) const;  // empty for a point of zero or below
    int columnAt(const QPoint& pos) const;
    QString toolTipAt(const QPoint& pos) const;

    QSize sizeHint() const override { return {420, kHeight}; }
    QSize minimumSizeHint() const override { return {120, kHeight}; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QFont amountFont() const;
    QFont labelFont() const;
    double columnPad() const { return yearView_ ? 2.5 : 6; }
    double baseLine() const;
    double barAreaTop() const;

    QList<TrendPoint> series_;
    bool yearView_ = false;
    dashboardchart::MoneyFormatter formatMoney_;
    double scaleMax_ = 1;
    QTimer holdTimer_;
    QPoint holdPos_;
};

// The revenue trend card: the title with the selected range and the range's total in green, a
// tray of three chips (week, month, year), and the chart of the chosen series. A chip changes
// the series at once, without a reload; the choice stays across rebuilds of the dashboard.
class RevenueTrendCard : public QFrame {
    Q_OBJECT
public:
    explicit RevenueTrendCard(QWidget* parent = nullptr);

    void setData(const QString& title, const QString& weekLabel, const QString& monthLabel, const QString& yearLabel,
                 const QList<TrendPoint>& weekSeries, const QList<TrendPoint>& monthSeries,
                 const QList<TrendPoint>& yearSeries, dashboardchart::MoneyFormatter formatMoney);

    const RevenueTrendCardState& state() const { return state_; }
    void setRange(const QString& range);
    // The series and the label that the range chooses: month, year, else week.
    const QList<TrendPoint>& selectedSeries() const;
    QString selectedLabel() const;

    RangeChip* chip(const QString& range) const;
    // Whether the header and the tray share one line.
    bool headerOnOneLine() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void placeHeader();

    RevenueTrendCardState state_;
    QString title_text_;
    QString weekLabel_, monthLabel_, yearLabel_;
    QList<TrendPoint> week_, month_, year_;
    dashboardchart::MoneyFormatter formatMoney_;

    QBoxLayout* headerRow_;
    QWidget* headerText_;
    ElidedLabel* title_;
    QLabel* total_;
    QWidget* tray_;
    QList<RangeChip*> chips_;
    RevenueTrendChart* chart_;
};

}  // namespace quillet
