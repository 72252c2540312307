// The navigation shell over a real app state: the two layouts and the 920-pixel boundary, F2,
// the bars relabelled by the language switch, the narrow layout's settings button and the
// floating new-bill button.

#include "shell_fixture.h"

#include "app/core/shell/home_shell.h"
#include "app/core/shell/language_switch.h"
#include "app/core/shell/placeholder_page.h"
#include "app/core/shell/shell_app_bar.h"
#include "app/core/shell/shell_bottom_bar.h"
#include "app/core/shell/shell_sidebar.h"
#include "app/core/shell/shell_top_bar.h"
#include "app/core/text/translator.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>

using namespace quillet;
using namespace quillet::testing;

namespace {

// A field that wants F2 for itself, as a control that consumes the key would.
class F2Field : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    // Counts the F2 presses that reached this field as key presses, so a test can tell the key
    // stopped here rather than at the shell's shortcut.
    int f2Presses = 0;

protected:
    // Accepting ShortcutOverride for F2 tells Qt that the focused widget wants the key for itself,
    // so no window shortcut bound to F2 fires and the key press comes to keyPressEvent instead;
    // every other event goes to QLineEdit.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2) {
            e->accept();
            return true;
        }
        return QLineEdit::event(e);
    }
    // F2 is counted and dropped without reaching the base class, so the text never changes; every
    // other key edits as in a plain QLineEdit.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_F2) {
            ++f2Presses;
            return;
        }
        QLineEdit::keyPressEvent(e);
    }
};

// The page factory gives every index a page named pageN holding an ordinary field named "field"
// and an F2Field named "f2taker", so a test can put the focus on either kind on any page; the
// messages sink is only pointed to, so it must outlive the shell.
ShellParts testPages(RecordingMessages& messages) {
    ShellParts parts;
    parts.messages = &messages;
    // The index is used only in the object name; the state and the navigator are ignored, so every
    // page is alike apart from its name.
    parts.makePage = [](int index, AppState&, ShellNavigator&) -> QWidget* {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("page%1").arg(index));
        auto* column = new QVBoxLayout(page);
        auto* field = new QLineEdit(page);
        field->setObjectName(QStringLiteral("field"));
        column->addWidget(field);
        auto* taker = new F2Field(page);
        taker->setObjectName(QStringLiteral("f2taker"));
        column->addWidget(taker);
        return page;
    };
    return parts;
}

// Searches all of the page's descendants for a QLineEdit with that object name and returns null if
// none matches; "f2taker" is found too because F2Field is a QLineEdit.
QLineEdit* fieldOf(HomeShell& shell, int index, const char* name = "field") {
    return shell.page(index)->findChild<QLineEdit*>(QString::fromLatin1(name));
}

// The window handle exists only once the widget's window is shown, so every caller shows the shell
// first.
void pressF2(QWidget* focused) {
    // Through the window, as a real key press travels (shortcut map first, then the focus).
    QTest::keyClick(focused->window()->windowHandle(), Qt::Key_F2);
}

}  // namespace

