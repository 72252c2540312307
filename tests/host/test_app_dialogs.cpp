// The program's dialogs in the real shell (the composition root's pages in the main window, with
// the sample shop of the first-run setup): a tap beside any dialog cancels it, a question about a
// record does not outlive a replaced ledger, the focus stays where the user works, and widths
// that changed while another page showed are followed when the page comes back.

#include "app/app.h"
#include "app/backoffice/backup/backup_actions.h"
#include "app/backoffice/inventory/inventory_item_dialog.h"
#include "app/backoffice/inventory/inventory_screen.h"
#include "app/backoffice/parties/parties_screen.h"
#include "app/backoffice/parties/party_card.h"
#include "app/backoffice/parties/party_form_dialog.h"
#include "app/backoffice/parties/party_statement_dialog.h"
#include "app/backoffice/reports/reports_screen.h"
#include "app/backoffice/settings/settings_screen.h"
#include "app/billing/bill/bill_mode_bar.h"
#include "app/billing/bill/bill_screen.h"
#include "app/billing/invoice_history/invoice_history_day_card.h"
#include "app/billing/invoice_history/invoice_history_screen.h"
#include "app/billing/invoice_history/invoice_history_tile.h"
#include "app/billing/stock_in/stock_in_panel.h"
#include "app/core/shell/app_fonts.h"
#include "app/core/shell/dialog_overlay.h"
#include "app/core/shell/home_shell.h"
#include "app/core/shell/main_window.h"
#include "app/core/shell/message_bar.h"
#include "app/core/shell/root_app.h"
#include "app/core/shell/shell_navigator.h"
#include "app/core/shell/theme.h"
#include "app/core/state/app_state.h"
#include "app/documents/invoice_preview_window.h"

#include "app_program_fixture.h"

#include "support/await_task.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

using namespace quillet;
using namespace quillet::apptest;

namespace {

// A backup of another shop, whose first party (id 1) is "Zed Stores": restored here, it gives the
// ids held by open dialogs to other records.
QString otherShopBackup(const QString& folder) {
    QTemporaryDir otherDir;
    AppState other(otherDir.path());
    test::awaitTask(other.initialize());
    BusinessProfile profile = other.profile();
    profile.name = QStringLiteral("Other Shop");
    test::awaitTask(other.completeOnboarding(profile, false));
    Party zed;
    zed.name = QStringLiteral("Zed Stores");
    test::awaitTask(other.saveParty(zed));
    Item bolt;
    bolt.name = QStringLiteral("Zed Bolt");
    bolt.stockQty = 9;
    test::awaitTask(other.saveItem(bolt));
    FolderFileDialogs files;
    files.saveAnswer = folder + QStringLiteral("/other.quillet");
    const std::optional<QString> written = test::awaitTask(writeBackupFile(other, files, nullptr));
    if (!written) qFatal("backup not written");
    return *written;
}

}  // namespace

Q_DECLARE_METATYPE(Opener)

