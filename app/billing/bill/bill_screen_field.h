#pragma once

#include <QObject>
#include <QString>

namespace quillet {

// One text field of the bill screen, owned by BillScreenState and shown by a line edit of the
// view. The user's typing arrives through setText; a text the screen itself puts in (cleared
// after an add, filled by voice) arrives through setControllerText, after which the bound view
// replaces its text, which clears its selection and puts the cursor at the end. The field
// remembers which of the two last changed its text (the entry's price keeps a person's price and
// lets a matched item's go).
class BillScreenField : public QObject {
    Q_OBJECT
public:
    explicit BillScreenField(QString initial = {}, QObject* parent = nullptr)
        : QObject(parent), text_(std::move(initial)) {}

    const QString& text() const { return text_; }
    QString trimmed() const { return text_.trimmed(); }
    bool isEmpty() const { return text_.isEmpty(); }

    // True when the person's edit made the text what it is, false after the screen's own.
    bool typedByPerson() const { return typedByPerson_; }

    // The user's edit, as typed. A text equal to the field's is no edit: it is what a view
    // echoes back after the screen's own replacement.
    void setText(const QString& text) {
        if (text == text_) return;
        text_ = text;
        typedByPerson_ = true;
        emit changed();
    }
    // The screen's own replacement of the text.
    void setControllerText(const QString& text) {
        const bool differs = text != text_;
        text_ = text;
        typedByPerson_ = false;
        if (differs) emit changed();
        emit replaced();
    }
    void clear() { setControllerText(QString()); }

signals:
    // The text changed, by either way.
    void changed();
    // The screen replaced the text (also with the same text): views put it in and drop their
    // selection.
    void replaced();

private:
    QString text_;
    bool typedByPerson_ = false;
};

}  // namespace quillet
