// The dashboard over a real ledger: the figures, the stock watch and the recent day groups it
// derives from the app state, the open and closed groups across reloads, the quick actions inside
// the real shell, the analysis cards as the page fills them, the wide and narrow arrangements,
// and pictures of the page in both themes and all three languages.

#include "support/settle_layouts.h"
#include "core/shell/shell_fixture.h"

#include "app/backoffice/dashboard/cards/dashboard_kpi_card.h"
#include "app/backoffice/dashboard/cards/dashboard_payment_split_card.h"
#include "app/backoffice/dashboard/cards/dashboard_recent_invoices_card.h"
#include "app/backoffice/dashboard/cards/dashboard_revenue_trend_card.h"
#include "app/backoffice/dashboard/dashboard_screen.h"
#include "app/backoffice/dashboard/dashboard_screen_state.h"
#include "app/backoffice/dashboard/cards/dashboard_stock_watch_card.h"
#include "app/backoffice/dashboard/cards/dashboard_top_products_card.h"
#include "app/core/shell/elided_label.h"
#include "app/core/shell/home_shell.h"
#include "app/core/shell/status_pill.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>

using namespace quillet;
using namespace quillet::testing;

namespace {

// Wednesday, 12 March 2025, 16:35: the week runs Thursday 6 to Wednesday 12 March.
const QDate kToday(2025, 3, 12);
// Seconds are always zero, so documents at the same hour and minute share one time.
LocalDateTime at(const QDate& day, int hour, int minute = 0) { return LocalDateTime(QDateTime(day, QTime(hour, minute))); }

// The line total is qty × price, e.g. 6 × 50 = 300, which is INV-1004's total.
InvoiceLine line(const QString& name, double qty, double price) {
    InvoiceLine l;
    l.itemName = name;
    l.qty = qty;
    l.unitPrice = price;
    l.lineTotal = qty * price;
    return l;
}

// An empty party makes the document a walk-in, which the recent list shows as "Walk-in".
struct DocSpec {
    QString number;
    QString docType;
    LocalDateTime when;
    double total;
    double paid;
    QString method;
    QList<InvoiceLine> lines;
    std::optional<Party> party;
};

// Waiting for both the save and settled() leaves the state reloaded before the caller reads it or
// saves the next document.
void saveDoc(AppState& state, const DocSpec& want) {
    Invoice inv;
    inv.invoiceNumber = want.number;
    inv.docType = want.docType;
    inv.issueDate = want.when;
    inv.subtotal = want.total;
    inv.grandTotal = want.total;
    inv.paidAmount = want.paid;
    inv.balanceDue = want.total - want.paid;
    // An estimate is always unpaid. Otherwise paid ≥ total gives paid, some payment gives partial,
    // and none gives unpaid. INV-1001 (1180, paid 1000) is thus partial with 180 due.
    inv.status = want.docType == QLatin1String("estimate") ? QStringLiteral("unpaid")
                 : want.paid >= want.total                  ? QStringLiteral("paid")
                 : want.paid > 0                            ? QStringLiteral("partial")
                                                            : QStringLiteral("unpaid");
    inv.paymentMethod = want.method;
    inv.lines = want.lines;
    // Party id and name are copied only when a party is given.
    if (want.party) {
        inv.partyId = want.party->id;
        inv.partyName = want.party->name;
    }
    auto task = state.saveNewInvoice(inv);
    test::awaitTask(std::move(task));
    test::awaitTask(state.settled());
}

// Every good sells at 10. Its update time comes from the fixed test clock set in initTestCase.
void saveGood(AppState& state, const QString& name, double stock, double alert, bool service = false,
              const QString& unit = QStringLiteral("pcs")) {
    Item it;
    it.name = name;
    it.stockQty = stock;
    it.lowStockAlert = alert;
    it.isService = service;
    it.unit = unit;
    it.salePrice = 10;
    it.updatedAt = clock::now();
    auto task = state.saveItem(it);
    test::awaitTask(std::move(task));
    test::awaitTask(state.settled());
}

// Returns the stored copy found by the id the save returned, so the caller gets the fields the
// state holds. A missing party stops the run through qFatal.
Party saveParty(AppState& state, const QString& name, const QString& type) {
    Party p;
    p.name = name;
    p.type = type;
    p.createdAt = clock::now();
    auto task = state.saveParty(p);
    const qint64 id = test::awaitTask(std::move(task));
    test::awaitTask(state.settled());
    for (const Party& stored : state.parties())
        if (stored.id == id) return stored;
    qFatal("party not stored");
    return {};
}

// A small shop's ledger: two parties, six items (one a service), four sales, an estimate, a
// purchase and an expense. Items come last so that the bills move no stock.
void fillSampleLedger(AppState& state) {
    // Sales: today 1180 + 500 = 1680; this week adds Mar 11's 250 for 1930; this month adds Mar
    // 2's 300 for 2230. Payments in: UPI 1000, cash 300 + 500 = 800, card 250, 2050 in all; the
    // purchase's 2000 paid in cash is a payment out.
    const Party asha = saveParty(state, QStringLiteral("Asha Stores"), QStringLiteral("customer"));
    saveParty(state, QStringLiteral("Ravi Wholesale"), QStringLiteral("supplier"));
    const QDate yesterday = kToday.addDays(-1);
    const QDate early(2025, 3, 2);
    saveDoc(state, {QStringLiteral("INV-1004"), QStringLiteral("sale"), at(early, 11), 300, 300, QStringLiteral("cash"),
                    {line(QStringLiteral("Sugar 1kg"), 6, 50)}, {}});
    saveDoc(state, {QStringLiteral("INV-1003"), QStringLiteral("sale"), at(yesterday, 9), 250, 250,
                    QStringLiteral("card"), {line(QStringLiteral("Rock Salt"), 10, 25)}, {}});
    saveDoc(state, {QStringLiteral("PUR-2001"), QStringLiteral("purchase"), at(yesterday, 11), 2000, 2000,
                    QStringLiteral("cash"), {line(QStringLiteral("Sugar 1kg"), 40, 50)}, {}});
    saveDoc(state, {QStringLiteral("INV-1001"), QStringLiteral("sale"), at(kToday, 10, 15), 1180, 1000,
                    QStringLiteral("upi"), {line(QStringLiteral("Basmati Rice 5kg"), 2, 590)}, asha});
    saveDoc(state, {QStringLiteral("EST-3001"), QStringLiteral("estimate"), at(kToday, 12), 900, 0,
                    QStringLiteral("cash"), {line(QStringLiteral("Masala Tea"), 9, 100)}, asha});
    saveDoc(state, {QStringLiteral("INV-1002"), QStringLiteral("sale"), at(kToday, 16, 5), 500, 500,
                    QStringLiteral("cash"), {line(QStringLiteral("Masala Tea"), 5, 100)}, {}});
    // Stock against an alert of 5: Basmati's 3 is below it, Oil's 5 equals it (both low), and the
    // rest are healthy. The service at 0 must never be listed.
    saveGood(state, QStringLiteral("Basmati Rice 5kg"), 3, 5, false, QStringLiteral("bag"));
    saveGood(state, QStringLiteral("cooking Oil 1L"), 5, 5);
    saveGood(state, QStringLiteral("Home Delivery"), 0, 5, true, QStringLiteral("visit"));
    saveGood(state, QStringLiteral("Masala Tea"), 20, 5);
    saveGood(state, QStringLiteral("Rock Salt"), 30, 5);
    saveGood(state, QStringLiteral("Sugar 1kg"), 40.4, 5, false, QStringLiteral("kg"));
    Expense e;
    e.title = QStringLiteral("Shop rent");
    e.amount = 800;
    e.expenseDate = at(kToday, 9);
    auto task = state.addExpense(e);
    test::awaitTask(std::move(task));
    test::awaitTask(state.settled());
}

// The shell as the composition root builds it, with the real dashboard on page 0.
class ShellWithDashboard {
public:
    // Only the dashboard page is built; makePage returns nullptr for every other index. The
    // dashboard's navigation callback forwards the page number to the shell's navigator.
    explicit ShellWithDashboard(AppState& state, QSize size = {1360, 840}) {
        ShellParts parts;
        parts.messages = &messages;
        // Keeps a raw pointer to the built dashboard in `screen`, so tests reach it through the
        // shell.
        parts.makePage = [this](int index, AppState& s, ShellNavigator& nav) -> QWidget* {
            if (index != kDashboardPage) return nullptr;
            screen = new DashboardScreen(s, [&nav](int page) { nav.switchTab(page); });
            return screen;
        };
        shell = std::make_unique<HomeShell>(state, parts);
        shell->resize(size);
        shell->show();
        if (!QTest::qWaitForWindowExposed(shell.get())) qFatal("shell not shown");
    }
    // Declared before `shell`, so it is built first and destroyed after it; the shell gets its
    // address through parts.messages.
    RecordingMessages messages;
    std::unique_ptr<HomeShell> shell;
    DashboardScreen* screen = nullptr;
};

// Item names in list order, for comparing a stock watch against a list of strings.
QStringList texts(const QList<Item>& items) {
    QStringList names;
    for (const Item& it : items) names << it.name;
    return names;
}

// Pictures go under the build folder, in screens/dashboard, which is created when missing.
QString shotsFolder() {
    const QString dir = QStringLiteral(QUILLET_BINARY_DIR) + QStringLiteral("/screens/dashboard");
    QDir().mkpath(dir);
    return dir;
}

// A picture that shows more than one flat colour (something was drawn).
bool hasContent(const QImage& image) {
    // Samples every 7th pixel across and down and compares it with the top-left one. A single flat
    // colour returns false, any difference true.
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            if (image.pixel(x, y) != first) return true;
    return false;
}

}  // namespace

