/*
 * Turns SIGTERM and SIGINT, and on Windows a console Ctrl+C, Ctrl+Break or close, into a call on
 * the event loop's thread that closes every top-level window as its close button would, or ends
 * the loop with 0 when none is visible. On other systems the signal handler only writes one byte
 * into a socket pair, and a QSocketNotifier on the other end runs the closing from inside the
 * loop.
 */
#include "quit_signals.h"

#include <QApplication>
#include <QMetaObject>
#include <QWidget>

#ifdef Q_OS_WIN
#include "windows/windows_host.h"
#else
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace quillet {

namespace {

// Checks every top-level widget for visibility. If none is shown, for example a signal arriving
// before the first window appears, the loop is ended directly with 0 instead of through closing
// windows.
void closeLikeTheCloseButton() {
    bool anyShown = false;
    for (QWidget* w : QApplication::topLevelWidgets()) anyShown = anyShown || w->isVisible();
    if (!anyShown) {
        QCoreApplication::exit(0);
        return;
    }
    QApplication::closeAllWindows();
}

#ifndef Q_OS_WIN
// The socket pair's two ends: the handler writes to [1] and the loop reads from [0]. Both stay -1
// if socketpair fails, and then no handler is installed at all.
int g_pipe[2] = {-1, -1};

extern "C" void onQuitSignal(int) {
    // Only async-signal-safe work here: one byte to the loop's side of the pipe.
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
}
#endif

}  // namespace

void closeWindowsOnQuitSignals(QApplication& app) {
#ifdef Q_OS_WIN
    windowsOnConsoleQuit([] {
        // Called on the console's own thread: hand the work to the loop.
        QMetaObject::invokeMethod(qApp, &closeLikeTheCloseButton, Qt::QueuedConnection);
    });
    (void)app;
#else
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_pipe) != 0) return;
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char byte;
        // Reads the single byte so the notifier does not fire again for the same signal.
        [[maybe_unused]] const ssize_t n = ::read(g_pipe[0], &byte, 1);
        closeLikeTheCloseButton();
    });
    struct sigaction sa {};
    sa.sa_handler = onQuitSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    // With SA_RESTART, system calls interrupted by either signal resume instead of failing with
    // EINTR.
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
#endif
}

}  // namespace quillet
