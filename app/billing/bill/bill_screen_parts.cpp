#include "app/billing/bill/bill_screen_parts.h"

#include "app/billing/bill/bill_screen_field.h"
#include "app/billing/bill/bill_screen_state.h"
#include "app/core/shell/theme.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <memory>

namespace quillet::billparts {

QFrame* makeCard(QWidget* parent, int padding, int spacing) {
    auto* card = new QFrame(parent);
    setStyleRole(card, "card");
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(spacing);
    return card;
}

QFrame* makeDivider(QWidget* parent) {
    auto* line = new QFrame(parent);
    setStyleRole(line, "divider");
    line->setFixedHeight(1);
    return line;
}

namespace {
constexpr const char* kCaptionFor = "quillet_caption_for";
}

QWidget* captioned(QWidget* field, QLabel** captionOut, const QString& caption, QWidget* parent) {
    auto* column = new QWidget(parent);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* label = new QLabel(caption, column);
    label->setFont(appFont(11.5, 600));
    setStyleRole(label, "secondary");
    layout->addWidget(label);
    field->setParent(column);
    layout->addWidget(field);
    // The caption names the field for screen readers (not as its buddy: an "&" in a caption would
    // then mark a shortcut letter); setTextIfChanged keeps the name with the caption.
    label->setProperty(kCaptionFor, QVariant::fromValue<QObject*>(field));
    field->setAccessibleName(caption);
    if (captionOut) *captionOut = label;
    return column;
}

void bindField(QLineEdit* edit, BillScreenField& field, std::function<void(const QString&)> onUserEdit) {
    edit->setText(field.text());
    QPointer<QLineEdit> guard(edit);
    BillScreenField* f = &field;
    // True while the edit takes the field's own text: that change is the screen's, not the user's
    // (also when the edit keeps less of it than the field holds, past its length limit).
    auto showing = std::make_shared<bool>(false);
    const auto show = [guard, f, showing] {
        *showing = true;
        guard->setText(f->text());
        *showing = false;
    };
    QObject::connect(&field, &BillScreenField::changed, edit, [guard, f, show] {
        if (guard && guard->text() != f->text()) show();
    });
    QObject::connect(&field, &BillScreenField::replaced, edit, [guard, f, show] {
        if (!guard) return;
        if (guard->text() != f->text())
            show();
        else
            guard->deselect();
        guard->setCursorPosition(int(guard->text().size()));
    });
    // Every other change of the text is the user's, however it came: typed, pasted, undone, or set
    // through assistive technology's editable-text interface (which emits no textEdited).
    QObject::connect(edit, &QLineEdit::textChanged, edit, [f, showing, onUserEdit = std::move(onUserEdit)](const QString& t) {
        if (*showing || t == f->text()) return;
        if (onUserEdit)
            onUserEdit(t);
        else
            f->setText(t);
    });
}

namespace {
class LineFeedAsEnter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) return false;
        if (key->text() != QLatin1String("\n") && key->text() != QLatin1String("\r")) return false;
        // Through the field's event filters (its suggestion list) like a pressed Enter.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(watched, &enter);
        return true;
    }
};
}  // namespace

void acceptLineFeedAsEnter(QLineEdit* edit) { edit->installEventFilter(new LineFeedAsEnter(edit)); }

void showStackPage(QStackedWidget* stack, QWidget* page) {
    for (int i = 0; i < stack->count(); ++i) {
        QWidget* w = stack->widget(i);
        const QSizePolicy::Policy p = w == page ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        if (w->sizePolicy().horizontalPolicy() != p) w->setSizePolicy(p, p);
    }
    if (stack->currentWidget() != page) stack->setCurrentWidget(page);
    stack->updateGeometry();
}

void setTextIfChanged(QLabel* label, const QString& text) {
    if (label->text() != text) label->setText(text);
    if (auto* field = qobject_cast<QWidget*>(label->property(kCaptionFor).value<QObject*>()))
        if (field->accessibleName() != text) field->setAccessibleName(text);
}

void showUnitChoice(QComboBox* combo, const QString& unit) {
    QStringList wanted = unitChoices();
    if (!unit.isEmpty() && !wanted.contains(unit)) wanted.append(unit);
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
    if (shown != wanted) {
        const QSignalBlocker quiet(combo);
        combo->clear();
        combo->addItems(wanted);
    }
    const int index = qMax(0, int(wanted.indexOf(unit)));
    if (combo->currentIndex() != index) combo->setCurrentIndex(index);
}

}  // namespace quillet::billparts
