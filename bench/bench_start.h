#pragma once

// Every benchmark begins as the program begins (host/main.cpp, then runApplication): one
// QApplication, named as the program names it, the local time zone read once, the fonts
// registered, the light theme applied. Without the time-zone step every date read costs a system
// call, so a figure taken without it times another path than the program's.

#include "app/app.h"

#include <QApplication>
#include <QByteArray>

namespace quillet::bench {

inline int& offscreenUnlessChosen(int& argc) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return argc;
}

// The benchmark's application: `ProgramStart app(argc, argv);` as main's first statement
// (a child process started by a benchmark makes its own). Offscreen unless QT_QPA_PLATFORM
// says otherwise.
class ProgramStart : public QApplication {
public:
    ProgramStart(int& argc, char** argv) : QApplication(offscreenUnlessChosen(argc), argv) {
        nameTheProgram();
        prepareApplication(*this);
    }
};

}  // namespace quillet::bench
