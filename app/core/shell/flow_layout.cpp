/*
 * Lays out items left to right in lines that wrap at the available width, sizing each item from
 * its size hint. A single pass, arrange, serves heightForWidth, which only measures, and
 * setGeometry, which measures and places. Because both use the same pass, the height reported for
 * a width matches the placement at that width. sizeHint is the width of everything on one line,
 * and minimumSize is the largest item's minimum.
 */
#include "app/core/shell/flow_layout.h"

#include <QWidget>

#include <algorithm>

namespace quillet {

FlowLayout::FlowLayout(QWidget* parent, int spacing, int runSpacing, bool centred)
    : QLayout(parent), spacing_(spacing), runSpacing_(runSpacing), centred_(centred) {
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items; takeAt(0) returns each one in turn until the list is empty and
// returns null.
FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size()) return nullptr;
    QLayoutItem* item = items_.takeAt(index);
    invalidate();
    return item;
}

// Measures only: a zero-height rect and apply=false leave every item where it is.
int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items_)
        if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const {
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize hint = item->sizeHint();
        // The spacing goes before each shown item except the first: hints 40 and 60 wide with
        // spacing 8 give 108.
        width += hint.width() + (shown++ ? spacing_ : 0);
        height = std::max(height, hint.height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    // At least 1, so a zero or negative width still gives a result, with each item clamped to 1
    // and placed on its own line.
    const int width = std::max(1, area.width());
    int y = area.y();
    int used = 0;  // lines' total height so far
    QList<QLayoutItem*> line;
    int lineWidth = 0;
    int lineHeight = 0;

    auto flush = [&] {
        if (line.isEmpty()) return;
        if (apply) {
            int x = area.x() + (centred_ ? std::max(0, (width - lineWidth) / 2) : 0);
            for (QLayoutItem* item : line) {
                const QSize hint = item->sizeHint();
                const int w = std::min(hint.width(), width);
                // Each item is vertically centred in its line, which is as tall as the line's
                // tallest hint.
                item->setGeometry(QRect(x, y + (lineHeight - hint.height()) / 2, w, hint.height()));
                x += w + spacing_;
            }
        }
        y += lineHeight + runSpacing_;
        // used adds runSpacing only between lines, while y also steps past the last one: line
        // heights 20 and 30 with runSpacing 8 give 58.
        used += lineHeight + (used ? runSpacing_ : 0);
        line.clear();
        lineWidth = 0;
        lineHeight = 0;
    };

    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize hint = item->sizeHint();
        const int w = std::min(hint.width(), width);
        // A new line starts only when the current line already holds an item, so an item wider
        // than the area is clamped to it and sits alone.
        if (!line.isEmpty() && lineWidth + spacing_ + w > width) flush();
        lineWidth += (line.isEmpty() ? 0 : spacing_) + w;
        lineHeight = std::max(lineHeight, hint.height());
        line.append(item);
    }
    flush();
    const QMargins m = contentsMargins();
    return used + m.top() + m.bottom();
}

}  // namespace quillet
