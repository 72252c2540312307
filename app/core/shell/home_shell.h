#pragma once

#include "app/core/shell/shell_destinations.h"
#include "app/core/shell/shell_navigator.h"
#include "app/core/shell/shell_parts.h"
#include "app/core/text/quillet_locale.h"

#include <QList>
#include <QWidget>

class QPushButton;
class QShortcut;
class QStackedWidget;

namespace quillet {

class AppState;
class ShellAppBar;
class ShellBottomBar;
class ShellSidebar;
class ShellTopBar;

// The shell's own state: the page shown. 0 (the dashboard) whenever a shell is created.
struct HomeShellState {
    int selectedTab = 0;
};

// The frame of the main window once setup is done: the seven pages in one stack that keeps each
// alive, a sidebar and top bar at 920 logical pixels and wider, an app bar, bottom bar and
// floating new-bill button below that. Only the page shown first is built with the shell; every
// other page is built the first time it is selected (from the then current state, theme,
// language and width) and kept from then on, so that a start on a large ledger does not pay for
// pages nobody opens. F2 selects the bill page from anywhere in its window unless a dialog is
// open over it or the focused control takes the key (by accepting its ShortcutOverride).
class HomeShell : public QWidget, public ShellNavigator {
    Q_OBJECT
public:
    static constexpr int kWideMinWidth = 920;

    HomeShell(AppState& state, const ShellParts& parts, QWidget* parent = nullptr);

    void switchTab(int index) override;
    int selectedTab() const override { return shellState_.selectedTab; }

    bool isWideLayout() const { return wide_; }
    // The page at `index` once it has been built (it was selected at least once), else null.
    QWidget* page(int index) const;
    QWidget* currentPage() const;

    ShellSidebar* sidebar() const { return sidebar_; }
    ShellTopBar* topBar() const { return topBar_; }
    ShellAppBar* appBar() const { return appBar_; }
    ShellBottomBar* bottomBar() const { return bottomBar_; }
    QPushButton* newBillFab() const { return fab_; }

signals:
    void selectedTabChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* ensurePage(int index);
    void refresh();
    void updateLayout();
    void placeFab();
    void selectLocale(QuilletLocale locale);
    ShellSnapshot snapshot() const;

    AppState& state_;
    ShellPageFactory makePage_;
    MessageSink* messages_;
    HomeShellState shellState_;
    bool wide_ = false;
    ShellSidebar* sidebar_;
    ShellTopBar* topBar_;
    ShellAppBar* appBar_;
    ShellBottomBar* bottomBar_;
    QStackedWidget* stack_;
    QList<QWidget*> pages_;  // by index; null until built
    QPushButton* fab_;
    QShortcut* f2_;
};

}  // namespace quillet
