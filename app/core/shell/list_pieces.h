#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

class QComboBox;
class QFrame;
class QWidget;

namespace quillet {

// A drop-down item whose value and label are both `text`, label aligned left.
void buildTextMenuItem(QComboBox* box, const QString& text);

// A drop-down whose entries each carry none or a number. Replaces the entries only when they
// differ, then shows the one of `current` (the first when none has it); signals stay quiet.
void setComboEntries(QComboBox* box, const QList<std::pair<QString, std::optional<int>>>& entries,
                     std::optional<int> current);
// The number of the entry at `index`, none for an entry without one.
std::optional<int> comboValueAt(const QComboBox* box, int index);

// A divider of height 1 in the theme's border colour, between list rows.
QFrame* buildThinDivider(QWidget* parent = nullptr);

}  // namespace quillet