class TestAppDialogs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        registerAppFonts();
        applyTheme(*qApp, lightTheme());
    }

    void aTapBesideADialogCancelsIt_data() {
        QTest::addColumn<Opener>("open");
        QTest::addColumn<QString>("kind");
        for (const DialogWay& way : dialogWays()) QTest::newRow(way.name) << way.open << way.kind;
    }

    // Whatever lies beside the dialog is covered by it: the tap lands on its scrim and counts
    // as Cancel, and nothing in the ledger changes.
    void aTapBesideADialogCancelsIt() {
        QFETCH(Opener, open);
        QFETCH(QString, kind);
        Program p({1360, 840});
        const int parties = int(p.state->parties().size());
        const int items = int(p.state->items().size());
        const int invoices = int(p.state->invoices().size());
        open(p);
        QDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = p.topDialog()) || (dialog = p.window->findChild<InvoicePreviewWindow*>()));
        QCOMPARE(QString::fromLatin1(dialog->metaObject()->className()).section(QStringLiteral("::"), -1), kind);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->window(), p.window.get());  // drawn inside the window, over the page
        const QPointer<QDialog> guard(dialog);
        p.tapBeside();
        QTRY_VERIFY(!guard || !guard->isVisible());
        QTRY_VERIFY(openDialogs().isEmpty());
        settle();
        QCOMPARE(int(p.state->parties().size()), parties);
        QCOMPARE(int(p.state->items().size()), items);
        QCOMPARE(int(p.state->invoices().size()), invoices);
        // The page works again: the next tap reaches it.
        QWidget* page = p.shell()->currentPage();
        QVERIFY(page->isAncestorOf(p.window->childAt(page->mapTo(p.window.get(), page->rect().center()))) ||
                p.window->childAt(page->mapTo(p.window.get(), page->rect().center())) == page);
    }

    // Inside the card: Tab goes round its own widgets, the window's shortcuts (F2) wait, a tap on
    // the card itself changes nothing, and when it closes the focus is back where it was.
    void theFocusStaysInsideTheCard() {
        Program p({1360, 840});
        auto* screen = p.show<PartiesScreen>(kPartiesPage);
        click(screen->findChild<QPushButton*>(QStringLiteral("addParty")));  // the press gave the button the focus
        QDialog* form = nullptr;
        QTRY_VERIFY(form = p.topDialog());
        auto* partyForm = qobject_cast<PartyFormDialog*>(form);
        QVERIFY(partyForm);
        QTRY_VERIFY(partyForm->findChild<QLineEdit*>(QStringLiteral("partyName"))->hasFocus());
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY2(form->isAncestorOf(QApplication::focusWidget()), qPrintable(QString::number(i)));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QVERIFY(form->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        settle();
        QCOMPARE(p.shell()->selectedTab(), kPartiesPage);
        QVERIFY(form->isVisible());
        QTest::mouseClick(form, Qt::LeftButton, {}, QPoint(4, 4));  // the card's own margin
        settle();
        QVERIFY(form->isVisible());
        const QPointer<QDialog> gone(form);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(openDialogs().isEmpty());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(screen->findChild<QPushButton*>(QStringLiteral("addParty"))));
        // The page has its answer once it deletes the dialog (the answer comes queued).
        QTRY_VERIFY(!gone);
    }

    // Every form dialog opens with its first field focused, so the first keys typed land in it.
    void formDialogsOpenWithTheirFirstFieldFocused() {
        Program p({1360, 840});
        click(p.show<InventoryScreen>(kInventoryPage)->findChild<QPushButton*>(QStringLiteral("addItem")));
        QDialog* dialog = nullptr;
        QTRY_VERIFY(dialog = p.topDialog());
        auto* item = qobject_cast<InventoryItemDialog*>(dialog);
        QVERIFY(item);
        QTRY_VERIFY(item->findChild<QLineEdit*>(QStringLiteral("itemNameField"))->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Tea"));
        QCOMPARE(item->findChild<QLineEdit*>(QStringLiteral("itemNameField"))->text(), QStringLiteral("Tea"));
        QPointer<QDialog> gone(item);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(openDialogs().isEmpty());
        QTRY_VERIFY(!gone);  // the page has its answer
        auto* reports = p.show<ReportsScreen>(kReportsPage);
        p.window->activateWindow();  // the offscreen platform leaves it inactive after the reports page builds
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(p.window.get()));
        click(reports->findChild<QPushButton*>(QStringLiteral("addExpense")));
        QTRY_VERIFY(dialog = p.topDialog());
        QVERIFY(dialog->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(!qobject_cast<QAbstractButton*>(QApplication::focusWidget()));
        gone = dialog;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(openDialogs().isEmpty());
        QTRY_VERIFY(!gone);
    }

    // A delete confirmation open while the ledger is replaced (here a restored backup) holds an
    // id that now names another party or item: it is cancelled, and a Delete pressed then
    // removes nothing.
    void deleteConfirmationsDoNotOutliveAReplacedLedger_data() {
        QTest::addColumn<bool>("stockIn");
        QTest::newRow("parties page") << false;
        QTest::newRow("stock-in panel") << true;
    }
    void deleteConfirmationsDoNotOutliveAReplacedLedger() {
        QFETCH(bool, stockIn);
        Program p({1360, 840});
        const QString backup = otherShopBackup(p.dir.path());
        if (stockIn) {
            StockInPanel* panel = showStockIn(p);
            StockInRow* first = nullptr;
            for (StockInRow* row : panel->listedRows())
                if (row->item().id == 1) first = row;
            QVERIFY(first);
            click(first->findChild<QToolButton*>(QStringLiteral("deleteStock")));
        } else {
            auto* screen = p.show<PartiesScreen>(kPartiesPage);
            PartyCard* first = nullptr;
            for (PartyCard* card : screen->cards())
                if (card->party().id == 1) first = card;
            QVERIFY(first);
            click(first->button(PartyCardAction::remove));
        }
        QPointer<QDialog> confirmation;
        QTRY_VERIFY(confirmation = p.topDialog());
        QPushButton* remove = buttonNamed(confirmation, stockIn ? QStringLiteral("Delete") : QStringLiteral("Delete"));
        QVERIFY(remove);

        QSignalSpy replaced(p.state.get(), &AppState::ledgerReplaced);
        p.files.openAnswer = backup;
        test::awaitTask(restoreBackup(*p.state, p.services, p.window.get()));
        QCOMPARE(replaced.count(), 1);
        QVERIFY(p.party(QStringLiteral("Zed Stores")));
        if (confirmation && confirmation->isVisible()) QTest::mouseClick(remove, Qt::LeftButton);
        settle();
        QTRY_VERIFY(!confirmation);
        QVERIFY(openDialogs().isEmpty());
        settle();
        QVERIFY(p.party(QStringLiteral("Zed Stores")));
        QCOMPARE(int(p.state->items().size()), 1);
        QCOMPARE(p.state->items().first().name, QStringLiteral("Zed Bolt"));
    }

    // Sending to a PC keeps the keyboard focus on the sync card: not on the business name with
    // its text selected, where the next key typed would replace the shop's name.
    void sendingKeepsTheFocusOnTheSyncCard() {
        Program p({1360, 840}, false);
        auto* settings = p.show<SettingsScreen>(kSettingsPage);
        auto* card = settings->findChild<QWidget*>(QStringLiteral("syncCard"));
        QVERIFY(card);
        auto* address = card->findChild<QLineEdit*>(QStringLiteral("syncPcAddress"));
        auto* pin = card->findChild<QLineEdit*>(QStringLiteral("syncPin"));
        auto* send = card->findChild<QPushButton*>(QStringLiteral("syncSend"));
        QVERIFY(address && pin && send);
        address->setText(QStringLiteral("no such pc"));  // not an address: fails at once, asks no name server
        pin->setText(QStringLiteral("123456"));
        settings->findChild<QScrollArea*>(QStringLiteral("settingsScroll"))->ensureWidgetVisible(send);
        send->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(send->hasFocus());
        QTest::keyClick(send, Qt::Key_Space);
        // No such host: the send ends with a failure.
        QTRY_VERIFY_WITH_TIMEOUT(send->isEnabled(), quillet::test::kAwaitMs);
        settle();
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        QVERIFY2(focused == card || card->isAncestorOf(focused), focused->metaObject()->className());
        for (QLineEdit* field : settings->fields()) QVERIFY(!field->hasSelectedText());
    }

    // "Add Party" becomes "Add" in a window made narrow while another page showed.
    void widthsChangedWhileHiddenAreFollowed() {
        Program p({1360, 840});
        auto* parties = p.show<PartiesScreen>(kPartiesPage);
        QCOMPARE(parties->findChild<QPushButton*>(QStringLiteral("addParty"))->text(), p.state->translator().translate(QStringLiteral("add_party")));
        p.show<QWidget>(kInvoicesPage);
        // Twice: the shell leaves its wide layout (and its wider minimum) on the first resize.
        for (int i = 0; i < 2; ++i) {
            p.window->resize(360, 700);
            settle();
        }
        QCOMPARE(p.window->width(), 360);
        parties = p.show<PartiesScreen>(kPartiesPage);
        QTRY_COMPARE(parties->findChild<QPushButton*>(QStringLiteral("addParty"))->text(), QStringLiteral("Add"));
        p.show<QWidget>(kInvoicesPage);
        p.window->resize(1360, 840);
        settle();
        parties = p.show<PartiesScreen>(kPartiesPage);
        QTRY_COMPARE(parties->findChild<QPushButton*>(QStringLiteral("addParty"))->text(), p.state->translator().translate(QStringLiteral("add_party")));
    }
};

QTEST_MAIN(TestAppDialogs)
#include "test_app_dialogs.moc"
