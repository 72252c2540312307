#include "app/core/shell/accessible_names.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QScrollArea>

namespace quillet {

namespace {

constexpr const char* kNamedByTooltip = "quillet_named_by_tooltip";

class AccessibilityRules : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTipChange && event->type() != QEvent::Polish) return false;
        if (event->type() == QEvent::Polish && watched->metaObject() == &QScrollArea::staticMetaObject) {
            static_cast<QScrollArea*>(watched)->setFocusPolicy(Qt::NoFocus);
            return false;
        }
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || !button->text().isEmpty() || button->toolTip().isEmpty()) return false;
        const bool ours = button->property(kNamedByTooltip).toBool();
        if (!ours && !button->accessibleName().isEmpty()) return false;
        if (button->accessibleName() != button->toolTip()) {
            button->setAccessibleName(button->toolTip());
            button->setProperty(kNamedByTooltip, true);
        }
        return false;
    }
};

}  // namespace

void followAccessibilityRules() {
    static AccessibilityRules* rules = nullptr;
    if (rules) return;
    rules = new AccessibilityRules;
    qApp->installEventFilter(rules);
}

}  // namespace quillet
