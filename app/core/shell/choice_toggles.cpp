#include "app/core/shell/choice_toggles.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QPointer>
#include <QSignalBlocker>

namespace quillet {

void chooseOnToggle(QAbstractButton* button, std::function<bool()> isChosen, std::function<void()> choose,
                    ChosenAgain again) {
    QObject::connect(button, &QAbstractButton::toggled, button, [button, isChosen, choose, again](bool on) {
        const bool grouped = button->autoExclusive() || (button->group() && button->group()->exclusive());
        // In a group the button left behind is unchecked by the group before the new one reports.
        if (grouped && !on) return;
        if (on == isChosen()) return;
        QPointer<QAbstractButton> guard(button);
        if (on || again == ChosenAgain::choosesAgain) choose();
        if (!guard || grouped) return;
        const bool chosen = isChosen();
        if (guard->isChecked() != chosen) {
            const QSignalBlocker quiet(guard.data());
            guard->setChecked(chosen);
        }
    });
}

}  // namespace quillet
