#pragma once

#include <QString>

class QComboBox;
class QFrame;
class QWidget;

namespace quillet {

// A drop-down item whose value and label are both `text`, label aligned left.
void buildTextMenuItem(QComboBox* box, const QString& text);

// A divider of height 1 in the theme's border colour, between list rows.
QFrame* buildThinDivider(QWidget* parent = nullptr);

}  // namespace quillet
