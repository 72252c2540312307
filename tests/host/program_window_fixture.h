#pragma once

// The program's window as runApplication builds it: a real app state over a ledger in a temporary
// data folder (setup done), the main window with its message bar, and the root application with
// the screens of the composition root (applicationParts), shown and active.

#include "answering_file_dialogs.h"

#include "app/app.h"
#include "app/core/shell/home_shell.h"
#include "app/core/shell/main_window.h"
#include "app/core/shell/message_bar.h"
#include "app/core/shell/root_app.h"
#include "app/core/state/app_state.h"
#include "support/await_task.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace quillet::test {

class ProgramWindow {
public:
    // `prepare` runs on the loaded state before the window is built (items, parties, profile).
    explicit ProgramWindow(const std::function<void(AppState&)>& prepare = {}, std::optional<quint16> syncPort = {}) {
        if (!dir.isValid()) qFatal("no temporary folder");
        state = std::make_unique<AppState>(dir.path());
        awaitTask(state->initialize());
        BusinessProfile profile = state->profile();
        awaitTask(state->completeOnboarding(profile, false));
        if (prepare) prepare(*state);
        awaitTask(state->settled());  // the window is built on the state as the writes left it
        services.fileDialogs = &dialogs;
        shown.bar = window.messageBar();
        services.messages = &shown;
        services.dataFolder = dir.path();
        services.tempFolder = dir.path();
        services.syncPort = syncPort;
        root = new RootApp(*state, applicationParts(services));
        window.setContent(root);
        window.resize(1360, 840);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) qFatal("window not shown");
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window)) qFatal("window not active");
    }
    ~ProgramWindow() {
        window.close();
        window.setContent(nullptr);
    }

    HomeShell* shell() const { return root->shell(); }
    template <typename Page>
    Page* page(int index) const {
        return qobject_cast<Page*>(shell()->page(index));
    }
    QWidget* focused() const { return QApplication::focusWidget(); }
    QString message() const { return window.messageBar()->text(); }
    // Every message the screens showed, in order: one lasts seconds on the bar and the next
    // replaces it, so a check that one was shown among others reads this.
    QString shownMessages() const { return shown.texts.join(QLatin1Char('\n')); }

    struct ShownMessages : MessageSink {
        void showMessage(const QString& text, Tone tone) override {
            texts << text;
            bar->showMessage(text, tone);
        }
        MessageSink* bar = nullptr;
        QStringList texts;
    };

    QTemporaryDir dir;
    std::unique_ptr<AppState> state;
    AnsweringFileDialogs dialogs;
    ShownMessages shown;
    PlatformServices services;
    MainWindow window;
    RootApp* root = nullptr;
};

// A whole burst of keys posted to `target` as a USB scanner types it (2 ms a key, faster than the
// event loop runs): each character as a press and a release, "\r" as Enter and "\n" as the
// Linefeed key. Nothing is delivered before the caller lets the event loop run; delivered() tells
// when the last key has reached the target.
class KeyBurst : public QObject {
public:
    KeyBurst(QWidget* target, const QString& keys) : total_(int(keys.size())) {
        target->installEventFilter(this);
        for (const QChar c : keys) {
            int key = c.toUpper().unicode();
            if (c == QLatin1Char('\r')) key = Qt::Key_Return;
            if (c == QLatin1Char('\n')) key = 0x0a;  // what Qt makes of the X11 Linefeed keysym
            QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(c)));
            QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, QString(c)));
        }
    }
    bool delivered() const { return released_ >= total_; }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease) ++released_;
        return false;
    }

private:
    int total_;
    int released_ = 0;
};

}  // namespace quillet::test
