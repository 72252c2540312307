#pragma once

// An initialised app state over a real ledger in a temporary data folder, the program's theme,
// a message sink that keeps what was shown, and file dialogs that give scripted answers.

#include "app/core/shell/app_fonts.h"
#include "app/core/shell/platform_services.h"
#include "app/core/shell/theme.h"
#include "app/core/state/app_state.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorotask.h>

#include "support/await_task.h"

#include <memory>

namespace quillet::testing {

class RecordingMessages : public MessageSink {
public:
    struct Shown {
        QString text;
        Tone tone;
    };
    void showMessage(const QString& text, Tone tone) override { shown.append({text, tone}); }
    QString last() const { return shown.isEmpty() ? QString() : shown.last().text; }
    QList<Shown> shown;
};

// Answers every open dialog with the next scripted path (none: cancelled) and remembers what
// was asked.
class ScriptedFileDialogs : public FileDialogs {
public:
    QList<std::optional<QString>> openAnswers;
    QStringList openTitles;
    QList<FileFilter::Kind> openKinds;

    QCoro::Task<std::optional<QString>> openFile(QWidget*, QString title, FileFilter filter) override {
        openTitles.append(title);
        openKinds.append(filter.kind);
        if (openAnswers.isEmpty()) co_return std::nullopt;
        co_return openAnswers.takeFirst();
    }
    QCoro::Task<std::optional<QString>> saveBytes(QWidget*, QString, QString, QByteArray) override {
        co_return std::nullopt;
    }
};

inline void useProgramTheme(bool dark = false) {
    registerAppFonts();
    applyTheme(*qApp, themeFor(dark));
}

class StateFixture {
public:
    StateFixture() {
        if (!dir.isValid()) qFatal("no temporary folder");
        state = std::make_unique<AppState>(dir.path());
        test::awaitTask(state->initialize());
    }

    // Ends the first-run setup the way the setup screen does, without sample data.
    void finishSetup(const QString& name = QStringLiteral("Test Traders")) {
        BusinessProfile p = state->profile();
        p.name = name;
        test::awaitTask(state->completeOnboarding(p, false));
    }

    QTemporaryDir dir;
    std::unique_ptr<AppState> state;
    RecordingMessages messages;
};

}  // namespace quillet::testing
