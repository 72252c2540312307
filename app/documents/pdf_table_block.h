#pragma once

#include "app/documents/pdf_block.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace quillet {

// How a table is ruled and shaded.
struct PdfTableStyle {
    QList<double> columnShares;  // relative widths; the table is as wide as offered
    QMarginsF cellPadding{8, 7, 8, 7};
    PdfTextStyle headerText{9.5, true, Qt::white};
    PdfTextStyle lineText{9.5, false, Qt::black};
    QColor headerFill;            // invalid: none
    QColor headerRuleColor;       // rules along the header row's top and bottom; invalid: none
    double headerRuleWidth = 0;
    QColor gridColor;             // every cell ruled on all sides; invalid: none
    double gridWidth = 0;
    QColor rowRuleColor;          // rules between line rows and under the last one
    double rowRuleWidth = 0;
    double lastRuleWidth = 0;
    QColor stripeFill;            // fill of every second line row; invalid: none
};

// A table that the page flow may break between its rows; the header row is drawn again at the
// top of every page the table continues on.
class PdfTableBlock : public PdfBlock {
public:
    PdfTableBlock(QStringList header, QList<QStringList> rows, PdfTableStyle style);
    ~PdfTableBlock() override;

    QSizeF layout(const PdfLayoutContext& ctx, double maxWidth) override;
    // The whole table in one piece.
    void paint(QPainter& painter, QPointF topLeft) const override;

    int rowCount() const { return int(rows_.size()); }
    double headerHeight() const { return headerHeight_; }
    double rowHeight(int row) const { return rowHeights_[size_t(row)]; }
    void paintHeader(QPainter& painter, QPointF topLeft) const;
    void paintRow(QPainter& painter, int row, QPointF topLeft) const;
    // The rule under the last row drawn on a page.
    void paintClosingRule(QPainter& painter, QPointF bottomLeft) const;

private:
    struct LaidRow;
    QList<double> columnWidths(double width) const;
    void layoutRow(const PdfLayoutContext& ctx, LaidRow& row, const QStringList& cells, const PdfTextStyle& style,
                   const QList<double>& widths, bool centred);
    void paintCells(QPainter& painter, const LaidRow& row, QPointF topLeft) const;

    QStringList header_;
    QList<QStringList> rows_;
    PdfTableStyle style_;
    QList<double> widths_;
    double headerHeight_ = 0;
    std::vector<double> rowHeights_;
    std::unique_ptr<LaidRow> laidHeader_;
    std::vector<LaidRow> laidRows_;
};

}  // namespace quillet
