#pragma once

class QWidget;

namespace quillet {

// The composition root: builds the program's main window. Returns nullptr when start-up failed.
int runApplication(int argc, char** argv);

}  // namespace quillet
