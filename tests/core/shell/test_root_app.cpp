// The root application over a real app state: the home choice on every notification (setup on
// a new ledger, the shell once setup is done, the setup again for a profile that lost its flag),
// the shell kept through reloads, the theme and the language of Qt's own texts.

#include "shell_fixture.h"

#include "app/core/ledger/ledger_repository.h"
#include "app/core/shell/home_shell.h"
#include "app/core/shell/main_window.h"
#include "app/core/shell/message_bar.h"
#include "app/core/shell/root_app.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QDialog>
#include <QLabel>
#include <QSignalSpy>
#include <QStyle>
#include <QTimer>

using namespace quillet;
using namespace quillet::testing;

namespace {

ShellParts parts(RecordingMessages& messages) {
    ShellParts p;
    p.messages = &messages;
    p.makeSetupScreen = [](AppState&) -> QWidget* {
        auto* w = new QLineEdit;
        w->setObjectName(QStringLiteral("setup"));
        return w;
    };
    p.makePage = [](int index, AppState&, ShellNavigator&) -> QWidget* {
        if (index != kInventoryPage) return nullptr;
        auto* w = new QLineEdit;
        w->setObjectName(QStringLiteral("inventoryField"));
        return w;
    };
    return p;
}

// Writes the profile row behind the state's back, as a restored backup does, then reloads.
void storeOnboardingDone(StateFixture& f, bool done) {
    BusinessProfile p = f.state->profile();
    p.onboardingDone = done;
    test::awaitTask(f.state->saveProfile(p));
    test::awaitTask(f.state->reloadAll());
}

}  // namespace

