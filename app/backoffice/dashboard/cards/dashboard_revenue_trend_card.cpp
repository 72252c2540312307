/*
 * Shows the revenue trend card: a header with the title and the selected range's total, a tray of
 * three range chips, and a bar chart of the chosen series. setData stores all three series with
 * their labels and calls refresh, which picks the series for state_.range and pushes the title,
 * total, chip texts and checked states and the chart data, then lets placeHeader choose one or two
 * header lines. A chip toggle calls setRange, which stores the range and refreshes again. The
 * chart derives every column, bar and text box from its width, height and the series size, and
 * shows a column's tooltip on hover or after a 500 ms press.
 */
#include "app/backoffice/dashboard/cards/dashboard_revenue_trend_card.h"

#include "app/backoffice/dashboard/cards/dashboard_card_parts.h"
#include "app/core/shell/choice_toggles.h"
#include "app/core/shell/elided_label.h"
#include "app/core/shell/theme.h"

#include <QBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>

namespace quillet {

using namespace dashboardchart;
using namespace dashboardparts;

namespace {

// Chip padding, added on both sides in sizeHint: a 40 px bold text gives a 68 px wide chip.
constexpr int kChipPadX = 14;
constexpr int kChipPadY = 6;
QFont chipFont(bool selected) { return appFont(12.5, selected ? 700 : 500); }

// Top colour of a filled bar's vertical gradient; the bottom is colors::green.
const QColor kBarTop{0x34, 0xD3, 0x99};

// The rounded neutral tray behind the chips.
class ChipTray : public QWidget {
public:
    // The fixed size policy keeps the tray at the chips' summed size hints, which placeHeader
    // reads to decide whether the header fits on one line.
    explicit ChipTray(QWidget* parent) : QWidget(parent) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(3, 3, 3, 3);
        row->setSpacing(2);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const Theme& t = activeTheme();
        // The dark theme gets a solid navy tray; the light theme gets a grey at 45 % opacity.
        p.setBrush(t.dark ? QColor(0x15, 0x25, 0x4F) : withOpacity(QColor(0xE2, 0xE8, 0xF0), 0.45));
        p.drawRoundedRect(QRectF(rect()), 11, 11);
    }
};

}  // namespace

// ---- RangeChip -----------------------------------------------------------------------------

RangeChip::RangeChip(QString range, QWidget* parent) : QAbstractButton(parent), range_(std::move(range)) {
    // Auto-exclusive chips in the same tray act as one group: checking one unchecks the others,
    // and clicking the checked one leaves it checked.
    setCheckable(true);
    setAutoExclusive(true);
    setCursor(Qt::PointingHandCursor);
    // Tab focus only, so a mouse click never gives a chip focus and the focus ring appears only
    // when tabbing.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize RangeChip::sizeHint() const {
    // Measured in the bold face, so that selecting a chip does not move the others.
    const QFontMetrics fm(chipFont(true));
    return {fm.horizontalAdvance(text()) + 2 * kChipPadX, fm.height() + 2 * kChipPadY};
}

// Paints in layers: a navy fill when checked or a faint hover fill, then the focus ring, then the
// centred label.
void RangeChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    if (isChecked()) {
        p.setPen(Qt::NoPen);
        p.setBrush(colors::navy);
        // On the dark tray the navy needs a light edge to stand out.
        if (activeTheme().dark) p.setPen(QPen(withOpacity(activeTheme().primary, 0.7), 1));
        // The half-pixel inset keeps the 1 px edge inside the widget.
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
    } else if (underMouse()) {
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(activeTheme().text, 0.06));
        p.drawRoundedRect(r, 9, 9);
    }
    if (hasFocus()) {
        p.setPen(QPen(activeTheme().focusBorder, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 8, 8);
    }
    // The unchecked label uses the lighter weight inside a box sized for bold, so it always fits.
    p.setFont(chipFont(isChecked()));
    p.setPen(isChecked() ? QColor(Qt::white) : activeTheme().text);
    p.drawText(r, Qt::AlignCenter, text());
}

// ---- RevenueTrendChart ---------------------------------------------------------------------

