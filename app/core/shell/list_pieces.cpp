#include "app/core/shell/list_pieces.h"

#include "app/core/shell/theme.h"

#include <QComboBox>
#include <QFrame>

namespace quillet {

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
