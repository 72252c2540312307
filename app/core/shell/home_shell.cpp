#include "app/core/shell/home_shell.h"

#include "app/core/shell/guarded_task.h"
#include "app/core/shell/placeholder_page.h"
#include "app/core/shell/shell_app_bar.h"
#include "app/core/shell/shell_bottom_bar.h"
#include "app/core/shell/shell_sidebar.h"
#include "app/core/shell/shell_top_bar.h"
#include "app/core/shell/theme.h"
#include "app/core/state/app_state.h"
#include "app/core/text/translator.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillet {

HomeShell::HomeShell(AppState& state, const ShellParts& parts, QWidget* parent)
    : QWidget(parent), state_(state), makePage_(parts.makePage), messages_(parts.messages),
      pages_(kShellPageCount, nullptr) {
    setFocusPolicy(Qt::ClickFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    sidebar_ = new ShellSidebar(this);
    row->addWidget(sidebar_);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    topBar_ = new ShellTopBar(this);
    appBar_ = new ShellAppBar(this);
    stack_ = new QStackedWidget(this);
    bottomBar_ = new ShellBottomBar(this);
    column->addWidget(topBar_);
    column->addWidget(appBar_);
    column->addWidget(stack_, 1);
    column->addWidget(bottomBar_);
    row->addLayout(column, 1);

    fab_ = new QPushButton(this);
    fab_->setObjectName(QStringLiteral("newBillFab"));
    fab_->setCursor(Qt::PointingHandCursor);
    fab_->setIcon(glyphIcon(Glyph::addCart, colors::accent, false, 20));
    fab_->setIconSize(QSize(20, 20));
    fab_->setFont(appFont(14, 700));
    fab_->setStyleSheet(QStringLiteral(
        "QPushButton#newBillFab { background-color: #07143B; color: #F5B82E; border: none; border-radius: 16px;"
        " padding: 14px 20px; font-weight: 700; }"
        "QPushButton#newBillFab:hover { background-color: #112B75; }"));

    connect(sidebar_, &ShellSidebar::destinationSelected, this, &HomeShell::switchTab);
    connect(sidebar_, &ShellSidebar::newBillRequested, this, [this] { switchTab(kBillPage); });
    connect(bottomBar_, &ShellBottomBar::destinationSelected, this, &HomeShell::switchTab);
    connect(appBar_, &ShellAppBar::settingsRequested, this, [this] { switchTab(kSettingsPage); });
    connect(fab_, &QPushButton::clicked, this, [this] { switchTab(kBillPage); });
    connect(topBar_, &ShellTopBar::localeSelected, this, &HomeShell::selectLocale);
    connect(appBar_, &ShellAppBar::localeSelected, this, &HomeShell::selectLocale);
    connect(topBar_, &ShellTopBar::themeToggleRequested, this,
            [this] { startGuarded(state_.setDarkMode(), messages_); });

    // The binding covers the whole window, wherever the focus is (also on no widget at all); a
    // focused control that wants F2 for itself accepts the key's ShortcutOverride and keeps it,
    // and the overlay guard holds it back while a dialog is open over the window.
    f2_ = new QShortcut(QKeySequence(Qt::Key_F2), this);
    f2_->setContext(Qt::WindowShortcut);
    connect(f2_, &QShortcut::activated, this, [this] { switchTab(kBillPage); });

    connect(&state_, &AppState::changed, this, &HomeShell::refresh);
    stack_->setCurrentWidget(ensurePage(shellState_.selectedTab));
    refresh();
    updateLayout();
}

QWidget* HomeShell::page(int index) const { return pages_.value(index, nullptr); }
QWidget* HomeShell::currentPage() const { return stack_->currentWidget(); }

QWidget* HomeShell::ensurePage(int index) {
    if (index < 0 || index >= kShellPageCount) return nullptr;
    if (QWidget* built = pages_[index]) return built;
    // Built from the state as it is now: a page reads the profile, the lists, the language and
    // activeTheme() when it is made, so a late page looks as if it had been there all along.
    QWidget* page = makePage_ ? makePage_(index, state_, *this) : nullptr;
    if (!page) page = new PlaceholderPage(state_, index);
    pages_[index] = page;
    stack_->addWidget(page);
    return page;
}

void HomeShell::switchTab(int index) {
    // A bill request placed just before (the dashboard, the parties) is still pending in the
    // state when the bill page is built here: the new page takes it as it starts.
    QWidget* shown = ensurePage(index);
    shellState_.selectedTab = index;
    if (shown) stack_->setCurrentWidget(shown);
    refresh();
    updateLayout();
    if (auto* page = dynamic_cast<ShellPage*>(stack_->currentWidget())) page->pageSelected();
    emit selectedTabChanged(index);
}

void HomeShell::selectLocale(QuilletLocale locale) {
    startGuarded(state_.setUiLanguage(code(locale)), messages_);
}

ShellSnapshot HomeShell::snapshot() const {
    ShellSnapshot s;
    s.uiLocale = state_.profile().uiLocale;
    s.selectedTab = shellState_.selectedTab;
    s.dark = state_.darkMode();
    s.businessName = state_.profile().name;
    return s;
}

void HomeShell::refresh() {
    const ShellSnapshot s = snapshot();
    sidebar_->refresh(s);
    topBar_->refresh(s);
    appBar_->refresh(s);
    bottomBar_->refresh(s);
    fab_->setText(translatorForUi(s.uiLocale).newBill());
    fab_->adjustSize();
    placeFab();
}

void HomeShell::updateLayout() {
    wide_ = width() >= kWideMinWidth;
    sidebar_->setVisible(wide_);
    topBar_->setVisible(wide_);
    appBar_->setVisible(!wide_);
    bottomBar_->setVisible(!wide_);
    fab_->setVisible(!wide_ && shellState_.selectedTab != kBillPage);
    placeFab();
}

void HomeShell::placeFab() {
    if (fab_->isHidden()) return;
    fab_->adjustSize();
    const int bottom = height() - (bottomBar_->isHidden() ? 0 : bottomBar_->height());
    fab_->move(width() - fab_->width() - 18, bottom - fab_->height() - 18);
    fab_->raise();
}

void HomeShell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateLayout();
}

void HomeShell::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    placeFab();
    // Take the keyboard focus so that F2 works before anything is clicked.
    QWidget* focused = window() ? window()->focusWidget() : nullptr;
    if (!focused || !isAncestorOf(focused)) setFocus(Qt::OtherFocusReason);
}

}  // namespace quillet