// Every slot builds its own StateFixture and shell, so no state carries over from one test to the
// next.
class TestHomeShell : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test slot, so all the sizes and pixels checked below
    // are measured under the program's theme.
    void initTestCase() { useProgramTheme(); }

    // Each width in the table below is checked for layout, bar visibility, the selected tab, the
    // page object and the typed text, so a layout switch must neither rebuild the pages nor lose
    // their state.
    void widthChoosesLayoutAndKeepsPageAndState() {
        StateFixture f;
        f.finishSetup();
        HomeShell shell(*f.state, testPages(f.messages));
        shell.resize(1200, 800);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        QCOMPARE(shell.selectedTab(), 0);

        shell.switchTab(kPartiesPage);
        fieldOf(shell, kPartiesPage)->setText(QStringLiteral("typed before the resize"));
        QWidget* pageBefore = shell.page(kPartiesPage);

        struct Case {
            int width;
            bool wide;
        };
        // 919 and 920 are the last narrow and the first wide width; returning to 919 checks the
        // switch in both directions, and 1360 is a width well inside the wide layout.
        for (const Case c : {Case{919, false}, Case{920, true}, Case{919, false}, Case{1360, true}}) {
            shell.resize(c.width, 800);
            QCOMPARE(shell.isWideLayout(), c.wide);
            QCOMPARE(shell.sidebar()->isVisible(), c.wide);
            QCOMPARE(shell.topBar()->isVisible(), c.wide);
            QCOMPARE(shell.appBar()->isVisible(), !c.wide);
            QCOMPARE(shell.bottomBar()->isVisible(), !c.wide);
            QCOMPARE(shell.selectedTab(), int(kPartiesPage));
            // Comparing pointers proves that the same page widget is shown after the resize and
            // was not rebuilt.
            QCOMPARE(shell.currentPage(), pageBefore);
            QCOMPARE(fieldOf(shell, kPartiesPage)->text(), QStringLiteral("typed before the resize"));
        }
        // These sizes are checked after the loop, which ends at width 1360 in the wide layout.
        QCOMPARE(shell.sidebar()->width(), 248);
        QCOMPARE(shell.topBar()->height(), 64);
    }

    // Both widths are run on the same shell, first wide and then narrow. Every page is tried, the
    // bill page too, where F2 must leave the selection on the bill page.
    void f2SelectsBillPageFromEveryPageInBothLayouts() {
        StateFixture f;
        f.finishSetup();
        HomeShell shell(*f.state, testPages(f.messages));
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        for (int width : {1360, 700}) {
            shell.resize(width, 800);
            for (int i = 0; i < kShellPageCount; ++i) {
                shell.switchTab(i);
                QLineEdit* field = fieldOf(shell, i);
                // switchTab makes the page visible first, because a hidden field cannot take the
                // focus; the check after it makes sure the press really starts inside the page.
                field->setFocus();
                QVERIFY(field->hasFocus());
                pressF2(field);
                QCOMPARE(shell.selectedTab(), int(kBillPage));
            }
            // With nothing focused inside a page, the shell itself holds the focus.
            shell.switchTab(kReportsPage);
            shell.setFocus();
            pressF2(&shell);
            QCOMPARE(shell.selectedTab(), int(kBillPage));
        }
    }

    // F2Field claims the key through ShortcutOverride, so the press is counted once and the
    // inventory tab stays selected.
    void f2StaysWithAControlThatTakesIt() {
        StateFixture f;
        f.finishSetup();
        HomeShell shell(*f.state, testPages(f.messages));
        shell.resize(1360, 800);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        shell.switchTab(kInventoryPage);
        // The static_cast depends on testPages having created an F2Field under the name "f2taker".
        auto* taker = static_cast<F2Field*>(fieldOf(shell, kInventoryPage, "f2taker"));
        taker->setFocus();
        pressF2(taker);
        QCOMPARE(taker->f2Presses, 1);
        QCOMPARE(shell.selectedTab(), int(kInventoryPage));
    }

    // After one click on a chip, the wide layout's bars and the hidden narrow-layout bars must all
    // show the new language, and the profile must store it.
    void languageSwitchRelabelsEveryBarAtOnce() {
        StateFixture f;
        f.finishSetup(QStringLiteral("Banerjee Stores"));
        HomeShell shell(*f.state, testPages(f.messages));
        shell.resize(1360, 800);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        shell.switchTab(kInvoicesPage);
        QCOMPARE(shell.topBar()->titleText(), QStringLiteral("Invoices"));
        QCOMPARE(shell.sidebar()->businessNameText(), QStringLiteral("Banerjee Stores"));

        // The state takes the new language before its write and notifies after it: everything is
        // relabelled by that one notification.
        QSignalSpy notified(f.state.get(), &AppState::changed);
        // The chip is on the top bar's own switch; the app bar has a separate LanguageSwitch, used
        // further down.
        QTest::mouseClick(shell.topBar()->findChild<LanguageSwitch*>(QStringLiteral("languageSwitch"))->chip(QuilletLocale::bn), Qt::LeftButton);
        // QTRY polls because the write completes asynchronously; the count of exactly 1 proves a
        // single notification.
        QTRY_COMPARE(notified.count(), 1);

        // The expected texts come from a Translator for the same locale, so the test follows the
        // translation table instead of copying its strings.
        const Translator bn(QuilletLocale::bn);
        QCOMPARE(f.state->profile().uiLocale, QStringLiteral("bn"));
        QCOMPARE(shell.topBar()->titleText(), bn.invoices());
        QCOMPARE(shell.sidebar()->destinationButton(kDashboardPage)->text(), bn.dashboard());
        QCOMPARE(shell.sidebar()->destinationButton(kSettingsPage)->text(), bn.settings());
        // The sidebar's new-bill button shows the translated label followed by the " (F2)" key
        // hint.
        QCOMPARE(shell.sidebar()->findChild<QPushButton*>(QStringLiteral("sidebarNewBill"))->text(), bn.newBill() + QStringLiteral(" (F2)"));
        QCOMPARE(shell.sidebar()->taglineText(), bn.tagline());
        QCOMPARE(shell.topBar()->findChild<TonePill*>(QStringLiteral("offlinePill"))->text(), bn.translate(QStringLiteral("offline_zero_cost")));
        QCOMPARE(shell.topBar()->findChild<LanguageSwitch*>(QStringLiteral("languageSwitch"))->current(), QuilletLocale::bn);
        // The bottom bar shows a short label as its text and keeps the full translated name in the
        // tooltip, as the next line checks.
        QCOMPARE(shell.bottomBar()->destinationButton(kInventoryPage)->text(), QStringLiteral("স্টক"));
        QCOMPARE(shell.bottomBar()->destinationButton(kInventoryPage)->toolTip(), bn.inventory());
        // The app bar is hidden in the wide layout, yet it is relabelled by the same notification.
        QCOMPARE(shell.appBar()->pageLabelText(), bn.invoices());
        QCOMPARE(shell.appBar()->findChild<LanguageSwitch*>(QStringLiteral("languageSwitch"))->current(), QuilletLocale::bn);
        // The language is stored in the ledger's profile.
        AppState reread(f.dir.path());
        test::awaitTask(reread.initialize());
        QCOMPARE(reread.profile().uiLocale, QStringLiteral("bn"));

        // From the narrow layout's own switch too; Hindi short labels in the bottom bar.
        shell.resize(700, 800);
        // The spy keeps counting from the first click, so the second notification makes the count
        // 2.
        QTest::mouseClick(shell.appBar()->findChild<LanguageSwitch*>(QStringLiteral("languageSwitch"))->chip(QuilletLocale::hi), Qt::LeftButton);
        QTRY_COMPARE(notified.count(), 2);
        // The expected short labels are in destination order, index 0 to 5.
        const QStringList hindi{QStringLiteral("होम"), QStringLiteral("बिल"), QStringLiteral("इनवॉइस"),
                                QStringLiteral("स्टॉक"), QStringLiteral("पार्टी"), QStringLiteral("रिपोर्ट")};
        for (int i = 0; i < hindi.size(); ++i) QCOMPARE(shell.bottomBar()->destinationButton(i)->text(), hindi[i]);
        // The top bar is hidden in the narrow layout but is still relabelled.
        QCOMPARE(shell.topBar()->titleText(), Translator(QuilletLocale::hi).invoices());
    }

    // Each row holds a stored language code and the six bottom-bar labels it must give; "fr" has
    // no table of its own and falls back to the English labels.
    void bottomBarLabelsFollowTheStoredCode_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("labels");
        const QStringList en{QStringLiteral("Home"),  QStringLiteral("Bill"),    QStringLiteral("Invoices"),
                             QStringLiteral("Stock"), QStringLiteral("Parties"), QStringLiteral("Reports")};
        QTest::newRow("en") << QStringLiteral("en") << en;
        QTest::newRow("bn") << QStringLiteral("bn")
                            << QStringList{QStringLiteral("হোম"),  QStringLiteral("বিল"),    QStringLiteral("ইনভয়েস"),
                                           QStringLiteral("স্টক"), QStringLiteral("পার্টি"), QStringLiteral("রিপোর্ট")};
        QTest::newRow("unknown code gives English") << QStringLiteral("fr") << en;
    }

    // The language is stored before the shell exists, so the shell must read it when it is built;
    // it is never shown, because the label texts do not depend on visibility.
    void bottomBarLabelsFollowTheStoredCode() {
        QFETCH(QString, code);
        QFETCH(QStringList, labels);
        StateFixture f;
        f.finishSetup();
        test::awaitTask(f.state->setUiLanguage(code));
        HomeShell shell(*f.state, testPages(f.messages));
        shell.resize(700, 800);
        for (int i = 0; i < labels.size(); ++i) QCOMPARE(shell.bottomBar()->destinationButton(i)->text(), labels[i]);
        // Index 6 returns null: the bottom bar has only the six destinations listed, and settings
        // is not one of them.
        QVERIFY(!shell.bottomBar()->destinationButton(6));
    }

    // In the narrow layout, settings is reached through the app bar's button and a new bill
    // through the floating button, which hides while the bill page is shown.
    void narrowLayoutSettingsButtonAndNewBillButton() {
        StateFixture f;
        f.finishSetup();
        HomeShell shell(*f.state, testPages(f.messages));
        shell.resize(700, 800);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));

        QVERIFY(shell.newBillFab()->isVisible());
        // At start the dashboard, destination 0, is marked.
        QCOMPARE(shell.bottomBar()->markedDestination(), 0);
        QTest::mouseClick(shell.appBar()->findChild<QToolButton*>(QStringLiteral("settingsButton")), Qt::LeftButton);
        QCOMPARE(shell.selectedTab(), int(kSettingsPage));
        // Settings has no destination of its own: the first one is marked, and tapping it shows
        // the dashboard.
        QCOMPARE(shell.bottomBar()->markedDestination(), 0);
        QVERIFY(shell.newBillFab()->isVisible());
        QTest::mouseClick(shell.bottomBar()->destinationButton(0), Qt::LeftButton);
        QCOMPARE(shell.selectedTab(), int(kDashboardPage));

        // The floating button selects the bill page and then hides itself; choosing any other
        // destination brings it back.
        QTest::mouseClick(shell.newBillFab(), Qt::LeftButton);
        QCOMPARE(shell.selectedTab(), int(kBillPage));
        QVERIFY(!shell.newBillFab()->isVisible());
        // The page index is used as the destination index, which holds here because the bottom
        // bar's destinations come first in page order.
        QTest::mouseClick(shell.bottomBar()->destinationButton(kReportsPage), Qt::LeftButton);
        QCOMPARE(shell.selectedTab(), int(kReportsPage));
        QVERIFY(shell.newBillFab()->isVisible());
        // The button floats inside the shell, above the bottom bar.
        QVERIFY(shell.newBillFab()->geometry().bottom() < shell.bottomBar()->geometry().top());
        QVERIFY(shell.newBillFab()->geometry().right() < shell.width());
        // Never in the wide layout.
        shell.resize(1360, 800);
        QVERIFY(!shell.newBillFab()->isVisible());
    }

    // In the wide layout a sidebar click selects the page, marks only that destination and
    // retitles the top bar; the theme toggle flips the dark flag with one notification each time.
    void sidebarAndThemeButton() {
        StateFixture f;
        f.finishSetup();
        HomeShell shell(*f.state, testPages(f.messages));
        shell.resize(1360, 800);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        QTest::mouseClick(shell.sidebar()->destinationButton(kReportsPage), Qt::LeftButton);
        QCOMPARE(shell.selectedTab(), int(kReportsPage));
        QVERIFY(shell.sidebar()->destinationButton(kReportsPage)->isSelected());
        QVERIFY(!shell.sidebar()->destinationButton(kDashboardPage)->isSelected());
        QCOMPARE(shell.topBar()->titleText(), QStringLiteral("Reports"));
        QTest::mouseClick(shell.sidebar()->findChild<QPushButton*>(QStringLiteral("sidebarNewBill")), Qt::LeftButton);
        QCOMPARE(shell.selectedTab(), int(kBillPage));

        // In the light theme the tooltip reads "Dark Theme".
        QCOMPARE(shell.topBar()->findChild<QToolButton*>(QStringLiteral("themeToggle"))->toolTip(), QStringLiteral("Dark Theme"));
        QVERIFY(!f.state->darkMode());
        QSignalSpy notified(f.state.get(), &AppState::changed);
        QTest::mouseClick(shell.topBar()->findChild<QToolButton*>(QStringLiteral("themeToggle")), Qt::LeftButton);
        QTRY_COMPARE(notified.count(), 1);
        QVERIFY(f.state->darkMode());
        QTest::mouseClick(shell.topBar()->findChild<QToolButton*>(QStringLiteral("themeToggle")), Qt::LeftButton);
        QTRY_COMPARE(notified.count(), 2);
        QVERIFY(!f.state->darkMode());
        // None of these actions may raise a message through the recorded sink.
        QVERIFY(f.messages.shown.isEmpty());
    }

    // A page gets the navigator in its factory and can change the tab through it. Indexes for
    // which the factory returns null get a PlaceholderPage titled with the page's label.
    void pagesReachTheShellThroughTheNavigator() {
        StateFixture f;
        f.finishSetup();
        ShellParts parts;
        parts.makePage = [](int index, AppState&, ShellNavigator& nav) -> QWidget* {
            if (index != kInvoicesPage) return nullptr;  // the others stay placeholders
            auto* button = new QPushButton(QStringLiteral("New bill"));
            button->setObjectName(QStringLiteral("toBill"));
            // The lambda captures the navigator by reference, so it is valid only while the shell
            // lives; using the button as the connection context ends the connection when the
            // button is deleted.
            QObject::connect(button, &QPushButton::clicked, button, [&nav] { nav.switchTab(kBillPage); });
            return button;
        };
        HomeShell shell(*f.state, parts);
        shell.resize(1360, 800);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        shell.switchTab(kInvoicesPage);
        // The page is the factory's button itself, not wrapped in another widget, so the cast
        // succeeds.
        auto* toBill = qobject_cast<QPushButton*>(shell.page(kInvoicesPage));
        QVERIFY(toBill);
        QTest::mouseClick(toBill, Qt::LeftButton);
        QCOMPARE(shell.selectedTab(), int(kBillPage));
        // Pages the root does not give yet are titled with their label.
        shell.switchTab(kReportsPage);
        auto* placeholder = qobject_cast<PlaceholderPage*>(shell.page(kReportsPage));
        QVERIFY(placeholder);
        QCOMPARE(placeholder->titleText(), QStringLiteral("Reports"));
        // No QTRY is used: the placeholder's title must already be relabelled once the awaited
        // language change has finished.
        test::awaitTask(f.state->setUiLanguage(QStringLiteral("hi")));
        QCOMPARE(placeholder->titleText(), Translator(QuilletLocale::hi).reports());
    }
};

// QTEST_MAIN creates the application object, runs every private slot in order and returns the
// failure count as the exit code.
QTEST_MAIN(TestHomeShell)
#include "test_home_shell.moc"
