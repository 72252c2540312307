#pragma once

#include <functional>

class QAbstractButton;

namespace quillet {

// What unchecking the chosen button of a choice does: nothing (it stays chosen), or the choice is
// made again (a chip whose tap re-runs its choice, as the preview's design chips do).
enum class ChosenAgain { staysChosen, choosesAgain };

// A checkable button of a choice acts on its own `toggled`, never on `clicked`: assistive
// technology's Toggle action (screen readers, switch access, voice control) checks a button
// without a click, and must choose as a click does. `isChosen` tells whether the state holds the
// button's choice now; the view shows the state with setChecked, and that echo (the check becoming
// what the state holds) does nothing, so a reload never re-saves and an invoice loaded for edit
// keeps what was typed. A check away from the state runs `choose`. In an exclusive group (or an
// auto-exclusive button) the group keeps one button checked; a lone button is set back to what the
// state holds after `choose`, so that unchecking the chosen chip leaves it chosen and a choice
// that saves later shows the stored value until then.
void chooseOnToggle(QAbstractButton* button, std::function<bool()> isChosen, std::function<void()> choose,
                    ChosenAgain again = ChosenAgain::staysChosen);

}  // namespace quillet
