/*
 * Windows helpers for the host: attaching stdout and stderr to a console, COM setup on the calling
 * thread, keeping one window's title bar in step with the system's light or dark app mode, and
 * routing console quit events to a callback. Two pieces of state tie the calls together.
 * g_themedWindow is remembered by windowsApplyTitleBarTheme, and windowsFollowThemeChange only
 * reacts to messages for that window, so theme changes are followed only after the theme has been
 * applied once. g_consoleQuit is set by windowsOnConsoleQuit and called from consoleHandler.
 */
#include "windows_host.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <dwmapi.h>
#include <objbase.h>

#include <cstdio>
#include <io.h>
#include <iostream>

// mingw's dwmapi.h predates the documented attribute.
#ifndef DWMWA_USE_IMMERSIVE_DARK_MODE
#define DWMWA_USE_IMMERSIVE_DARK_MODE 20
#endif

namespace quillet {

namespace {

HWND g_themedWindow = nullptr;
void (*g_consoleQuit)() = nullptr;

void attachOrCreateConsole() {
    // AllocConsole fails when the process already has a console, and then nothing is redirected.
    // Otherwise stdout and stderr are reopened on the new console's output, the iostreams are
    // resynced, and their error flags are cleared.
    if (!AllocConsole()) return;
    FILE* unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout) != 0) _dup2(_fileno(stdout), 1);
    if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0) _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
    std::cout.clear();
    std::cerr.clear();
}

// Runs on a thread the system creates for console events. Returning TRUE marks the three quit
// events as handled; FALSE passes any other event on to the next handler.
BOOL WINAPI consoleHandler(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        if (g_consoleQuit) g_consoleQuit();
        return TRUE;
    default: return FALSE;
    }
}

}  // namespace

void windowsAttachConsole() {
    // A console is created only when there is no parent console to attach to and a debugger is
    // present.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) attachOrCreateConsole();
}

void windowsInitializeCom() { (void)CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }

void windowsUninitializeCom() { CoUninitialize(); }

// Returns 1 for light, 0 for dark, and -1 when the value cannot be read. With -1,
// windowsApplyTitleBarTheme leaves the title bar as it is.
int windowsAppsUseLightTheme() {
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LSTATUS status =
        RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS) return -1;
    return value == 0 ? 0 : 1;
}

void windowsApplyTitleBarTheme(void* hwnd) {
    HWND window = static_cast<HWND>(hwnd);
    if (!window) return;
    g_themedWindow = window;
    const int light = windowsAppsUseLightTheme();
    if (light < 0) return;
    const BOOL dark = light == 0 ? TRUE : FALSE;
    DwmSetWindowAttribute(window, DWMWA_USE_IMMERSIVE_DARK_MODE, &dark, sizeof(dark));
}

bool windowsFollowThemeChange(void* msg) {
    const MSG* m = static_cast<const MSG*>(msg);
    if (!m || !g_themedWindow || m->hwnd != g_themedWindow) return false;
    bool changed = m->message == WM_DWMCOLORIZATIONCOLORCHANGED;
    // A settings change counts only when its lParam names the ImmersiveColorSet area, and this
    // result replaces the colorization check.
    if (m->message == WM_SETTINGCHANGE && m->lParam) {
        const wchar_t* area = reinterpret_cast<const wchar_t*>(m->lParam);
        changed = lstrcmpW(area, L"ImmersiveColorSet") == 0;
    }
    if (changed) windowsApplyTitleBarTheme(g_themedWindow);
    return changed;
}

void windowsOnConsoleQuit(void (*callback)()) {
    g_consoleQuit = callback;
    SetConsoleCtrlHandler(consoleHandler, TRUE);
}

}  // namespace quillet
