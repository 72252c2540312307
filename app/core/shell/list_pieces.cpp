/*
 * Builds small shared pieces for list screens: a search-and-add page over a scrolled column of
 * cards, drop-downs whose entries carry an optional number, left-aligned text items and one-pixel
 * dividers. setComboEntries and comboValueAt share one encoding: an entry without a number stores
 * an invalid QVariant as its data, and a numbered entry stores the int.
 */
#include "app/core/shell/list_pieces.h"

#include "app/core/shell/theme.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>

namespace quillet {

SearchListPage buildSearchListPage(QWidget* page, const QMargins& listMargins) {
    SearchListPage parts;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 14, 16, 10);
    searchRow->setSpacing(10);
    parts.search = new QLineEdit(page);
    parts.search->setClearButtonEnabled(true);
    parts.add = new QPushButton(page);
    setStyleRole(parts.add, "filled");
    parts.add->setIconSize(QSize(18, 18));
    searchRow->addWidget(parts.search, 1);
    searchRow->addWidget(parts.add);
    column->addLayout(searchRow);

    parts.scroll = new QScrollArea(page);
    parts.scroll->setWidgetResizable(true);
    parts.scroll->setFrameShape(QFrame::NoFrame);
    parts.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    parts.content = new QWidget;
    parts.list = new QVBoxLayout(parts.content);
    parts.list->setContentsMargins(listMargins);
    parts.list->setSpacing(10);
    // The stretch stays last, so cards inserted before it pack at the top instead of spreading
    // over the height.
    parts.list->addStretch(1);
    parts.scroll->setWidget(parts.content);
    column->addWidget(parts.scroll, 1);
    return parts;
}

namespace {
QVariant optionValue(std::optional<int> v) { return v ? QVariant(*v) : QVariant(); }
}  // namespace

std::optional<int> comboValueAt(const QComboBox* box, int index) {
    const QVariant v = box->itemData(index);
    if (!v.isValid()) return std::nullopt;
    return v.toInt();
}

void setComboEntries(QComboBox* box, const QList<std::pair<QString, std::optional<int>>>& entries,
                     std::optional<int> current) {
    // The blocker keeps clear, addItem and setCurrentIndex from emitting index-change signals
    // while the box is refilled.
    const QSignalBlocker quiet(box);
    bool same = box->count() == entries.size();
    for (int i = 0; same && i < entries.size(); ++i)
        same = box->itemText(i) == entries[i].first && comboValueAt(box, i) == entries[i].second;
    // Texts and values are compared entry by entry, so an unchanged list is not cleared and
    // refilled; any one difference rebuilds every entry.
    if (!same) {
        box->clear();
        for (const auto& [label, value] : entries) box->addItem(label, optionValue(value));
    }
    int index = 0;
    // The last entry equal to current wins, otherwise index stays 0. Example: values {none, 3, 7}
    // with current 7 select index 2, and current 5 selects index 0.
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].second == current) index = i;
    box->setCurrentIndex(index);
}

void buildTextMenuItem(QComboBox* box, const QString& text) {
    box->addItem(text, text);
    box->setItemData(box->count() - 1, int(Qt::AlignLeft | Qt::AlignVCenter), Qt::TextAlignmentRole);
}

QFrame* buildThinDivider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::NoFrame);
    line->setFixedHeight(1);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setStyleRole(line, "divider");
    return line;
}

}  // namespace quillet
