#pragma once

#include "app/documents/pdf_theme.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QPainter;
class QPaintDevice;
class QTextLayout;

namespace quillet {

// What a block measures its texts with: the document's fonts and the PDF writer they are drawn on.
// All sizes are PDF points.
struct PdfLayoutContext {
    const PdfTheme* theme = nullptr;
    QPaintDevice* device = nullptr;
};

// One piece of a document page. A block is laid out once for the width it may take and then
// painted at any place; it never draws outside the size that its layout gave.
class PdfBlock {
public:
    virtual ~PdfBlock() = default;

    // Lays the block out for at most `maxWidth` and gives its size.
    virtual QSizeF layout(const PdfLayoutContext& ctx, double maxWidth) = 0;
    virtual void paint(QPainter& painter, QPointF topLeft) const = 0;
    // A row that stretches its children asks them to take its height; most blocks keep theirs.
    virtual void stretchToHeight(double) {}
    // Distance from the top to the baseline of the first text line; the bottom for blocks
    // without text. Rows line texts of different scripts up on it.
    virtual double baseline() const { return size_.height(); }

    QSizeF size() const { return size_; }
    int flex() const { return flex_; }
    void setFlex(int flex) { flex_ = flex; }

protected:
    QSizeF size_;

private:
    int flex_ = 0;
};

using PdfBlockPtr = std::shared_ptr<PdfBlock>;
using PdfBlocks = QList<PdfBlockPtr>;

enum class PdfAlign { start, center, end, stretch, baseline };
enum class PdfMainAlign { start, spaceBetween, end };

// Text in one style, wrapped at word boundaries when it does not fit its width.
struct PdfTextOptions {
    Qt::Alignment align = Qt::AlignLeft;  // of each line inside the block
    bool fillWidth = false;               // take all the width offered (for centred or right texts)
    bool wrap = true;
};

class PdfTextBlock : public PdfBlock {
public:
    PdfTextBlock(QString text, PdfTextStyle style, PdfTextOptions options = {});
    ~PdfTextBlock() override;
    QSizeF layout(const PdfLayoutContext& ctx, double maxWidth) override;
    void paint(QPainter& painter, QPointF topLeft) const override;
    double baseline() const override;

private:
    QString text_;
    PdfTextStyle style_;
    PdfTextOptions options_;
    std::unique_ptr<QTextLayout> layout_;
};

// Children top to bottom.
class PdfColumnBlock : public PdfBlock {
public:
    PdfColumnBlock(PdfBlocks children, PdfAlign cross = PdfAlign::start, bool fillWidth = false);
    QSizeF layout(const PdfLayoutContext& ctx, double maxWidth) override;
    void paint(QPainter& painter, QPointF topLeft) const override;
    double baseline() const override;

private:
    PdfBlocks children_;
    PdfAlign cross_;
    bool fillWidth_;
    QList<QPointF> offsets_;
};

// Children left to right. Children without flex are laid out first at their own width; children
// with flex share what is left. With spaceBetween (or fillWidth) the row takes all the width.
class PdfRowBlock : public PdfBlock {
public:
    PdfRowBlock(PdfBlocks children, PdfMainAlign main = PdfMainAlign::start, PdfAlign cross = PdfAlign::start,
                bool fillWidth = false);
    QSizeF layout(const PdfLayoutContext& ctx, double maxWidth) override;
    void paint(QPainter& painter, QPointF topLeft) const override;
    void stretchToHeight(double height) override;
    double baseline() const override;

private:
    void place();

