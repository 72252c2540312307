/*
 * Lays out and paints page content as a tree of blocks sized in PDF points. A parent calls layout
 * on each child with the width it may take, keeps the returned sizes and stores each child's
 * offset. Paint then walks the same tree with those offsets, so layout must run before paint and
 * again whenever the width changes. Rows may afterwards grow their children through
 * stretchToHeight, and baseline values let rows line up texts from different blocks. Text is
 * shaped by QTextLayout with the theme's fonts on the context's device; rules, images and SVG are
 * painted blocks that hold a drawing function.
 */
#include "app/documents/pdf_block.h"

#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillet {

namespace {

// Traces the outline clockwise from the top edge, clamping each radius to half the shorter side so
// that arcs never overlap: a 40×10 rectangle with radius 8 gets arcs of radius 5. A corner whose
// radius is zero gets no arc and stays square.
QPainterPath roundedPath(const QRectF& r, const PdfCorners& c) {
    QPainterPath path;
    if (c.isZero()) {
        path.addRect(r);
        return path;
    }
    const double maxR = std::min(r.width(), r.height()) / 2;
    const double tl = std::min(c.topLeft, maxR), tr = std::min(c.topRight, maxR);
    const double br = std::min(c.bottomRight, maxR), bl = std::min(c.bottomLeft, maxR);
    path.moveTo(r.left() + tl, r.top());
    path.lineTo(r.right() - tr, r.top());
    if (tr > 0) path.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(r.right(), r.bottom() - br);
    if (br > 0) path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(r.left() + bl, r.bottom());
    if (bl > 0) path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(r.left(), r.top() + tl);
    if (tl > 0) path.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

// Offset of a child `used` wide inside `space`. Stretch and baseline count as start here, because
// rows place those themselves. A child wider than the space gets a negative offset when centred or
// placed at the end.
double alignOffset(PdfAlign align, double space, double used) {
    switch (align) {
    case PdfAlign::center: return (space - used) / 2;
    case PdfAlign::end: return space - used;
    case PdfAlign::start:
    case PdfAlign::stretch:
    case PdfAlign::baseline: return 0;
    }
    return 0;
}

}  // namespace

// ---- text ----

PdfTextBlock::PdfTextBlock(QString text, PdfTextStyle style, PdfTextOptions options)
    : text_(std::move(text)), style_(std::move(style)), options_(options) {
    // Stored texts may carry line breaks (addresses, notes); the text layout wants its own.
    text_.remove(QLatin1Char('\r'));
    text_.replace(QLatin1Char('\n'), QChar::LineSeparator);
}

PdfTextBlock::~PdfTextBlock() = default;

// A new QTextLayout is built on each call, so only the latest width counts when painting.
// Unwrapped lines get a practically unlimited width of 1e6 and break only at the line separators
// set in the constructor.
QSizeF PdfTextBlock::layout(const PdfLayoutContext& ctx, double maxWidth) {
    maxWidth = std::max(0.0, maxWidth);
    layout_ = std::make_unique<QTextLayout>(text_, ctx.theme->font(style_), ctx.device);
    QTextOption option;
    option.setWrapMode(options_.wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    layout_->setTextOption(option);
    layout_->setCacheEnabled(true);
    // The base face swaps a hyphen between digits for a minus glyph, which a PDF reader then
    // copies out as U+2212: "INV/24-25/7" would not be found again. A hyphen in a run of its
    // own is shaped alone and stays a hyphen.
    QList<QTextLayout::FormatRange> ranges;
    // Each hyphen gets its own one-character range. The property set on it changes nothing that is
    // drawn; it only makes the hyphen's format differ from its neighbours'.
    for (qsizetype i = text_.indexOf(QLatin1Char('-')); i >= 0; i = text_.indexOf(QLatin1Char('-'), i + 1)) {
        QTextLayout::FormatRange range;
        range.start = int(i);
        range.length = 1;
        range.format.setProperty(QTextFormat::UserProperty, true);
        ranges.append(range);
    }
    if (!ranges.isEmpty()) layout_->setFormats(ranges);

    double height = 0;
    double widest = 0;
    layout_->beginLayout();
    for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine()) {
        line.setLineWidth(options_.wrap ? maxWidth : 1e6);
        line.setPosition(QPointF(0, height));
        height += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout_->endLayout();

    // Wrapped text takes its widest line, capped at maxWidth, while unwrapped text keeps its
    // widest line even beyond maxWidth. With fillWidth the block takes all of maxWidth. Lines of
    // 80 and 60 points offered 200 give 80, or 200 with fillWidth.
    const double width = options_.fillWidth ? maxWidth : std::min(widest, options_.wrap ? maxWidth : widest);
    // Alignment needs the block's final width, which is known only after every line is measured,
    // so lines are shifted in a second pass with their vertical positions kept.
    for (int i = 0; i < layout_->lineCount(); ++i) {
        QTextLine line = layout_->lineAt(i);
        double x = 0;
        if (options_.align & Qt::AlignHCenter) x = (width - line.naturalTextWidth()) / 2;
        else if (options_.align & Qt::AlignRight) x = width - line.naturalTextWidth();
        line.setPosition(QPointF(x, line.position().y()));
    }
    size_ = QSizeF(width, height);
    return size_;
}

// The first line's top plus its ascent. Before layout, or with no lines, it falls back to the
// block's height, like blocks without text.
double PdfTextBlock::baseline() const {
    if (!layout_ || layout_->lineCount() == 0) return size_.height();
    const QTextLine first = layout_->lineAt(0);
    return first.position().y() + first.ascent();
}

void PdfTextBlock::paint(QPainter& painter, QPointF topLeft) const {
    if (!layout_) return;
    painter.setPen(style_.color);
    painter.setFont(layout_->font());
    layout_->draw(&painter, topLeft);
}

// ---- column ----

PdfColumnBlock::PdfColumnBlock(PdfBlocks children, PdfAlign cross, bool fillWidth)
    : children_(std::move(children)), cross_(cross), fillWidth_(fillWidth) {}

// Each child is offered the full maxWidth, and the column is as wide as its widest child, or
// maxWidth with fillWidth. Children are stacked with no gap, each shifted by the cross alignment
// inside that width, so the height is the sum of their heights.
QSizeF PdfColumnBlock::layout(const PdfLayoutContext& ctx, double maxWidth) {
    double widest = 0;
    for (const PdfBlockPtr& child : children_) widest = std::max(widest, child->layout(ctx, maxWidth).width());
    const double width = fillWidth_ ? std::max(maxWidth, 0.0) : widest;
    offsets_.clear();
    double y = 0;
    for (const PdfBlockPtr& child : children_) {
        offsets_.append(QPointF(alignOffset(cross_, width, child->size().width()), y));
        y += child->size().height();
    }
    size_ = QSizeF(width, y);
    return size_;
}

double PdfColumnBlock::baseline() const {
    if (children_.isEmpty()) return size_.height();
    return offsets_[0].y() + children_[0]->baseline();
}

void PdfColumnBlock::paint(QPainter& painter, QPointF topLeft) const {
    for (qsizetype i = 0; i < children_.size(); ++i) children_[i]->paint(painter, topLeft + offsets_[i]);
}

// ---- row ----

PdfRowBlock::PdfRowBlock(PdfBlocks children, PdfMainAlign main, PdfAlign cross, bool fillWidth)
    : children_(std::move(children)), main_(main), cross_(cross), fillWidth_(fillWidth) {}

// Fixed children are laid out in order, each offered only what earlier fixed ones left, so a late
// one can be squeezed to zero. Flexed children then share the rest by flex: with 300 offered and
// fixed children of 40 and 60, children of flex 1 and 3 get 50 and 150. flexSum is nonzero
// whenever the second loop lays a child out.
QSizeF PdfRowBlock::layout(const PdfLayoutContext& ctx, double maxWidth) {
    maxWidth = std::max(0.0, maxWidth);
    double fixed = 0;
    int flexSum = 0;
    for (const PdfBlockPtr& child : children_) {
        if (child->flex() > 0) {
            flexSum += child->flex();
            continue;
        }
        fixed += child->layout(ctx, std::max(0.0, maxWidth - fixed)).width();
    }
    const double free = std::max(0.0, maxWidth - fixed);
    double used = fixed;
    for (const PdfBlockPtr& child : children_) {
        if (child->flex() > 0) used += child->layout(ctx, free * child->flex() / flexSum).width();
    }
    double height = 0;
    // `top` is the lowest baseline among the children. Each child moves down by the difference,
    // and the height reaches the child that ends lowest. Baselines 8 and 12 with heights 10 and 14
    // give top 12 and height max(4+10, 0+14) = 14.
    if (cross_ == PdfAlign::baseline) {
        double top = 0;
        for (const PdfBlockPtr& child : children_) top = std::max(top, child->baseline());
        for (const PdfBlockPtr& child : children_) height = std::max(height, top - child->baseline() + child->size().height());
    } else {
        for (const PdfBlockPtr& child : children_) height = std::max(height, child->size().height());
    }
    // A row aligned to the end or spaced between, or one with fillWidth, takes all the offered
    // width, or more when its children overflow. A start row shrinks to its children.
    const bool takesAll = fillWidth_ || main_ != PdfMainAlign::start;
    width_ = takesAll ? std::max(maxWidth, used) : used;
    size_ = QSizeF(width_, height);
    // Children grow to the row's height before place runs, so their offsets use the stretched
    // sizes.
    if (cross_ == PdfAlign::stretch)
        for (const PdfBlockPtr& child : children_) child->stretchToHeight(height);
    place();
    return size_;
}

// Only grows; a smaller height is ignored. The width stays the same, but offsets are placed again
// because centred or end children depend on the row's height.
void PdfRowBlock::stretchToHeight(double height) {
    if (height <= size_.height()) return;
    size_.setHeight(height);
    if (cross_ == PdfAlign::stretch)
        for (const PdfBlockPtr& child : children_) child->stretchToHeight(height);
    place();
}

// Computes each child's offset from the current sizes; layout and stretchToHeight both end with
// it. With spaceBetween, a 200-point row holding three children of 140 points in all puts 30
// between each pair of neighbours, and a single child stays at the start. A row too narrow for its
// children gets no negative gap.
void PdfRowBlock::place() {
    double used = 0;
    for (const PdfBlockPtr& child : children_) used += child->size().width();
    double x = 0;
    double between = 0;
    if (main_ == PdfMainAlign::end) x = width_ - used;
    if (main_ == PdfMainAlign::spaceBetween && children_.size() > 1)
        between = std::max(0.0, width_ - used) / double(children_.size() - 1);
    double top = 0;
    if (cross_ == PdfAlign::baseline)
        for (const PdfBlockPtr& child : children_) top = std::max(top, child->baseline());
    offsets_.clear();
    for (const PdfBlockPtr& child : children_) {
        const double y = cross_ == PdfAlign::baseline ? top - child->baseline()
                                                      : alignOffset(cross_, size_.height(), child->size().height());
        offsets_.append(QPointF(x, y));
        x += child->size().width() + between;
    }
}

// The highest child baseline after placement. Spacers are skipped because their baseline is only
// their bottom edge, and a short spacer could pull the row's baseline above its text.
double PdfRowBlock::baseline() const {
    if (children_.isEmpty()) return size_.height();
    double best = size_.height();
    for (qsizetype i = 0; i < children_.size(); ++i) {
        if (dynamic_cast<const PdfSpacerBlock*>(children_[i].get())) continue;
        best = std::min(best, offsets_[i].y() + children_[i]->baseline());
    }
    return best;
}

void PdfRowBlock::paint(QPainter& painter, QPointF topLeft) const {
    for (qsizetype i = 0; i < children_.size(); ++i) children_[i]->paint(painter, topLeft + offsets_[i]);
}

// ---- box ----

PdfBoxBlock::PdfBoxBlock(PdfBlockPtr child, PdfBoxStyle style) : child_(std::move(child)), style_(std::move(style)) {}

// The child is offered the fixed width, or else maxWidth, less the horizontal padding: a fixed
// width of 100 with padding 10 on each side offers 80 whatever maxWidth is. The box is then the
// fixed width, or at least maxWidth with fillWidth, or else the child plus padding. A fixed height
// replaces the child's height plus padding and may be smaller than the child.
QSizeF PdfBoxBlock::layout(const PdfLayoutContext& ctx, double maxWidth) {
    const QMarginsF& pad = style_.padding;
    const double outerMax = style_.width.value_or(std::max(0.0, maxWidth));
    const double innerMax = std::max(0.0, outerMax - pad.left() - pad.right());
    const QSizeF child = child_ ? child_->layout(ctx, innerMax) : QSizeF();
    double width = child.width() + pad.left() + pad.right();
    if (style_.width) width = *style_.width;
    else if (style_.fillWidth) width = std::max(width, maxWidth);
    const double height = style_.height.value_or(child.height() + pad.top() + pad.bottom());
    size_ = QSizeF(width, height);
    const double innerWidth = width - pad.left() - pad.right();
    const double innerHeight = height - pad.top() - pad.bottom();
    childOffset_ = QPointF(pad.left() + alignOffset(style_.childAlign, innerWidth, child.width()),
                           pad.top() + (style_.centreVertically ? (innerHeight - child.height()) / 2 : 0));
    return size_;
}

// Only grows. The child keeps its size and, when centred vertically, moves down by half the
// growth, so gaining 10 points shifts it 5.
void PdfBoxBlock::stretchToHeight(double height) {
    if (height <= size_.height()) return;
    const double grow = height - size_.height();
    size_.setHeight(height);
    if (style_.centreVertically) childOffset_.ry() += grow / 2;
}

double PdfBoxBlock::baseline() const {
    return child_ ? childOffset_.y() + child_->baseline() : size_.height();
}

// The fill uses the same rounded outline as the border; an invalid fill colour skips it.
void PdfBoxBlock::paint(QPainter& painter, QPointF topLeft) const {
    const QRectF rect(topLeft, size_);
    if (style_.fill.isValid()) {
        painter.setPen(Qt::NoPen);
        painter.fillPath(roundedPath(rect, style_.corners), style_.fill);
    }
    if (child_) child_->paint(painter, topLeft + childOffset_);
    if (!style_.border.isValid() || style_.borderWidth <= 0) return;

    // A pen is centred on its path, so the stroke path is inset by half the border width. Its
    // radii shrink by the same amount so they stay concentric with the fill: width 2 and radius 6
    // stroke a radius-5 outline inset 1 on every side.
    const double half = style_.borderWidth / 2;
    QPen pen(style_.border, style_.borderWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setCapStyle(Qt::FlatCap);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(pen);
    const QRectF inner = rect.adjusted(half, half, -half, -half);
    if (style_.borderEdges == edgesAll) {
        const PdfCorners& c = style_.corners;
        const PdfCorners shrunk{std::max(0.0, c.topLeft - half), std::max(0.0, c.topRight - half),
                                std::max(0.0, c.bottomRight - half), std::max(0.0, c.bottomLeft - half)};
        painter.drawPath(roundedPath(inner, shrunk));
        return;
    }
    // Single edges run the box's full length.
    if (style_.borderEdges & edgeTop) painter.drawLine(QPointF(rect.left(), inner.top()), QPointF(rect.right(), inner.top()));
    if (style_.borderEdges & edgeBottom)
        painter.drawLine(QPointF(rect.left(), inner.bottom()), QPointF(rect.right(), inner.bottom()));
    if (style_.borderEdges & edgeLeft) painter.drawLine(QPointF(inner.left(), rect.top()), QPointF(inner.left(), rect.bottom()));
    if (style_.borderEdges & edgeRight)
        painter.drawLine(QPointF(inner.right(), rect.top()), QPointF(inner.right(), rect.bottom()));
}

// ---- spacer, painted ----

PdfSpacerBlock::PdfSpacerBlock(double width, double height) { size_ = QSizeF(width, height); }

PdfPaintedBlock::PdfPaintedBlock(std::optional<double> width, double height, Painter painter)
    : width_(width), painter_(std::move(painter)) {
    size_ = QSizeF(width.value_or(0), height);
}

QSizeF PdfPaintedBlock::layout(const PdfLayoutContext&, double maxWidth) {
    size_.setWidth(width_.value_or(std::max(0.0, maxWidth)));
    return size_;
}

// save and restore keep the drawing function's pen, brush, clip or transform from reaching later
// blocks.
void PdfPaintedBlock::paint(QPainter& painter, QPointF topLeft) const {
    painter.save();
    painter_(painter, QRectF(topLeft, size_));
    painter.restore();
}

// Taking the smaller of the two ratios lets the whole image fit, centred: a 400×200 image in a
// 100×100 box scales by 0.25 to 100×50 and is drawn 25 points down.
void paintFittedImage(QPainter& painter, const QImage& image, const QRectF& box, bool roundClip) {
    if (image.isNull() || box.isEmpty()) return;
    const double scale = std::min(box.width() / image.width(), box.height() / image.height());
    const QSizeF drawn(image.width() * scale, image.height() * scale);
    const QRectF target(box.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn);
    // A photo far larger than its box only makes the file big: keep about 300 dots per inch.
    QImage source = image;
    // 4.2 pixels per point is about 300 per inch at 72 points per inch. A source is reduced only
    // when it is more than half again that large, so a drawing 100 points wide keeps sources up to
    // 630 pixels wide.
    const QSize enough = (drawn * 4.2).toSize();
    if (source.width() > enough.width() * 1.5 || source.height() > enough.height() * 1.5)
        source = source.scaled(enough, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The clip is the ellipse of the whole box, not of the drawn image, and it intersects any clip
    // already set.
    if (roundClip) {
        QPainterPath circle;
        circle.addEllipse(box);
        painter.setClipPath(circle, Qt::IntersectClip);
    }
    painter.drawImage(target, source);
    painter.restore();
}

// The SVG is parsed anew on each paint, and an invalid one draws nothing. Rotation translates to
// the box's centre, turns by the angle converted to degrees, and translates back.
void paintSvg(QPainter& painter, const QByteArray& svg, const QRectF& box, bool keepAspect, double rotation) {
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) return;
    renderer.setAspectRatioMode(keepAspect ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio);
    painter.save();
    if (rotation != 0) {
        painter.translate(box.center());
        painter.rotate(rotation * 180.0 / std::numbers::pi);
        painter.translate(-box.center());
    }
    renderer.render(&painter, box);
    painter.restore();
}

// ---- constructors ----

PdfBlockPtr pdfText(QString text, PdfTextStyle style, PdfTextOptions options) {
    return std::make_shared<PdfTextBlock>(std::move(text), std::move(style), options);
}
PdfBlockPtr pdfColumn(PdfBlocks children, PdfAlign cross, bool fillWidth) {
    return std::make_shared<PdfColumnBlock>(std::move(children), cross, fillWidth);
}
PdfBlockPtr pdfRow(PdfBlocks children, PdfMainAlign main, PdfAlign cross, bool fillWidth) {
    return std::make_shared<PdfRowBlock>(std::move(children), main, cross, fillWidth);
}
PdfBlockPtr pdfBox(PdfBlockPtr child, PdfBoxStyle style) {
    return std::make_shared<PdfBoxBlock>(std::move(child), std::move(style));
}
PdfBlockPtr pdfSpace(double width, double height) { return std::make_shared<PdfSpacerBlock>(width, height); }
PdfBlockPtr pdfPainted(std::optional<double> width, double height, PdfPaintedBlock::Painter painter) {
    return std::make_shared<PdfPaintedBlock>(width, height, std::move(painter));
}
PdfBlockPtr pdfRule(double thickness, QColor color) {
    return pdfPainted(std::nullopt, thickness, [color](QPainter& p, const QRectF& r) { p.fillRect(r, color); });
}
PdfBlockPtr pdfImage(QImage image, double width, double height, bool roundClip) {
    return pdfPainted(width, height, [image = std::move(image), roundClip](QPainter& p, const QRectF& r) {
        paintFittedImage(p, image, r, roundClip);
    });
}
PdfBlockPtr pdfSvg(QByteArray svg, std::optional<double> width, double height, bool keepAspect, double rotation) {
    return pdfPainted(width, height, [svg = std::move(svg), keepAspect, rotation](QPainter& p, const QRectF& r) {
        paintSvg(p, svg, r, keepAspect, rotation);
    });
}
// Sets the flex on the given block itself and returns the same pointer, so a block shared
// elsewhere is flexed there too. A flex of 0 makes it fixed again.
PdfBlockPtr flexed(PdfBlockPtr block, int flex) {
    block->setFlex(flex);
    return block;
}

}  // namespace quillet
