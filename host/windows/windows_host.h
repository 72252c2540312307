#pragma once

// What only Windows has, kept free of Qt so that it compiles on its own (checked with
// mingw-w64 on every CI run). Handles are passed as void* so that callers need no windows.h.

namespace quillet {

// Attaches to the console of the parent process, so output started from a console shows there;
// started otherwise, a console is created only when a debugger is attached.
void windowsAttachConsole();

// COM for the UI thread as a single-threaded apartment (the result is ignored), and its end.
void windowsInitializeCom();
void windowsUninitializeCom();

// Gives the window a dark title bar exactly when Windows' "AppsUseLightTheme" is 0; leaves the
// system default when the value cannot be read. The window is remembered for the next call.
void windowsApplyTitleBarTheme(void* hwnd);

// Given a MSG*: reapplies the title-bar theme of the remembered window when Windows announces
// a change of the app mode (WM_SETTINGCHANGE "ImmersiveColorSet") or of the DWM colours.
// True when it reapplied.
bool windowsFollowThemeChange(void* msg);

// Runs `callback` (on the console's own thread) for Ctrl+C, Ctrl+Break and closing the console.
void windowsOnConsoleQuit(void (*callback)());

// The value of AppsUseLightTheme: 1 light, 0 dark, -1 when it cannot be read.
int windowsAppsUseLightTheme();

}  // namespace quillet