class TestRootApp : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useProgramTheme(); }

    void homeChoiceFollowsTheState() {
        QTemporaryDir dir;
        AppState state(dir.path());
        QCOMPARE(homeChoiceFor(state), HomeChoice::loading);
        test::awaitTask(state.initialize());
        QCOMPARE(homeChoiceFor(state), HomeChoice::setup);
    }

    void finishingSetupShowsTheShellAndKeepsItThroughReloads() {
        StateFixture f;
        RootApp root(*f.state, parts(f.messages));
        root.resize(1360, 840);
        root.show();
        QCOMPARE(root.homeChoice(), HomeChoice::setup);
        QPointer<QWidget> setup = root.home();
        QCOMPARE(setup->objectName(), QStringLiteral("setup"));

        f.finishSetup();
        QCOMPARE(root.homeChoice(), HomeChoice::shell);
        HomeShell* shell = root.shell();
        QVERIFY(shell);
        QVERIFY(shell->isVisible());
        QCOMPARE(shell->selectedTab(), 0);
        // The setup screen goes with deleteLater (its coroutine may still be suspended).
        QTRY_VERIFY(!setup);

        // Reloads and profile changes update the shell in place: page state survives.
        shell->switchTab(kInventoryPage);
        auto* field = qobject_cast<QLineEdit*>(shell->page(kInventoryPage));
        QVERIFY(field);
        field->setText(QStringLiteral("typed by a scanner"));
        test::awaitTask(f.state->reloadAll());
        test::awaitTask(f.state->setUiLanguage(QStringLiteral("hi")));
        QCOMPARE(root.shell(), shell);
        QCOMPARE(shell->selectedTab(), int(kInventoryPage));
        QCOMPARE(field->text(), QStringLiteral("typed by a scanner"));
    }

    void aProfileWithoutTheFlagBringsSetupBack() {
        StateFixture f;
        f.finishSetup();
        RootApp root(*f.state, parts(f.messages));
        QCOMPARE(root.homeChoice(), HomeChoice::shell);
        QPointer<QWidget> shell = root.home();

        storeOnboardingDone(f, false);
        QCOMPARE(root.homeChoice(), HomeChoice::setup);
        QCOMPARE(root.home()->objectName(), QStringLiteral("setup"));
        QTRY_VERIFY(!shell);

        // And a restore that keeps the flag keeps the shell that is shown.
        storeOnboardingDone(f, true);
        QCOMPARE(root.homeChoice(), HomeChoice::shell);
        QPointer<QWidget> again = root.home();
        storeOnboardingDone(f, true);
        QCOMPARE(root.home(), again.data());
    }

    void themeFollowsTheDarkFlag() {
        StateFixture f;
        f.finishSetup();
        MainWindow window;
        auto* root = new RootApp(*f.state, parts(f.messages));
        window.setContent(root);
        window.resize(1000, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(qApp->palette().color(QPalette::Window), QColor(0xF5, 0xF7, 0xFC));
        QVERIFY(!activeTheme().dark);

        test::awaitTask(f.state->setDarkMode(true));
        QVERIFY(activeTheme().dark);
        QCOMPARE(qApp->palette().color(QPalette::Window), QColor(0x06, 0x0E, 0x24));
        QCOMPARE(qApp->palette().color(QPalette::Text), QColor(0xF8, 0xFA, 0xFC));
        // A dialog opened meanwhile takes the theme too (one application-wide sheet and palette).
        QDialog dialog(&window);
        QCOMPARE(dialog.palette().color(QPalette::Window), QColor(0x06, 0x0E, 0x24));

        // The picture of the old theme fades out over 200 ms and is then gone.
        QLabel* cover = nullptr;
        for (QLabel* l : window.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            if (!l->pixmap().isNull()) cover = l;
        QVERIFY(cover);
        QPointer<QLabel> coverGuard(cover);
        QTRY_VERIFY(!coverGuard);

        test::awaitTask(f.state->setDarkMode(false));
        QVERIFY(!activeTheme().dark);
        QCOMPARE(qApp->palette().color(QPalette::Window), QColor(0xF5, 0xF7, 0xFC));
    }

    // Pages restyle when they hear of a change: by then the new theme must be the active one.
    void pagesHearOfAThemeSwitchAfterItIsApplied() {
        StateFixture f;
        f.finishSetup();
        QList<bool> seen;
        ShellParts p = parts(f.messages);
        p.makePage = [&seen](int index, AppState& state, ShellNavigator&) -> QWidget* {
            if (index != kBillPage) return nullptr;
            auto* page = new QWidget;
            QObject::connect(&state, &AppState::changed, page, [&seen] { seen.append(activeTheme().dark); });
            return page;
        };
        RootApp root(*f.state, p);
        root.shell()->switchTab(kBillPage);  // built now, long after the root began to listen
        test::awaitTask(f.state->setDarkMode(true));
        test::awaitTask(f.state->setDarkMode(false));
        QCOMPARE(seen, (QList<bool>{true, false}));
    }

    void qtOwnTextsFollowTheInterfaceLanguage() {
        StateFixture f;
        f.finishSetup();
        RootApp root(*f.state, parts(f.messages));
        const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
        QCOMPARE(cancel(), QStringLiteral("Cancel"));
        test::awaitTask(f.state->setUiLanguage(QStringLiteral("bn")));
        QCOMPARE(cancel(), QStringLiteral("বাতিল"));
        test::awaitTask(f.state->setUiLanguage(QStringLiteral("hi")));
        QCOMPARE(cancel(), QStringLiteral("रद्द करें"));
        // Any other code is handed on unchanged and translates nothing.
        test::awaitTask(f.state->setUiLanguage(QStringLiteral("fr")));
        QCOMPARE(root.qtTextTranslator().languageCode(), QStringLiteral("fr"));
        QCOMPARE(cancel(), QStringLiteral("Cancel"));
    }

    void messageBarShowsForFourSeconds() {
        MainWindow window;
        window.resize(900, 600);
        window.show();
        MessageBar* bar = window.messageBar();
        QVERIFY(!bar->isVisible());
        // A new message 2.5 s in replaces the shown one and has its own 4 seconds. Each look at
        // the bar is a timer started before the message it looks past and due sooner than that
        // message's end: due timers run in the order they fall due, so a late loop cannot
        // reorder them.
        bool shownAtSecond = false;
        bool shownLater = false;
        bool looked = false;
        MessageSink::Tone secondTone = MessageSink::Tone::neutral;
        QTimer::singleShot(2500, Qt::PreciseTimer, bar, [&] {
            shownAtSecond = bar->isVisible();
            QTimer::singleShot(2500, Qt::PreciseTimer, bar, [&] {
                shownLater = bar->isVisible();
                looked = true;
            });
            bar->showMessage(QStringLiteral("Sync failed: timeout"), MessageSink::Tone::error);
            secondTone = bar->tone();
        });
        bar->showMessage(QStringLiteral("Saved INV-1001"), MessageSink::Tone::success);
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->text(), QStringLiteral("Saved INV-1001"));
        QVERIFY(bar->geometry().bottom() < window.height());
        QTRY_VERIFY(looked);
        QVERIFY(shownAtSecond);
        QCOMPARE(secondTone, MessageSink::Tone::error);
        QVERIFY(shownLater);
        QTRY_VERIFY(!bar->isVisible());
    }
};

QTEST_MAIN(TestRootApp)
#include "test_root_app.moc"
