#pragma once

#include "app/billing/voice/process_runner.h"
#include "app/core/shell/platform_services.h"
#include "app/core/shell/shell_parts.h"

#include <QPoint>
#include <QSize>

#include <functional>

class QApplication;
class QWidget;

namespace quillet {

class BillScreen;

// The main window's place on the first start, in logical pixels.
inline constexpr QPoint kMainWindowOrigin{10, 10};
inline constexpr QSize kMainWindowSize{1360, 840};

// Puts the stock-in panel (the area of mode "purchase", its microphone filling the stock search)
// and the Voice toggle before Scan into a bill screen.
void installStockTools(BillScreen& screen, const PlatformServices& services, ProcessRunner& runner = desktopProcessRunner());

// The screens of the program for the root application: the seven shell pages (those not built
// yet are placeholders) and the first-run setup. `services` must outlive every screen.
ShellParts applicationParts(PlatformServices& services);

// The names that decide the per-user data folder ("Quillet", then "Quillet"). The em-dash title
// is the version block's file description, so applicationDisplayName stays unset (Qt would
// append it to the window title).
void nameTheProgram();

// What the program does to its QApplication before anything reads a date or draws: the local
// time zone read once, the fonts registered, the light theme applied. runApplication begins with
// it; the benchmarks call it too, so that they time the program's own paths.
void prepareApplication(QApplication& app);

// What the host adds around the window: called once the window has its final content and size,
// just before it is first shown (the Windows host sets the outer size and the title-bar theme).
struct HostHooks {
    std::function<void(QWidget& window)> prepareWindow;
    // Called once, when every list of the ledger has been read and notified after the window showed.
    std::function<void()> stateLoaded;
};

// The whole program on an existing QApplication (already named by nameTheProgram):
// prepareApplication, the app state in the data folder, start-up, then the main window,
// shown once the ledger is open and its profile read (the lists follow). Returns the exit code: 0 after the window closed, 1
// when start-up failed (reported on standard error and in one plain dialog that names the
// ledger file; the ledger is left as it was) or when another Quillet already runs on the data
// folder (that dialog says so; the ledger is not touched).
int runApplication(QApplication& app, const HostHooks& hooks = {});

}  // namespace quillet
