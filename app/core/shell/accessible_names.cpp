/*
 * Installs one application-wide event filter that never consumes an event. On polish it takes
 * exact QScrollArea instances out of the Tab order and names unnamed icon buttons inside line
 * edits from their action or their field. Icon-only buttons are named from their tooltip whenever
 * it changes. nameFieldIcons covers icons that were polished before their field had a name.
 */
#include "app/core/shell/accessible_names.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QAction>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>

namespace quillet {

namespace {

// A dynamic property marking a button whose accessible name was copied from its tooltip, so a
// later tooltip change may replace that name while a name set by other code is kept.
constexpr const char* kNamedByTooltip = "quillet_named_by_tooltip";

class AccessibilityRules : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTipChange && event->type() != QEvent::Polish) return false;
        // The exact metaObject is compared, so subclasses of QScrollArea keep their own focus
        // policy.
        if (event->type() == QEvent::Polish && watched->metaObject() == &QScrollArea::staticMetaObject) {
            static_cast<QScrollArea*>(watched)->setFocusPolicy(Qt::NoFocus);
            return false;
        }
        auto* button = qobject_cast<QAbstractButton*>(watched);
        // A button that shows text keeps the name Qt derives from that text.
        if (!button || !button->text().isEmpty()) return false;
        // The icon a text field shows inside itself (a search glyph, a person) is a button to a
        // screen reader: it is named by its action, else as its field.
        if (auto* field = qobject_cast<QLineEdit*>(button->parentWidget());
            field && event->type() == QEvent::Polish && button->accessibleName().isEmpty() && button->toolTip().isEmpty()) {
            const auto* tool = qobject_cast<QToolButton*>(button);
            QString name = tool && tool->defaultAction() ? tool->defaultAction()->toolTip() : QString();
            if (name.isEmpty()) name = field->accessibleName().isEmpty() ? field->placeholderText() : field->accessibleName();
            button->setAccessibleName(name);
            return false;
        }
        if (button->toolTip().isEmpty()) return false;
        const bool ours = button->property(kNamedByTooltip).toBool();
        // A name without the marker came from other code and wins; a marked name follows the
        // tooltip, for example after a language change.
        if (!ours && !button->accessibleName().isEmpty()) return false;
        if (button->accessibleName() != button->toolTip()) {
            button->setAccessibleName(button->toolTip());
            button->setProperty(kNamedByTooltip, true);
        }
        return false;
    }
};

}  // namespace

void nameFieldIcons(QLineEdit* field) {
    // Only direct children are visited, and icons with a tooltip are skipped because the filter
    // names those from it.
    for (QToolButton* icon : field->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
        const QString own = icon->defaultAction() ? icon->defaultAction()->toolTip() : QString();
        if (icon->toolTip().isEmpty()) icon->setAccessibleName(own.isEmpty() ? field->accessibleName() : own);
    }
}

void followAccessibilityRules() {
    // The static pointer turns repeat calls into no-ops; the filter is never deleted and lives as
    // long as the process.
    static AccessibilityRules* rules = nullptr;
    if (rules) return;
    rules = new AccessibilityRules;
    qApp->installEventFilter(rules);
}

}  // namespace quillet
