#include "app/core/shell/form_fields.h"

#include "app/core/shell/theme.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillet::form {

QWidget* labelled(const QString& caption, QWidget* field) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* label = new QLabel(caption);
    setTextStyle(label, TextStyle::bodySmall, true);
    column->addWidget(label);
    column->addWidget(field);
    return box;
}

QLineEdit* lineEdit(const QString& text, bool numeric) {
    auto* edit = new QLineEdit(text);
    if (numeric) {
        static const QRegularExpression pattern(QStringLiteral("-?[0-9]*\\.?[0-9]*"));
        edit->setValidator(new QRegularExpressionValidator(pattern, edit));
    }
    return edit;
}

QHBoxLayout* pair(QWidget* left, QWidget* right) {
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(left, 1);
    row->addWidget(right, 1);
    return row;
}

Frame beginFrame(QDialog* dialog, const QString& heading) {
    Frame frame;
    frame.outer = new QVBoxLayout(dialog);
    frame.outer->setContentsMargins(0, 0, 0, 0);
    frame.outer->setSpacing(0);
    auto* title = new QLabel(heading);
    setTextStyle(title, TextStyle::titleMedium);
    title->setContentsMargins(22, 20, 22, 6);
    frame.outer->addWidget(title);

    frame.scroll = new QScrollArea;
    frame.scroll->setWidgetResizable(true);
    frame.scroll->setFrameShape(QFrame::NoFrame);
    frame.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frame.content = new QWidget;
    frame.column = new QVBoxLayout(frame.content);
    frame.column->setContentsMargins(22, 8, 22, 8);
    frame.column->setSpacing(10);
    return frame;
}

FrameButtons finishFrame(const Frame& frame, const QString& cancelText, const QString& saveText) {
    frame.scroll->setWidget(frame.content);
    frame.outer->addWidget(frame.scroll, 1);

    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(22, 10, 22, 18);
    actions->addStretch(1);
    FrameButtons buttons;
    buttons.cancel = new QPushButton(cancelText);
    setStyleRole(buttons.cancel, "outlined");
    buttons.save = new QPushButton(saveText);
    setStyleRole(buttons.save, "filled");
    buttons.save->setDefault(true);
    actions->addWidget(buttons.cancel);
    actions->addWidget(buttons.save);
    frame.outer->addLayout(actions);
    return buttons;
}

}  // namespace quillet::form
