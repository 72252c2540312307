#include "app/app.h"
#include "quit_signals.h"

#include <QApplication>
#include <QWidget>

#ifdef Q_OS_WIN
#include "windows/windows_host.h"

#include <QAbstractNativeEventFilter>
#include <QWindow>

namespace {
// Reapplies the title-bar theme when Windows switches between light and dark app mode.
class TitleBarThemeFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type == "windows_generic_MSG") quillet::windowsFollowThemeChange(message);
        return false;
    }
};
}  // namespace
#endif

int main(int argc, char** argv) {
#ifdef Q_OS_WIN
    quillet::windowsAttachConsole();
    quillet::windowsInitializeCom();
#endif
    QApplication app(argc, argv);
    quillet::nameTheProgram();
    quillet::closeWindowsOnQuitSignals(app);

    quillet::HostHooks hooks;
#ifdef Q_OS_WIN
    TitleBarThemeFilter themeFilter;
    app.installNativeEventFilter(&themeFilter);
    hooks.prepareWindow = [](QWidget& window) {
        window.winId();  // the native window exists from here, with its frame
        const QMargins frame = window.windowHandle()->frameMargins();
        // On Windows the 1360 × 840 is the outer size of the window.
        window.resize(quillet::kMainWindowSize.width() - frame.left() - frame.right(),
                      quillet::kMainWindowSize.height() - frame.top() - frame.bottom());
        quillet::windowsApplyTitleBarTheme(reinterpret_cast<void*>(window.winId()));
    };
#endif
    const int code = quillet::runApplication(app, hooks);
#ifdef Q_OS_WIN
    quillet::windowsUninitializeCom();
#endif
    return code;
}
