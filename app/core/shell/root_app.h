#pragma once

#include "app/core/shell/shell_parts.h"
#include "app/core/text/qt_builtin_translator.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace quillet {

class AppState;
class HomeShell;

// What the window shows: the loading view until start-up has read the profile, the first-run
// setup while the profile's onboarding_done is false, the loading view again until every list
// has been read (loaded()), the navigation shell afterwards.
enum class HomeChoice { loading, setup, shell };
HomeChoice homeChoiceFor(const AppState& state);

// The top of the interface. On every notification of the state it makes the home choice again
// and replaces its child only when the choice changed (so pages keep focus, typed text and
// scroll positions through reloads), applies the theme when the dark flag changed (with a
// 200 ms cross-fade) and sets the language of Qt's own texts from the profile's ui_locale.
class RootApp : public QWidget {
    Q_OBJECT
public:
    RootApp(AppState& state, ShellParts parts, QWidget* parent = nullptr);
    ~RootApp() override;

    HomeChoice homeChoice() const { return choice_; }
    QWidget* home() const { return home_; }
    HomeShell* shell() const;
    const QtBuiltinTranslator& qtTextTranslator() const { return qtTexts_; }

private:
    void rebuild();
    void applyThemeFromState();
    QWidget* buildHome(HomeChoice choice);

    AppState& state_;
    ShellParts parts_;
    QVBoxLayout* layout_;
    QPointer<QWidget> home_;
    HomeChoice choice_ = HomeChoice::loading;
    std::optional<bool> appliedDark_;
    QtBuiltinTranslator qtTexts_;
};

}  // namespace quillet
