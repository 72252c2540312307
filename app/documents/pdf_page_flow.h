#pragma once

#include "app/documents/pdf_block.h"

#include <QMarginsF>
#include <QRectF>

#include <functional>

class QPagedPaintDevice;

namespace quillet {

// Drawn under the content of every page, across the whole sheet (margins ignored).
using PdfPageLayer = std::function<void(QPainter&, const PdfLayoutContext&, const QRectF& sheet)>;

// Places blocks top to bottom inside the margins of as many pages as they need. A block that does
// not fit on the rest of a page moves to the next one; a table breaks between its rows and repeats
// its header row; a block taller than a whole page is drawn clipped on a page of its own. Spaces
// (PdfSpacerBlock) that fall at a page break are dropped.
class PdfPageFlow {
public:
    PdfPageFlow(QPagedPaintDevice& device, QPainter& painter, PdfLayoutContext ctx, QRectF sheet, QMarginsF margins,
                PdfPageLayer background);

    void run(const PdfBlocks& blocks);

private:
    void startPage();
    void newPage();
    void placeTable(class PdfTableBlock& table);
    void placeBlock(PdfBlock& block);
    double bottom() const { return content_.bottom(); }

    QPagedPaintDevice& device_;
    QPainter& painter_;
    PdfLayoutContext ctx_;
    QRectF sheet_;
    QRectF content_;
    PdfPageLayer background_;
    double y_ = 0;
    bool pageEmpty_ = true;
    int pages_ = 0;
};

}  // namespace quillet