RevenueTrendChart::RevenueTrendChart(QWidget* parent) : QWidget(parent) {
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMouseTracking(true);
    // Press and hold: mousePressEvent starts this single-shot timer and mouseReleaseEvent stops
    // it, so the tip at the press point shows only after holding for 500 ms.
    holdTimer_.setSingleShot(true);
    holdTimer_.setInterval(500);
    connect(&holdTimer_, &QTimer::timeout, this, [this] {
        const QString tip = toolTipAt(holdPos_);
        if (!tip.isEmpty()) QToolTip::showText(mapToGlobal(holdPos_), tip, this);
    });
}

// Recomputes the bar scale from the new series; every bar height is a fraction of scaleMax_.
void RevenueTrendChart::setSeries(const QList<TrendPoint>& series, bool yearView, MoneyFormatter formatMoney) {
    series_ = series;
    yearView_ = yearView;
    formatMoney_ = std::move(formatMoney);
    scaleMax_ = seriesScaleMax(series_);
    update();
}

QFont RevenueTrendChart::amountFont() const { return appFont(yearView_ ? 9 : 10, 700); }
QFont RevenueTrendChart::labelFont() const { return appFont(yearView_ ? 9.5 : 11.5, 600); }

// Reserves one amount-text height plus 6 px at the top, exactly what paintEvent needs to draw the
// amount 6 px above a bar of full height.
double RevenueTrendChart::barAreaTop() const { return QFontMetrics(amountFont()).height() + 6; }
// Leaves one label height plus 8 px below the base line for the labels that paintEvent draws
// there.
double RevenueTrendChart::baseLine() const { return height() - QFontMetrics(labelFont()).height() - 8; }

// Columns share the width equally: at 420 px and 7 points each column is 60 px, and column 2 spans
// 120 to 180. An index out of range gives a null rect.
QRectF RevenueTrendChart::columnRect(int i) const {
    if (series_.isEmpty() || i < 0 || i >= series_.size()) return {};
    const double w = double(width()) / series_.size();
    return {i * w, 0, w, double(height())};
}

QRectF RevenueTrendChart::barRect(int i) const {
    const QRectF col = columnRect(i);
    if (col.isNull()) return {};
    // Bar width is the column minus both pads, capped at 28 (16 in year view) and at least 2: a 60
    // px week column gives min(28, 48) = 28.
    const double barW = std::max(2.0, std::min(yearView_ ? 16.0 : 28.0, col.width() - 2 * columnPad()));
    const double area = std::max(0.0, baseLine() - barAreaTop());
    // Bars grow upward from the base line; the area is clamped at 0 so a very short widget draws
    // flat bars.
    const double h = area * barFraction(series_.at(i).value, scaleMax_);
    return {col.center().x() - barW / 2, baseLine() - h, barW, h};
}

// The negated comparison also rejects NaN values, which then show no amount.
QString RevenueTrendChart::amountText(int i) const {
    if (i < 0 || i >= series_.size() || !(series_.at(i).value > 0) || !formatMoney_) return {};
    return compactMoney(formatMoney_(series_.at(i).value));
}

// Integer mapping of x to a column: at 420 px with 7 points, x = 130 gives 910 / 420 = 2. The
// clamp catches rounding at the right edge; points outside the widget, or an empty series, give
// -1.
int RevenueTrendChart::columnAt(const QPoint& pos) const {
    if (series_.isEmpty() || width() <= 0 || pos.x() < 0 || pos.x() >= width()) return -1;
    return std::clamp(int(pos.x() * series_.size() / width()), 0, int(series_.size()) - 1);
}

QString RevenueTrendChart::toolTipAt(const QPoint& pos) const {
    const int i = columnAt(pos);
    if (i < 0 || !formatMoney_) return {};
    return series_.at(i).label + QStringLiteral(": ") + formatMoney_(series_.at(i).value);
}

// Handles tooltip events itself and passes the column's rect, so Qt hides or replaces the tip once
// the pointer leaves that column.
bool RevenueTrendChart::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const QString tip = toolTipAt(help->pos());
        if (tip.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(help->globalPos(), tip, this, columnRect(columnAt(help->pos())).toRect());
        return true;
    }
    return QWidget::event(e);
}

void RevenueTrendChart::mousePressEvent(QMouseEvent* e) {
    holdPos_ = e->position().toPoint();
    holdTimer_.start();
    QWidget::mousePressEvent(e);
}

void RevenueTrendChart::mouseReleaseEvent(QMouseEvent* e) {
    holdTimer_.stop();
    QWidget::mouseReleaseEvent(e);
}

void RevenueTrendChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Theme& theme = activeTheme();
    const double pad = columnPad();
    const double radiusMax = yearView_ ? 5 : 8;

    for (int i = 0; i < series_.size(); ++i) {
        const QRectF col = columnRect(i);
        const QRectF bar = barRect(i);
        // The radius is capped at half the bar's width and height, so a short bar stays a pill and
        // a zero-height bar gets radius 0.
        const double radius = std::min({radiusMax, bar.width() / 2, bar.height() / 2});
        const bool filled = barIsFilled(i);
        if (filled) {
            // A soft green shadow below the bar.
            p.setPen(Qt::NoPen);
            // Three translucent layers that widen by k px on each side and sit 3 px lower; their
            // overlaps darken toward the bar. For k = 3 the rect reaches 3 px past each side and 6
            // px below.
            for (int k = 3; k >= 1; --k) {
                p.setBrush(withOpacity(colors::green, 0.07));
                const QRectF s = bar.adjusted(-k, 2 - k + 3, k, k + 3);
                p.drawRoundedRect(s, radius + k, radius + k);
            }
            QLinearGradient g(bar.topLeft(), bar.bottomLeft());
            g.setColorAt(0, kBarTop);
            g.setColorAt(1, colors::green);
            p.setBrush(g);
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(neutralFill());
        }
        p.drawRoundedRect(bar, radius, radius);

        // Amount and label boxes are the column minus the pad on each side; fittedFont reduces the
        // font for texts that do not fit this width.
        const QRectF textCol = col.adjusted(pad, 0, -pad, 0);
        const QString amount = amountText(i);
        if (!amount.isEmpty()) {
            const QFont f = fittedFont(amountFont(), amount, int(textCol.width()), 5);
            p.setFont(f);
            // Light themes use a fixed dark green; dark themes use the theme text colour for
            // contrast.
            p.setPen(theme.dark ? theme.text : QColor(0x04, 0x78, 0x57));
            const double h = QFontMetrics(f).height();
            p.drawText(QRectF(textCol.left(), bar.top() - 6 - h, textCol.width(), h), Qt::AlignCenter, amount);
        }
        const QString label = series_.at(i).label;
        const QFont lf = fittedFont(labelFont(), label, int(textCol.width()), 5);
        p.setFont(lf);
        p.setPen(theme.textSecondary);
        p.drawText(QRectF(textCol.left(), baseLine() + 8, textCol.width(), QFontMetrics(labelFont()).height()),
                   Qt::AlignCenter, label);
    }
}

// ---- RevenueTrendCard ----------------------------------------------------------------------

RevenueTrendCard::RevenueTrendCard(QWidget* parent) : QFrame(parent) {
    // Builds the header row (left to right at first), the chip tray, the chart and a bottom
    // stretch. The closing refresh shows the week range with no data and no formatter, so the
    // total stays empty until setData.
    setStyleRole(this, "card");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(16);

    headerRow_ = new QBoxLayout(QBoxLayout::LeftToRight);
    headerText_ = new QWidget(this);
    auto* textColumn = new QVBoxLayout(headerText_);
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(2);
    title_ = new ElidedLabel(headerText_);
    title_->setObjectName(QStringLiteral("cardTitle"));
    title_->setFont(appFont(16, 700, -0.2));
    total_ = new QLabel(headerText_);
    total_->setObjectName(QStringLiteral("trendTotal"));
    total_->setFont(appFont(20, 800, -0.3));
    total_->setStyleSheet(QStringLiteral("color: #059669;"));
    textColumn->addWidget(title_);
    textColumn->addWidget(total_);
    headerText_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    tray_ = new ChipTray(this);
    // Chips are created in week, month, year order; refresh pairs chips_[i] with a label array in
    // the same order.
    for (const QString& range : {kRangeWeek, kRangeMonth, kRangeYear}) {
        auto* chip = new RangeChip(range, tray_);
        tray_->layout()->addWidget(chip);
        chips_.append(chip);
        // Auto-exclusive: one chip stays checked; refresh's echo changes nothing.
        chooseOnToggle(chip, [this, range] { return state_.range == range; }, [this, range] { setRange(range); });
    }
    // The header text takes the leftover width and the tray keeps its fixed size at the top.
    headerRow_->addWidget(headerText_, 1);
    headerRow_->addWidget(tray_, 0, Qt::AlignTop);
    column->addLayout(headerRow_);

    chart_ = new RevenueTrendChart(this);
    chart_->setObjectName(QStringLiteral("trendChart"));
    column->addWidget(chart_);
    column->addStretch(1);
    refresh();
}

