#pragma once

namespace quillet {

// The seven pages of the navigation shell, by index.
enum ShellPageIndex : int {
    kDashboardPage = 0,
    kBillPage = 1,
    kInvoicesPage = 2,
    kInventoryPage = 3,
    kPartiesPage = 4,
    kReportsPage = 5,
    kSettingsPage = 6,
};
inline constexpr int kShellPageCount = 7;

// How a page selects another page of the shell (the bill screen shows the history after a save,
// the dashboard and the parties open the bill page after placing a bill request).
class ShellNavigator {
public:
    virtual ~ShellNavigator() = default;
    // Selects the page; callers pass 0 to 6.
    virtual void switchTab(int index) = 0;
    virtual int selectedTab() const = 0;
};

// A page that acts when the shell selects it (F2, a new-bill button, a page's callback), also when
// it is already the page shown: the bill page puts the cursor in its product field.
class ShellPage {
public:
    virtual ~ShellPage() = default;
    virtual void pageSelected() = 0;
};

}  // namespace quillet
