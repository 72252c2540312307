#pragma once

#include "app/core/shell/platform_services.h"
#include "app/core/shell/shell_navigator.h"

#include <functional>

class QWidget;

namespace quillet {

class AppState;

// Builds page `index` (0 to 6) of the shell. The page gets the state and the navigator through
// which it selects other pages; the shell parents it into its page stack.
using ShellPageFactory = std::function<QWidget*(int index, AppState& state, ShellNavigator& navigator)>;

// Builds the first-run setup screen.
using SetupScreenFactory = std::function<QWidget*(AppState& state)>;

// What the composition root hands to the root application: the screens (core includes none)
// and the message sink for the shell's own actions (language switch, theme button).
struct ShellParts {
    ShellPageFactory makePage;
    SetupScreenFactory makeSetupScreen;
    MessageSink* messages = nullptr;
};

}  // namespace quillet