class TestDashboard : public QObject {
    Q_OBJECT

private slots:
    // Pins "now" to Wednesday 12 March 2025, 16:35, so today, this week and this month are the
    // same on every run.
    void initTestCase() {
        clock::setNowForTesting([] { return at(kToday, 16, 35); });
        useProgramTheme();
    }
    // Clears the fixed clock so later tests in the process read the real time.
    void cleanupTestCase() { clock::setNowForTesting({}); }

    // ---- what the page computes -------------------------------------------------------------

    void figuresListsAndCardsFromARealLedger() {
        StateFixture f;
        f.finishSetup(QStringLiteral("Asha General Store"));
        fillSampleLedger(*f.state);
        // An empty navigation callback, since no button is pressed here.
        DashboardScreen screen(*f.state, {});
        const DashboardScreenState& s = screen.state();

        const QList<DashboardFigure> figures = s.figures();
        QCOMPARE(figures.size(), 4);
        QCOMPARE(figures[0].label, QStringLiteral("Today's Sales"));
        // 1180 + 500; the estimate's 900, also dated today, does not count as a sale.
        QCOMPARE(figures[0].value, QStringLiteral("₹1,680.00"));
        QCOMPARE(figures[0].caption, QStringLiteral("India Active"));
        QCOMPARE(figures[1].label, QStringLiteral("This Month"));
        // 1680 + 250 + 300 across 2, 11 and 12 March.
        QCOMPARE(figures[1].value, QStringLiteral("₹2,230.00"));
        // Every stored document of every kind counts, not only this month's sales.
        QCOMPARE(figures[1].caption, QStringLiteral("6 Invoices"));
        // Equals the 180 still due on INV-1001 (1180 less 1000). The estimate's 900 and the fully
        // paid documents add nothing.
        QCOMPARE(figures[2].value, QStringLiteral("₹180.00"));
        QCOMPARE(figures[2].caption, QStringLiteral("2 Parties"));
        QCOMPARE(figures[3].label, QStringLiteral("Inventory"));
        // The count is all six items, including the service.
        QCOMPARE(figures[3].value, QStringLiteral("6"));
        QCOMPARE(figures[3].caption, QStringLiteral("1 Estimate / Quote"));
        // The cards show exactly these texts.
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(screen.figureCards()[i]->label(), figures[i].label);
            QCOMPARE(screen.figureCards()[i]->value(), figures[i].value);
            QCOMPARE(screen.figureCards()[i]->caption(), figures[i].caption);
        }

