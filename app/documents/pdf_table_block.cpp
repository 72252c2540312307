/*
 * Lays a table out as rows of text blocks and paints it either whole or one header or row at a
 * time for the page flow. layout must run before any paint, headerHeight or rowHeight call. It
 * fixes the column widths, builds a LaidRow for the header and for each body row, and records the
 * row heights; the paint methods only read that state. Each cell's text is lowered so that the
 * first lines of a row share a baseline. Fills, rules and grid come from the style, and each is
 * drawn only when its colour is valid and its width is positive.
 */
#include "app/documents/pdf_table_block.h"

#include <QPainter>

#include <algorithm>
#include <numeric>

namespace quillet {

struct PdfTableBlock::LaidRow {
    std::vector<std::unique_ptr<PdfTextBlock>> cells;
    std::vector<double> drop;  // how far each cell's text sits below the padding, to share a baseline
    double height = 0;
};

PdfTableBlock::PdfTableBlock(QStringList header, QList<QStringList> rows, PdfTableStyle style)
    : header_(std::move(header)), rows_(std::move(rows)), style_(std::move(style)) {}

PdfTableBlock::~PdfTableBlock() = default;

QList<double> PdfTableBlock::columnWidths(double width) const {
    // Shares are relative: shares {1, 3} over 400 points give columns of 100 and 300. If the
    // shares sum to zero or less, every column is 0 wide; with no shares there are no columns at
    // all.
    const double total = std::accumulate(style_.columnShares.begin(), style_.columnShares.end(), 0.0);
    QList<double> widths;
    for (double share : style_.columnShares) widths.append(total > 0 ? width * share / total : 0);
    return widths;
}

void PdfTableBlock::layoutRow(const PdfLayoutContext& ctx, LaidRow& row, const QStringList& cells,
                              const PdfTextStyle& style, const QList<double>& widths, bool centred) {
    row.cells.clear();
    row.drop.clear();
    // The cells follow the columns, not the texts: a missing text gives an empty cell, and texts
    // beyond the last column are not laid out.
    for (qsizetype c = 0; c < widths.size(); ++c) {
        PdfTextOptions options;
        if (centred) {
            options.align = Qt::AlignHCenter;
            options.fillWidth = true;
        }
        auto cell = std::make_unique<PdfTextBlock>(cells.value(c), style, options);
        // Padding comes off the column width, clamped at zero, so a column narrower than its
        // padding lays text out at width 0 rather than a negative one.
        const double inner = std::max(0.0, widths[c] - style_.cellPadding.left() - style_.cellPadding.right());
        cell->layout(ctx, inner);
        row.cells.push_back(std::move(cell));
    }
    // Bengali and Devanagari lines are taller than Latin ones: the first lines of all cells share
    // one baseline, so that a row reads straight whatever the scripts of its cells.
    double top = 0;
    for (const auto& cell : row.cells) top = std::max(top, cell->baseline());
    double tallest = 0;
    for (const auto& cell : row.cells) {
        // With baselines 9 and 12, top is 12 and the drops are 3 and 0. A cell 30 tall with drop 3
        // then reaches 33, which becomes tallest if no other cell reaches further.
        row.drop.push_back(top - cell->baseline());
        tallest = std::max(tallest, row.drop.back() + cell->size().height());
    }
    // With the default padding of 7 above and 7 below, a tallest of 33 gives a row of 47.
    row.height = tallest + style_.cellPadding.top() + style_.cellPadding.bottom();
}

QSizeF PdfTableBlock::layout(const PdfLayoutContext& ctx, double maxWidth) {
    widths_ = columnWidths(std::max(0.0, maxWidth));
    laidHeader_ = std::make_unique<LaidRow>();
    layoutRow(ctx, *laidHeader_, header_, style_.headerText, widths_, true);
    headerHeight_ = laidHeader_->height;
    laidRows_.clear();
    // laidRows_ is sized before the loop so each LaidRow is built in place. rowHeights_ matches it
    // index for index, so the flow can ask heights without touching the laid rows.
    laidRows_.resize(size_t(rows_.size()));
    rowHeights_.clear();
    double height = headerHeight_;
    for (qsizetype r = 0; r < rows_.size(); ++r) {
        layoutRow(ctx, laidRows_[size_t(r)], rows_[r], style_.lineText, widths_, false);
        rowHeights_.push_back(laidRows_[size_t(r)].height);
        height += laidRows_[size_t(r)].height;
    }
    // The table always claims the whole offered width, whatever the shares add up to.
    size_ = QSizeF(std::max(0.0, maxWidth), height);
    return size_;
}

void PdfTableBlock::paintCells(QPainter& painter, const LaidRow& row, QPointF topLeft) const {
    double x = topLeft.x();
    for (size_t c = 0; c < row.cells.size(); ++c) {
        row.cells[c]->paint(painter,
                            QPointF(x + style_.cellPadding.left(), topLeft.y() + style_.cellPadding.top() + row.drop[c]));
        x += widths_[qsizetype(c)];
    }
    if (!style_.gridColor.isValid() || style_.gridWidth <= 0) return;
    painter.setPen(QPen(style_.gridColor, style_.gridWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    const double top = topLeft.y(), bottom = topLeft.y() + row.height;
    x = topLeft.x();
    // Vertical rules go at the left edge and after every column, so x ends at the sum of the
    // widths. The horizontal rules below span exactly that far.
    painter.drawLine(QPointF(x, top), QPointF(x, bottom));
    for (double w : widths_) {
        x += w;
        painter.drawLine(QPointF(x, top), QPointF(x, bottom));
    }
    painter.drawLine(QPointF(topLeft.x(), top), QPointF(x, top));
    painter.drawLine(QPointF(topLeft.x(), bottom), QPointF(x, bottom));
}

void PdfTableBlock::paintHeader(QPainter& painter, QPointF topLeft) const {
    const QRectF rect(topLeft, QSizeF(size_.width(), headerHeight_));
    if (style_.headerFill.isValid()) painter.fillRect(rect, style_.headerFill);
    if (style_.headerRuleColor.isValid() && style_.headerRuleWidth > 0) {
        const double w = style_.headerRuleWidth;
        // Header rules are filled rectangles inside the header's own box, one along its top and
        // one ending at its bottom edge.
        painter.fillRect(QRectF(rect.left(), rect.top(), rect.width(), w), style_.headerRuleColor);
        painter.fillRect(QRectF(rect.left(), rect.bottom() - w, rect.width(), w), style_.headerRuleColor);
    }
    paintCells(painter, *laidHeader_, topLeft);
}

void PdfTableBlock::paintRow(QPainter& painter, int row, QPointF topLeft) const {
    const LaidRow& laid = laidRows_[size_t(row)];
    const QRectF rect(topLeft, QSizeF(size_.width(), laid.height));
    // The second, fourth, ... line is shaded.
    if (style_.stripeFill.isValid() && row % 2 == 1) painter.fillRect(rect, style_.stripeFill);
    paintCells(painter, laid, topLeft);
    // No rule is drawn under the last body row; paintClosingRule draws that one with lastRuleWidth
    // instead.
    if (style_.rowRuleColor.isValid() && style_.rowRuleWidth > 0 && row + 1 < rowCount()) {
        const double w = style_.rowRuleWidth;
        painter.fillRect(QRectF(rect.left(), rect.bottom() - w, rect.width(), w), style_.rowRuleColor);
    }
}

void PdfTableBlock::paintClosingRule(QPainter& painter, QPointF bottomLeft) const {
    // It uses the row rule colour but its own width, so a table can close with a heavier or
    // lighter rule than it uses between rows.
    if (!style_.rowRuleColor.isValid() || style_.lastRuleWidth <= 0) return;
    const double w = style_.lastRuleWidth;
    // The rule is drawn upward from bottomLeft, so it lies over the bottom of the last row painted
    // rather than below it.
    painter.fillRect(QRectF(bottomLeft.x(), bottomLeft.y() - w, size_.width(), w), style_.rowRuleColor);
}

void PdfTableBlock::paint(QPainter& painter, QPointF topLeft) const {
    // The same order the flow uses on one page: header, each row stacked by its height, then the
    // closing rule at the end.
    paintHeader(painter, topLeft);
    QPointF at = topLeft + QPointF(0, headerHeight_);
    for (int r = 0; r < rowCount(); ++r) {
        paintRow(painter, r, at);
        at.ry() += rowHeight(r);
    }
    paintClosingRule(painter, at);
}

}  // namespace quillet
