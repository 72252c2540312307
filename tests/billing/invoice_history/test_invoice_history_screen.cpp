// The invoice history screen driven as a user drives it: typing a search, chips, drop-downs,
// the custom-dates picker, collapsing a day, the tile buttons with their real dialogs; updates in
// place on ledger changes; tiles built as they are scrolled to; and pictures of the screen in both
// themes and in English, Bengali and Hindi.

#include "invoice_history_fixture.h"
#include "support/settle_layouts.h"

#include "app/billing/invoice_history/invoice_history_day_card.h"
#include "app/billing/invoice_history/invoice_history_filter_bar.h"
#include "app/billing/invoice_history/invoice_history_payment_dialog.h"
#include "app/billing/invoice_history/invoice_history_range_picker.h"
#include "app/billing/invoice_history/invoice_history_screen.h"
#include "app/billing/invoice_history/invoice_history_state.h"
#include "app/billing/invoice_history/invoice_history_tile.h"
#include "app/core/shell/app_fonts.h"
#include "app/core/shell/choice_chip.h"
#include "app/core/shell/elided_label.h"
#include "app/core/shell/status_pill.h"
#include "app/core/shell/theme.h"
#include "app/core/text/qt_builtin_translator.h"

#include <QCalendarWidget>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QToolButton>
#include <QtTest>

using namespace quillet;
using namespace quillet::historytest;

namespace {

// Drives the invoice history screen inside a real, shown window, the way a user would, against a
// HistoryFixture ledger that each test seeds for itself. Each test builds its own fixture and a
// Screen helper, which puts the history screen in a top-level window and waits for the first
// listing before any check runs. The listing is recomputed one worker job after each filter or
// ledger change, so every step that changes filters or data is followed by listed(), a QTRY_ macro
// or settle() before tiles are read. The clock is pinned once for the whole class, and the
// picker's default range shows that today is 20 March 2025. All dates built through at() fall in
// 2025. The last test writes PNG pictures to the build folder instead of comparing them.
QDateTime at(int m, int d, int h = 12, int min = 0) { return QDateTime(QDate(2025, m, d), QTime(h, min)); }

// Creates the folder on every call, and mkpath also succeeds when the folder already exists, so
// any picture can be saved without a setup step. QUILLET_BINARY_DIR must be defined at compile
// time for this to build.
QString shotsFolder() {
    const QString dir = QStringLiteral(QUILLET_BINARY_DIR) + QStringLiteral("/screens/history");
    QDir().mkpath(dir);
    return dir;
}

// A small shop's week: sales paid and part paid, an estimate with a balance, a purchase owed.
struct Seeded {
    // These are the documents as returned by save, so the tests can reach their ids and tiles
    // through them.
    Invoice paidSale, partSale, estimate, purchase, olderSale;
};
// Saves five documents over 18–20 March, three of them on the 20th. The numbers feed later checks.
// On 20 March the sales add up to 845.26 + 1000 = 1845.26, and the 1250.5 estimate is left out. 19
// March holds only the purchase, so its day total is 0. All sales together give 845.26 + 1000 +
// 540 = 2385.26 for the badge.
Seeded seedShop(HistoryFixture& f) {
    const Item tea = f.addItem(QStringLiteral("Masala Tea"), 50, 100);
    const Party asha = f.addParty(QStringLiteral("Asha Traders"));
    const Party mill = f.addParty(QStringLiteral("Ganesh Flour Mill"), QStringLiteral("supplier"));
    Seeded s;
    s.olderSale = f.save({.number = QStringLiteral("INV-501"), .when = at(3, 18, 9, 30), .total = 540, .party = QStringLiteral("Walk-in"),
                          .method = QStringLiteral("upi"), .lineCount = 3});
    // The purchase owes 2400 − 400 = 2000. That balance is why its tile offers Record Payment in
    // the checks.
    s.purchase = f.save({.number = QStringLiteral("PUR-502"), .when = at(3, 19, 11, 0), .docType = QStringLiteral("purchase"),
                         .total = 2400, .paid = 400, .party = mill.name, .partyId = mill.id, .method = QStringLiteral("bank"),
                         .taxApplied = false, .item = tea, .qty = 10});
    // Dated 08:15, before INV-504 at 09:05 on the same day, so it sorts after it: the checks
    // expect INV-505, INV-504, EST-503 for 20 March.
    s.estimate = f.save({.number = QStringLiteral("EST-503"), .when = at(3, 20, 8, 15), .docType = QStringLiteral("estimate"),
                         .total = 1250.5, .party = asha.name, .partyId = asha.id});
    // 250 paid of 1000 leaves the 750 checked on its tile. A later cash payment of 100 brings it
    // to 650, and the payment dialog then offers that amount in full.
    s.partSale = f.save({.number = QStringLiteral("INV-504"), .when = at(3, 20, 9, 5), .total = 1000, .paid = 250,
                         .party = asha.name, .partyId = asha.id, .method = QStringLiteral("card"), .item = tea, .qty = 2, .lineCount = 2});
    // No paid amount is given here. The checks show this sale without a balance line or a payment
    // button, so the fixture's default leaves it fully paid.
    s.paidSale = f.save({.number = QStringLiteral("INV-505"), .when = at(3, 20, 21, 5), .total = 845.26,
                         .party = QStringLiteral("Walk-in"), .lineCount = 2});
    return s;
}

// Holds one history screen inside a shown top-level window of a given size, plus the lookups the
// tests need. The screen's new-bill callback only counts its calls in newBill, so tests can check
// that Edit and the empty state's button reach it without a bill page existing.
class Screen {
public:
    // Returns only after the window is exposed, the first listing has settled and layouts have
    // run, so a test may read tiles straight away.
    explicit Screen(HistoryFixture& f, QSize size = {1100, 760}) {
        screen = new InvoiceHistoryScreen(*f.app, f.services, [this] { ++newBill; }, &window);
        window.resize(size);
        screen->resize(size);
        window.show();
        // qFatal aborts the whole run, not just one check, because nothing later in a test can
        // work without a shown window.
        if (!QTest::qWaitForWindowExposed(&window)) qFatal("window not shown");
        // listed() comes before settle(): tiles exist only once the listing job has finished, and
        // only then are there layouts to settle.
        listed();
        settle();
    }
    // The listing follows the filters and the ledger one worker job later: awaited by its signal.
    void listed() const { test::awaitTask(screen->state().listingSettled()); }
    static void settle() { test::settleLayouts(); }
    // Returns null when no tile is built for the document: filtered out, in a collapsed day,
    // deleted, or not yet scrolled to. It dereferences inv.id, so the document must have an id.
    InvoiceHistoryTile* tile(const Invoice& inv) const { return screen->tileFor(*inv.id); }
    // Null when the tile is missing, so a caller that clicks the result needs the document's tile
    // to be built.
    QAbstractButton* button(const Invoice& inv, HistoryTileAction action) const {
        InvoiceHistoryTile* t = tile(inv);
        return t ? qobject_cast<QAbstractButton*>(t->actionButton(action)) : nullptr;
    }
    // Shown and not hidden by its own flag (the window is on screen).
    static bool shown(QWidget* w) { return w && w->isVisible(); }
    // Gives one label per day card, in the screen's order. For the seeded data that order is
    // newest day first.
    QStringList dayLabels() const {
        QStringList out;
        for (InvoiceHistoryDayCard* card : screen->dayCards()) out << card->dayLabel();
        return out;
    }
    // Lists the invoice numbers of every built tile, day by day. A collapsed day adds nothing, so
    // the count also shows whether days are expanded and how far the lazy building has got.
    QStringList tileNumbers() const {
        QStringList out;
        for (InvoiceHistoryDayCard* card : screen->dayCards())
            for (InvoiceHistoryTile* t : card->tiles()) out << t->invoice().invoiceNumber;
        return out;
    }
    // Polls until a visible child of type D exists under the window, for up to kAwaitMs. The
    // dialog has to be created beneath the window, or findChild won't see it. With QDialog as D
    // any dialog matches, so the tests close each dialog before looking for the next.
    template <typename D>
    D* waitForDialog() const {
        D* found = nullptr;
        // found is assigned inside the predicate, so the match that made the predicate true is
        // still held once qWaitFor returns.
        const bool opened = QTest::qWaitFor([&] { return (found = window.findChild<D*>()) && found->isVisible(); }, quillet::test::kAwaitMs);
        if (!opened) qFatal("the dialog did not open");
        return found;
    }