// state_ is left alone, so the chosen range survives new data.
void RevenueTrendCard::setData(const QString& title, const QString& weekLabel, const QString& monthLabel,
                               const QString& yearLabel, const QList<TrendPoint>& weekSeries,
                               const QList<TrendPoint>& monthSeries, const QList<TrendPoint>& yearSeries,
                               MoneyFormatter formatMoney) {
    title_text_ = title;
    setAccessibleName(title);  // the card's name for screen readers
    weekLabel_ = weekLabel;
    monthLabel_ = monthLabel;
    yearLabel_ = yearLabel;
    week_ = weekSeries;
    month_ = monthSeries;
    year_ = yearSeries;
    formatMoney_ = std::move(formatMoney);
    refresh();
}

// Any string is accepted; selectedSeries and selectedLabel treat an unknown range as the week.
void RevenueTrendCard::setRange(const QString& range) {
    state_.range = range;
    refresh();
}

const QList<TrendPoint>& RevenueTrendCard::selectedSeries() const {
    if (state_.range == kRangeMonth) return month_;
    if (state_.range == kRangeYear) return year_;
    return week_;
}

QString RevenueTrendCard::selectedLabel() const {
    if (state_.range == kRangeMonth) return monthLabel_;
    if (state_.range == kRangeYear) return yearLabel_;
    return weekLabel_;
}

RangeChip* RevenueTrendCard::chip(const QString& range) const {
    for (RangeChip* c : chips_)
        if (c->range() == range) return c;
    return nullptr;
}

void RevenueTrendCard::refresh() {
    const QList<TrendPoint>& series = selectedSeries();
    title_->setFullText(title_text_ + QStringLiteral(" • ") + selectedLabel());
    // Without a formatter the total is empty.
    const QString total = formatMoney_ ? formatMoney_(seriesTotal(series)) : QString();
    // The label is set only when the text differs, so an unchanged total leaves it untouched.
    if (total_->text() != total) total_->setText(total);
    const QString labels[] = {weekLabel_, monthLabel_, yearLabel_};
    for (int i = 0; i < chips_.size(); ++i) {
        RangeChip* c = chips_[i];
        if (c->text() != labels[i]) {
            c->setText(labels[i]);
            // A chip's size hint depends on its text, so a new label needs a new geometry for the
            // tray to relayout.
            c->updateGeometry();
        }
        c->setChecked(c->range() == state_.range);
        c->update();
    }
    // Any range value other than month or year shows the week, and so does its chip.
    if (state_.range != kRangeMonth && state_.range != kRangeYear) chips_.first()->setChecked(true);
    // Year view (smaller fonts, narrower bars and pads) is used only for the year range.
    chart_->setSeries(series, state_.range == kRangeYear, formatMoney_);
    // Runs after the texts change because the one-line choice depends on their widths.
    placeHeader();
}

bool RevenueTrendCard::headerOnOneLine() const { return headerRow_->direction() == QBoxLayout::LeftToRight; }

// 36 is the card's 18 px left and right margins; before layout the width leaves nothing and the
// direction is kept. With 400 px available, 220 px of text and a 180 px tray, 220 + 10 + 180 = 410
// does not fit, so the header stacks.
void RevenueTrendCard::placeHeader() {
    const int available = width() - 36;
    if (available <= 0) return;
    const int textWidth = std::max(QFontMetrics(title_->font()).horizontalAdvance(title_->fullText()),
                                   QFontMetrics(total_->font()).horizontalAdvance(total_->text()));
    const bool oneLine = textWidth + 10 + tray_->sizeHint().width() <= available;
    const auto direction = oneLine ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (headerRow_->direction() != direction) headerRow_->setDirection(direction);
    headerRow_->setSpacing(oneLine ? 10 : 8);
    // On one line the tray sits at the top right; when stacked it sits at the left under the
    // texts.
    headerRow_->setAlignment(tray_, oneLine ? Qt::AlignTop | Qt::AlignRight : Qt::AlignLeft);
}

// Every width change re-decides the header layout.
void RevenueTrendCard::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    placeHeader();
}

}  // namespace quillet
