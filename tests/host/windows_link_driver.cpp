// Linked by test_windows_host against the Windows-only host code and its resources, so that every
// function the executable uses is known to link with mingw-w64. Never run here.
#include "windows_host.h"

int main() {
    quillet::windowsAttachConsole();
    quillet::windowsInitializeCom();
    quillet::windowsApplyTitleBarTheme(nullptr);
    quillet::windowsFollowThemeChange(nullptr);
    quillet::windowsOnConsoleQuit(nullptr);
    quillet::windowsUninitializeCom();
    return quillet::windowsAppsUseLightTheme() + 1;
}
