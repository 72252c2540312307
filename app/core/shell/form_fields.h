#pragma once

#include "app/core/text/translator.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QDialog;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace quillet::form {

// The pieces of the program's form dialogs (the item dialog, the stock-in edit dialog, the party form).

// A caption in the small bold style above its field; `wrap` lets a long caption take more lines.
QWidget* labelled(const QString& caption, QWidget* field, bool wrap = false);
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
Frame beginFrame(QDialog* dialog, const QString& heading, bool wrapHeading = false);
// `cancelRole` is the theme role of the Cancel button.
FrameButtons finishFrame(const Frame& frame, const QString& cancelText, const QString& saveText,
                         const char* cancelRole = "outlined");

// A small answer dialog (a payment, an expense): one column with the title as its heading.
QVBoxLayout* beginColumn(QDialog* dialog, const QString& title, int minWidth, int spacing, bool wrapHeading = false);
// A caption above the next field, in the small bold style.
void addCaption(QDialog* dialog, QVBoxLayout* column, const QString& text);
// An amount received and its payment method: the amount starts at `amount`, selected; the
// methods are stored words shown translated, the first chosen.
struct PaymentFields {
    QLineEdit* amount = nullptr;
    QComboBox* method = nullptr;
};
PaymentFields addPaymentFields(QDialog* dialog, QVBoxLayout* column, const Translator& tr, const QString& amount,
                               const QStringList& methods);
// Cancel (a text button) and Save (filled, the default) at the column's foot; they close the
// dialog with false and true.
FrameButtons addAnswerButtons(QDialog* dialog, QVBoxLayout* column, const Translator& tr);

}  // namespace quillet::form
