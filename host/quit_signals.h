#pragma once

class QApplication;

namespace quillet {

// SIGTERM and SIGINT (on Windows also the console's Ctrl+C and close) close the program's
// windows the way their close buttons do; before any window is shown they end the loop with 0.
void closeWindowsOnQuitSignals(QApplication& app);

}  // namespace quillet
