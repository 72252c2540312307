// The reports page driven as a user drives it inside the real shell: a month chosen in the
// explorer, the sales list opened and an A4 preview from it, an expense added through the real
// form and deleted, the tax CSV exported through the save dialog; rows built as they come into
// view; and pictures of the page in both themes, both widths and the three languages.

#include "reports_fixture.h"
#include "support/settle_layouts.h"
#include "support/small_disk.h"

#include "app/backoffice/reports/expense_dialog.h"
#include "app/backoffice/reports/expense_row.h"
#include "app/backoffice/reports/reports_explorer.h"
#include "app/backoffice/reports/reports_sales_list.h"
#include "app/backoffice/reports/reports_screen.h"
#include "app/backoffice/reports/reports_screen_state.h"
#include "app/backoffice/reports/reports_stat_tile.h"
#include "app/backoffice/reports/tax_csv.h"
#include "app/core/shell/app_fonts.h"
#include "app/core/shell/choice_chip.h"
#include "app/core/shell/desktop_file_dialogs.h"
#include "app/core/shell/home_shell.h"
#include "app/core/shell/theme.h"
#include "app/core/text/qt_builtin_translator.h"
#include "app/documents/invoice_preview_window.h"

#include <QComboBox>
#include <QFileDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlQuery>
#include <QToolButton>
#include <QtTest>

using namespace quillet;
using namespace quillet::reportstest;

namespace {

// Builds the pictures folder under the build folder and creates any missing parents; the path is
// returned even if it could not be made, and the later image save then fails its check.
QString shotsFolder() {
    const QString dir = QStringLiteral(QUILLET_BINARY_DIR) + QStringLiteral("/screens/reports");
    QDir().mkpath(dir);
    return dir;
}

// Used after every state change and before any size, text or picture is read, so what is read
// reflects the finished layout.
void settle() { test::settleLayouts(); }

// Only a visible dialog counts, so a hidden one left from an earlier step is skipped; it returns
// null until the dialog shows, which is why callers poll it inside QTRY_VERIFY.
QFileDialog* visibleFileDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

// The shell as the composition root builds it, with the reports on page 5.
class Shell {
public:
    // The page factory answers only for kReportsPage and returns null for every other index, so
    // `screen` stays null until the shell first asks for that page. The lambda holds `f` by
    // reference, so the fixture must outlive this object; each test declares it first so it is
    // destroyed last. qFatal stops the whole run if the window never appears.
    Shell(HistoryFixture& f, QSize size = {1360, 840}) {
        ShellParts parts;
        parts.messages = &f.messages;
        parts.makePage = [this, &f](int index, AppState& s, ShellNavigator&) -> QWidget* {
            if (index != kReportsPage) return nullptr;
            screen = new ReportsScreen(s, f.services);
            screen->setPrompts(&prompts);
            return screen;
        };
        shell = std::make_unique<HomeShell>(*f.app, parts);
        shell->resize(size);
        shell->show();
        if (!QTest::qWaitForWindowExposed(shell.get())) qFatal("shell not shown");
    }
    // Requiring fetchCount() > 0 as well as !loading() stops the wait from passing before the
    // first read has even begun, when loading is still false.
    void open() {
        shell->switchTab(kReportsPage);
        QTRY_VERIFY(screen->state().fetchCount() > 0 && !screen->state().loading());
        settle();
    }
    QString tile(const QString& label) const {
        for (ReportsStatTile* t : screen->periodTiles())
            if (t->label() == label) return t->valueText();
        for (ReportsStatTile* t : screen->todayTiles())
            if (t->label() == label) return t->valueText();
        return QStringLiteral("<none>");
    }
    // Titles come in the screen's row order, which the checks below expect to be newest first.
    QStringList expenseTitles() const {
        QStringList out;
        for (ExpenseRow* r : screen->expenseRows()) out << r->titleText();
        return out;
    }
    // Scripted answers the screen uses in place of its real forms; setPrompts(nullptr) later
    // switches it back to the real expense dialog.
    ScriptedReportsPrompts prompts;
    std::unique_ptr<HomeShell> shell;
    ReportsScreen* screen = nullptr;
};

// A March and a February of a small shop; the clock stands at 20 March 2025.
void seedShop(HistoryFixture& f) {
    // March sales come to 540 (UPI) + 1200 (700 paid, 500 due) + 300 = 2040; February holds 700 by
    // card. EST-301 is an estimate, so it stays out of every sales figure, including today's.
    const Party asha = f.addParty(QStringLiteral("Asha Traders"));
    f.save({.number = QStringLiteral("INV-101"), .when = at(2025, 2, 11), .total = 700, .method = QStringLiteral("card")});
    f.save({.number = QStringLiteral("INV-201"), .when = at(2025, 3, 18, 9, 30), .total = 540, .method = QStringLiteral("upi")});
    f.save({.number = QStringLiteral("INV-202"), .when = at(2025, 3, 19, 11), .total = 1200, .paid = 700,
            .party = asha.name, .partyId = asha.id});
    f.save({.number = QStringLiteral("INV-203"), .when = at(2025, 3, 20, 9, 15), .total = 300});
    f.save({.number = QStringLiteral("EST-301"), .when = at(2025, 3, 20, 9, 40), .docType = QStringLiteral("estimate"),
            .total = 900, .party = asha.name, .partyId = asha.id});
    // Each expense write is followed by settled(), so the app has finished the work after one
    // write before the next one begins.
    test::awaitTask(f.app->addExpense(expenseAt(at(2025, 3, 2, 8), 2500, QStringLiteral("Shop rent"))));
    test::awaitTask(f.app->settled());
    test::awaitTask(f.app->addExpense(expenseAt(at(2025, 2, 14, 8), 180, QStringLiteral("Courier"))));
    test::awaitTask(f.app->settled());
}

}  // namespace

