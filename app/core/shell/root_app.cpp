#include "app/core/shell/root_app.h"

#include "app/core/shell/accessible_names.h"
#include "app/core/shell/home_shell.h"
#include "app/core/shell/logo_mark.h"
#include "app/core/shell/record_dialogs.h"
#include "app/core/shell/theme.h"
#include "app/core/state/app_state.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace quillet {

namespace {

// The logo on the deep navy, while start-up has not read the ledger yet.
class LoadingView : public QWidget {
public:
    explicit LoadingView(QWidget* parent = nullptr) : QWidget(parent) {
        auto* column = new QVBoxLayout(this);
        column->addStretch(1);
        column->addWidget(new LogoMark(84, this), 0, Qt::AlignCenter);
        column->addStretch(1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), colors::navyDeep);
    }
};

// Fades a picture of the window in the old theme out over the window in the new one.
void crossFade(QWidget* window, const QPixmap& before) {
    auto* cover = new QLabel(window);
    cover->setPixmap(before);
    cover->setGeometry(window->rect());
    cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* effect = new QGraphicsOpacityEffect(cover);
    effect->setOpacity(1.0);
    cover->setGraphicsEffect(effect);
    cover->show();
    cover->raise();
    auto* fade = new QPropertyAnimation(effect, "opacity", cover);
    fade->setDuration(200);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    QObject::connect(fade, &QPropertyAnimation::finished, cover, &QObject::deleteLater);
    fade->start();
}

}  // namespace

HomeChoice homeChoiceFor(const AppState& state) {
    if (!state.ready()) return HomeChoice::loading;
    if (!state.profile().onboardingDone) return HomeChoice::setup;
    // The pages show figures and look items up: before the lists are first read they would show
    // zeros and take every scan for an unknown code.
    if (!state.loaded()) return HomeChoice::loading;
    return HomeChoice::shell;
}

RootApp::RootApp(AppState& state, ShellParts parts, QWidget* parent)
    : QWidget(parent), state_(state), parts_(std::move(parts)), qtTexts_(state.profile().uiLocale) {
    QCoreApplication::installTranslator(&qtTexts_);
    followAccessibilityRules();
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    applyThemeFromState();
    // Connected before the pages are built, so that the theme is switched before any page hears
    // of the change: pages restyle from activeTheme() in their own handlers of it.
    connect(&state_, &AppState::changed, this, &RootApp::rebuild);
    // A restored backup or a received sync may give the ids held by open dialogs to other records.
    connect(&state_, &AppState::ledgerReplaced, this, [] { cancelRecordDialogs(); });
    choice_ = homeChoiceFor(state_);
    home_ = buildHome(choice_);
    layout_->addWidget(home_);
}

RootApp::~RootApp() { QCoreApplication::removeTranslator(&qtTexts_); }

HomeShell* RootApp::shell() const { return qobject_cast<HomeShell*>(home_.data()); }

QWidget* RootApp::buildHome(HomeChoice choice) {
    QWidget* w = nullptr;
    switch (choice) {
    case HomeChoice::loading: w = new LoadingView; break;
    case HomeChoice::setup:
        if (parts_.makeSetupScreen) w = parts_.makeSetupScreen(state_);
        if (!w) w = new LoadingView;
        break;
    case HomeChoice::shell: w = new HomeShell(state_, parts_); break;
    }
    w->setParent(this);
    return w;
}

void RootApp::applyThemeFromState() {
    const bool dark = state_.darkMode();
    if (appliedDark_ == dark) return;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return;
    QWidget* win = window();
    const bool fade = appliedDark_.has_value() && win && win->isVisible() && win->width() > 0;
    QPixmap before;
    if (fade) before = win->grab();
    appliedDark_ = dark;
    applyTheme(*app, themeFor(dark));
    if (fade) crossFade(win, before);
}

void RootApp::rebuild() {
    qtTexts_.setLanguage(state_.profile().uiLocale);
    applyThemeFromState();
    const HomeChoice next = homeChoiceFor(state_);
    if (next == choice_ && home_) return;
    choice_ = next;
    QWidget* old = home_;
    home_ = buildHome(next);
    layout_->addWidget(home_);
    if (old) {
        // The old screen may still have a coroutine suspended in it (finishing the setup is one):
        // it goes with deleteLater, and its coroutines check their QPointer when they resume.
        layout_->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    home_->show();
}

}  // namespace quillet
