// The bill screen driven as a user drives it: typing, Enter, a scanner's fast keys, clicks on the
// cart and the save buttons, inside the real shell with its message bar; and pictures of the
// screen in both themes at wide and narrow widths.

#include "bill_state_fixture.h"
#include "support/contrast.h"
#include "support/settle_layouts.h"

#include "app/billing/bill/bill_mode_bar.h"
#include "app/billing/bill/bill_screen.h"
#include "app/billing/bill/bill_suggestion_list.h"
#include "app/billing/bill/bill_summary_card.h"
#include "app/billing/bill/cart_card.h"
#include "app/billing/bill/product_entry_card.h"
#include "app/billing/voice/tool_toggle_button.h"
#include "app/core/ledger/ledger_statement.h"
#include "app/core/shell/app_fonts.h"
#include "app/core/shell/elided_label.h"
#include "app/core/shell/home_shell.h"
#include "app/core/shell/message_bar.h"
#include "app/core/shell/placeholder_page.h"
#include "app/core/shell/theme.h"
#include "app/documents/invoice_preview_window.h"

#include <QAbstractItemView>
#include <QScrollBar>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <qcoro/qcorosignal.h>

using namespace quillet;
using namespace quillet::testing;

namespace {

// Fields as the tests use them: name, unit price 100, unit, GST rate 18, barcode, SKU "TEA-1" and
// stock 20. So one piece totals 100 + 18% = ₹118.00, and stock shows 20 → 19 once a line is added.
const ItemSpec kTea{QStringLiteral("Masala Tea"), 100, QStringLiteral("pcs"), 18, QStringLiteral("8901000000017"),
                    QStringLiteral("TEA-1"), 20};
// Price 540, GST 5%, barcode 8901000000024, SKU "RICE-5", stock 12. Two scans make one line of
// quantity 2: 2 × 540 × 1.05 = 1134, and stock falls from 12 to 10.
const ItemSpec kRice{QStringLiteral("Basmati Rice 5kg"), 540, QStringLiteral("kg"), 5, QStringLiteral("8901000000024"),
                     QStringLiteral("RICE-5"), 12};

// A document step that keeps the preview "open" until told to close it.
class HeldPreview : public QObject, public BillDocumentSteps {
    Q_OBJECT
public:
    // Suspends until the close signal is emitted. The save and print flow therefore stays busy,
    // with its buttons disabled, until the test emits close.
    QCoro::Task<> printInvoice(Invoice) override { co_await qCoro(this, &HeldPreview::close); }
    // Finishes at once, so a download through this step ends with no waiting.
    QCoro::Task<> downloadInvoice(Invoice) override { co_return; }
    // Finishes at once, like downloadInvoice.
    QCoro::Task<> shareInvoice(Invoice) override { co_return; }
signals:
    // Emitted only by the test; it resumes the suspended printInvoice coroutine.
    void close();
};

// A save dialog that answers with a file in a given folder and writes the bytes there.
class ScriptedSaveDialog : public FileDialogs {
public:
    // The folder that every saved file is written into.
    explicit ScriptedSaveDialog(QString folder) : folder_(std::move(folder)) {}
    // Never picks a file; it always answers as if the dialog was cancelled.
    QCoro::Task<std::optional<QString>> openFile(QWidget*, QString, FileFilter) override { co_return std::nullopt; }
    // Records the title, writes the bytes to folder/suggestedName and returns that path. It
    // returns nullopt if the file cannot be opened or fewer bytes are written than given. The
    // download expects the suggested name "INV-1001.pdf".
    QCoro::Task<std::optional<QString>> saveBytes(QWidget*, QString title, QString suggestedName, QByteArray bytes) override {
        titles << title;
        const QString path = folder_ + QLatin1Char('/') + suggestedName;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) co_return std::nullopt;
        co_return path;
    }
    // Every title the screen passed to saveBytes, in call order, so a test can check which dialog
    // was asked for.
    QStringList titles;

private:
    // Set once by the constructor and joined with each suggested name.
    QString folder_;
};

// The shell with a real bill screen on page 1 and the message bar at the bottom.
class ShellWithBill {
public:
    // Services send messages to the bar and keep data and temporary files in the fixture's folder.
    // dialogs may be null when a test never opens a save dialog. The callback given to BillScreen
    // runs after a finished save and moves the shell to the invoices tab, which the tests check
    // with selectedTab.
    explicit ShellWithBill(BillFixture& f, QSize size = {1280, 820}, FileDialogs* dialogs = nullptr) : bar(&window) {
        PlatformServices services;
        services.fileDialogs = dialogs;
        services.messages = &bar;
        services.dataFolder = f.dir.path();
        services.tempFolder = f.dir.path();
        ShellParts parts;
        parts.messages = &bar;
        // Only the bill page index gets a real BillScreen; every other tab is a placeholder.
        // screen is set only when this factory is called with kBillPage. The constructor
        // dereferences it after switchTab, so the shell must have built that page by then.
        parts.makePage = [this, services](int index, AppState& state, ShellNavigator& nav) -> QWidget* {
            if (index != kBillPage) return new PlaceholderPage(state, index);
            screen = new BillScreen(state, services, [&nav] { nav.switchTab(kInvoicesPage); });
            return screen;
        };
        shell = new HomeShell(*f.app, parts, &window);
        window.resize(size);
        shell->resize(size);
        window.show();
        // A constructor cannot return failure, so an unexposed window aborts the run instead of
        // letting later focus and click checks fail in confusing ways.
        if (!QTest::qWaitForWindowExposed(&window)) qFatal("window not shown");
        // Keyboard focus goes only to widgets in the active window, and the tests assert hasFocus
        // on the product field.
        window.activateWindow();
        shell->switchTab(kBillPage);
        // Starts each test with the product field focused, as the first test asserts before
        // typing.
        screen->entryCard()->focusProduct(false);
    }
    // Must stay declared before bar: members are built in declaration order, and bar is
    // constructed with &window as its parent.
    QWidget window;
    // Receives every user message from both the services and the shell parts; tests read its text
    // and tone.
    MessageBar bar;
    // Created with window as parent; null only until the constructor body runs.
    HomeShell* shell = nullptr;
    // Filled in by the page factory when the shell asks for the bill page.
    BillScreen* screen = nullptr;
};