        // Low goods first (stock at the alert level counts), then healthy ones by name; no service.
        QCOMPARE(texts(s.stockWatch()), (QStringList{QStringLiteral("Basmati Rice 5kg"), QStringLiteral("cooking Oil 1L"),
                                                     QStringLiteral("Masala Tea"), QStringLiteral("Rock Salt")}));
        auto* stockWatchCard = screen.findChild<StockWatchCard*>(QStringLiteral("stockWatchCard"));
        const QList<StockWatchRow*> rows = stockWatchCard->rows();
        QCOMPARE(rows.size(), 4);
        // The quantity carries the item's own unit ("bag"), and low goods are red.
        QCOMPARE(rows[0]->quantityText(), QStringLiteral("3 bag"));
        QCOMPARE(rows[0]->quantityColour(), colors::red);
        // Oil at exactly its alert level of 5 already counts as low.
        QVERIFY(rows[1]->isLow());
        QVERIFY(!rows[2]->isLow());
        // Healthy goods are navy; with four rows to show, the empty note must stay hidden.
        QCOMPARE(rows[2]->quantityColour(), colors::navy);
        QVERIFY(!stockWatchCard->findChild<QWidget*>(QStringLiteral("stockWatchEmpty"))->isVisibleTo(stockWatchCard));

        // Day groups, newest first; a day's total adds its sales only, the badge counts all.
        const QList<RecentDayGroup> groups = s.recentGroups();
        // Three days: 12 Mar (INV-1001, EST-3001, INV-1002), 11 Mar (INV-1003, PUR-2001), 02 Mar
        // (INV-1004). The expense is not among the documents.
        QCOMPARE(groups.size(), 3);
        QCOMPARE(groups[0].label, QStringLiteral("12 Mar 2025"));
        QCOMPARE(groups[0].documents.size(), 3);
        // Newest first within the day too: INV-1002 at 16:05 leads.
        QCOMPARE(groups[0].documents[0].invoiceNumber, QStringLiteral("INV-1002"));
        QCOMPARE(groups[0].salesTotal, 1680.0);
        QCOMPARE(groups[1].label, QStringLiteral("11 Mar 2025"));
        QCOMPARE(groups[1].documents.size(), 2);
        // The purchase's 2000 on 11 Mar is counted in the badge but not in the day's sales.
        QCOMPARE(groups[1].salesTotal, 250.0);
        QCOMPARE(groups[2].label, QStringLiteral("02 Mar 2025"));

        // Only the newest day is open at first.
        const QList<DayGroupBox*> boxes = screen.findChild<RecentInvoicesCard*>(QStringLiteral("recentInvoicesCard"))->groups();
        QCOMPARE(boxes.size(), 3);
        QVERIFY(boxes[0]->isOpen());
        QVERIFY(!boxes[1]->isOpen() && !boxes[2]->isOpen());
        QCOMPARE(boxes[0]->findChild<DayGroupHeader*>(QStringLiteral("dayHeader"))->totalText(), QStringLiteral("₹1,680.00"));
        QCOMPARE(boxes[1]->findChild<DayGroupHeader*>(QStringLiteral("dayHeader"))->count(), 2);
        const QList<RecentInvoiceRow*> docs = boxes[0]->rows();
        QCOMPARE(docs.size(), 3);
        // No party, so the first line reads "Walk-in" after the number.
        QCOMPARE(docs[0]->firstLine(), QStringLiteral("INV-1002 • Walk-in"));
        QCOMPARE(docs[0]->secondLine(), QStringLiteral("04:05 PM • Cash"));
        QCOMPARE(docs[0]->amountText(), QStringLiteral("₹500.00"));
        // An estimate shows its document type where a sale shows its payment method.
        QCOMPARE(docs[1]->secondLine(), QStringLiteral("12:00 PM • Estimate / Quote"));
        QCOMPARE(docs[2]->secondLine(), QStringLiteral("10:15 AM • UPI / QR"));
        QCOMPARE(docs[2]->findChild<StatusPill*>(QStringLiteral("statusPill"))->status(), QStringLiteral("partial"));
        QCOMPARE(docs[2]->findChild<StatusPill*>(QStringLiteral("statusPill"))->label(), QStringLiteral("Partial"));
        // A closed group holds no row widgets at all.
        QVERIFY(boxes[1]->rows().isEmpty());

        // The analysis cards: the week ends today, sales only; payments in only, largest first.
        RevenueTrendCard* trend = screen.findChild<RevenueTrendCard*>(QStringLiteral("revenueTrendCard"));
        QCOMPARE(trend->findChild<ElidedLabel*>(QStringLiteral("cardTitle"))->fullText(), QStringLiteral("Revenue Pulse • Week"));
        // Thursday 6 to Wednesday 12: 1680 today plus 250 yesterday. Mar 2's 300 falls outside the
        // week.
        QCOMPARE(trend->findChild<QLabel*>(QStringLiteral("trendTotal"))->text(), QStringLiteral("₹1,930.00"));
        auto* trendChart = trend->findChild<RevenueTrendChart*>(QStringLiteral("trendChart"));
        QCOMPARE(trendChart->series().size(), 7);
        QCOMPARE(trendChart->series().last().label, QStringLiteral("Wed"));
        // Bar amounts are compact: "₹1,680" without ".00". Thursday, with no sales, shows no
        // amount.
        QCOMPARE(trendChart->amountText(6), QStringLiteral("₹1,680"));
        QCOMPARE(trendChart->amountText(5), QStringLiteral("₹250"));
        QCOMPARE(trendChart->amountText(0), QString());

        auto* topProductsCard = screen.findChild<TopProductsCard*>(QStringLiteral("topProductsCard"));
        const QList<TopProductRow*> top = topProductsCard->rows();
        // Four products were sold (Basmati 1180, Masala Tea 500, Sugar 300, Rock Salt 250).
        // Basmati leads though Rock Salt sold more units (10 against 2).
        QCOMPARE(top.size(), 4);
        QCOMPARE(top[0]->product().name, QStringLiteral("Basmati Rice 5kg"));
        QCOMPARE(top[0]->rank(), 1);
        QCOMPARE(top[0]->quantityText(), QStringLiteral("2x  •  "));
        QCOMPARE(top[0]->revenueText(), QStringLiteral("₹1,180.00"));
        QCOMPARE(top[1]->product().name, QStringLiteral("Masala Tea"));  // the estimate's 9 do not count
        QCOMPARE(top[1]->quantityText(), QStringLiteral("5x  •  "));
        QVERIFY(!topProductsCard->findChild<QLabel*>(QStringLiteral("cardEmpty"))->isVisibleTo(topProductsCard));

