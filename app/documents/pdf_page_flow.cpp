/*
 * Places blocks onto the pages of a paged device. A cursor y_ moves down the content rectangle,
 * and a new page starts when the next piece would cross its bottom. startPage draws the optional
 * background layer and resets the cursor and the empty-page flag that the placing methods share.
 * Every page after the first goes through newPage, which asks the device for a page before calling
 * startPage. run lays each block out at the content width first; tables take their own path so
 * they can split between rows and repeat their header.
 */
#include "app/documents/pdf_page_flow.h"

#include "app/documents/pdf_table_block.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <stdexcept>

namespace quillet {

namespace {
// Rounding of the measured heights must not push a block that fits exactly onto the next page.
constexpr double kFitTolerance = 0.01;
}  // namespace

PdfPageFlow::PdfPageFlow(QPagedPaintDevice& device, QPainter& painter, PdfLayoutContext ctx, QRectF sheet,
                         QMarginsF margins, PdfPageLayer background)
    : device_(device), painter_(painter), ctx_(ctx), sheet_(sheet), content_(sheet.marginsRemoved(margins)),
      background_(std::move(background)) {}

void PdfPageFlow::startPage() {
    ++pages_;
    // Saving and restoring the painter keeps any pen, clip or transform the layer sets out of the
    // content drawn after it.
    if (background_) {
        painter_.save();
        background_(painter_, ctx_, sheet_);
        painter_.restore();
    }
    y_ = content_.top();
    pageEmpty_ = true;
}

void PdfPageFlow::newPage() {
    if (!device_.newPage()) throw std::runtime_error("The PDF writer could not start a new page");
    startPage();
}

void PdfPageFlow::run(const PdfBlocks& blocks) {
    startPage();
    for (const PdfBlockPtr& block : blocks) {
        if (auto* table = dynamic_cast<PdfTableBlock*>(block.get())) {
            table->layout(ctx_, content_.width());
            placeTable(*table);
            continue;
        }
        block->layout(ctx_, content_.width());
        // A spacer at the top of a page is skipped. One that would cross the bottom ends the page
        // and is not carried over, so no page starts with blank space.
        if (dynamic_cast<PdfSpacerBlock*>(block.get())) {
            if (pageEmpty_) continue;
            if (y_ + block->size().height() > bottom() + kFitTolerance) {
                newPage();
                continue;
            }
            y_ += block->size().height();
            continue;
        }
        placeBlock(*block);
    }
}

void PdfPageFlow::placeBlock(PdfBlock& block) {
    const double height = block.size().height();
    // Only a page that already holds something is broken, so a block that starts a page stays
    // there even when it overflows.
    if (!pageEmpty_ && y_ + height > bottom() + kFitTolerance) newPage();
    if (height > content_.height() + kFitTolerance) {
        // Taller than any page: show what fits and carry on after it on a fresh page.
        painter_.save();
        painter_.setClipRect(content_);
        block.paint(painter_, QPointF(content_.left(), y_));
        painter_.restore();
        // The cursor is set to the bottom so that the next block that is not a spacer starts a new
        // page.
        y_ = bottom();
        pageEmpty_ = false;
        return;
    }
    block.paint(painter_, QPointF(content_.left(), y_));
    y_ += height;
    pageEmpty_ = false;
}

void PdfPageFlow::placeTable(PdfTableBlock& table) {
    const double left = content_.left();
    int row = 0;
    const int rows = table.rowCount();
    do {
        const double first = rows > 0 ? table.rowHeight(row) : 0;
        // The header must fit together with the first row. With y_ 700, header 20, row 30 and
        // bottom 742, the sum is 750, which is above 742.01, so a new page starts before the
        // header is drawn.
        if (!pageEmpty_ && y_ + table.headerHeight() + first > bottom() + kFitTolerance) newPage();
        painter_.save();
        painter_.setClipRect(content_);
        table.paintHeader(painter_, QPointF(left, y_));
        y_ += table.headerHeight();
        pageEmpty_ = false;
        bool segmentEmpty = true;
        while (row < rows && (segmentEmpty || y_ + table.rowHeight(row) <= bottom() + kFitTolerance)) {
            // A first row that is taller than what is left is drawn clipped rather than never.
            table.paintRow(painter_, row, QPointF(left, y_));
            // Clamped so that a clipped oversized row leaves the cursor at the bottom and not
            // below it.
            y_ = std::min(bottom(), y_ + table.rowHeight(row));
            ++row;
            segmentEmpty = false;
        }
        table.paintClosingRule(painter_, QPointF(left, y_));
        painter_.restore();
        // Rows left over start a new page, and the loop repeats the header there.
        if (row < rows) newPage();
    } while (row < rows);
}

}  // namespace quillet
