#pragma once

#include <QString>

class QDialog;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace quillet::form {

// The pieces of the program's form dialogs (the item dialog, the stock-in edit dialog).

// A caption in the small bold style above its field.
QWidget* labelled(const QString& caption, QWidget* field);
// A one-line field; a numeric one accepts only a signed decimal number as it is typed.
QLineEdit* lineEdit(const QString& text, bool numeric);
// Two fields side by side, sharing the width.
QHBoxLayout* pair(QWidget* left, QWidget* right);

// A form dialog's frame: the heading over a scrolled column of fields, then (finishFrame) the
// Cancel and Save buttons at its foot. Built in two steps so that the fields go between them.
struct Frame {
    QVBoxLayout* outer = nullptr;
    QScrollArea* scroll = nullptr;
    QWidget* content = nullptr;
    QVBoxLayout* column = nullptr;
};
struct FrameButtons {
    QPushButton* cancel = nullptr;
    QPushButton* save = nullptr;
};
Frame beginFrame(QDialog* dialog, const QString& heading);
FrameButtons finishFrame(const Frame& frame, const QString& cancelText, const QString& saveText);

}  // namespace quillet::form
