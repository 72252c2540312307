/*
 * Builds the widgets of the program's form and answer dialogs. beginFrame and finishFrame are
 * called in that order, with the fields added between them. beginFrame sets the dialog's outer
 * layout and heading and makes a content column that belongs to no scroll area yet. finishFrame
 * hands that content to the scroll area and appends the buttons. beginColumn, addCaption,
 * addPaymentFields and addAnswerButtons build a simpler single column, and addAnswerButtons also
 * connects its buttons so they close the dialog through popDialogTrue and popDialogFalse.
 */
#include "app/core/shell/form_fields.h"

#include "app/core/shell/confirm_dialog.h"
#include "app/core/shell/theme.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillet::form {

QWidget* labelled(const QString& caption, QWidget* field, bool wrap) {
    // The box is returned without a parent; the caller's layout takes it over when the box is
    // placed.
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* label = new QLabel(caption);
    // Names the field for screen readers (not as the label's buddy: an "&" in a caption would then
    // mark a shortcut letter). A dialog is built in the language of the moment it opens.
    if (field->accessibleName().isEmpty()) field->setAccessibleName(caption);
    if (wrap) label->setWordWrap(true);
    setTextStyle(label, TextStyle::bodySmall, true);
    column->addWidget(label);
    column->addWidget(field);
    return box;
}

QLineEdit* lineEdit(const QString& text, bool numeric) {
    auto* edit = new QLineEdit(text);
    if (numeric) {
        // The pattern allows partial entries such as "", "-", "." or "-12." while typing; the
        // validator matches it against the whole text, so "1.2.3" or "1e5" are refused.
        static const QRegularExpression pattern(QStringLiteral("-?[0-9]*\\.?[0-9]*"));
        // The validator is parented to the edit, so it is deleted with it.
        edit->setValidator(new QRegularExpressionValidator(pattern, edit));
    }
    return edit;
}

QHBoxLayout* pair(QWidget* left, QWidget* right) {
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    // Equal stretch factors share the row's width evenly between the two fields.
    row->addWidget(left, 1);
    row->addWidget(right, 1);
    return row;
}

Frame beginFrame(QDialog* dialog, const QString& heading, bool wrapHeading) {
    Frame frame;
    frame.outer = new QVBoxLayout(dialog);
    frame.outer->setContentsMargins(0, 0, 0, 0);
    frame.outer->setSpacing(0);
    auto* title = new QLabel(heading);
    if (wrapHeading) title->setWordWrap(true);
    setTextStyle(title, TextStyle::titleMedium);
    title->setContentsMargins(22, 20, 22, 6);
    frame.outer->addWidget(title);

    // The scroll area is not added to the outer layout here: finishFrame adds it below the heading
    // once the fields are in place.
    frame.scroll = new QScrollArea;
    frame.scroll->setWidgetResizable(true);
    frame.scroll->setFrameShape(QFrame::NoFrame);
    // With widgetResizable the content follows the viewport's width, so hiding the horizontal bar
    // makes long fields fit rather than scroll sideways.
    frame.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frame.content = new QWidget;
    frame.column = new QVBoxLayout(frame.content);
    frame.column->setContentsMargins(22, 8, 22, 8);
    frame.column->setSpacing(10);
    return frame;
}

FrameButtons finishFrame(const Frame& frame, const QString& cancelText, const QString& saveText,
                         const char* cancelRole) {
    // Stretch 1 lets the scrolled part take the spare height, so the heading above and the buttons
    // below keep their size.
    frame.scroll->setWidget(frame.content);
    frame.outer->addWidget(frame.scroll, 1);

    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(22, 10, 22, 18);
    actions->addStretch(1);
    FrameButtons buttons;
    buttons.cancel = new QPushButton(cancelText);
    setStyleRole(buttons.cancel, cancelRole);
    buttons.save = new QPushButton(saveText);
    setStyleRole(buttons.save, "filled");
    // As the default button, Save is the one that Enter presses.
    buttons.save->setDefault(true);
    actions->addWidget(buttons.cancel);
    actions->addWidget(buttons.save);
    frame.outer->addLayout(actions);
    return buttons;
}

QVBoxLayout* beginColumn(QDialog* dialog, const QString& title, int minWidth, int spacing, bool wrapHeading) {
    dialog->setWindowTitle(title);
    dialog->setMinimumWidth(minWidth);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(22, 20, 22, 18);
    column->setSpacing(spacing);
    // The heading is parented to the dialog directly and is also placed in the column.
    auto* heading = new QLabel(title, dialog);
    if (wrapHeading) heading->setWordWrap(true);
    setTextStyle(heading, TextStyle::titleMedium);
    column->addWidget(heading);
    return column;
}

void addCaption(QDialog* dialog, QVBoxLayout* column, const QString& text) {
    auto* caption = new QLabel(text, dialog);
    setTextStyle(caption, TextStyle::bodySmall, true);
    column->addWidget(caption);
}

PaymentFields addPaymentFields(QDialog* dialog, QVBoxLayout* column, const Translator& tr, const QString& amount,
                               const QStringList& methods) {
    PaymentFields fields;
    addCaption(dialog, column, tr.translate(QStringLiteral("amount_received")));
    fields.amount = new QLineEdit(amount, dialog);
    // These fields are not wrapped by labelled, so their captions are set here as accessible
    // names.
    fields.amount->setAccessibleName(tr.translate(QStringLiteral("amount_received")));
    fields.amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Selecting the starting amount lets the first keystroke replace it.
    fields.amount->selectAll();
    column->addWidget(fields.amount);
    column->addSpacing(12);

    addCaption(dialog, column, tr.translate(QStringLiteral("payment_method")));
    fields.method = new QComboBox(dialog);
    fields.method->setAccessibleName(tr.translate(QStringLiteral("payment_method")));
    // Each entry shows the translated word and keeps the stored word as its data, so callers read
    // currentData for the value to store.
    for (const QString& m : methods) fields.method->addItem(tr.translate(m), m);
    fields.method->setCurrentIndex(0);
    column->addWidget(fields.method);
    return fields;
}

FrameButtons addAnswerButtons(QDialog* dialog, QVBoxLayout* column, const Translator& tr) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    FrameButtons buttons;
    buttons.cancel = new QPushButton(tr.translate(QStringLiteral("cancel")), dialog);
    setStyleRole(buttons.cancel, "text");
    buttons.save = new QPushButton(tr.translate(QStringLiteral("save")), dialog);
    setStyleRole(buttons.save, "filled");
    buttons.save->setDefault(true);
    row->addWidget(buttons.cancel);
    row->addWidget(buttons.save);
    column->addLayout(row);
    // The dialog is the connection context, so the connections end when the dialog is deleted.
    QObject::connect(buttons.save, &QPushButton::clicked, dialog, [dialog] { popDialogTrue(dialog); });
    QObject::connect(buttons.cancel, &QPushButton::clicked, dialog, [dialog] { popDialogFalse(dialog); });
    return buttons;
}

}  // namespace quillet::form