        const QList<PaymentSplitBlock*> pay = screen.findChild<PaymentSplitCard*>(QStringLiteral("paymentSplitCard"))->blocks();
        // Shares of the 2050 received: 1000 gives 48.8, shown as 49; 800 gives 39.0, shown as 39;
        // 250 gives 12.2, shown as 12.
        QCOMPARE(pay.size(), 3);  // the purchase's payment out is not listed
        QCOMPARE(pay[0]->label(), QStringLiteral("UPI / QR"));
        QCOMPARE(pay[0]->figureText(), QStringLiteral("₹1,000.00 (49%)"));
        QCOMPARE(pay[0]->colour(), colors::green);
        QCOMPARE(pay[1]->label(), QStringLiteral("Cash"));
        QCOMPARE(pay[1]->figureText(), QStringLiteral("₹800.00 (39%)"));
        QCOMPARE(pay[1]->colour(), colors::blue);
        QCOMPARE(pay[2]->figureText(), QStringLiteral("₹250.00 (12%)"));
        // The card method takes the amber word-mark colour.
        QCOMPARE(pay[2]->colour(), colors::wordMarkAmber);
        // The share keeps the exact fraction behind the rounded 49 %.
        QCOMPARE(pay[0]->share(), 1000.0 / 2050.0);
    }

    void emptyLedger() {
        StateFixture f;
        f.finishSetup();
        DashboardScreen screen(*f.state, {});
        // Three money figures at zero and an item count of "0"; the regime caption still reads
        // "India Active".
        const QStringList values = {QStringLiteral("₹0.00"), QStringLiteral("₹0.00"), QStringLiteral("₹0.00"),
                                    QStringLiteral("0")};
        const QStringList captions = {QStringLiteral("India Active"), QStringLiteral("0 Invoices"),
                                      QStringLiteral("0 Parties"), QStringLiteral("0 Estimate / Quote")};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(screen.figureCards()[i]->value(), values[i]);
            QCOMPARE(screen.figureCards()[i]->caption(), captions[i]);
        }
        StockWatchCard* stock = screen.findChild<StockWatchCard*>(QStringLiteral("stockWatchCard"));
        QVERIFY(stock->rows().isEmpty());
        QVERIFY(stock->findChild<QWidget*>(QStringLiteral("stockWatchEmpty"))->isVisibleTo(stock));
        QCOMPARE(stock->findChild<QLabel*>(QStringLiteral("cardEmpty"))->text(), QStringLiteral("All inventory items are well stocked."));

        RecentInvoicesCard* recent = screen.findChild<RecentInvoicesCard*>(QStringLiteral("recentInvoicesCard"));
        QVERIFY(recent->groups().isEmpty());
        auto* cardEmpty = recent->findChild<QLabel*>(QStringLiteral("cardEmpty"));
        QVERIFY(cardEmpty->isVisibleTo(recent));
        // The empty recent list borrows the text of the translation key "cart_empty".
        QCOMPARE(cardEmpty->text(), Translator().translate(QStringLiteral("cart_empty")));

        auto* topProductsCard = screen.findChild<TopProductsCard*>(QStringLiteral("topProductsCard"));
        auto* cardEmptyPart = topProductsCard->findChild<QLabel*>(QStringLiteral("cardEmpty"));
        QVERIFY(cardEmptyPart->isVisibleTo(topProductsCard));
        QCOMPARE(cardEmptyPart->text(), QStringLiteral("No product sales yet."));
        auto* paymentSplitCard = screen.findChild<PaymentSplitCard*>(QStringLiteral("paymentSplitCard"));
        QVERIFY(paymentSplitCard->findChild<QLabel*>(QStringLiteral("cardEmpty"))->isVisibleTo(paymentSplitCard));
        QCOMPARE(paymentSplitCard->findChild<QLabel*>(QStringLiteral("cardEmpty"))->text(), QStringLiteral("No payments recorded yet."));

        // A week without sales: seven neutral 5 % stubs without amounts, and a zero total.
        screen.resize(1200, 900);
        auto* trend = screen.findChild<RevenueTrendCard*>(QStringLiteral("revenueTrendCard"));
        RevenueTrendChart* chart = trend->findChild<RevenueTrendChart*>(QStringLiteral("trendChart"));
        // The chart gets a width so barRect has geometry; the screen's own resize does not set it.
        chart->resize(600, RevenueTrendChart::kHeight);
        QCOMPARE(chart->series().size(), 7);
        QCOMPARE(trend->findChild<QLabel*>(QStringLiteral("trendTotal"))->text(), QStringLiteral("₹0.00"));
        // Every day gets the same unfilled stub on one baseline, and no amount text.
        for (int i = 0; i < 7; ++i) {
            QVERIFY(!chart->barIsFilled(i));
            QVERIFY(chart->amountText(i).isEmpty());
            QCOMPARE(chart->barRect(i).height(), chart->barRect(0).height());
            QCOMPARE(chart->barRect(i).bottom(), chart->barRect(0).bottom());
        }
        // The stub is visible but stays under a tenth of the chart's height.
        QVERIFY(chart->barRect(0).height() > 0 && chart->barRect(0).height() < 0.1 * RevenueTrendChart::kHeight);
    }

    // The regime caption takes the first word of the regime's English label in every language.
    void regimeCaption_data() {
        QTest::addColumn<QString>("regime");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("caption");
        QTest::newRow("gst") << "india_gst" << "en" << "India Active";
        QTest::newRow("vat") << "global_vat" << "bn" << "VAT Active";
        QTest::newRow("none") << "none" << "hi" << "No Active";
    }
    void regimeCaption() {
        QFETCH(QString, regime);
        QFETCH(QString, locale);
        QFETCH(QString, caption);
        StateFixture f;
        // The regime and language are stored through onboarding, so the state's translator follows
        // the chosen locale.
        BusinessProfile p = f.state->profile();
        p.taxRegime = taxregime::fromStored(regime);
        p.uiLocale = locale;
        auto task = f.state->completeOnboarding(p, false);
        test::awaitTask(std::move(task));
        // The screen state is read without building any widget.
        DashboardScreenState s(*f.state, {});
        QCOMPARE(s.figures()[0].caption, caption);
        // The label is translated while the caption stays English.
        QCOMPARE(s.figures()[0].label, f.state->translator().translate(QStringLiteral("today_sales")));
    }

    // Row 2: 5, 1 and -2 are low (G02, G04, G05) and lead in name order, not by how low they are;
    // then the first healthy name, G00. Row 3: six goods are low, and only the first four names
    // show.
    void stockWatchChoosesLowGoodsFirst_data() {
        QTest::addColumn<QList<double>>("stocks");  // alert level 5 for all; names G00, G01, ...
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("lowCount");
        QTest::newRow("ten healthy: first four by name")
            << QList<double>{9, 8, 7, 6, 10, 11, 12, 13, 14, 15}
            << QStringList{"G00", "G01", "G02", "G03"} << 0;
        QTest::newRow("low ones lead, in name order") << QList<double>{9, 8, 5, 6, 1, -2}
                                                       << QStringList{"G02", "G04", "G05", "G00"} << 3;
        QTest::newRow("more than four low") << QList<double>{1, 2, 3, 4, 5, 0}
                                            << QStringList{"G00", "G01", "G02", "G03"} << 4;
    }
    void stockWatchChoosesLowGoodsFirst() {
        QFETCH(QList<double>, stocks);
        QFETCH(QStringList, expected);
        QFETCH(int, lowCount);
        StateFixture f;
        f.finishSetup();
        // A service at stock 0 below its alert must never appear in any expected list.
        saveGood(*f.state, QStringLiteral("A service"), 0, 5, true);
        for (int i = 0; i < stocks.size(); ++i)
            saveGood(*f.state, QStringLiteral("G%1").arg(i, 2, 10, QLatin1Char('0')), stocks[i], 5);
        DashboardScreen screen(*f.state, {});
        QCOMPARE(texts(screen.state().stockWatch()), expected);
        int low = 0;
        for (StockWatchRow* row : screen.findChild<StockWatchCard*>(QStringLiteral("stockWatchCard"))->rows()) {
            // isLow adds 1 or 0 to the count.
            low += row->isLow();
            QCOMPARE(row->quantityColour(), row->isLow() ? colors::red : colors::navy);
        }
        QCOMPARE(low, lowCount);
        // A stock of -0.4 is shown as a whole 0, never "-0".
        Item oversold;
        // A standalone row, outside any card: -0.4 rounds to a whole 0 with no sign.
        oversold.stockQty = -0.4;
        StockWatchRow row;
        row.setItem(oversold);
        QCOMPARE(row.quantityText(), QStringLiteral("0 pcs"));
    }

    void onlyTheNewestTwentyFourDocuments() {
        StateFixture f;
        f.finishSetup();
        // Thirty documents at 08:00 to 08:29 today; each i divisible by 3 (0, 3, …, 27) is an
        // estimate.
        for (int i = 0; i < 30; ++i)
            saveDoc(*f.state, {QStringLiteral("INV-%1").arg(100 + i), i % 3 ? QStringLiteral("sale") : QStringLiteral("estimate"),
                               at(kToday, 8, i), 10, 10, QStringLiteral("cash"), {}, {}});
        DashboardScreen screen(*f.state, {});
        const QList<DayGroupBox*> boxes = screen.findChild<RecentInvoicesCard*>(QStringLiteral("recentInvoicesCard"))->groups();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes[0]->isOpen());
        // The header counts all 24 kept documents, estimates included.
        QCOMPARE(boxes[0]->findChild<DayGroupHeader*>(QStringLiteral("dayHeader"))->count(), 24);
        QCOMPARE(boxes[0]->rows().size(), 24);
        // INV-129, at 08:29, is the newest.
        QCOMPARE(boxes[0]->rows().first()->firstLine(), QStringLiteral("INV-129 • Walk-in"));
        // The newest 24 are INV-106..129; the estimates among them (every third) add nothing.
        double sales = 0;
        // Of i 6..29, eight are estimates (6, 9, …, 27), so sixteen sales of 10 make 160.
        for (int i = 6; i < 30; ++i) sales += i % 3 ? 10 : 0;
        QCOMPARE(screen.state().recentGroups().first().salesTotal, sales);
    }

    // The toggles stay with the day labels through reloads; a later day always opens on a tap.
    void groupTogglesFollowTheDays() {
        StateFixture f;
        f.finishSetup();
        // One sale on each of today and the three days before, giving four groups.
        for (int d = 0; d < 4; ++d)
            saveDoc(*f.state, {QStringLiteral("INV-%1").arg(d), QStringLiteral("sale"), at(kToday.addDays(-d), 9), 100,
                               100, QStringLiteral("cash"), {}, {}});
        DashboardScreen screen(*f.state, {});
        // A tall window so every group header can take a click.
        screen.resize(1200, 2000);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        RecentInvoicesCard* card = screen.findChild<RecentInvoicesCard*>(QStringLiteral("recentInvoicesCard"));
        auto openFlags = [card] {
            QList<bool> flags;
            for (DayGroupBox* b : card->groups()) flags << b->isOpen();
            return flags;
        };
        // Only the newest day starts open.
        QCOMPARE(openFlags(), (QList<bool>{true, false, false, false}));

        // Close the newest day and open the third by tapping their headers.
        QTest::mouseClick(card->groups()[0]->findChild<DayGroupHeader*>(QStringLiteral("dayHeader")), Qt::LeftButton);
        QTest::mouseClick(card->groups()[2]->findChild<DayGroupHeader*>(QStringLiteral("dayHeader")), Qt::LeftButton);
        // The newest is now closed and the third day open.
        QCOMPARE(openFlags(), (QList<bool>{false, false, true, false}));
        const QString newest = card->groups()[0]->findChild<DayGroupHeader*>(QStringLiteral("dayHeader"))->label();
        const QString third = card->groups()[2]->findChild<DayGroupHeader*>(QStringLiteral("dayHeader"))->label();
        // The set stores the newest day's label when that day is closed, and kOpenPrefix plus the
        // label for an older day that was opened.
        QCOMPARE(screen.state().groupToggles(),
                 (QSet<QString>{newest, DashboardScreenState::kOpenPrefix + third}));
        // Opening a group builds its row.
        QVERIFY(card->groups()[2]->rows().size() == 1);

        // A reload that adds a bill to the newest day keeps both as set.
        saveDoc(*f.state, {QStringLiteral("INV-9"), QStringLiteral("sale"), at(kToday, 15), 40, 40,
                           QStringLiteral("upi"), {}, {}});
        // The reload added a bill to the newest day, which remains closed.
        QCOMPARE(card->groups()[0]->findChild<DayGroupHeader*>(QStringLiteral("dayHeader"))->count(), 2);
        QCOMPARE(openFlags(), (QList<bool>{false, false, true, false}));

        // The closed newest day becomes an older day once a newer one exists (the clock moves on):
        // a tap on it must open it, though its own label still marks it closed.
        clock::setNowForTesting([] { return at(kToday.addDays(1), 8); });
        // The clock moves a day forward only for this save, then returns. The new day takes index
        // 0 and opens as the newest.
        saveDoc(*f.state, {QStringLiteral("INV-10"), QStringLiteral("sale"), at(kToday.addDays(1), 8), 70, 70,
                           QStringLiteral("cash"), {}, {}});
        clock::setNowForTesting([] { return at(kToday, 16, 35); });
        QCOMPARE(card->groups()[1]->findChild<DayGroupHeader*>(QStringLiteral("dayHeader"))->label(), newest);
        // The old newest is now at index 1. Its plain label only closes a newest day, so as an
        // older day it shows closed by default; the opened third day, now at index 3, stays open.
        QCOMPARE(openFlags(), (QList<bool>{true, false, false, true, false}));
        QTest::mouseClick(card->groups()[1]->findChild<DayGroupHeader*>(QStringLiteral("dayHeader")), Qt::LeftButton);
        // The tap turns its plain label into the prefixed one, opening it; the second tap removes
        // that and closes it.
        QCOMPARE(openFlags(), (QList<bool>{true, true, false, true, false}));
        QTest::mouseClick(card->groups()[1]->findChild<DayGroupHeader*>(QStringLiteral("dayHeader")), Qt::LeftButton);
        QCOMPARE(openFlags(), (QList<bool>{true, false, false, true, false}));
    }

    // L is the plain label, which closes a newest day. O is the prefixed label, which opens a
    // later day. Position 0 means the newest.
    void groupToggleRules_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("position");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("openAfter");
        const QString L = QStringLiteral("05 Mar 2025");
        const QString O = DashboardScreenState::kOpenPrefix + L;
        QTest::newRow("close the newest") << QStringList{} << 0 << QStringList{L} << false;
        QTest::newRow("reopen the newest") << QStringList{L} << 0 << QStringList{} << true;
        QTest::newRow("open a later day") << QStringList{} << 2 << QStringList{O} << true;
        QTest::newRow("close a later day") << QStringList{O} << 2 << QStringList{} << false;
        QTest::newRow("open a later day closed as the newest") << QStringList{L} << 1 << QStringList{O} << true;
        // The newest is open by default, so a tap on it adds L and closes it, even with O already
        // in the set.
        QTest::newRow("newest opened as a later day") << QStringList{O} << 0 << QStringList{O, L} << false;
    }
    void groupToggleRules() {
        QFETCH(QStringList, before);
        QFETCH(int, position);
        QFETCH(QStringList, after);
        QFETCH(bool, openAfter);
        StateFixture f;
        DashboardScreenState s(*f.state, {});
        const QString label = QStringLiteral("05 Mar 2025");
        // Reach the starting set through taps only.
        for (const QString& key : before) s.toggleGroup(key == label ? 0 : 1, label);
        QCOMPARE(s.groupToggles(), QSet<QString>(before.begin(), before.end()));
        // Each tap emits changed exactly once.
        QSignalSpy spy(&s, &DashboardScreenState::changed);
        s.toggleGroup(position, label);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(s.groupToggles(), QSet<QString>(after.begin(), after.end()));
        // Whether a group is open depends on both the set and the position.
        QCOMPARE(s.isGroupOpen(position, label), openAfter);
    }

    // ---- the actions, inside the real shell ------------------------------------------------------

    void quickActionsRequestBillsAndSwitchPages() {
        StateFixture f;
        f.finishSetup();
        fillSampleLedger(*f.state);
        ShellWithDashboard ui(*f.state);
        QVERIFY(ui.screen);
        QCOMPARE(ui.shell->selectedTab(), int(kDashboardPage));
        AppState& app = *f.state;

        // Each bill request raises this serial by exactly one; history jumps leave it alone.
        const qint64 serial = app.billRequestSerial();
        auto* stockWatchCard = ui.screen->findChild<StockWatchCard*>(QStringLiteral("stockWatchCard"));
        // A new sale: no party and no invoice preset, and the bill page comes up.
        QTest::mouseClick(stockWatchCard->findChild<QPushButton*>(QStringLiteral("createBill")), Qt::LeftButton);
        QCOMPARE(app.billRequestSerial(), serial + 1);
        QCOMPARE(app.pendingMode(), std::optional<QString>(QStringLiteral("sale")));
        QVERIFY(!app.pendingPartyName() && !app.pendingPartyPhone() && !app.pendingInvoice());
        QCOMPARE(ui.shell->selectedTab(), int(kBillPage));

        ui.shell->switchTab(kDashboardPage);
        // Stock in asks the bill page for a purchase.
        QTest::mouseClick(stockWatchCard->findChild<QPushButton*>(QStringLiteral("stockIn")), Qt::LeftButton);
        QCOMPARE(app.billRequestSerial(), serial + 2);
        QCOMPARE(app.pendingMode(), std::optional<QString>(QStringLiteral("purchase")));
        QCOMPARE(ui.shell->selectedTab(), int(kBillPage));

        ui.shell->switchTab(kDashboardPage);
        auto* viewAll = stockWatchCard->findChild<QPushButton*>(QStringLiteral("viewAll"));
        // View All on the stock card leads to inventory.
        QTest::mouseClick(viewAll, Qt::LeftButton);
        QCOMPARE(ui.shell->selectedTab(), int(kInventoryPage));
        QCOMPARE(viewAll->text(), QStringLiteral("View All →"));

        ui.shell->switchTab(kDashboardPage);
        auto* recentInvoicesCard = ui.screen->findChild<RecentInvoicesCard*>(QStringLiteral("recentInvoicesCard"));
        QTest::mouseClick(recentInvoicesCard->findChild<QPushButton*>(QStringLiteral("viewAll")), Qt::LeftButton);
        QCOMPARE(ui.shell->selectedTab(), int(kInvoicesPage));

        // A row's edit button asks the bill page to open that very document.
        ui.shell->switchTab(kDashboardPage);
        // In the open newest day, EST-3001 at 12:00 sits between INV-1002 (16:05) and INV-1001
        // (10:15).
        RecentInvoiceRow* estimate = recentInvoicesCard->groups()[0]->rows()[1];
        const Invoice wanted = estimate->invoice();
        QCOMPARE(wanted.invoiceNumber, QStringLiteral("EST-3001"));
        QTest::mouseClick(estimate->findChild<QPushButton*>(QStringLiteral("editInvoice")), Qt::LeftButton);
        QCOMPARE(app.billRequestSerial(), serial + 3);
        QVERIFY(app.pendingInvoice());
        // The pending invoice equals the row's invoice, and the mode follows its document type.
        QCOMPARE(*app.pendingInvoice(), wanted);
        QCOMPARE(app.pendingMode(), std::optional<QString>(QStringLiteral("estimate")));
        QCOMPARE(ui.shell->selectedTab(), int(kBillPage));

        ui.shell->switchTab(kDashboardPage);
        // Opening a row jumps to the invoice history.
        QTest::mouseClick(recentInvoicesCard->groups()[0]->rows()[0]->findChild<QPushButton*>(QStringLiteral("openInvoice")), Qt::LeftButton);
        QCOMPARE(ui.shell->selectedTab(), int(kInvoicesPage));
        QCOMPARE(app.billRequestSerial(), serial + 3);  // the history jump asks for no bill
    }

    // ---- the analysis cards --------------------------------------------------------------------

    void revenueTrendRangeChipsAndChart() {
        StateFixture f;
        f.finishSetup();
        fillSampleLedger(*f.state);
        DashboardScreen screen(*f.state, {});
        screen.resize(1300, 1400);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        RevenueTrendCard* card = screen.findChild<RevenueTrendCard*>(QStringLiteral("revenueTrendCard"));
        RevenueTrendChart* chart = card->findChild<RevenueTrendChart*>(QStringLiteral("trendChart"));
        // The card opens on the week view.
        QCOMPARE(card->state().range, QStringLiteral("week"));
        QVERIFY(card->chip(QStringLiteral("week"))->isChecked());
        const double weekBar = chart->barRect(0).width();
        // Week columns are 28 wide at this size, against 16 in the year view.
        QCOMPARE(weekBar, 28.0);

        // Month: four buckets, the last one ends on 31 March.
        QTest::mouseClick(card->chip(QStringLiteral("month")), Qt::LeftButton);
        // Month is split into four buckets; the total is the whole month's 2230.
        QCOMPARE(card->state().range, QStringLiteral("month"));
        QCOMPARE(card->findChild<ElidedLabel*>(QStringLiteral("cardTitle"))->fullText(), QStringLiteral("Revenue Pulse • Month"));
        QCOMPARE(chart->series().size(), 4);
        QCOMPARE(chart->series().last().label, QStringLiteral("22-31"));
        auto* trendTotal = card->findChild<QLabel*>(QStringLiteral("trendTotal"));
        QCOMPARE(trendTotal->text(), QStringLiteral("₹2,230.00"));

        // Year: twelve narrower columns labelled by month; the largest fills its column.
        QTest::mouseClick(card->chip(QStringLiteral("year")), Qt::LeftButton);
        // The chips are exclusive: choosing year unchecks week.
        QVERIFY(card->chip(QStringLiteral("year"))->isChecked());
        QVERIFY(!card->chip(QStringLiteral("week"))->isChecked());
        QCOMPARE(chart->series().size(), 12);
        QVERIFY(chart->isYearView());
        QCOMPARE(chart->series().first().label, QStringLiteral("Jan"));
        QCOMPARE(chart->barRect(2).width(), 16.0);
        // March holds all 2230 and fills its column, while January has only the unfilled 5 % stub.
        QVERIFY(chart->barIsFilled(2) && !chart->barIsFilled(0));
        // The ideal ratio is 20 (1 against 0.05); the check allows any ratio above 10 with a pixel
        // of slack.
        QVERIFY(chart->barRect(2).height() > 10 * chart->barRect(0).height() - 1);
        // The tooltip has the month and the full amount, while the bar's own text stays compact.
        QCOMPARE(chart->toolTipAt(chart->columnRect(2).center().toPoint()), QStringLiteral("Mar: ₹2,230.00"));
        QCOMPARE(chart->amountText(2), QStringLiteral("₹2,230"));
        QVERIFY(card->grab().save(shotsFolder() + QStringLiteral("/trend_year.png")));

        // A reload keeps the chosen range.
        saveDoc(*f.state, {QStringLiteral("INV-2000"), QStringLiteral("sale"), at(kToday, 16, 20), 70, 70,
                           QStringLiteral("cash"), {}, {}});
        // The reload after a 70 sale keeps year; 2230 + 70 = 2300.
        QCOMPARE(card->state().range, QStringLiteral("year"));
        QCOMPARE(trendTotal->text(), QStringLiteral("₹2,300.00"));

        // Header and tray share a line while there is room, and wrap when there is not.
        QVERIFY(card->headerOnOneLine());
        screen.resize(360, 1400);
        // The header wraps only after the relayout, hence the retrying check.
        QTRY_VERIFY(!card->headerOnOneLine());
        // Layouts settle before the grab, so the picture shows the wrapped header.
        test::settleLayouts();
        QVERIFY(card->grab().save(shotsFolder() + QStringLiteral("/trend_year_narrow.png")));
    }

    // ---- arrangement -------------------------------------------------------------------------

    void wideAndNarrowArrangements_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<int>("columns");
        QTest::newRow("1200") << 1200 << true << 4;
        QTest::newRow("1060") << 1060 << true << 4;
        QTest::newRow("1059") << 1059 << true << 2;
        QTest::newRow("820") << 820 << true << 2;
        QTest::newRow("819") << 819 << false << 2;
        QTest::newRow("600") << 600 << false << 2;
        QTest::newRow("599") << 599 << false << 1;
        QTest::newRow("360") << 360 << false << 1;
    }
    void wideAndNarrowArrangements() {
        QFETCH(int, width);
        QFETCH(bool, wide);
        QFETCH(int, columns);
        StateFixture f;
        f.finishSetup();
        fillSampleLedger(*f.state);
        DashboardScreen screen(*f.state, {});
        screen.resize(width, 900);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QCOMPARE(screen.isWideLayout(), wide);
        QCOMPARE(screen.figureColumns(), columns);
        // Waits until the figure cards have reached their fixed height.
        QTRY_VERIFY(screen.figureCards()[0]->height() == KpiCard::kHeight);
        // Positions are mapped into the window, so cards in different parents compare.
        const auto y = [](QWidget* w) { return w->mapTo(w->window(), QPoint(0, 0)).y(); };
        const auto x = [](QWidget* w) { return w->mapTo(w->window(), QPoint(0, 0)).x(); };
        QCOMPARE(y(screen.figureCards()[1]) == y(screen.figureCards()[0]), columns > 1);
        // The page margin is 20 when wide and 16 when narrow.
        QCOMPARE(x(screen.figureCards()[0]), wide ? 20 : 16);
        QWidget* trend = screen.findChild<RevenueTrendCard*>(QStringLiteral("revenueTrendCard"));
        QWidget* stock = screen.findChild<StockWatchCard*>(QStringLiteral("stockWatchCard"));
        QCOMPARE(y(trend) == y(stock), wide);
        auto* topProductsCard = screen.findChild<TopProductsCard*>(QStringLiteral("topProductsCard"));
        auto* paymentSplitCard = screen.findChild<PaymentSplitCard*>(QStringLiteral("paymentSplitCard"));
        QCOMPARE(y(topProductsCard) == y(paymentSplitCard), wide);
        if (wide) {
            // 6 : 5 with 16 between; the lower pair in equal widths.
            QVERIFY(qAbs(trend->width() * 5 - stock->width() * 6) <= 11);
            QCOMPARE(x(stock) - (x(trend) + trend->width()), 16);
            QVERIFY(qAbs(topProductsCard->width() - paymentSplitCard->width()) <= 1);
        } else {
            // Stacked, the two cards have 16 between them and the same width.
            QCOMPARE(y(stock) - (y(trend) + trend->height()), 16);
            QCOMPARE(trend->width(), stock->width());
        }
        // Nothing is wider than the page.
        auto* dashboardScroll = screen.findChild<QScrollArea*>(QStringLiteral("dashboardScroll"));
        QWidget* content = dashboardScroll->widget();
        // The scrolled content fits the viewport, so nothing scrolls sideways.
        QVERIFY(content->width() <= dashboardScroll->viewport()->width());
        for (RecentInvoiceRow* row : screen.findChild<RecentInvoicesCard*>(QStringLiteral("recentInvoicesCard"))->groups()[0]->rows()) {
            // A row lays out on one line only from kOneLineMinWidth up, and its edit button never
            // spills past its edge.
            QCOMPARE(row->isOneLine(), row->width() >= RecentInvoiceRow::kOneLineMinWidth);
            QVERIFY(row->findChild<QPushButton*>(QStringLiteral("editInvoice"))->geometry().right() <= row->width());
        }
    }

    // A reload keeps the scroll position: the page is refilled in place, not rebuilt.
    void reloadKeepsTheScrollPosition() {
        StateFixture f;
        f.finishSetup();
        fillSampleLedger(*f.state);
        DashboardScreen screen(*f.state, {});
        // A narrow, short window, so the page scrolls more than 400.
        screen.resize(420, 700);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QScrollBar* bar = screen.findChild<QScrollArea*>(QStringLiteral("dashboardScroll"))->verticalScrollBar();
        // The scroll range appears only after layout.
        QTRY_VERIFY(bar->maximum() > 400);
        bar->setValue(400);
        KpiCard* first = screen.figureCards()[0];
        saveDoc(*f.state, {QStringLiteral("INV-3000"), QStringLiteral("sale"), at(kToday, 16, 30), 20, 20,
                           QStringLiteral("cash"), {}, {}});
        // The same card object after the reload, now showing 1680 + 20.
        QCOMPARE(screen.figureCards()[0], first);
        QCOMPARE(first->value(), QStringLiteral("₹1,700.00"));
        // The scroll position survives because nothing was rebuilt.
        QCOMPARE(bar->value(), 400);
    }

    // ---- pictures ------------------------------------------------------------------------------

    void pictures() {
        const QString dir = shotsFolder();
        // 2 ledgers × 2 themes × 3 languages × 2 sizes make 24 shells, with three pictures each,
        // e.g. "sample_dark_bn_wide_window.png".
        for (const bool sample : {false, true}) {
            StateFixture f;
            f.finishSetup(QStringLiteral("Asha General Store"));
            if (sample) fillSampleLedger(*f.state);
            for (const bool dark : {false, true}) {
                // Both the application palette and the state's dark-mode setting are switched, one
                // after the other.
                applyTheme(*qApp, themeFor(dark));
                auto themeTask = f.state->setDarkMode(dark);
                test::awaitTask(std::move(themeTask));
                for (const char* lang : {"en", "bn", "hi"}) {
                    auto langTask = f.state->setUiLanguage(QString::fromLatin1(lang));
                    test::awaitTask(std::move(langTask));
                    for (const QSize size : {QSize(1360, 840), QSize(420, 860)}) {
                        // A fresh shell for each size, built after the language and theme are set.
                        ShellWithDashboard ui(*f.state, size);
                        // Waits for the state to settle and the layouts to settle, so the picture
                        // is of the finished page.
                        test::awaitTask(f.state->settled());
                        test::settleLayouts();
                        const QString name = QStringLiteral("%1/%2_%3_%4_%5")
                                                 .arg(dir, sample ? QStringLiteral("sample") : QStringLiteral("empty"),
                                                      dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                                      QString::fromLatin1(lang),
                                                      size.width() > 900 ? QStringLiteral("wide") : QStringLiteral("narrow"));
                        const QImage window = ui.shell->grab().toImage();
                        QVERIFY(hasContent(window));
                        QVERIFY(window.save(name + QStringLiteral("_window.png")));
                        // The whole page, also what lies below the fold.
                        const QImage page = ui.screen->findChild<QScrollArea*>(QStringLiteral("dashboardScroll"))->widget()->grab().toImage();
                        QVERIFY(hasContent(page));
                        QVERIFY(page.save(name + QStringLiteral("_page.png")));
                        QVERIFY(ui.screen->findChild<RecentInvoicesCard*>(QStringLiteral("recentInvoicesCard"))->grab().save(name + QStringLiteral("_recent.png")));
                    }
                }
            }
        }
        // The loop ends on the dark theme; this puts the light one back.
        applyTheme(*qApp, lightTheme());
    }
};

QTEST_MAIN(TestDashboard)
#include "test_dashboard.moc"
