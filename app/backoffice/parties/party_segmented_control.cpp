/*
 * A row of checkable buttons in an exclusive QButtonGroup, each holding one stored value. A
 * button's group id is its index in both values_ and buttons_, and the two lists stay parallel
 * because they are appended in the same loop. value() maps the checked id back to its value, and
 * setValue ignores values it does not know. valueChanged fires only on user clicks through
 * idClicked, never from setValue. The look restyles only when the theme's dark flag changes.
 */
#include "app/backoffice/parties/party_segmented_control.h"

#include "app/core/shell/theme.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

namespace quillet {

PartySegmentedControl::PartySegmentedControl(const QList<QPair<QString, QString>>& valuesAndLabels,
                                             const QString& selected, QWidget* parent)
    : QFrame(parent), group_(new QButtonGroup(this)) {
    setObjectName(QStringLiteral("partySegments"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(2);
    group_->setExclusive(true);
    for (const auto& [value, label] : valuesAndLabels) {
        auto* b = new QPushButton(label, this);
        b->setObjectName(QStringLiteral("segment_") + value);
        b->setCheckable(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The id is taken before the append, so the button with id i always pairs with values_[i].
        group_->addButton(b, int(values_.size()));
        row->addWidget(b, 1);
        values_.append(value);
        buttons_.append(b);
    }
    setValue(selected);
    // When the selected value is unknown, the first segment is checked. With an empty list,
    // nothing is checked and value() returns an empty string.
    if (!group_->checkedButton() && !buttons_.isEmpty()) buttons_.first()->setChecked(true);
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) { emit valueChanged(values_.at(id)); });
    applyLook();
}

QString PartySegmentedControl::value() const {
    const int id = group_->checkedId();
    // checkedId is -1 when no button is checked.
    return id >= 0 ? values_.at(id) : QString();
}

void PartySegmentedControl::setValue(const QString& value) {
    const qsizetype i = values_.indexOf(value);
    if (i >= 0) buttons_.at(i)->setChecked(true);
}

QPushButton* PartySegmentedControl::segment(const QString& value) const {
    const qsizetype i = values_.indexOf(value);
    return i >= 0 ? buttons_.at(i) : nullptr;
}

void PartySegmentedControl::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyLook();
}

void PartySegmentedControl::applyLook() {
    // Setting the style sheet sends palette changes of its own: only a new theme restyles.
    const Theme& t = activeTheme();
    if (lookDark_ == int(t.dark)) return;
    lookDark_ = int(t.dark);
    const QColor accent = t.dark ? t.secondary : t.primary;
    const QColor onAccent = t.dark ? t.onSecondary : QColor(Qt::white);
    // Every selector is scoped to #partySegments, so only this frame and its own buttons take the
    // look.
    setStyleSheet(QStringLiteral("QFrame#partySegments { background-color: %1; border: 1px solid %2; border-radius: 12px; }"
                                 " QFrame#partySegments QPushButton { background-color: transparent; color: %3; border: none;"
                                 " border-radius: 9px; padding: 8px 12px; font-weight: 600; }"
                                 " QFrame#partySegments QPushButton:checked { background-color: %4; color: %5; }")
                      .arg(t.fieldFill.name(), t.border.name(), t.textSecondary.name(), accent.name(), onAccent.name()));
}

}  // namespace quillet