class TestReportsScreen : public QObject {
    Q_OBJECT

private slots:
    // Pins the clock, registers the app's fonts and applies the light theme once for every test,
    // so dates, text widths and pictures do not depend on the machine.
    void initTestCase() {
        pinClock();
        registerAppFonts();
        applyTheme(*qApp, lightTheme());
    }
    // An empty value releases the pinned clock.
    void cleanupTestCase() { clock::setNowForTesting({}); }

    void aMonthItsSalesAndAnExpenseInTheShell() {
        HistoryFixture f;
        seedShop(f);
        Shell ui(f);
        QVERIFY(!ui.screen);  // the page is built, and reads, only when first shown
        ui.open();
        ReportsExplorer* ex = ui.screen->findChild<ReportsExplorer*>(QStringLiteral("reportsExplorer"));
        auto* allChip = ex->findChild<ChoiceChip*>(QStringLiteral("allChip"));
        QVERIFY(allChip->isChecked());
        // 4 bills means INV-101, INV-201, INV-202 and INV-203; the estimate is not counted.
        QCOMPARE(ex->summaryText(), QStringLiteral("All Time History \u2022 4 bills"));
        QCOMPARE(ex->findChild<QPushButton*>(QStringLiteral("exportCsv"))->text(), QStringLiteral("Export Tax CSV (4)"));
        // 2740 = 700 (February) + 2040 (March).
        QCOMPARE(ui.tile(QStringLiteral("Sales Income (All Time History)")), f.app->formatMoney(2740));
        // Only INV-203 falls on 20 March as a sale; the estimate issued the same morning adds
        // nothing.
        QCOMPARE(ui.tile(QStringLiteral("Today's Sales")), f.app->formatMoney(300));
        // Newest first: Shop rent (2 March) comes before Courier (14 February).
        QCOMPARE(ui.expenseTitles(), (QStringList{"Shop rent", "Courier"}));

        // March, chosen in the month drop-down as a user does.
        QComboBox* month = ex->findChild<QComboBox*>(QStringLiteral("reportMonth"));
        // The week drop-down stays disabled until a month is chosen.
        QVERIFY(!ex->findChild<QComboBox*>(QStringLiteral("reportWeek"))->isEnabled());
        // findData(3) finds the item whose data is month 3, whatever its place or its translated
        // text.
        const int march = month->findData(3);
        month->setCurrentIndex(march);
        // setCurrentIndex does not emit activated, which QComboBox emits only for a user's choice,
        // so the signal is sent by hand as a real pick would send it.
        emit month->activated(march);
        QTRY_VERIFY(!ui.screen->state().loading());
        settle();
        // The year comes from the pinned clock, since only a month was chosen.
        QCOMPARE(ui.screen->state().period().year(), std::optional<int>(2025));
        QVERIFY(!allChip->isChecked());
        QVERIFY(ex->findChild<QComboBox*>(QStringLiteral("reportWeek"))->isEnabled());
        QCOMPARE(ex->summaryText(), QStringLiteral("March 2025 \u2022 3 bills"));
        QCOMPARE(ui.tile(QStringLiteral("Sales Income (March 2025)")), f.app->formatMoney(2040));
        QCOMPARE(ui.tile(QStringLiteral("UPI")), f.app->formatMoney(540));
        // Cash 1000 = 700 paid on INV-202 + 300 on INV-203; Credit / Due 500 = 1200 − 700.
        QCOMPARE(ui.tile(QStringLiteral("Cash")), f.app->formatMoney(1000));
        QCOMPARE(ui.tile(QStringLiteral("Credit / Due")), f.app->formatMoney(500));
        QCOMPARE(ui.tile(QStringLiteral("Period Expenses")), f.app->formatMoney(2500));
        // Courier is dated February, so it leaves the March card.
        QCOMPARE(ui.expenseTitles(), QStringList{"Shop rent"});
        QCOMPARE(ui.screen->expensesTitle()->text(), QStringLiteral("Business Expenses (March 2025)"));

        // The sales list and an A4 preview from it.
        QVERIFY(!ui.screen->isSalesListShown());
        auto* viewRows = ex->findChild<QPushButton*>(QStringLiteral("viewRows"));
        // 3 is the count of March sales; the estimate is not a row.
        QCOMPARE(viewRows->text(), QStringLiteral("View (3)"));
        QTest::mouseClick(viewRows, Qt::LeftButton);
        settle();
        QVERIFY(ui.screen->isSalesListShown());
        QCOMPARE(viewRows->text(), QStringLiteral("Hide"));
        ReportsSalesList* list = ui.screen->findChild<ReportsSalesList*>(QStringLiteral("reportsSales"));
        // Three rows fit under the list's height cap, so the list is exactly three rows tall.
        QCOMPARE(list->height(), 3 * ReportsSalesList::kRowHeight);
        // Row 0 is the newest sale; it has no party, so it shows as Walk-in, and its default
        // method appears in capitals.
        QCOMPARE(list->titleTextFor(0), QStringLiteral("INV-203 \u2022 Walk-in"));
        QCOMPARE(list->subtitleTextFor(0), QStringLiteral("20 Mar 2025, 09:15 AM \u2022 CASH"));
        // Row 1 is INV-202, the second newest March sale.
        QTest::mouseClick(list->previewButtonFor(1), Qt::LeftButton);
        InvoicePreviewWindow* preview = nullptr;
        // The preview window appears later, once its read completes, so its lookup is polled.
        QTRY_VERIFY((preview = ui.shell->window()->findChild<InvoicePreviewWindow*>()) != nullptr);
        QCOMPARE(preview->invoice().invoiceNumber, QStringLiteral("INV-202"));
        QCOMPARE(preview->invoice().lines.size(), 1);
        QTest::mouseClick(preview->findChild<QToolButton*>(QStringLiteral("previewClose")), Qt::LeftButton);
        QTRY_VERIFY(ui.shell->window()->findChild<InvoicePreviewWindow*>() == nullptr);

        // An expense through the real form, then deleted.
        ui.screen->setPrompts(nullptr);
        QTest::mouseClick(ui.screen->findChild<QPushButton*>(QStringLiteral("addExpense")), Qt::LeftButton);
        ExpenseDialog* form = nullptr;
        QTRY_VERIFY((form = ui.shell->window()->findChild<ExpenseDialog*>()) != nullptr);
        // The form opens on the first of expenseCategories().
        QCOMPARE(form->findChild<QComboBox*>(QStringLiteral("expenseCategory"))->currentText(), QStringLiteral("Rent & Utilities"));
        // Index 2 is the category the new row later shows as "Transport & Delivery".
        form->findChild<QComboBox*>(QStringLiteral("expenseCategory"))->setCurrentIndex(2);
        // Leading and trailing spaces are typed so that trimming is seen in the stored title.
        QTest::keyClicks(form->findChild<QLineEdit*>(QStringLiteral("expenseDescription")), QStringLiteral(" Delivery van "));
        QTest::keyClicks(form->findChild<QLineEdit*>(QStringLiteral("expenseAmount")), QStringLiteral("450.50"));
        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("save")), Qt::LeftButton);
        // The new expense is dated now (20 March), so it comes before Shop rent.
        QTRY_COMPARE(ui.expenseTitles(), (QStringList{"Delivery van", "Shop rent"}));
        QCOMPARE(ui.tile(QStringLiteral("Period Expenses")), f.app->formatMoney(2950.5));
        // 2040 − 2950.5 = −910.5: the figure goes negative rather than stopping at zero.
        QCOMPARE(ui.tile(QStringLiteral("Sales - Expenses")), f.app->formatMoney(2040 - 2950.5));
        ExpenseRow* added = ui.screen->expenseRows().first();
        QCOMPARE(added->subtitleText(), QStringLiteral("Transport & Delivery \u2022 20 Mar 2025"));
        // The form has no method field; every expense it stores is paid in cash.
        QCOMPARE(added->expense().method, QStringLiteral("cash"));
        QTest::mouseClick(added->findChild<QToolButton*>(QStringLiteral("deleteExpense")), Qt::LeftButton);
        QTRY_COMPARE(ui.expenseTitles(), QStringList{"Shop rent"});
        QCOMPARE(ui.tile(QStringLiteral("Period Expenses")), f.app->formatMoney(2500));
        // A successful add and delete leave the message bar empty.
        QVERIFY(f.messages.texts.isEmpty());

        // A cancelled form stores nothing.
        QTest::mouseClick(ui.screen->findChild<QPushButton*>(QStringLiteral("addExpense")), Qt::LeftButton);
        QTRY_VERIFY((form = ui.shell->window()->findChild<ExpenseDialog*>()) != nullptr);
        QTest::keyClicks(form->findChild<QLineEdit*>(QStringLiteral("expenseDescription")), QStringLiteral("Tea"));
        QTest::keyClicks(form->findChild<QLineEdit*>(QStringLiteral("expenseAmount")), QStringLiteral("20"));
        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("cancel")), Qt::LeftButton);
        QTRY_VERIFY(ui.shell->window()->findChild<ExpenseDialog*>() == nullptr);
        // Only Shop rent and Courier remain; the cancelled "Tea" never reached the ledger.
        QCOMPARE(test::awaitTask(f.app->fetchExpensesBetween()).size(), 2);

        // "Today" chooses the clock's day alone: its one sale, not the estimate.
        auto* todayChip = ex->findChild<ChoiceChip*>(QStringLiteral("todayChip"));
        QTest::mouseClick(todayChip, Qt::LeftButton);
        QTRY_VERIFY(ui.screen->state().period().isToday() && !ui.screen->state().loading());
        settle();
        QVERIFY(todayChip->isChecked());
        QVERIFY(!allChip->isChecked());
        // Today is shown as a one-day range with the same date at both ends, and it holds only
        // INV-203.
        QCOMPARE(ex->summaryText(), QStringLiteral("20 Mar 2025 \u2013 20 Mar 2025 \u2022 1 bills"));
        QCOMPARE(ui.tile(QStringLiteral("Sales Income (20 Mar 2025 \u2013 20 Mar 2025)")), f.app->formatMoney(300));

        // "All" clears the period.
        QTest::mouseClick(allChip, Qt::LeftButton);
        // With no period, the page falls back to All Time and the All chip is checked again.
        QTRY_VERIFY(!ui.screen->state().period().hasPeriod() && !ui.screen->state().loading());
        QVERIFY(allChip->isChecked());
    }

    // The export writes every document of the period, every type; cancelling says nothing; a
    // failed write goes to the message bar and no "Exported" message follows.
    void exportTaxCsvThroughTheSaveDialog() {
        HistoryFixture f;
        QList<DocSpec> docs;
        // Twelve sales on 1–12 March, then two estimates and a purchase in March and one sale in
        // February.
        for (int i = 0; i < 12; ++i) docs.append({.number = QStringLiteral("INV-%1").arg(i), .when = at(2025, 3, 1 + i)});
        docs.append({.number = QStringLiteral("EST-1"), .when = at(2025, 3, 14), .docType = QStringLiteral("estimate")});
        docs.append({.number = QStringLiteral("EST-2"), .when = at(2025, 3, 15), .docType = QStringLiteral("estimate")});
        docs.append({.number = QStringLiteral("PUR-1"), .when = at(2025, 3, 16), .docType = QStringLiteral("purchase"),
                     .party = QStringLiteral("=HYPERLINK(\"http://x.example\")")});
        docs.append({.number = QStringLiteral("INV-OLD"), .when = at(2025, 2, 16)});
        writeInBulk(f, docs, {});
        // At 520 pixels wide the explorer is compact, and the export button shows its shorter
        // "Export CSV" text.
        Shell ui(f, {520, 900});
        ui.open();
        ReportsExplorer* ex = ui.screen->findChild<ReportsExplorer*>(QStringLiteral("reportsExplorer"));
        QVERIFY(ex->isCompact());
        auto* exportCsv = ex->findChild<QPushButton*>(QStringLiteral("exportCsv"));
        // 13 = 12 March sales + INV-OLD; the count on the button leaves out estimates and
        // purchases.
        QCOMPARE(exportCsv->text(), QStringLiteral("Export CSV (13)"));
        test::awaitTask(ui.screen->state().onMonthChosen(3));
        settle();
        QCOMPARE(exportCsv->text(), QStringLiteral("Export CSV (12)"));

        const QString path = f.dir.filePath(QStringLiteral("march.csv"));
        // The scripted save dialog answers with this path.
        f.saveDialogs.answer = path;
        QTest::mouseClick(exportCsv, Qt::LeftButton);
        // 15 bills = 12 sales + 2 estimates + 1 purchase in March; the export holds every document
        // type, while the button counts only sales.
        QTRY_COMPARE(f.messages.texts, QStringList{QStringLiteral("Exported 15 bills: ") + path});
        // The suggested file name carries the pinned clock's date.
        QCOMPARE(f.saveDialogs.suggested, QStringList{QStringLiteral("quillet_tax_report_20250320.csv")});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(bytes, taxCsvText(ui.screen->state().periodInvoices()).toUtf8());
        // 16 line ends = a header line + 15 document lines.
        QCOMPARE(bytes.count('\n'), 16);
        // A party name that a spreadsheet would run is written as text.
        QVERIFY(bytes.contains("\nPUR-1,2025-03-16,purchase,\"'=HYPERLINK(\"\"http://x.example\"\")\","));

        // With no answer set, the dialog acts as cancelled: it was asked (a second suggestion is
        // recorded), but no message may follow.
        f.saveDialogs.answer.reset();
        QTest::mouseClick(exportCsv, Qt::LeftButton);
        QTRY_COMPARE(f.saveDialogs.suggested.size(), 2);
        // Gives any late message time to arrive before the message count is checked.
        settle();
        QCOMPARE(f.messages.texts.size(), 1);

        // A folder that does not exist makes the write fail after the dialog has given its path.
        f.saveDialogs.answer = f.dir.filePath(QStringLiteral("no/such/folder/x.csv"));
        QTest::mouseClick(exportCsv, Qt::LeftButton);
        QTRY_COMPARE(f.messages.texts.size(), 2);
        QVERIFY2(f.messages.texts.last().contains(QStringLiteral("cannot write")), qPrintable(f.messages.texts.last()));
    }

    // The export through the program's own save dialog onto a real full disk: a small file (once
    // written as 0 bytes and reported saved) and a large one that fits only in part (once "Unknown
    // error") both fail with the system's words, and nothing is left on the disk.
    void exportOntoAFullDiskSaysWhyAndLeavesNoFile_data() {
        // The number of documents to export, and the bytes left free on the small disk before
        // export.
        QTest::addColumn<int>("documents");
        QTest::addColumn<int>("freeBytes");
        QTest::newRow("small export, disk full") << 3 << 0;
        // 4000 documents make a CSV bigger than the 64 KiB left, so only part of it could be
        // written.
        QTest::newRow("large export, room for a part") << 4000 << 64 * 1024;
    }
    void exportOntoAFullDiskSaysWhyAndLeavesNoFile() {
        QFETCH(int, documents);
        QFETCH(int, freeBytes);
        // A real 1 MiB disk; where one cannot be made, the test is skipped with the reason given.
        test::SmallDisk disk(1024 * 1024);
        if (!disk.unavailable().isEmpty()) QSKIP(qPrintable(disk.unavailable()));
        HistoryFixture f;
        QList<DocSpec> docs;
        for (int i = 0; i < documents; ++i)
            docs.append({.number = QStringLiteral("INV-%1").arg(i), .when = at(2025, 3, 1 + i % 19)});
        writeInBulk(f, docs, {});
        DesktopFileDialogs desktop;
        // The real desktop dialogs replace the scripted ones, so a true QFileDialog appears and
        // the write goes through the program's own save path.
        f.services.fileDialogs = &desktop;
        Shell ui(f);
        ui.open();
        test::awaitTask(ui.screen->state().onMonthChosen(3));
        settle();
        const QByteArray csv = taxCsvText(ui.screen->state().periodInvoices()).toUtf8();
        // The CSV must be larger than the free space, or the write could succeed.
        QVERIFY(csv.size() > freeBytes);
        QVERIFY(disk.fillLeaving(freeBytes));

        QTest::mouseClick(ui.screen->findChild<ReportsExplorer*>(QStringLiteral("reportsExplorer"))->findChild<QPushButton*>(QStringLiteral("exportCsv")), Qt::LeftButton);
        QFileDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = visibleFileDialog()));
        const QString path = disk.filePath(QStringLiteral("march.csv"));
        dialog->selectFile(path);
        // QFileDialog's accept() is protected, so it is reached through QDialog's public slot; the
        // virtual call still runs the file dialog's own accept.
        static_cast<QDialog*>(dialog)->accept();  // as its Save button does
        QTRY_COMPARE(f.messages.texts.size(), 1);
        // The text is the system's own error for a full disk, passed on to the message bar.
        QVERIFY2(f.messages.texts[0].contains(QStringLiteral("No space left on device")), qPrintable(f.messages.texts[0]));
        QVERIFY(!f.messages.texts[0].startsWith(QStringLiteral("Exported")));
        // No partial file may be left behind on the disk.
        QCOMPARE(disk.files(), QStringList());
    }

    // A failing add or delete of an expense reaches the message bar with the ledger's own error.
    void aFailingExpenseWriteIsReported() {
        HistoryFixture f;
        seedShop(f);
        Shell ui(f);
        ui.open();
        QCOMPARE(ui.expenseTitles(), (QStringList{"Shop rent", "Courier"}));
        // The expenses table is dropped on the ledger's worker thread, through its own connection;
        // waitForFinished() makes sure it is gone before the click.
        f.app->worker()
            .run([](LedgerRepository& r) { QSqlQuery(r.database()).exec(QStringLiteral("DROP TABLE expenses")); })
            .waitForFinished();
        QTest::mouseClick(ui.screen->expenseRows().first()->findChild<QToolButton*>(QStringLiteral("deleteExpense")), Qt::LeftButton);
        QTRY_COMPARE(f.messages.texts.size(), 1);
        QVERIFY2(f.messages.texts.last().contains(QStringLiteral("no such table: expenses")), qPrintable(f.messages.texts.last()));
        // The scripted form answers with category, description and amount, so the add reaches the
        // broken table without the real dialog.
        ui.prompts.expense = ExpenseFormAnswer{QStringLiteral("Other"), QStringLiteral("Tea"), QStringLiteral("20")};
        QTest::mouseClick(ui.screen->findChild<QPushButton*>(QStringLiteral("addExpense")), Qt::LeftButton);
        QTRY_COMPARE(f.messages.texts.size(), 2);
        QVERIFY2(f.messages.texts.last().contains(QStringLiteral("no such table: expenses")), qPrintable(f.messages.texts.last()));
    }

    // A long list costs only the rows in view; the expense card grows as it is scrolled to.
    void longListsBuildRowsAsTheyComeIntoView() {
        HistoryFixture f;
        QList<DocSpec> docs;
        // 6000 sales of 1, ten minutes apart from 1 January 2024, so All Time sales come to 6000.
        for (int i = 0; i < 6000; ++i)
            docs.append({.number = QStringLiteral("INV-%1").arg(i), .when = at(2024, 1, 1).addSecs(qint64(i) * 600), .total = 1});
        QList<Expense> expenses;
        // 300 expenses of 1, an hour apart, so Period Expenses is 300.
        for (int i = 0; i < 300; ++i) expenses.append(expenseAt(at(2024, 1, 1).addSecs(qint64(i) * 3600), 1, QStringLiteral("E%1").arg(i)));
        writeInBulk(f, docs, expenses);
        Shell ui(f);
        ui.open();
        QCOMPARE(ui.tile(QStringLiteral("Sales Income (All Time History)")), f.app->formatMoney(6000));
        QCOMPARE(ui.tile(QStringLiteral("Period Expenses")), f.app->formatMoney(300));
        QTest::mouseClick(ui.screen->findChild<ReportsExplorer*>(QStringLiteral("reportsExplorer"))->findChild<QPushButton*>(QStringLiteral("viewRows")), Qt::LeftButton);
        settle();
        ReportsSalesList* list = ui.screen->findChild<ReportsSalesList*>(QStringLiteral("reportsSales"));
        // 6000 rows pass the height cap, so the list stops at kMaxHeight and scrolls inside
        // itself.
        QCOMPARE(list->height(), ReportsSalesList::kMaxHeight);
        // Only the rows in view are built; at most 8 fit the capped height.
        QVERIFY2(list->builtRowCount() <= 8, qPrintable(QString::number(list->builtRowCount())));
        // Scrolled to the end as the user does: through the list's own scroll bar.
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        // Index 5999 is the oldest document, since the list runs newest first.
        QCOMPARE(list->titleTextFor(5999), QStringLiteral("INV-0 \u2022 Walk-in"));
        QVERIFY(list->builtRowCount() <= 8);

        // The expense card starts with fewer than all 300 rows.
        const int first = int(ui.screen->expenseRows().size());
        QVERIFY2(first < 300, qPrintable(QString::number(first)));
        QScrollBar* bar = ui.screen->findChild<QScrollArea*>(QStringLiteral("reportsScroll"))->verticalScrollBar();
        // Up to 40 scrolls to the bottom; the loop stops as soon as all 300 rows exist, so a card
        // that never grows fails the count below rather than hanging.
        for (int i = 0; i < 40 && ui.screen->expenseRows().size() < 300; ++i) {
            bar->setValue(bar->maximum());
            settle();  // the list grows one turn of the loop after the scroll
        }
        QCOMPARE(ui.screen->expenseRows().size(), 300);
        // The last row is E0, the oldest expense.
        QCOMPARE(ui.screen->expenseRows().last()->titleText(), QStringLiteral("E0"));
    }

    // Pictures for looking at (written to the build folder).
    void picturesOfThePage() {
        // One translator for Qt's own texts is installed for the whole run, and only its language
        // changes in each loop turn.
        QtBuiltinTranslator qtTexts(u"en");
        QCoreApplication::installTranslator(&qtTexts);
        // 2 themes × 3 languages × 2 sizes give 12 pictures.
        for (const bool dark : {false, true}) {
            applyTheme(*qApp, dark ? darkTheme() : lightTheme());
            for (const char* language : {"en", "bn", "hi"}) {
                HistoryFixture f;
                // The profile's uiLocale chooses the page's language, so it is saved before the
                // shop is seeded and the page is built.
                BusinessProfile profile = f.app->profile();
                profile.name = QStringLiteral("Sharma General Store");
                profile.uiLocale = QString::fromLatin1(language);
                test::awaitTask(f.app->saveProfile(profile));
                qtTexts.setLanguage(profile.uiLocale);
                seedShop(f);
                const QString tag = QString::fromLatin1(language) + (dark ? QStringLiteral("_dark") : QStringLiteral("_light"));
                for (const auto& [name, size] : {std::pair{"wide", QSize(1360, 1400)}, std::pair{"narrow", QSize(420, 1700)}}) {
                    Shell ui(f, size);
                    ui.open();
                    test::awaitTask(ui.screen->state().onMonthChosen(3));
                    // The sales list is opened so that it appears in the picture.
                    ui.screen->state().toggleShowRows();
                    settle();
                    const QImage img = ui.shell->grab().toImage();
                    // The picture must be exactly the requested size, so the shell was not resized
                    // by the windowing system.
                    QCOMPARE(img.size(), size);
                    QVERIFY(img.save(shotsFolder() + QStringLiteral("/reports_%1_%2.png").arg(QLatin1String(name), tag)));
                }
            }
        }
        // The translator is removed before the local goes out of scope, and the light theme is
        // restored for any test that runs next.
        QCoreApplication::removeTranslator(&qtTexts);
        applyTheme(*qApp, lightTheme());
    }
};

QTEST_MAIN(TestReportsScreen)
#include "test_reports_screen.moc"