    PdfBlocks children_;
    PdfMainAlign main_;
    PdfAlign cross_;
    bool fillWidth_;
    double width_ = 0;
    QList<QPointF> offsets_;
};

struct PdfCorners {
    double topLeft = 0, topRight = 0, bottomRight = 0, bottomLeft = 0;
    static PdfCorners all(double r) { return {r, r, r, r}; }
    static PdfCorners top(double r) { return {r, r, 0, 0}; }
    bool isZero() const { return topLeft == 0 && topRight == 0 && bottomRight == 0 && bottomLeft == 0; }
};

enum PdfEdge { edgeTop = 1, edgeRight = 2, edgeBottom = 4, edgeLeft = 8, edgesAll = 15 };

struct PdfBoxStyle {
    QMarginsF padding;
    QColor fill;            // invalid: no fill
    QColor border;          // invalid: no border
    double borderWidth = 0;
    int borderEdges = edgesAll;
    PdfCorners corners;
    std::optional<double> width;   // outer width; none: the child's width plus padding
    std::optional<double> height;  // outer height; none: the child's height plus padding
    bool fillWidth = false;        // take all the width offered
    PdfAlign childAlign = PdfAlign::start;  // horizontal place of the child inside the padding
    bool centreVertically = false;
};

// A child inside padding, on a fill, within a border. The border is drawn inside the box's edge
// and over the child, so neighbouring boxes never overlap.
class PdfBoxBlock : public PdfBlock {
public:
    PdfBoxBlock(PdfBlockPtr child, PdfBoxStyle style);
    QSizeF layout(const PdfLayoutContext& ctx, double maxWidth) override;
    void paint(QPainter& painter, QPointF topLeft) const override;
    void stretchToHeight(double height) override;
    double baseline() const override;

private:
    PdfBlockPtr child_;
    PdfBoxStyle style_;
    QPointF childOffset_;
};

// Fixed-size space.
class PdfSpacerBlock : public PdfBlock {
public:
    PdfSpacerBlock(double width, double height);
    QSizeF layout(const PdfLayoutContext&, double) override { return size_; }
    void paint(QPainter&, QPointF) const override {}
};

// Anything drawn by a function into a fixed box; a width of none takes all the width offered.
class PdfPaintedBlock : public PdfBlock {
public:
    using Painter = std::function<void(QPainter&, const QRectF&)>;
    PdfPaintedBlock(std::optional<double> width, double height, Painter painter);
    QSizeF layout(const PdfLayoutContext&, double maxWidth) override;
    void paint(QPainter& painter, QPointF topLeft) const override;

private:
    std::optional<double> width_;
    Painter painter_;
};

// Draws `image` fitted into `box` (aspect kept, centred); with `roundClip` inside the box's circle.
void paintFittedImage(QPainter& painter, const QImage& image, const QRectF& box, bool roundClip = false);

// Renders an SVG document into `box`, as vectors. `keepAspect` fits it centred; otherwise it is
// stretched. `rotation` (radians, clockwise on the page) turns it about the box's centre.
void paintSvg(QPainter& painter, const QByteArray& svg, const QRectF& box, bool keepAspect, double rotation = 0);

// Short constructors, so that page content reads like the page.
PdfBlockPtr pdfText(QString text, PdfTextStyle style, PdfTextOptions options = {});
PdfBlockPtr pdfColumn(PdfBlocks children, PdfAlign cross = PdfAlign::start, bool fillWidth = false);
PdfBlockPtr pdfRow(PdfBlocks children, PdfMainAlign main = PdfMainAlign::start, PdfAlign cross = PdfAlign::start,
                   bool fillWidth = false);
PdfBlockPtr pdfBox(PdfBlockPtr child, PdfBoxStyle style);
PdfBlockPtr pdfSpace(double width, double height);
PdfBlockPtr pdfPainted(std::optional<double> width, double height, PdfPaintedBlock::Painter painter);
// A horizontal rule as wide as offered.
PdfBlockPtr pdfRule(double thickness, QColor color);
PdfBlockPtr pdfImage(QImage image, double width, double height, bool roundClip = false);
PdfBlockPtr pdfSvg(QByteArray svg, std::optional<double> width, double height, bool keepAspect,
                   double rotation = 0);
// Marks a block as sharing the free width of its row.
PdfBlockPtr flexed(PdfBlockPtr block, int flex = 1);

}  // namespace quillet