    QWidget window;
    InvoiceHistoryScreen* screen = nullptr;
    // Counts how many times the screen asked for a new bill, through Edit or the empty state's
    // button.
    int newBill = 0;
};

// Finds a filter chip by its statusFilter property rather than its text, so the lookup works in
// any language. Returns null when no chip has that value, and a mouse click on null would crash,
// so the values passed must match the bar's chips.
ChoiceChip* chip(InvoiceHistoryFilterBar* bar, const QString& filter) {
    for (ChoiceChip* c : bar->chips())
        if (c->property("statusFilter").toString() == filter) return c;
    return nullptr;
}

}  // namespace

// Each slot builds its own fixture and screen. The tests share only the pinned clock, the
// registered fonts and the application-wide theme, and any translator is removed before its test
// ends.
class TestInvoiceHistoryScreen : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all tests. The pinned clock fixes today for the picker's default range,
    // fonts are registered before any widget measures text, and the light theme is what the checks
    // and the first pictures start from.
    void initTestCase() {
        pinClock();
        registerAppFonts();
        applyTheme(*qApp, lightTheme());
    }
    // Clears the time pinned in initTestCase so it does not outlast this class.
    void cleanupTestCase() { clock::setNowForTesting({}); }

    // One long scenario on the seeded shop. Each step builds on the state the previous one leaves,
    // including a payment, a deletion and a converted estimate, so the steps can't be reordered
    // freely.
    void listsFiltersAndActs() {
        HistoryFixture f;
        const Seeded docs = seedShop(f);
        Screen ui(f);
        InvoiceHistoryFilterBar* bar = ui.screen->findChild<InvoiceHistoryFilterBar*>(QStringLiteral("historyFilterBar"));

        // Days newest first, each day's documents newest first; the day total counts sales only.
        QCOMPARE(ui.dayLabels(), (QStringList{"20 Mar 2025", "19 Mar 2025", "18 Mar 2025"}));
        QCOMPARE(ui.tileNumbers(), (QStringList{"INV-505", "INV-504", "EST-503", "PUR-502", "INV-501"}));
        InvoiceHistoryDayHeader* today = ui.screen->dayCards().first()->findChild<InvoiceHistoryDayHeader*>(QStringLiteral("dayHeader"));
        // The three documents on 20 March are INV-505, INV-504 and EST-503.
        QCOMPARE(today->findChild<QLabel*>(QStringLiteral("dayCount"))->text(), QStringLiteral("3"));
        // 845.26 + 1000 from the two sales; the 1250.5 estimate does not count.
        QCOMPARE(today->findChild<QLabel*>(QStringLiteral("dayTotal"))->text(), f.app->formatMoney(1845.26));
        // 19 March holds only the purchase, so its sales total is zero.
        QCOMPARE(ui.screen->dayCards()[1]->findChild<InvoiceHistoryDayHeader*>(QStringLiteral("dayHeader"))->findChild<QLabel*>(QStringLiteral("dayTotal"))->text(), f.app->formatMoney(0));
        // Counts all five documents but sums sales only: 845.26 + 1000 + 540 = 2385.26.
        QCOMPARE(bar->badgeLabel()->text(), QStringLiteral("5 bills \u2022 ") + f.app->formatMoney(2385.26));

        // The tile's texts and which buttons it offers.
        InvoiceHistoryTile* part = ui.tile(docs.partSale);
        QCOMPARE(part->findChild<ElidedLabel*>(QStringLiteral("invoiceTitle"))->fullText(), QStringLiteral("INV-504 \u2014 Asha Traders"));
        // Time, line count, tax and method, taken from INV-504's seed: lineCount 2, tax left
        // applied, paid by card.
        QCOMPARE(part->findChild<ElidedLabel*>(QStringLiteral("invoiceSubtitle"))->fullText(),
                 QStringLiteral("09:05 AM \u2022 2 item(s) \u2022 With GST \u2022 Card"));
        QCOMPARE(part->findChild<StatusPill*>(QStringLiteral("statusPill"))->status(), QStringLiteral("partial"));
        QCOMPARE(part->findChild<QLabel*>(QStringLiteral("invoiceTotal"))->text(), QStringLiteral("Grand Total: ") + f.app->formatMoney(1000));
        // 1000 − 250 paid = 750.
        QCOMPARE(part->findChild<QLabel*>(QStringLiteral("invoiceBalance"))->text(), QStringLiteral("Balance Due: ") + f.app->formatMoney(750));
        QVERIFY(Screen::shown(part->findChild<QLabel*>(QStringLiteral("invoiceBalance"))));
        QVERIFY(Screen::shown(ui.button(docs.partSale, HistoryTileAction::recordPayment)));
        // Convert is offered only for estimates, so the part-paid sale hides it.
        QVERIFY(!Screen::shown(ui.button(docs.partSale, HistoryTileAction::convert)));
        QVERIFY(!Screen::shown(ui.tile(docs.paidSale)->findChild<QLabel*>(QStringLiteral("invoiceBalance"))));
        QVERIFY(!Screen::shown(ui.button(docs.paidSale, HistoryTileAction::recordPayment)));
        // The estimate offers Convert but not Record Payment. The purchase, with 2000 owed, offers
        // Record Payment.
        QVERIFY(Screen::shown(ui.button(docs.estimate, HistoryTileAction::convert)));
        QVERIFY(!Screen::shown(ui.button(docs.estimate, HistoryTileAction::recordPayment)));
        QVERIFY(Screen::shown(ui.button(docs.purchase, HistoryTileAction::recordPayment)));
        QCOMPARE(ui.button(docs.paidSale, HistoryTileAction::printThermal)->toolTip(), QStringLiteral("80mm Thermal Receipt"));
        QCOMPARE(ui.button(docs.paidSale, HistoryTileAction::download)->toolTip(), QStringLiteral("Download PDF"));

        // Typing searches on every key; the chips narrow by status.
        QLineEdit* search = bar->searchEdit();
        QCOMPARE(search->placeholderText(), QStringLiteral("Search invoice # or customer..."));
        search->setFocus();
        // Each key starts a new listing. "asha" matches the party Asha Traders on INV-504 and
        // EST-503 but not the mill's purchase, so the lowercase search still finds the capitalised
        // name.
        QTest::keyClicks(search, QStringLiteral("asha"));
        ui.listed();
        QCOMPARE(ui.tileNumbers(), (QStringList{"INV-504", "EST-503"}));
        QTest::mouseClick(chip(bar, QStringLiteral("estimate")), Qt::LeftButton);
        ui.listed();
        // The chip narrows within the current search, so the estimate chip leaves only EST-503.
        QCOMPARE(ui.tileNumbers(), QStringList{"EST-503"});
        // The badge sums sales only, so an estimate on its own gives 0.
        QCOMPARE(bar->badgeLabel()->text(), QStringLiteral("1 bills \u2022 ") + f.app->formatMoney(0));
        QTest::mouseClick(chip(bar, QStringLiteral("all")), Qt::LeftButton);
        QVERIFY(chip(bar, QStringLiteral("all"))->isChecked());
        search->clear();
        ui.listed();
        // With the chip back on all and the search empty, all five documents return.
        QCOMPARE(ui.tileNumbers().size(), 5);

        // Collapsing a day keeps its header and drops its tiles; it stays collapsed when listed again.
        QTest::mouseClick(ui.screen->dayCards()[0]->findChild<InvoiceHistoryDayHeader*>(QStringLiteral("dayHeader")), Qt::LeftButton);
        // The first day card stays after collapsing, but it holds no built tiles.
        QVERIFY(ui.screen->dayCards()[0]->tiles().isEmpty());
        QVERIFY(ui.screen->dayCards()[0]->findChild<InvoiceHistoryDayHeader*>(QStringLiteral("dayHeader"))->isCollapsedShown());
        // Both the search and the chip change here. The 20 March card must still be collapsed
        // afterwards, so the collapsed state is kept per day rather than per listing.
        QTest::keyClicks(search, QStringLiteral("inv"));
        QTest::mouseClick(chip(bar, QStringLiteral("paid")), Qt::LeftButton);
        ui.listed();
        // INV-505 is a paid sale and contains "inv", so 20 March still has a match and comes
        // first.
        QCOMPARE(ui.dayLabels().first(), QStringLiteral("20 Mar 2025"));
        QVERIFY(ui.screen->dayCards()[0]->tiles().isEmpty());
        QTest::mouseClick(chip(bar, QStringLiteral("all")), Qt::LeftButton);
        search->clear();
        ui.listed();
        // The second click on the header expands the day again, and with all filters cleared the
        // five tiles return.
        QTest::mouseClick(ui.screen->dayCards()[0]->findChild<InvoiceHistoryDayHeader*>(QStringLiteral("dayHeader")), Qt::LeftButton);
        QCOMPARE(ui.tileNumbers().size(), 5);

        // A ledger change updates tiles in place: same tile, same typed text, focus and cursor.
        search->setFocus();
        // The cursor is moved to the middle of the typed text so the later check can tell whether
        // the line edit was refilled or left alone.
        QTest::keyClicks(search, QStringLiteral("INV-5"));
        search->setCursorPosition(3);
        ui.listed();
        InvoiceHistoryTile* before = ui.tile(docs.partSale);
        // Pays 100 in cash outside the screen, so the balance drops from 750 to 650.
        test::awaitTask(f.app->recordPayment(*docs.partSale.id, QStringLiteral("cash"), 100));
        // Waits for the app's own work first, then for the listing the ledger change triggers.
        test::awaitTask(f.app->settled());
        ui.listed();
        // The same tile object is still there: the tile was updated, not rebuilt.
        QCOMPARE(ui.tile(docs.partSale), before);
        QCOMPARE(before->findChild<QLabel*>(QStringLiteral("invoiceBalance"))->text(), QStringLiteral("Balance Due: ") + f.app->formatMoney(650));
        QCOMPARE(search->text(), QStringLiteral("INV-5"));
        QVERIFY(search->hasFocus());
        QCOMPARE(search->cursorPosition(), 3);
        search->clear();
        ui.listed();

        // Record payment through the real dialog, confirmed unchanged: the whole balance by UPI.
        QTest::mouseClick(ui.button(docs.partSale, HistoryTileAction::recordPayment), Qt::LeftButton);
        auto* pay = ui.waitForDialog<InvoicePaymentDialog>();
        QCOMPARE(pay->windowTitle(), QStringLiteral("Record Payment \u2022 INV-504"));
        // Prefilled with the whole balance: 1000 − 250 − 100 = 650.
        QCOMPARE(pay->findChild<QLineEdit*>(QStringLiteral("paymentAmount"))->text(), QStringLiteral("650.00"));
        // UPI is the method the dialog starts with, and the test saves without changing it.
        QCOMPARE(pay->findChild<QComboBox*>(QStringLiteral("paymentMethod"))->currentData().toString(), QStringLiteral("upi"));
        QTest::mouseClick(pay->findChild<QPushButton*>(QStringLiteral("savePayment")), Qt::LeftButton);
        // Paying 650 brings the paid amount to 1000, the total, and the status to paid. QTRY_ is
        // used because saving finishes after the click returns.
        QTRY_COMPARE(f.stored(*docs.partSale.id)->status, QStringLiteral("paid"));
        QCOMPARE(f.stored(*docs.partSale.id)->paidAmount, 1000.0);
        // A fully paid sale no longer offers a payment.
        QTRY_VERIFY(!Screen::shown(ui.button(docs.partSale, HistoryTileAction::recordPayment)));

        // Typed letters in the dialog record nothing.
        QTest::mouseClick(ui.button(docs.purchase, HistoryTileAction::recordPayment), Qt::LeftButton);
        pay = ui.waitForDialog<InvoicePaymentDialog>();
        // Selecting all first makes the typed letters replace the prefilled amount instead of
        // being added to it.
        pay->findChild<QLineEdit*>(QStringLiteral("paymentAmount"))->selectAll();
        QTest::keyClicks(pay->findChild<QLineEdit*>(QStringLiteral("paymentAmount")), QStringLiteral("abc"));
        QTest::mouseClick(pay->findChild<QPushButton*>(QStringLiteral("savePayment")), Qt::LeftButton);
        QTRY_VERIFY(!ui.window.findChild<InvoicePaymentDialog*>());
        // The dialog closed, yet the purchase still shows its original 400 paid, so nothing was
        // recorded.
        QCOMPARE(f.stored(*docs.purchase.id)->paidAmount, 400.0);

        // Delete: Cancel keeps it, Delete removes it and its tile.
        QTest::mouseClick(ui.button(docs.olderSale, HistoryTileAction::remove), Qt::LeftButton);
        // The confirmation is found as a plain QDialog, and its buttons are found by their object
        // names.
        auto* ask = ui.waitForDialog<QDialog>();
        QCOMPARE(ask->windowTitle(), QStringLiteral("Delete \u2022 INV-501"));
        QTest::mouseClick(ask->findChild<QPushButton*>(QStringLiteral("cancel")), Qt::LeftButton);
        QTRY_VERIFY(!ui.window.findChild<QDialog*>());
        // Cancel left the document stored.
        QVERIFY(f.stored(*docs.olderSale.id));
        QTest::mouseClick(ui.button(docs.olderSale, HistoryTileAction::remove), Qt::LeftButton);
        ask = ui.waitForDialog<QDialog>();
        QTest::mouseClick(ask->findChild<QPushButton*>(QStringLiteral("delete")), Qt::LeftButton);
        QTRY_VERIFY(!f.stored(*docs.olderSale.id));
        QTRY_VERIFY(!ui.tile(docs.olderSale));
        // INV-501 was the only document on 18 March, so deleting it removes that day card too.
        QCOMPARE(ui.dayLabels(), (QStringList{"20 Mar 2025", "19 Mar 2025"}));

        // Convert: the message names the estimate; the tile then is the sale of today.
        QTest::mouseClick(ui.button(docs.estimate, HistoryTileAction::convert), Qt::LeftButton);
        // The first message the fixture collected names the estimate.
        QTRY_COMPARE(f.messages.texts.value(0), QStringLiteral("EST-503 converted!"));
        // The tile is still found through docs.estimate's id after the conversion, so the sale it
        // became keeps that id.
        QTRY_VERIFY(!Screen::shown(ui.button(docs.estimate, HistoryTileAction::convert)));
        // The sale it became is due: it offers its payment.
        QTRY_VERIFY(Screen::shown(ui.button(docs.estimate, HistoryTileAction::recordPayment)));

        // Edit hands the document to the bill page and selects it.
        QTest::mouseClick(ui.button(docs.purchase, HistoryTileAction::edit), Qt::LeftButton);
        // Edit calls the new-bill callback once and leaves the purchase as the app's pending
        // invoice.
        QCOMPARE(ui.newBill, 1);
        QCOMPARE(f.app->pendingInvoice()->id, docs.purchase.id);

        // Nothing passes: the empty state with its new-bill button.
        QTest::keyClicks(search, QStringLiteral("nobody here"));
        ui.listed();
        // With no document passing the search, the list gives way to the empty state.
        QVERIFY(ui.screen->isEmptyStateShown());
        QTest::mouseClick(ui.screen->findChild<QPushButton*>(QStringLiteral("emptyNewBill")), Qt::LeftButton);
        // The empty state's button reaches the same callback as Edit, so the count goes from 1 to
        // 2.
        QCOMPARE(ui.newBill, 2);
    }

    // Which buttons a tile offers does not depend on the list around it.
    void tileButtonsFollowTheDocument() {
        // The fixture here only supplies the app that setInvoice needs; nothing is saved.
        HistoryFixture f;
        // One standalone tile is reused for every case, so each case also checks that setInvoice
        // undoes what the previous case showed.
        InvoiceHistoryTile tile;
        tile.resize(900, 120);
        // The tile is shown so that isVisible reflects the tile's own choices instead of reading
        // false for every child.
        tile.show();
        struct Case {
            const char* name;
            QString docType;
            double paid;  // below 0: fully paid
            bool hasId;
            // Expected results, in order: Convert shown, Record Payment shown, balance line shown,
            // Delete enabled.
            bool convert, recordPayment, balance, deletable;
        };
        // For example, the sale with 40 paid of 100 has 60 due, so it shows the balance and Record
        // Payment. The estimate without an id shows neither and cannot be deleted.
        const Case cases[] = {
            {"paid sale", QStringLiteral("sale"), -1, true, false, false, false, true},
            {"sale with a balance", QStringLiteral("sale"), 40, true, false, true, true, true},
            {"purchase with a balance", QStringLiteral("purchase"), 0, true, false, true, true, true},
            {"estimate with a balance", QStringLiteral("estimate"), 0, true, true, false, true, true},
            {"estimate without id", QStringLiteral("estimate"), -1, false, false, false, false, false},
        };
        for (const Case& c : cases) {
            Invoice inv = HistoryFixture::makeInvoice({.number = QStringLiteral("DOC-1"), .docType = c.docType,
                                                       .total = 100, .paid = c.paid});
            // Only cases with hasId get an id. The last case has none, which is what leaves its
            // Delete button disabled.
            if (c.hasId) inv.id = 7;
            tile.setInvoice(inv, *f.app);
            QVERIFY2(tile.actionButton(HistoryTileAction::convert)->isVisible() == c.convert, c.name);
            QVERIFY2(tile.actionButton(HistoryTileAction::recordPayment)->isVisible() == c.recordPayment, c.name);
            QVERIFY2(tile.findChild<QLabel*>(QStringLiteral("invoiceBalance"))->isVisible() == c.balance, c.name);
            QVERIFY2(tile.actionButton(HistoryTileAction::remove)->isEnabled() == c.deletable, c.name);
            // These five buttons show in every case, with or without an id.
            for (HistoryTileAction always : {HistoryTileAction::edit, HistoryTileAction::download, HistoryTileAction::share,
                                             HistoryTileAction::print, HistoryTileAction::printThermal})
                QVERIFY2(tile.actionButton(always)->isVisible(), c.name);
        }
    }

    void periodDropDownsAndWidths() {
        HistoryFixture f;
        seedShop(f);
        // Dated 2 November 2024. It comes back only when the year box reaches 2024 and the month
        // box reaches November, or when the period is cleared.
        f.save({.number = QStringLiteral("INV-0900"), .when = QDateTime(QDate(2024, 11, 2), QTime(10, 0))});
        Screen ui(f);
        InvoiceHistoryFilterBar* bar = ui.screen->findChild<InvoiceHistoryFilterBar*>(QStringLiteral("historyFilterBar"));
        QVERIFY(!bar->isNarrow());
        // At 1100 wide, the tile lays its figures beside its buttons.
        QVERIFY(ui.tile(f.app->invoices().first())->figuresBesideButtons());
        // Index 3 is March: the list has one row before January, which gives the thirteen rows
        // checked below.
        QCOMPARE(bar->monthBox()->itemText(3), QStringLiteral("March"));
        QCOMPARE(bar->weekBox()->itemText(4), QStringLiteral("Last Week (22\u201331)"));
        // While no period is set, the week box stays disabled and the clear button stays hidden.
        QVERIFY(!bar->weekBox()->isEnabled());
        QVERIFY(!Screen::shown(bar->clearButton()));
        // Index 0 is the placeholder, followed by the years newest first.
        QCOMPARE(bar->yearBox()->itemText(0), QStringLiteral("Years"));
        QCOMPARE(bar->yearBox()->itemText(1), QStringLiteral("2025"));
        QCOMPARE(bar->yearBox()->itemText(2), QStringLiteral("2024"));
        // The open month list shows all thirteen rows, none scrolled away.
        bar->monthBox()->showPopup();
        QAbstractItemView* monthList = bar->monthBox()->view();
        QTRY_VERIFY(monthList->isVisible());
        // A maximum of 0 means the list doesn't scroll at all. The last row, index 12, must end
        // inside the viewport.
        QCOMPARE(monthList->verticalScrollBar()->maximum(), 0);
        QVERIFY(monthList->visualRect(monthList->model()->index(12, 0)).bottom() < monthList->viewport()->height());
        bar->monthBox()->hidePopup();

        // The month drop-down alone takes the current year and enables the weeks.
        bar->monthBox()->setFocus();
        // Two steps down from the placeholder select index 2, February.
        QTest::keyClick(bar->monthBox(), Qt::Key_Down);
        QTest::keyClick(bar->monthBox(), Qt::Key_Down);
        // Changing the month starts a load, and the checks wait until it is done.
        QTRY_VERIFY(!ui.screen->state().loading());
        QCOMPARE(ui.screen->state().period().month(), std::optional<int>(2));
        // No year was picked, so the current year, 2025, is taken.
        QCOMPARE(ui.screen->state().period().year(), std::optional<int>(2025));
        QCOMPARE(bar->yearBox()->currentText(), QStringLiteral("2025"));
        QVERIFY(bar->weekBox()->isEnabled());
        // February 2025 has 28 days, so the last week ends on the 28th instead of the 31st.
        QCOMPARE(bar->weekBox()->itemText(4), QStringLiteral("Last Week (22\u201328)"));
        // All the 2025 documents are in March, so February is empty.
        QVERIFY(ui.screen->isEmptyStateShown());
        QVERIFY(Screen::shown(bar->clearButton()));
        // One more step down is March, with its five seeded documents; the 2024 one stays out.
        QTest::keyClick(bar->monthBox(), Qt::Key_Down);
        QTRY_COMPARE(ui.tileNumbers().size(), 5);

        // Narrow: the short month and week names, the figures above the buttons.
        ui.window.resize(520, 900);
        ui.screen->resize(520, 900);
        Screen::settle();
        bar = ui.screen->findChild<InvoiceHistoryFilterBar*>(QStringLiteral("historyFilterBar"));
        QVERIFY(bar->isNarrow());
        // The narrow form shows short month names and labels the last week W4. March still ends on
        // the 31st.
        QCOMPARE(bar->monthBox()->currentText(), QStringLiteral("Mar"));
        QCOMPARE(bar->weekBox()->itemText(4), QStringLiteral("W4 (22\u201331)"));
        QVERIFY(!ui.tile(f.app->invoices().first())->figuresBesideButtons());
        // The narrow form's controls are bound to the same state.
        bar->yearBox()->setFocus();
        // One step down from 2025 (index 1) selects 2024 (index 2).
        QTest::keyClick(bar->yearBox(), Qt::Key_Down);
        // Another year keeps the month: March 2024 has nothing.
        QTRY_VERIFY(ui.screen->isEmptyStateShown());
        QCOMPARE(ui.screen->state().period().year(), std::optional<int>(2024));
        QCOMPARE(ui.screen->state().period().month(), std::optional<int>(3));
        bar->monthBox()->setFocus();
        // Eight steps from March (index 3) reach index 11, November, where the 2024 document is.
        for (int i = 0; i < 8; ++i) QTest::keyClick(bar->monthBox(), Qt::Key_Down);
        QTRY_COMPARE(ui.tileNumbers(), QStringList{"INV-0900"});
        QCOMPARE(bar->monthBox()->currentText(), QStringLiteral("Nov"));
        QTest::mouseClick(bar->clearButton(), Qt::LeftButton);
        // Clearing drops both year and month, so all six documents return.
        QTRY_COMPARE(ui.tileNumbers().size(), 6);
        QVERIFY(!ui.screen->state().period().hasPeriod());
    }

    // The custom-dates picker in Bengali: Qt's own buttons and the calendar in the language.
    void customDatesPickerInTheInterfaceLanguage() {
        HistoryFixture f;
        seedShop(f);
        BusinessProfile profile = f.app->profile();
        // The interface language is set in the profile, not in the process locale. The check on
        // QLocale() below confirms the process locale stays non-Bengali.
        profile.uiLocale = QStringLiteral("bn");
        test::awaitTask(f.app->saveProfile(profile));
        // Supplies Qt's own texts in Bengali. It lives on the stack, so it is removed before the
        // test returns.
        QtBuiltinTranslator qtTexts(u"bn");
        QCoreApplication::installTranslator(&qtTexts);
        Screen ui(f);
        InvoiceHistoryFilterBar* bar = ui.screen->findChild<InvoiceHistoryFilterBar*>(QStringLiteral("historyFilterBar"));
        // Only Qt's texts are translated here, so the bar's own label stays in English.
        QCOMPARE(bar->customDatesButton()->text(), QStringLiteral("Custom Dates"));

        QTest::mouseClick(bar->customDatesButton(), Qt::LeftButton);
        auto* picker = ui.waitForDialog<InvoiceHistoryRangePicker>();
        // The picker's OK and Cancel texts come from the installed Qt translator.
        QCOMPARE(picker->okButton()->text(), QStringLiteral("ঠিক আছে"));
        QCOMPARE(picker->cancelButton()->text(), QStringLiteral("বাতিল"));
        // The calendar takes its locale from the profile, while the application's default locale
        // stays as it was.
        QCOMPARE(picker->findChild<QCalendarWidget*>(QStringLiteral("rangeCalendar"))->locale().language(), QLocale::Bengali);
        QVERIFY(QLocale().language() != QLocale::Bengali);
        // It opens on the first of this month to today, within 2015 and two years ahead.
        QCOMPARE(picker->range()->first, QDate(2025, 3, 1));
        QCOMPARE(picker->range()->second, QDate(2025, 3, 20));
        // From 1 January 2015 to 31 December 2027, which is two years past 2025.
        QCOMPARE(picker->findChild<QCalendarWidget*>(QStringLiteral("rangeCalendar"))->minimumDate(), QDate(2015, 1, 1));
        QCOMPARE(picker->findChild<QCalendarWidget*>(QStringLiteral("rangeCalendar"))->maximumDate(), QDate(2027, 12, 31));
        // Cancel changes nothing.
        QTest::mouseClick(picker->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!ui.window.findChild<InvoiceHistoryRangePicker*>());
        // Cancelling sets no period.
        QVERIFY(!ui.screen->state().period().hasPeriod());

        // One day, clicked twice on the calendar, then OK.
        QTest::mouseClick(bar->customDatesButton(), Qt::LeftButton);
        picker = ui.waitForDialog<InvoiceHistoryRangePicker>();
        // The calendar's clicked signal is emitted directly rather than clicking a grid cell, so
        // cell positions don't matter. After one pick only a start exists, so OK stays disabled.
        emit picker->findChild<QCalendarWidget*>(QStringLiteral("rangeCalendar"))->clicked(QDate(2025, 3, 19));
        QVERIFY(!picker->okButton()->isEnabled());
        // The same date picked again closes a one-day range, 19 March to 19 March.
        emit picker->findChild<QCalendarWidget*>(QStringLiteral("rangeCalendar"))->clicked(QDate(2025, 3, 19));
        QCOMPARE(picker->findChild<QLabel*>(QStringLiteral("rangeLabel"))->text(), QStringLiteral("19 Mar 2025 \u2013 19 Mar 2025"));
        QTest::mouseClick(picker->okButton(), Qt::LeftButton);
        // The purchase is the only document dated 19 March.
        QTRY_COMPARE(ui.tileNumbers(), QStringList{"PUR-502"});
        QCOMPARE(bar->customDatesButton()->text(), QStringLiteral("19 Mar 2025 \u2013 19 Mar 2025"));
        QVERIFY(Screen::shown(bar->clearButton()));
        // The year box goes back to its placeholder, since a picked range replaces the year and
        // month.
        QCOMPARE(bar->yearBox()->currentIndex(), 0);
        QCOMPARE(ui.screen->state().fetchCount(), 1);
        // Removed while the translator on the stack is still alive.
        QCoreApplication::removeTranslator(&qtTexts);
    }

    void buildsTilesAsTheyAreScrolledTo() {
        HistoryFixture f;
        // Builds 240 documents, twelve a day from 1 to 20 March at hours 8 to 19. For example, i =
        // 239 gives 20 March at 19:00 and INV-2239, the newest.
        for (int i = 0; i < 240; ++i)
            f.insertQuietly({.number = QStringLiteral("INV-%1").arg(2000 + i), .when = at(3, 1 + i / 12, 8 + i % 12)});
        // The quiet inserts are followed by a single reloadAll, so the screen's first listing sees
        // all 240.
        test::awaitTask(f.app->reloadAll());
        Screen ui(f, {1000, 700});
        // 20 March holds 12 documents, like every other day.
        QCOMPARE(ui.screen->dayCards().first()->findChild<InvoiceHistoryDayHeader*>(QStringLiteral("dayHeader"))->findChild<QLabel*>(QStringLiteral("dayCount"))->text(), QStringLiteral("12"));
        QTRY_VERIFY(!ui.screen->isGrowing());
        const int first = ui.screen->builtTileCount();
        // The first screenful builds at least one step of tiles, but no more than half of the 240.
        QVERIFY2(first >= InvoiceHistoryScreen::kTilesPerStep && first <= 120, qPrintable(QString::number(first)));
        QScrollBar* scroll = ui.screen->findChild<QScrollArea*>(QStringLiteral("historyScroll"))->verticalScrollBar();
        // Each pass scrolls to the bottom and settles so the next step of tiles is built. At most
        // 40 passes run, and the loop stops once all 240 exist.
        for (int i = 0; i < 40 && ui.screen->builtTileCount() < 240; ++i) {
            scroll->setValue(scroll->maximum());
            Screen::settle();
        }
        QCOMPARE(ui.screen->builtTileCount(), 240);
        // 240 documents at 12 a day make 20 day cards.
        QCOMPARE(ui.screen->dayCards().size(), 20);
        QCOMPARE(ui.tileNumbers().first(), QStringLiteral("INV-2239"));
        // INV-2000 is 1 March at 08:00, the oldest.
        QCOMPARE(ui.tileNumbers().last(), QStringLiteral("INV-2000"));
        // A new search starts again from a first screenful, at the top.
        QTest::keyClicks(ui.screen->findChild<InvoiceHistoryFilterBar*>(QStringLiteral("historyFilterBar"))->searchEdit(), QStringLiteral("INV-2"));
        ui.listed();
        // "INV-2" matches all 240, yet the new listing starts over from a single screenful.
        QVERIFY(ui.screen->builtTileCount() < 240);
    }

    // Another period fills its first screenful with the tiles already built, each showing its own
    // document in full; a tile that holds the focus is never handed to another document.
    void tilesPassToTheDocumentsOfAnotherPeriod() {
        HistoryFixture f;
        // March: plain paid sales. February: estimates, part-paid sales and paid ones in turn.
        for (int i = 0; i < 96; ++i)
            f.insertQuietly({.number = QStringLiteral("INV-%1").arg(3000 + i), .when = at(3, 1 + i / 8, 8 + i % 8)});
        // Each kind repeats on i % 3: 0 is an estimate (EST-2000), 1 is a sale with 50 of 200 paid
        // (INV-2001), and 2 is a sale left at −1, which the tile cases treat as fully paid
        // (INV-2002).
        for (int i = 0; i < 96; ++i) {
            const int kind = i % 3;
            f.insertQuietly({.number = QStringLiteral("%1-%2").arg(kind == 0 ? "EST" : "INV").arg(2000 + i),
                             .when = at(2, 1 + i / 8, 8 + i % 8),
                             .docType = kind == 0 ? QStringLiteral("estimate") : QStringLiteral("sale"),
                             .total = 200,
                             .paid = kind == 1 ? 50.0 : -1.0});
        }
        test::awaitTask(f.app->reloadAll());
        Screen ui(f, {1000, 700});
        QTRY_VERIFY(!ui.screen->isGrowing());
        // QPointer tracks tiles that may be deleted when the period changes, so the count below
        // skips them.
        QList<QPointer<InvoiceHistoryTile>> built;
        for (InvoiceHistoryDayCard* card : ui.screen->dayCards())
            for (InvoiceHistoryTile* t : card->tiles()) built.append(t);
        // INV-3095 is i = 95: 12 March at 15:00, the newest March document.
        QCOMPARE(ui.tileNumbers().first(), QStringLiteral("INV-3095"));

        // The edit button of the newest March tile has the focus when February is chosen.
        InvoiceHistoryTile* focusedTile = ui.screen->dayCards().first()->tiles().first();
        const qint64 focusedId = *focusedTile->invoice().id;
        QPointer<QWidget> focused = focusedTile->actionButton(HistoryTileAction::edit);
        focused->setFocus();
        QVERIFY(focused->hasFocus());
        // The period is set on the state directly, then the test waits for the listing, the
        // layouts and any growth.
        test::awaitTask(ui.screen->state().setHistoryFilters(2025, 2));
        ui.listed();
        Screen::settle();
        QTRY_VERIFY(!ui.screen->isGrowing());

        const QList<Invoice>& february = ui.screen->state().filteredInvoices();
        QCOMPARE(february.size(), 96);
        QStringList expected;
        // The built tiles must show February's documents in the state's own order, one document
        // for each built tile.
        for (int i = 0; i < ui.screen->builtTileCount(); ++i) expected << february[i].invoiceNumber;
        QCOMPARE(ui.tileNumbers(), expected);
        QSet<InvoiceHistoryTile*> shownNow;
        for (InvoiceHistoryDayCard* card : ui.screen->dayCards()) {
            for (InvoiceHistoryTile* t : card->tiles()) {
                shownNow.insert(t);
                const Invoice& inv = t->invoice();
                const bool estimate = inv.docType == QLatin1String("estimate");
                // A positive balance is what should bring the balance line and, for non-estimates,
                // Record Payment.
                const bool owing = inv.balanceDue > 0;
                QCOMPARE(t->findChild<ElidedLabel*>(QStringLiteral("invoiceTitle"))->fullText(), invoiceTileTitle(inv));
                QCOMPARE(Screen::shown(t->actionButton(HistoryTileAction::convert)), estimate);
                QCOMPARE(Screen::shown(t->actionButton(HistoryTileAction::recordPayment)), !estimate && owing);
                QCOMPARE(Screen::shown(t->findChild<QLabel*>(QStringLiteral("invoiceBalance"))), owing);
                QCOMPARE(t->findChild<StatusPill*>(QStringLiteral("statusPill"))->status(), inv.status);
            }
        }
        // The focused button went with its document's tile.
        QVERIFY(!ui.screen->tileFor(focusedId));
        // The button is either deleted, which leaves the QPointer null, or no longer visible.
        QVERIFY(!focused || !focused->isVisible());
        // Every other tile built for March shows a February document now.
        int reused = 0;
        for (const QPointer<InvoiceHistoryTile>& t : std::as_const(built))
            if (t && shownNow.contains(t.data())) ++reused;
        // Every tile built for March except the focused one was given a February document.
        QCOMPARE(reused, int(built.size()) - 1);
    }

    // The page the shell switched away from: its scroll range is not laid out while hidden, so it
    // would look short for ever. It builds nothing until shown again, then catches up.
    void hiddenListWaitsUntilShown() {
        HistoryFixture f;
        for (int i = 0; i < 240; ++i)
            f.insertQuietly({.number = QStringLiteral("INV-%1").arg(2000 + i), .when = at(3, 1 + i / 12, 8 + i % 12)});
        test::awaitTask(f.app->reloadAll());
        Screen ui(f, {1000, 700});
        QTRY_VERIFY(!ui.screen->isGrowing());
        const int first = ui.screen->builtTileCount();
        // Fewer than all 240 are built at first.
        QVERIFY(first < 240);

        // Hidden with a step of growth on its way: it is taken once the page shows again.
        QScrollBar* scroll = ui.screen->findChild<QScrollArea*>(QStringLiteral("historyScroll"))->verticalScrollBar();
        // Scrolling to the bottom asks for another step, and hiding the screen straight after
        // holds that step back.
        scroll->setValue(scroll->maximum());
        ui.screen->hide();
        Screen::settle();
        // Nothing was built while the screen was hidden.
        QCOMPARE(ui.screen->builtTileCount(), first);
        ui.screen->show();
        Screen::settle();
        QTRY_VERIFY(!ui.screen->isGrowing());
        const int grown = ui.screen->builtTileCount();
        // After showing, more tiles exist than before, but not all of them: the pending step was
        // taken, not every remaining tile.
        QVERIFY2(grown > first && grown < 240, qPrintable(QString::number(grown)));

        // A document saved while hidden: listed by the state, built only when shown.
        ui.screen->hide();
        // 21:00 on 20 March is later than any existing document, which runs to 19:00 at most, so
        // this one comes first.
        const Invoice added = f.save({.number = QStringLiteral("INV-3000"), .when = at(3, 20, 21)});
        ui.listed();
        Screen::settle();
        // The state lists it even while the screen is hidden.
        QCOMPARE(ui.screen->state().filteredInvoices().first().invoiceNumber, QStringLiteral("INV-3000"));
        QVERIFY(!ui.tile(added));
        // No tile was built for it, and the built count did not move.
        QCOMPARE(ui.screen->builtTileCount(), grown);
        ui.screen->show();
        Screen::settle();
        QVERIFY(ui.tile(added));
        QCOMPARE(ui.tileNumbers().first(), QStringLiteral("INV-3000"));
        // Once shown, its tile is built at the top, and 20 March counts 12 + 1 = 13.
        QCOMPARE(ui.screen->dayCards().first()->findChild<QLabel*>(QStringLiteral("dayCount"))->text(), QStringLiteral("13"));
    }

    // Pictures for looking at (written to the build folder).
    void picturesOfTheScreen() {
        struct Look {
            const char* name;
            QSize size;
        };
        // A wide and a narrow size for each theme and language.
        const Look sizes[] = {{"wide", {1180, 820}}, {"narrow", {420, 1000}}};
        // A single translator, switched with setLanguage to each profile's language inside the
        // loop.
        QtBuiltinTranslator qtTexts(u"en");
        QCoreApplication::installTranslator(&qtTexts);
        // 2 themes × 3 languages. Each language gets a fresh fixture and seed, so no picture
        // carries state from an earlier pass.
        for (const bool dark : {false, true}) {
            applyTheme(*qApp, dark ? darkTheme() : lightTheme());
            for (const char* language : {"en", "bn", "hi"}) {
                HistoryFixture f;
                BusinessProfile profile = f.app->profile();
                profile.name = QStringLiteral("Sharma General Store");
                profile.uiLocale = QString::fromLatin1(language);
                test::awaitTask(f.app->saveProfile(profile));
                qtTexts.setLanguage(profile.uiLocale);
                seedShop(f);
                const QString tag = QString::fromLatin1(language) + (dark ? QStringLiteral("_dark") : QStringLiteral("_light"));
                for (const Look& look : sizes) {
                    Screen ui(f, look.size);
                    const QImage img = ui.screen->grab().toImage();
                    // The grab must match the asked size, since the screen is resized along with
                    // the window.
                    QCOMPARE(img.size(), look.size);
                    QVERIFY(img.save(shotsFolder() + QStringLiteral("/list_%1_%2.png").arg(look.name, tag)));
                }
                Screen ui(f, {1180, 820});
                // A collapsed day and a period with its label.
                ui.screen->state().toggleDayCollapsed(QStringLiteral("19 Mar 2025"));
                test::awaitTask(ui.screen->state().applyPickedRange({QDate(2025, 3, 18), QDate(2025, 3, 20)}));
                Screen::settle();
                QVERIFY(ui.screen->grab().save(shotsFolder() + QStringLiteral("/range_%1.png").arg(tag)));
                ui.screen->state().setSearchText(QStringLiteral("nothing matches"));
                ui.listed();
                Screen::settle();
                QVERIFY(ui.screen->grab().save(shotsFolder() + QStringLiteral("/empty_%1.png").arg(tag)));
                // The search is cleared before the dialogs so the next listing is not left empty.
                ui.screen->state().setSearchText(QString());

                // The dialogs.
                const Invoice part = f.app->invoices().at(1);
                // runAction is given the document directly, so no tile has to be found or clicked
                // to open the dialog.
                ui.screen->runAction(HistoryTileAction::recordPayment, part);
                auto* pay = ui.waitForDialog<InvoicePaymentDialog>();
                Screen::settle();
                QVERIFY(pay->grab().save(shotsFolder() + QStringLiteral("/payment_%1.png").arg(tag)));
                QTest::mouseClick(pay->findChild<QPushButton*>(QStringLiteral("cancelPayment")), Qt::LeftButton);
                // Waiting for the payment dialog to close leaves only the next dialog open when
                // waitForDialog<QDialog> looks for it.
                QTRY_VERIFY(!ui.window.findChild<InvoicePaymentDialog*>());
                ui.screen->runAction(HistoryTileAction::remove, part);
                auto* ask = ui.waitForDialog<QDialog>();
                Screen::settle();
                QVERIFY(ask->grab().save(shotsFolder() + QStringLiteral("/delete_%1.png").arg(tag)));
                QTest::mouseClick(ask->findChild<QPushButton*>(QStringLiteral("cancel")), Qt::LeftButton);
                // The same wait applies before the range picker is opened.
                QTRY_VERIFY(!ui.window.findChild<QDialog*>());
                QTest::mouseClick(ui.screen->findChild<InvoiceHistoryFilterBar*>(QStringLiteral("historyFilterBar"))->customDatesButton(), Qt::LeftButton);
                auto* picker = ui.waitForDialog<InvoiceHistoryRangePicker>();
                Screen::settle();
                QVERIFY(picker->grab().save(shotsFolder() + QStringLiteral("/picker_%1.png").arg(tag)));
                QTest::mouseClick(picker->cancelButton(), Qt::LeftButton);
                QTRY_VERIFY(!ui.window.findChild<InvoiceHistoryRangePicker*>());
            }
        }
        // The theme switched under a live screen.
        {
            // The screen is built under the light theme, then switched to dark while shown, so the
            // picture shows how a live screen follows the switch.
            applyTheme(*qApp, lightTheme());
            HistoryFixture f;
            seedShop(f);
            Screen ui(f, {1180, 820});
            applyTheme(*qApp, darkTheme());
            Screen::settle();
            QVERIFY(ui.screen->grab().save(shotsFolder() + QStringLiteral("/switched_to_dark.png")));
        }
        // Leaves the light theme and no extra translator for anything that runs after this test.
        applyTheme(*qApp, lightTheme());
        QCoreApplication::removeTranslator(&qtTexts);
    }
};

// QTEST_MAIN creates the application object the widgets need and runs the private slots in the
// order they are declared.
QTEST_MAIN(TestInvoiceHistoryScreen)
#include "test_invoice_history_screen.moc"