// Creates the folder on every call (mkpath's result is not checked) and returns it; a failed image
// save is what would show a missing folder.
QString shotsFolder() {
    // QUILLET_BINARY_DIR is a build-time macro, so the pictures land under the build folder.
    const QString dir = QStringLiteral(QUILLET_BINARY_DIR) + QStringLiteral("/screens/bill");
    QDir().mkpath(dir);
    return dir;
}

}  // namespace

class TestBillScreen : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all test slots. Fonts are registered before any widget measures text, and
    // the light theme is the starting look. The theme tests switch themes and set light back at
    // their end.
    void initTestCase() {
        registerAppFonts();
        applyTheme(*qApp, lightTheme());
    }

    void typeNameEnterThenScanFastAndSave() {
        BillFixture f;
        const Item tea = f.addItem(kTea);
        f.addItem(kRice);
        ShellWithBill ui(f);
        ProductEntryCard* entry = ui.screen->entryCard();
        QLineEdit* product = entry->productEdit();
        // QTRY waits on the event loop because the focus set in the constructor may arrive only
        // after pending events.
        QTRY_VERIFY(product->hasFocus());

        // A name and Enter: the item's price fills in and one line is added.
        QTest::keyClicks(product, QStringLiteral("masala tea"));
        // The price fills as the name is typed, before Enter. The match ignores case: "masala tea"
        // finds "Masala Tea" and its price 100.
        QCOMPARE(entry->findChild<QLineEdit*>(QStringLiteral("priceField"))->text(), QStringLiteral("100"));
        // Enter adds the line, empties the field and leaves the focus there, ready for the next
        // entry.
        QTest::keyClick(product, Qt::Key_Return);
        BillScreenState& s = ui.screen->state();
        QCOMPARE(s.cart().size(), 1);
        QCOMPARE(product->text(), QString());
        QVERIFY(product->hasFocus());
        auto* cartCard = ui.screen->findChild<CartCard*>(QStringLiteral("cartCard"));
        QCOMPARE(cartCard->tiles().size(), 1);
        // 100 at 18% GST gives 100 + 18 = ₹118.00.
        QCOMPARE(cartCard->tiles()[0]->findChild<QLabel*>(QStringLiteral("lineTotal"))->text(), QStringLiteral("₹118.00"));

        // A scanner types the code at full speed and presses Enter, twice; a reload of the app
        // state runs meanwhile and takes nothing away.
        QCoro::Task<> reload = f.app->reloadAll();
        // Typed while the reload started above is still pending.
        QTest::keyClicks(product, QStringLiteral("8901000000024"));
        QTest::keyClick(product, Qt::Key_Return);
        // The reload finishes between the two scans; the second scan must still find the rice
        // line.
        QCoro::waitFor(std::move(reload));
        QTest::keyClicks(product, QStringLiteral("8901000000024"));
        // The keypad's Enter key is taken like Return.
        QTest::keyClick(product, Qt::Key_Enter);
        // The same barcode twice merges into one line of quantity 2 instead of a third line.
        QCOMPARE(s.cart().size(), 2);
        QCOMPARE(s.cart()[1].qty, 2.0);
        QVERIFY(s.cart()[1].scanned);
        QCOMPARE(cartCard->tiles()[1]->findChild<QLabel*>(QStringLiteral("lineBadge"))->text(), QStringLiteral("Scanned • Auto Price"));
        QVERIFY(ui.bar.text().startsWith(QStringLiteral("Scanned & Added: Basmati Rice 5kg")));
        QCOMPARE(cartCard->findChild<QLabel*>(QStringLiteral("cartHeader"))->text(), QStringLiteral("Bill Items (2)"));
        // 118 for the tea plus 2 × 540 × 1.05 = 1134 for the rice gives 1,252.00.
        QCOMPARE(ui.screen->findChild<BillSummaryCard*>(QStringLiteral("summaryCard"))->findChild<QLabel*>(QStringLiteral("grandTotal"))->text(), QStringLiteral("₹1,252.00"));
        QCOMPARE(entry->productEdit()->text(), QString());

        // Save: the ledger holds the invoice and its lines, stock moved, the counter advanced, and
        // the shell shows the invoice history.
        QTest::mouseClick(ui.screen->findChild<BillSummaryCard*>(QStringLiteral("summaryCard"))->findChild<QPushButton*>(QStringLiteral("saveBill")), Qt::LeftButton);
        // Saving is asynchronous; the after-save callback moves the shell to the invoices tab.
        QTRY_COMPARE(ui.shell->selectedTab(), int(kInvoicesPage));
        QCoro::waitFor(f.app->settled());  // the reload follows the commit
        const Invoice inv = f.newestInvoice();
        // The first invoice takes number 1001, and the counter then reads 1002.
        QCOMPARE(inv.invoiceNumber, QStringLiteral("INV-1001"));
        QCOMPARE(inv.lines.size(), 2);
        QCOMPARE(inv.lines[0].itemId, tea.id);
        QCOMPARE(inv.lines[1].qty, 2.0);
        QCOMPARE(inv.grandTotal, 1252.0);
        // Stock falls by each line's quantity: tea 20 − 1 = 19, rice 12 − 2 = 10.
        QCOMPARE(f.item(kTea.name).stockQty, 19.0);
        QCOMPARE(f.item(kRice.name).stockQty, 10.0);
        QCOMPARE(f.app->profile().nextInvoiceNo, qint64(1002));
        QCOMPARE(ui.bar.text(), QStringLiteral("Saved INV-1001"));
        // A successful save empties the cart.
        QCOMPARE(cartCard->tiles().size(), 0);
    }

    void keyboardEntryAndSuggestions() {
        BillFixture f;
        f.addItem(kTea);
        f.addItem(kRice);
        f.addParty(QStringLiteral("Asha"), QStringLiteral("Asha Traders"), QStringLiteral("9800000001"));
        ShellWithBill ui(f);
        ProductEntryCard* entry = ui.screen->entryCard();
        BillScreenState& s = ui.screen->state();

        // Suggestions follow the text; Down and Enter choose without adding.
        QTest::keyClicks(entry->productEdit(), QStringLiteral("rice"));
        // The list may appear only after queued events, hence QTRY.
        QTRY_VERIFY(entry->productSuggestions()->isShown());
        // "rice" matches only "Basmati Rice 5kg"; the tea does not appear.
        QCOMPARE(entry->productSuggestions()->suggestions(), QStringList{kRice.name});
        QTest::keyClick(entry->productEdit(), Qt::Key_Down);
        // Down highlights the first suggestion and Return takes it. The name, price and unit fill
        // in, but nothing is added.
        QTest::keyClick(entry->productEdit(), Qt::Key_Return);
        QCOMPARE(entry->productEdit()->text(), kRice.name);
        QCOMPARE(entry->findChild<QLineEdit*>(QStringLiteral("priceField"))->text(), QStringLiteral("540"));
        QCOMPARE(entry->findChild<QComboBox*>(QStringLiteral("entryUnit"))->currentText(), QStringLiteral("kg"));
        // While the list is open, Return chooses a suggestion instead of adding a line.
        QVERIFY(s.cart().isEmpty());
        QVERIFY(!entry->productSuggestions()->isShown());

        // Tab to the quantity, type it, Enter adds; the focus goes back to the product field.
        auto* qtyField = entry->findChild<QLineEdit*>(QStringLiteral("qtyField"));
        // The focus is set directly rather than by key presses.
        qtyField->setFocus();
        // Selecting all lets the typed "2.5" replace the field's default "1".
        qtyField->selectAll();
        QTest::keyClicks(qtyField, QStringLiteral("2.5"));
        QTest::keyClick(qtyField, Qt::Key_Return);
        QCOMPARE(s.cart().size(), 1);
        QCOMPARE(s.cart()[0].qty, 2.5);
        QTRY_VERIFY(entry->productEdit()->hasFocus());
        // After an add the quantity field goes back to "1".
        QCOMPARE(qtyField->text(), QStringLiteral("1"));

        // The customer field offers the party labels; choosing one fills the phone.
        auto* customerField = entry->findChild<QLineEdit*>(QStringLiteral("customerField"));
        customerField->setFocus();
        // Opening the customer field shows the suggestions before anything is typed.
        QTRY_VERIFY(entry->customerSuggestions()->isShown());
        QTest::keyClicks(customerField, QStringLiteral("asha"));
        // The label joins the party's two names as "Asha Traders (Asha)", built from the strings
        // given to addParty.
        QCOMPARE(entry->customerSuggestions()->suggestions(), QStringList{QStringLiteral("Asha Traders (Asha)")});
        QTest::keyClick(customerField, Qt::Key_Down);
        QTest::keyClick(customerField, Qt::Key_Return);
        QCOMPARE(customerField->text(), QStringLiteral("Asha Traders (Asha)"));
        // Choosing a party copies its phone number into the phone field.
        QCOMPARE(entry->findChild<QLineEdit*>(QStringLiteral("phoneField"))->text(), QStringLiteral("9800000001"));
        QVERIFY(s.selectedParty());

        // Scan toggle: the field takes the focus with its text selected, and the label changes.
        qtyField->setFocus();
        // Puts "half" in the product field as if typed, while the focus is elsewhere.
        s.productTextEdited(QStringLiteral("half"));
        auto* scanToggle = entry->findChild<ToolToggleButton*>(QStringLiteral("scanToggle"));
        // Turning the scanner on moves the focus back and selects the field's text, so a scan
        // replaces it.
        QTest::mouseClick(scanToggle, Qt::LeftButton);
        QTRY_VERIFY(entry->productEdit()->hasFocus());
        QCOMPARE(entry->productEdit()->selectedText(), QStringLiteral("half"));
        QVERIFY(scanToggle->isActive());
        QCOMPARE(ui.bar.text(), QStringLiteral("USB Hand Scanner Ready: Scan barcode or type SKU and press Enter."));
        // Enter on a code that no item has adds it as a hand-typed line (the scan replaced the
        // selected text), marked for a manual price; scanner mode is over.
        QTest::keyClicks(entry->productEdit(), QStringLiteral("555"));
        // "555" matches no barcode or SKU, so Enter adds a hand-typed line named "555".
        QTest::keyClick(entry->productEdit(), Qt::Key_Return);
        QCOMPARE(s.cart().size(), 2);
        QCOMPARE(s.cart()[1].name, QStringLiteral("555"));
        QCOMPARE(ui.screen->findChild<CartCard*>(QStringLiteral("cartCard"))->tiles()[1]->findChild<QLabel*>(QStringLiteral("lineBadge"))->text(), QStringLiteral("New Item • Manual Price"));
        // One Enter ends scanner mode; the toggle is off again.
        QVERIFY(!scanToggle->isActive());
    }

    void cartTilesEditInPlace() {
        BillFixture f;
        f.addItem(kTea);
        // An item with no SKU ({}) and stock 5, found by its barcode "777".
        f.addItem({QStringLiteral("Biscuits"), 30, QStringLiteral("pack"), 12, QStringLiteral("777"), {}, 5});
        ShellWithBill ui(f);
        BillScreenState& s = ui.screen->state();
        // Submits the SKU without key events and adds a line straight away.
        s.submitProductField(QStringLiteral("TEA-1"));
        s.submitProductField(QStringLiteral("777"));
        CartCard* cart = ui.screen->findChild<CartCard*>(QStringLiteral("cartCard"));
        QCOMPARE(cart->tiles().size(), 2);
        CartLineTile* tea = cart->tiles()[0];
        // The preview shows the stock after this line's quantity: 20 − 1 = 19.
        QCOMPARE(tea->findChild<ElidedLabel*>(QStringLiteral("lineInfo"))->fullText(), QStringLiteral("Stock: 20 → 19 pcs • GST 18%"));

        // Plus adds one: quantity 2, stock preview 20 → 18.
        QTest::mouseClick(tea->findChild<QToolButton*>(QStringLiteral("linePlus")), Qt::LeftButton);
        auto* lineQty = tea->findChild<QLineEdit*>(QStringLiteral("lineQty"));
        QCOMPARE(lineQty->text(), QStringLiteral("2"));
        QCOMPARE(tea->findChild<ElidedLabel*>(QStringLiteral("lineInfo"))->fullText(), QStringLiteral("Stock: 20 → 18 pcs • GST 18%"));
        // Typing a quantity changes the line as it is typed; "0" is not taken and gives way to
        // the line's value when the field is left.
        lineQty->setFocus();
        lineQty->selectAll();
        // "0" replaces the selection; a zero quantity is refused, so the line keeps 2 while the
        // field shows "0".
        QTest::keyClicks(lineQty, QStringLiteral("0"));
        QCOMPARE(s.cart()[0].qty, 2.0);
        QCOMPARE(lineQty->text(), QStringLiteral("0"));
        // Appended to "0" this makes "0.5", which is taken at once.
        QTest::keyClicks(lineQty, QStringLiteral(".5"));
        QCOMPARE(s.cart()[0].qty, 0.5);
        QCOMPARE(lineQty->text(), QStringLiteral("0.5"));
        auto* lineRate = tea->findChild<QLineEdit*>(QStringLiteral("lineRate"));
        // Leaving the field keeps "0.5", because the line's value now matches it.
        lineRate->setFocus();
        QCOMPARE(lineQty->text(), QStringLiteral("0.5"));
        lineRate->selectAll();
        // A negative rate is refused; the price stays 100.
        QTest::keyClicks(lineRate, QStringLiteral("-1"));
        QCOMPARE(s.cart()[0].unitPrice, 100.0);
        lineRate->selectAll();
        // 0.5 × 80 = 40, plus 18% GST = ₹47.20.
        QTest::keyClicks(lineRate, QStringLiteral("80"));
        QCOMPARE(s.cart()[0].unitPrice, 80.0);
        QCOMPARE(tea->findChild<QLabel*>(QStringLiteral("lineTotal"))->text(), QStringLiteral("₹47.20"));

        // The line with its own unit shows it, after the list; choosing another unit works and
        // the drop-down then lists the unit list alone.
        CartLineTile* biscuits = cart->tiles()[1];
        auto* lineUnit = biscuits->findChild<QComboBox*>(QStringLiteral("lineUnit"));
        // "pack" is not among unitChoices(), so it is added after the list, one entry more.
        QCOMPARE(lineUnit->currentText(), QStringLiteral("pack"));
        QCOMPARE(lineUnit->count(), int(unitChoices().size()) + 1);
        QCOMPARE(s.cart()[1].unit, QStringLiteral("pack"));
        QCOMPARE(biscuits->findChild<ElidedLabel*>(QStringLiteral("lineInfo"))->fullText(), QStringLiteral("Stock: 5 → 4 pack • GST 12%"));
        // Emitting activated(1) acts as the user picking row 1, which is "kg" in unitChoices().
        emit lineUnit->activated(1);
        QCOMPARE(s.cart()[1].unit, QStringLiteral("kg"));
        QCOMPARE(lineUnit->currentText(), QStringLiteral("kg"));
        // Once the line uses a listed unit, the extra "pack" entry is dropped.
        QCOMPARE(lineUnit->count(), int(unitChoices().size()));

        // Minus on quantity 0.5 removes the line.
        QTest::mouseClick(tea->findChild<QToolButton*>(QStringLiteral("lineMinus")), Qt::LeftButton);
        // Minus on 0.5 would leave nothing, so the line is removed; QTRY lets the tile be rebuilt.
        QTRY_COMPARE(cart->tiles().size(), 1);
        QCOMPARE(cart->tiles()[0]->nameText(), QStringLiteral("Biscuits"));
        // The remove button drops the last line whatever its quantity.
        QTest::mouseClick(cart->tiles()[0]->findChild<QToolButton*>(QStringLiteral("lineRemove")), Qt::LeftButton);
        QTRY_COMPARE(cart->tiles().size(), 0);
        // Saving is disabled with an empty cart.
        QVERIFY(!ui.screen->findChild<BillSummaryCard*>(QStringLiteral("summaryCard"))->findChild<QPushButton*>(QStringLiteral("saveBill"))->isEnabled());
    }

    void buttonsWaitForTheSaveAndFailuresSayWhy() {
        BillFixture f;
        f.addItem(kTea);
        ShellWithBill ui(f);
        // Held until its close signal, it keeps the print step running so the busy state can be
        // checked.
        HeldPreview preview;
        ui.screen->setDocumentSteps(&preview);
        BillScreenState& s = ui.screen->state();
        BillSummaryCard* summary = ui.screen->findChild<BillSummaryCard*>(QStringLiteral("summaryCard"));
        s.submitProductField(QStringLiteral("TEA-1"));
        auto* printBill = summary->findChild<QPushButton*>(QStringLiteral("printBill"));
        QVERIFY(printBill->isEnabled());

        // Print saves first and then calls printInvoice, which suspends on HeldPreview.
        QTest::mouseClick(printBill, Qt::LeftButton);
        QTRY_VERIFY(s.busy());
        // The invoice is stored before the preview closes.
        QTRY_COMPARE(f.app->invoices().size(), 1);
        auto* saveBill = summary->findChild<QPushButton*>(QStringLiteral("saveBill"));
        // All four actions stay disabled while a save or its document step runs.
        for (QWidget* b : {static_cast<QWidget*>(saveBill), static_cast<QWidget*>(printBill),
                           static_cast<QWidget*>(summary->findChild<QToolButton*>(QStringLiteral("downloadPdf"))), static_cast<QWidget*>(summary->findChild<QToolButton*>(QStringLiteral("sharePdf")))})
            QVERIFY(!b->isEnabled());
        QCOMPARE(ui.screen->findChild<CartCard*>(QStringLiteral("cartCard"))->tiles().size(), 1);  // the bill stays while the preview is open
        QCOMPARE(ui.shell->selectedTab(), int(kBillPage));
        // Resumes printInvoice; the flow then ends, the bill clears and the shell moves to
        // invoices.
        emit preview.close();
        QTRY_VERIFY(!s.busy());
        QTRY_COMPARE(ui.shell->selectedTab(), int(kInvoicesPage));
        QCOMPARE(ui.bar.text(), QStringLiteral("Saved INV-1001"));

        // A refused save: the bill stays and the message bar says why; the buttons work again.
        ui.shell->switchTab(kBillPage);
        // Runs on the app's worker against the database and waits for it. Setting the counter back
        // to 1001 makes the next save reuse a number already stored.
        f.app->worker()
            .run([](LedgerRepository& r) {
                LedgerStatement::run(r.database(), QStringLiteral("UPDATE business_profiles SET next_invoice_no = 1001"));
            })
            .waitForFinished();
        // Reloads so the app's profile reads the rewound counter before the save.
        QCoro::waitFor(f.app->reloadAll());
        s.submitProductField(QStringLiteral("TEA-1"));
        QTest::mouseClick(saveBill, Qt::LeftButton);
        // The refusal reaches the bar as an error mentioning "already stored". The tab and the
        // cart stay, and save works again.
        QTRY_VERIFY(ui.bar.text().contains(QStringLiteral("already stored")));
        QCOMPARE(ui.bar.tone(), MessageSink::Tone::error);
        QCOMPARE(ui.shell->selectedTab(), int(kBillPage));
        QCOMPARE(ui.screen->findChild<CartCard*>(QStringLiteral("cartCard"))->tiles().size(), 1);
        QVERIFY(saveBill->isEnabled());
    }

    void realDocumentSteps() {
        BillFixture f;
        f.addItem(kTea);
        // Writes into the fixture's folder, so the PDF can be read back.
        ScriptedSaveDialog dialogs(f.dir.path());
        ShellWithBill ui(f, {1280, 820}, &dialogs);
        BillScreenState& s = ui.screen->state();
        BillSummaryCard* summary = ui.screen->findChild<BillSummaryCard*>(QStringLiteral("summaryCard"));

        // Download: the invoice PDF goes through the save dialog under its number.
        s.submitProductField(QStringLiteral("TEA-1"));
        // Download saves the invoice, then hands the PDF to the save dialog.
        QTest::mouseClick(summary->findChild<QToolButton*>(QStringLiteral("downloadPdf")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(ui.shell->selectedTab(), int(kInvoicesPage), quillet::test::kAwaitMs);
        QCOMPARE(dialogs.titles, QStringList{QStringLiteral("Save Invoice PDF")});
        const QString pdf = f.dir.path() + QStringLiteral("/INV-1001.pdf");
        QVERIFY(QFile::exists(pdf));
        QProcess text;
        // Runs the external pdftotext tool with "-" for output to stdout. If it cannot start,
        // waitForFinished returns false and the check fails.
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        // -1 means no timeout.
        QVERIFY(text.waitForFinished(-1));
        const QString body = QString::fromUtf8(text.readAllStandardOutput());
        // On failure the first 400 characters of the text are printed.
        QVERIFY2(body.contains(QStringLiteral("INV-1001")), qPrintable(body.left(400)));
        QVERIFY(body.contains(kTea.name));
        QCOMPARE(ui.bar.text(), QStringLiteral("Saved INV-1001"));

        // Print: the preview opens over the window; the bill stays until it closes.
        ui.shell->switchTab(kBillPage);
        // A second bill, after the first download took INV-1001.
        s.submitProductField(QStringLiteral("TEA-1"));
        QTest::mouseClick(summary->findChild<QPushButton*>(QStringLiteral("printBill")), Qt::LeftButton);
        InvoicePreviewWindow* preview = nullptr;
        // The preview is found as a child of the shell's window; the loop waits up to kAwaitMs for
        // it.
        QTRY_VERIFY_WITH_TIMEOUT((preview = ui.window.findChild<InvoicePreviewWindow*>()) != nullptr, quillet::test::kAwaitMs);
        QTRY_VERIFY(preview->isVisible());
        QCoro::waitFor(f.app->settled());  // the reload follows the commit
        // The second invoice is stored while the preview is still open.
        QCOMPARE(f.app->invoices().size(), 2);
        QCOMPARE(ui.screen->findChild<CartCard*>(QStringLiteral("cartCard"))->tiles().size(), 1);
        // The flow stays busy and the cart keeps its line until the preview closes.
        QVERIFY(s.busy());
        // Its close button, clicked from the running event loop as a user's click comes.
        QTimer::singleShot(0, preview, [preview] { QTest::mouseClick(preview->findChild<QToolButton*>(QStringLiteral("previewClose")), Qt::LeftButton); });
        QTRY_VERIFY_WITH_TIMEOUT(!s.busy(), quillet::test::kAwaitMs);
        QCOMPARE(ui.screen->findChild<CartCard*>(QStringLiteral("cartCard"))->tiles().size(), 0);
        // The second save took the next number, INV-1002.
        QCOMPARE(ui.bar.text(), QStringLiteral("Saved INV-1002"));
        QCOMPARE(ui.shell->selectedTab(), int(kInvoicesPage));
    }

    void modesAndEditingBanner() {
        BillFixture f;
        f.addItem(kTea);
        ShellWithBill ui(f);
        BillScreen* screen = ui.screen;
        BillScreenState& s = screen->state();
        BillModeBar* bar = screen->findChild<BillModeBar*>(QStringLiteral("billModeBar"));
        // The default 1280 width gives the wide mode bar.
        QVERIFY(bar->isWide());
        auto* modeTip = bar->findChild<QLabel*>(QStringLiteral("modeTip"));
        QVERIFY(modeTip->isVisible());

        s.submitProductField(QStringLiteral("TEA-1"));
        QTest::mouseClick(bar->segment(QStringLiteral("estimate")), Qt::LeftButton);
        QCOMPARE(s.mode(), QStringLiteral("estimate"));
        QVERIFY(modeTip->toolTip().startsWith(QStringLiteral("Estimate / Quotation Mode")));
        // A wide bar has the room for the whole tip: nothing of it is cut.
        QTRY_COMPARE(modeTip->text(), modeTip->toolTip());
        auto* summaryCard = screen->findChild<BillSummaryCard*>(QStringLiteral("summaryCard"));
        // The estimate mode hides the cash payment chip.
        QVERIFY(!summaryCard->paymentChip(QStringLiteral("cash"))->isVisible());
        // "&&" is Qt's escape for a literal "&" in button text, so the label reads "Save & Print
        // Estimate".
        QCOMPARE(summaryCard->findChild<QPushButton*>(QStringLiteral("printBill"))->text(), QStringLiteral("Save && Print Estimate"));

        // The voice button stands before the Scan toggle, in the tab order too.
        auto* voice = new QPushButton(QStringLiteral("Voice"));
        screen->setVoiceButton(voice);
        QTRY_VERIFY(voice->isVisible());
        // Placed between the product field and the Scan toggle by x position.
        QVERIFY(voice->x() < screen->entryCard()->findChild<ToolToggleButton*>(QStringLiteral("scanToggle"))->x());
        QVERIFY(voice->x() > screen->entryCard()->productEdit()->x());
        // Tab from the product field reaches the voice button first.
        QCOMPARE(screen->entryCard()->productEdit()->nextInFocusChain(), voice);

        // Stock In shows the stock-in panel in place of the sale panel; the cart waits.
        auto* panel = new QLabel(QStringLiteral("stock panel"));
        screen->setStockInPanel(panel);
        // The purchase segment swaps the sale panel for the given stock-in panel.
        QTest::mouseClick(bar->segment(QStringLiteral("purchase")), Qt::LeftButton);
        QVERIFY(!screen->isSalePanelShown());
        QTRY_VERIFY(panel->isVisible());
        QTest::mouseClick(bar->segment(QStringLiteral("sale")), Qt::LeftButton);
        QVERIFY(screen->isSalePanelShown());
        // The line added before the mode switches is still in the cart.
        QCOMPARE(s.cart().size(), 1);

        // Editing: the banner replaces the tip; Cancel Edit empties the bill.
        summaryCard->findChild<QPushButton*>(QStringLiteral("saveBill"))->click();
        QTRY_COMPARE(f.app->invoices().size(), 1);
        QTRY_COMPARE(ui.shell->selectedTab(), int(kInvoicesPage));
        // The history's edit action: the request, then the bill page.
        f.app->requestEditInvoice(f.newestInvoice());
        ui.shell->switchTab(kBillPage);
        QVERIFY(bar->findChild<QFrame*>(QStringLiteral("editingBanner"))->isVisible());
        QCOMPARE(bar->findChild<QLabel*>(QStringLiteral("editingText"))->text(), QStringLiteral("Editing INV-1001"));
        // The editing banner takes the tip's place.
        QVERIFY(!modeTip->isVisible());
        // Editing changes the print label to "Update & Print".
        QCOMPARE(summaryCard->findChild<QPushButton*>(QStringLiteral("printBill"))->text(), QStringLiteral("Update && Print"));
        QCOMPARE(screen->findChild<CartCard*>(QStringLiteral("cartCard"))->tiles().size(), 1);
        // Cancel Edit hides the banner, empties the cart and resets the amount received to 0.00.
        QTest::mouseClick(bar->findChild<QPushButton*>(QStringLiteral("cancelEdit")), Qt::LeftButton);
        QVERIFY(!bar->findChild<QFrame*>(QStringLiteral("editingBanner"))->isVisible());
        QCOMPARE(screen->findChild<CartCard*>(QStringLiteral("cartCard"))->tiles().size(), 0);
        QCOMPARE(summaryCard->findChild<QLineEdit*>(QStringLiteral("amountReceived"))->text(), QStringLiteral("0.00"));
    }

    // The buttons stay where the pointer aims: the tax rows that come with the first line, or
    // go with GST turned off, do not move them; and disabled, they look it.
    void summaryButtonsKeepTheirPlace() {
        BillFixture f;
        f.addItem(kTea);
        ShellWithBill ui(f);
        BillScreenState& s = ui.screen->state();
        BillSummaryCard* summary = ui.screen->findChild<BillSummaryCard*>(QStringLiteral("summaryCard"));
        // Flushes queued layout requests four times over, so nested layouts that post further
        // requests settle without running the full event loop.
        const auto settle = [] {
            for (int i = 0; i < 4; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        };
        auto* saveBill = summary->findChild<QPushButton*>(QStringLiteral("saveBill"));
        auto* printBill = summary->findChild<QPushButton*>(QStringLiteral("printBill"));
        // Both buttons' top-left corners in screen coordinates; any shift caused by rows above
        // them changes these points.
        const auto place = [&] {
            return QList<QPoint>{saveBill->mapTo(ui.screen, QPoint()),
                                 printBill->mapTo(ui.screen, QPoint())};
        };
        settle();
        const QList<QPoint> empty = place();
        // Grabbed while the empty cart keeps both buttons disabled.
        const QImage disabledSave = saveBill->grab().toImage();
        const QImage disabledPrint = printBill->grab().toImage();

        s.submitProductField(QStringLiteral("TEA-1"));  // CGST and SGST rows appear
        settle();
        // 18% on 100 is split into two halves of 9.00 each.
        QVERIFY(summary->rowTexts().contains(QStringLiteral("CGST: ₹9.00")));
        QCOMPARE(place(), empty);
        // Once enabled, the buttons must render differently from their disabled images.
        QVERIFY(saveBill->grab().toImage() != disabledSave);
        QVERIFY(printBill->grab().toImage() != disabledPrint);
        // Interstate replaces CGST and SGST with one IGST row.
        s.setInterstate(true);  // one IGST row
        settle();
        QCOMPARE(place(), empty);
        // With GST off, the tax rows collapse to one "GST" row.
        s.setGstOn(false);  // the "GST" row, no switch
        settle();
        QCOMPARE(place(), empty);
    }

    // The stock and tax text of a line shows whole wherever the cart has the room for it: a cart
    // column too narrow for it beside the controls takes the two-row form, a wide one keeps the
    // one row; no control is pushed out of the list.
    void cartInfoShowsWhole_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("oneRowSomewhere");
        // At these widths no single-row tile is required, only that nothing is cut. The 1600 row
        // below demands at least one tile in the one-row form.
        for (const int w : {700, 760, 852, 920, 952, 1052, 1112, 1252, 1352})
            QTest::newRow(qPrintable(QString::number(w))) << w << false;
        QTest::newRow("1600") << 1600 << true;
    }
    void cartInfoShowsWhole() {
        QFETCH(int, width);
        QFETCH(bool, oneRowSomewhere);
        BillFixture f;
        // A very long name with price 2450, GST 18 and stock 1250, so the stock text is long too.
        f.addItem({QStringLiteral("Premium Stainless Steel Kitchen Knife Set with Wooden Block (12 pieces)"), 2450,
                   QStringLiteral("pcs"), 18, QStringLiteral("501"), {}, 1250});
        f.addItem({QStringLiteral("Thermal Paper Roll (80mm)"), 380, QStringLiteral("pack"), 12, QStringLiteral("502"), {}, 4});
        PlatformServices services;
        // A bare screen with no shell, default services and an empty after-save callback.
        BillScreen screen(*f.app, services, {});
        BillScreenState& s = screen.state();
        s.submitProductField(QStringLiteral("501"));
        s.submitProductField(QStringLiteral("502"));
        s.productTextEdited(QStringLiteral("Hand typed thing"));
        s.priceField().setText(QStringLiteral("45"));
        // Adds a third, hand-typed line at price 45, giving the three tiles checked below.
        s.addTypedProduct();
        screen.resize(width, 840);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // Flushes the layout requests the resize queued before the tiles are measured.
        for (int i = 0; i < 4; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        CartCard* cart = screen.findChild<CartCard*>(QStringLiteral("cartCard"));
        QCOMPARE(cart->tiles().size(), 3);
        QWidget* viewport = cart->findChild<QScrollArea*>(QStringLiteral("cartScroll"))->viewport();
        bool oneRow = false;
        for (CartLineTile* tile : cart->tiles()) {
            ElidedLabel* info = tile->findChild<ElidedLabel*>(QStringLiteral("lineInfo"));
            // An elided label shows shorter text than fullText; equality means the info is whole.
            QVERIFY2(info->text() == info->fullText(),
                     qPrintable(QStringLiteral("'%1' shows as '%2'").arg(info->fullText(), info->text())));
            // The remove button's rectangle in viewport coordinates must fit wholly inside the
            // viewport.
            const QRect remove(tile->findChild<QToolButton*>(QStringLiteral("lineRemove"))->mapTo(viewport, QPoint()), tile->findChild<QToolButton*>(QStringLiteral("lineRemove"))->size());
            QVERIFY2(viewport->rect().contains(remove), qPrintable(tile->nameText() + QStringLiteral(": remove is cut")));
            // true as soon as any tile uses the one-row form.
            oneRow = oneRow || !tile->isNarrowForm();
        }
        if (oneRowSomewhere) QVERIFY(oneRow);
        // The one-row form comes back once the window is wide again.
        screen.resize(1600, 840);
        for (int i = 0; i < 4; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // A tile laid out narrow must go back to one row when the width allows.
        QVERIFY(!cart->tiles().first()->isNarrowForm());
    }

    // The summary's square buttons: their icons stand out while the buttons work and are faint while
    // they do not (an empty cart), in both themes; a theme switch with the page shown redraws them.
    void summaryIconsInBothThemes() {
        BillFixture f;
        f.addItem(kTea);
        ShellWithBill ui(f);
        BillScreenState& s = ui.screen->state();
        BillSummaryCard* summary = ui.screen->findChild<BillSummaryCard*>(QStringLiteral("summaryCard"));
        // Dark first, then light, so the light theme is left applied.
        for (const bool dark : {true, false}) {
            const Theme& theme = dark ? darkTheme() : lightTheme();
            applyTheme(*qApp, theme);
            // Delivers the queued style change events before anything is grabbed.
            QCoreApplication::sendPostedEvents();
            // Measures the strongest contrast in the button's image against the theme's surface
            // colour.
            const auto contrastOf = [&](QWidget* w) { return test::strongestContrast(w->grab().toImage(), theme.surface); };
            const QString look = dark ? QStringLiteral("dark ") : QStringLiteral("light ");
            // An empty cart disables all three buttons.
            s.clearCart();
            for (QWidget* b : {static_cast<QWidget*>(summary->findChild<QToolButton*>(QStringLiteral("clearCart"))), static_cast<QWidget*>(summary->findChild<QToolButton*>(QStringLiteral("downloadPdf"))),
                               static_cast<QWidget*>(summary->findChild<QToolButton*>(QStringLiteral("sharePdf")))}) {
                QVERIFY(!b->isEnabled());
                // Disabled icons must stay below a contrast of 3.0.
                QVERIFY2(contrastOf(b) < 3.0, qPrintable(look + b->objectName() + QStringLiteral(" disabled %1").arg(contrastOf(b))));
            }
            s.submitProductField(QStringLiteral("TEA-1"));
            for (QWidget* b : {static_cast<QWidget*>(summary->findChild<QToolButton*>(QStringLiteral("clearCart"))), static_cast<QWidget*>(summary->findChild<QToolButton*>(QStringLiteral("downloadPdf"))),
                               static_cast<QWidget*>(summary->findChild<QToolButton*>(QStringLiteral("sharePdf")))}) {
                QVERIFY(b->isEnabled());
                // Enabled icons must reach at least 4.5.
                QVERIFY2(contrastOf(b) >= 4.5, qPrintable(look + b->objectName() + QStringLiteral(" enabled %1").arg(contrastOf(b))));
            }
        }
    }

    // An open drop-down shows all of its rows, the last one whole: the entry's, and a cart line's
    // with the item's own unit after the list (its own padding once gave it a list one row short).
    void unitListShowsEveryRow() {
        BillFixture f;
        f.addItem({QStringLiteral("Biscuits"), 30, QStringLiteral("pack"), 12, QStringLiteral("777"), {}, 5});
        ShellWithBill ui(f);
        // The "pack" line gives its combo box one entry beyond unitChoices().
        ui.screen->state().submitProductField(QStringLiteral("777"));
        QComboBox* entry = ui.screen->entryCard()->findChild<QComboBox*>(QStringLiteral("entryUnit"));
        // value(0) returns null rather than failing when the list is empty.
        QComboBox* line = ui.screen->findChild<CartCard*>(QStringLiteral("cartCard"))->tiles().value(0)->findChild<QComboBox*>(QStringLiteral("lineUnit"));
        QCOMPARE(line->count(), int(unitChoices().size()) + 1);
        for (QComboBox* unit : {entry, line}) {
            unit->showPopup();
            QAbstractItemView* view = unit->view();
            QTRY_VERIFY(view->isVisible());
            const QRect first = view->visualRect(view->model()->index(0, 0));
            const QRect last = view->visualRect(view->model()->index(unit->count() - 1, 0));
            // The first row must start at or below the top and the last must end inside the
            // viewport, so no row is clipped.
            QVERIFY2(first.top() >= 0 && last.bottom() < view->viewport()->height(),
                     qPrintable(QStringLiteral("rows %1..%2 in %3").arg(first.top()).arg(last.bottom()).arg(view->viewport()->height())));
            // A maximum of 0 means the list never needs scrolling.
            QCOMPARE(view->verticalScrollBar()->maximum(), 0);
            unit->hidePopup();
        }
    }

    void layoutFollowsTheWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("twoColumn");
        QTest::addColumn<bool>("wideBar");
        QTest::addColumn<bool>("addLabel");
        // Two columns hold from 920 down, and 919 is single-column. The mode bar is wide at 919
        // and narrow at 779. The add button loses its label between 460 and 459.
        QTest::newRow("1200") << 1200 << true << true << true;
        QTest::newRow("920") << 920 << true << true << true;
        QTest::newRow("919") << 919 << false << true << true;
        QTest::newRow("779") << 779 << false << false << true;
        QTest::newRow("460") << 460 << false << false << true;
        QTest::newRow("459") << 459 << false << false << false;
    }
    void layoutFollowsTheWidth() {
        QFETCH(int, width);
        QFETCH(bool, twoColumn);
        QFETCH(bool, wideBar);
        QFETCH(bool, addLabel);
        BillFixture f;
        f.addItem(kTea);
        PlatformServices services;
        BillScreen screen(*f.app, services, {});
        screen.resize(width, 800);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QCOMPARE(screen.isTwoColumn(), twoColumn);
        QCOMPARE(screen.findChild<BillModeBar*>(QStringLiteral("billModeBar"))->isWide(), wideBar);
        // The add button's text is empty exactly when the label is not shown.
        QCOMPARE(screen.entryCard()->findChild<QPushButton*>(QStringLiteral("addItemButton"))->text().isEmpty(), !addLabel);
        // The typed text and the cart survive crossing the widths.
        screen.state().submitProductField(QStringLiteral("TEA-1"));
        screen.state().productTextEdited(QStringLiteral("typed"));
        // Crosses the two-column breakpoint in the other direction: wide sizes go to 700, narrow
        // ones to 1200.
        screen.resize(width >= 920 ? 700 : 1200, 800);
        QCOMPARE(screen.entryCard()->productEdit()->text(), QStringLiteral("typed"));
        QCOMPARE(screen.findChild<CartCard*>(QStringLiteral("cartCard"))->tiles().size(), 1);
    }

    // Pictures of the screen for looking at (written to the build folder).
    void picturesOfTheScreen() {
        struct Look {
            const char* name;
            int width;
            int height;
        };
        // Width and height of each picture; each theme is shot at all three sizes.
        const Look sizes[] = {{"wide", 1280, 820}, {"narrow", 420, 1300}, {"mid", 760, 1200}};
        for (const bool dark : {false, true}) {
            applyTheme(*qApp, dark ? darkTheme() : lightTheme());
            // A fresh fixture for each theme, so each run starts with no invoices.
            BillFixture f;
            f.setProfile({.name = QStringLiteral("Sharma General Store")});
            QList<Item> items;
            items << f.addItem(kTea) << f.addItem(kRice);
            // Ten items with prices 10.5 + i, GST 12 for odd i and 5 for even, barcodes 7000 + i
            // and stock i.
            for (int i = 0; i < 10; ++i)
                items << f.addItem({QStringLiteral("Item number %1 with a fairly long product name").arg(i), 10.5 + i,
                                    QStringLiteral("pcs"), i % 2 ? 12.0 : 5.0, QString::number(7000 + i), {}, double(i)});
            f.addParty(QStringLiteral("Asha"), QStringLiteral("Asha Traders"));
            PlatformServices services;
            BillScreen screen(*f.app, services, {});
            BillScreenState& s = screen.state();
            const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
            // For each size: resize, settle layouts, grab, and save as look_size_theme.png. A grab
            // of another size fails the comparison, for example when the screen cannot shrink to
            // that width.
            auto shoot = [&](const QString& look) {
                for (const Look& size : sizes) {
                    screen.resize(size.width, size.height);
                    screen.show();
                    test::settleLayouts();
                    const QImage img = screen.grab().toImage();
                    QCOMPARE(img.size(), QSize(size.width, size.height));
                    QVERIFY(img.save(shotsFolder() + QStringLiteral("/%1_%2_%3.png").arg(look, QLatin1String(size.name), theme)));
                }
            };
            shoot(QStringLiteral("empty"));
            s.customerTextEdited(QStringLiteral("Asha Traders (Asha)"));
            s.submitProductField(QStringLiteral("TEA-1"));
            s.productTextEdited(QStringLiteral("Hand typed thing"));
            s.priceField().setText(QStringLiteral("45"));
            s.addTypedProduct();
            // Together with the tea and the typed line this makes the three-line bill.
            s.submitProductField(QStringLiteral("8901000000024"));
            shoot(QStringLiteral("three"));
            // Adds all ten long-named items for the "long" pictures.
            for (int i = 0; i < 10; ++i) s.submitProductField(QString::number(7000 + i));
            shoot(QStringLiteral("long"));
            s.setGstOn(false);
            shoot(QStringLiteral("gst_off"));
            // GST goes back on before the interstate and estimate pictures.
            s.setGstOn(true);
            s.setInterstate(true);
            s.switchBillMode(QStringLiteral("estimate"));
            shoot(QStringLiteral("estimate"));
            s.switchBillMode(QStringLiteral("sale"));
            s.enableScannerMode();
            shoot(QStringLiteral("scanner"));
            // Saves without a document step and waits for the reload, so the editing request finds
            // the stored invoice.
            QCoro::waitFor(s.saveBill(SavePostAction::saveOnly));
            QCoro::waitFor(f.app->settled());
            QCOMPARE(f.app->invoices().size(), 1);
            f.app->requestEditInvoice(f.newestInvoice());
            shoot(QStringLiteral("editing"));
            s.switchBillMode(QStringLiteral("purchase"));
            shoot(QStringLiteral("purchase"));
            // Bengali and Hindi texts come from the fallback fonts.
            s.switchBillMode(QStringLiteral("sale"));
            // Switches the interface locale to "bn" for the last pictures.
            f.setProfile({.uiLocale = QStringLiteral("bn")});
            shoot(QStringLiteral("bengali"));
        }
        // Restores light so that later test slots start from the same theme as initTestCase.
        applyTheme(*qApp, lightTheme());
    }
};

// Creates the application and runs every private slot of TestBillScreen in order. The .moc include
// below is needed because Q_OBJECT classes are declared in this .cpp.
QTEST_MAIN(TestBillScreen)
#include "test_bill_screen.moc"
