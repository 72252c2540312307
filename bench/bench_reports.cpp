// Times the reports' All Time work on a busy shop's ledger (50000 documents, 20000 expenses),
// each beside a floor measured in the same run, interleaved, with min / median / max:
//   - the reports page's own path (ReportsScreenState choosing All Time until its figures are
//     there, the reads and figures on the ledger's worker), with the longest UI-thread stall, beside
//     one pass through the bare sqlite3 C API that reads the same columns of the same rows into
//     plain structs and sums them with the same rules;
//   - the figures and the tax CSV text from the repository's reads, beside the same pass that
//     also writes the same CSV text;
//   - the invoice history switched from All Time to a full year (about 14600 documents with
//     their lines) until its list, day groups and badge are there, with the longest UI-thread
//     stall (the switch's own call included), for the page's state alone and for the page on
//     screen (offscreen, until its first screenful of tiles is built), beside one sqlite3 pass
//     that reads the same rows and lines and groups them by day.
// Run by hand: bench_reports [runs].

#include "bench/bench_sqlite.h"
#include "bench/bench_stall.h"
#include "bench/bench_start.h"
#include "app/backoffice/reports/reports_figures.h"
#include "app/backoffice/reports/reports_screen_state.h"
#include "app/backoffice/reports/tax_csv.h"
#include "app/billing/invoice_history/invoice_history_screen.h"
#include "app/billing/invoice_history/invoice_history_state.h"
#include "app/core/rules/period_range.h"
#include "app/core/ledger/ledger_repository.h"
#include "app/core/records/local_time_zone.h"
#include "app/core/state/app_paths.h"
#include "app/core/state/app_state.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>
#include <QWidget>

#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

using namespace quillet;
using bench::spinUntil;

namespace {

struct Stmt {
    Stmt(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "prepare failed: %s\n", sqlite3_errmsg(db));
            std::abort();
        }
    }
    ~Stmt() { sqlite3_finalize(s); }
    bool step() {
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) std::abort();
        return rc == SQLITE_ROW;
    }
    QString text(int i) const {
        return QString(reinterpret_cast<const QChar*>(sqlite3_column_text16(s, i)), sqlite3_column_bytes16(s, i) / 2);
    }
    double real(int i) const { return sqlite3_column_double(s, i); }
    qint64 integer(int i) const { return sqlite3_column_int64(s, i); }
    sqlite3_stmt* s = nullptr;
};

// Every column of `invoices` and of `expenses`, as the repository reads them.
struct FInvoice {
    qint64 id;
    QString number, docType;
    qint64 partyId;
    QString partyName, company, logo, phone, taxId, issued;
    qint64 interstate, taxApplied;
    double totals[9];  // subtotal, discount, tax, cgst, sgst, igst, grand, paid, balance
    QString status, method, notes;
};
struct FExpense {
    qint64 id;
    QString category, title;
    double amount;
    QString method, date, notes;
};

struct FloorResult {
    double sales = 0, upi = 0, cash = 0, card = 0, bank = 0, credit = 0, withGst = 0, withoutGst = 0, taxable = 0,
           tax = 0, cgst = 0, sgst = 0, igst = 0, expenses = 0;
    QByteArray csv;
};

void appendQuoted(QString& out, const QString& f) {
    out += QLatin1Char('"');
    for (QChar c : f) {
        if (c == QLatin1Char('"')) out += QLatin1Char('"');
        out += c;
    }
    out += QLatin1Char('"');
}

struct FloorRows {
    QList<FInvoice> docs;
    QList<FExpense> spent;
};

FloorRows floorReads(sqlite3* db) {
    FloorRows rows;
    QList<FInvoice>& docs = rows.docs;
    {
        Stmt st(db, "SELECT * FROM invoices ORDER BY issue_date DESC, id DESC");
        while (st.step()) {
            FInvoice inv{st.integer(0), st.text(1), st.text(2), st.integer(3), st.text(4), st.text(5), st.text(6),
                         st.text(7), st.text(8), st.text(9), st.integer(10), st.integer(11), {}, st.text(21),
                         st.text(22), st.text(23)};
            for (int i = 0; i < 9; ++i) inv.totals[i] = st.real(12 + i);
            docs.append(std::move(inv));
        }
    }
    {
        Stmt st(db, "SELECT * FROM expenses ORDER BY expense_date DESC, id DESC");
        while (st.step())
            rows.spent.append({st.integer(0), st.text(1), st.text(2), st.real(3), st.text(4), st.text(5), st.text(6)});
    }
    return rows;
}

FloorResult floorRun(sqlite3* db, bool withCsv = true) {
    const FloorRows rows = floorReads(db);
    const QList<FInvoice>& docs = rows.docs;
    const QList<FExpense>& spent = rows.spent;
    FloorResult r;
    for (const FInvoice& d : docs) {
        if (d.docType != QLatin1String("sale")) continue;
        const double* t = d.totals;
        (d.taxApplied && t[2] > 0 ? r.withGst : r.withoutGst) += t[6];
        const bool credit = d.method == QLatin1String("credit");
        if (d.method == QLatin1String("upi")) r.upi += t[7];
        else if (d.method == QLatin1String("card")) r.card += t[7];
        else if (d.method == QLatin1String("bank")) r.bank += t[7];
        else if (credit) r.credit += t[8];
        else r.cash += t[7];
        if (!credit && t[8] > 0) r.credit += t[8];
        r.sales += t[6];
        r.taxable += t[0];
        r.tax += t[2];
        r.cgst += t[3];
        r.sgst += t[4];
        r.igst += t[5];
    }
    for (const FExpense& e : spent) r.expenses += e.amount;
    if (!withCsv) return r;

    QString out;
    out.reserve(64 + docs.size() * 120);
    out += QStringLiteral(
        "Invoice No,Date,Type,Party Name,Party Tax ID,Subtotal,CGST,SGST,IGST,Total Tax,Grand Total,Paid,Balance Due,Status\n");
    char buf[64];
    for (const FInvoice& d : docs) {
        out += d.number;
        out += QLatin1Char(',');
        out += QStringView(d.issued).left(10);  // the stored local date
        out += QLatin1Char(',');
        out += d.docType;
        out += QLatin1Char(',');
        appendQuoted(out, d.partyName);
        out += QLatin1Char(',');
        appendQuoted(out, d.taxId);
        for (int i : {0, 3, 4, 5, 2, 6, 7, 8}) {
            const int n = std::snprintf(buf, sizeof buf, ",%.2f", d.totals[i]);
            out += QLatin1StringView(buf, n);
        }
        out += QLatin1Char(',');
        out += d.status;
        out += QLatin1Char('\n');
    }
    r.csv = out.toUtf8();
    return r;
}

struct OursResult {
    ReportFigures figures;
    QByteArray csv;
};

OursResult oursRun(LedgerRepository& repo) {
    const QList<Invoice> docs = repo.fetchInvoiceRows();
    const QList<Expense> spent = repo.fetchExpensesBetween(std::nullopt, std::nullopt);
    return {computeReportFigures(docs, spent), taxCsvText(docs).toUtf8()};
}

void buildLedger(LedgerRepository& repo) {
    static const char* methods[] = {"cash", "upi", "card", "bank", "credit", "cash", "upi"};
    repo.inTransaction([&] {
        for (int n = 0; n < 50000; ++n) {
            Invoice inv;
            inv.invoiceNumber = QStringLiteral("INV-%1").arg(n + 1);
            inv.docType = n % 20 == 0 ? QStringLiteral("estimate") : n % 25 == 0 ? QStringLiteral("purchase") : QStringLiteral("sale");
            inv.partyName = n % 3 ? QStringLiteral("Walk-in") : QStringLiteral("Customer \"%1\"").arg(n % 300);
            inv.partyTaxId = n % 4 ? QString() : QStringLiteral("19AAACB%1F1Z5").arg(1000 + n % 9000);
            inv.issueDate = LocalDateTime(QDateTime(QDate(2026, 12, 16).addDays(-(n / 40)), QTime(9, 0).addSecs((n % 40) * 600)));
            inv.paymentMethod = QString::fromLatin1(methods[n % 7]);
            InvoiceLine l;
            l.itemName = QStringLiteral("Product %1").arg(n % 1000);
            l.qty = 1 + n % 3;
            l.unitPrice = 25.5 + n % 100;
            l.taxRate = n % 5 ? 18 : 0;
            l.cgstAmount = l.sgstAmount = std::round(l.unitPrice * l.qty * l.taxRate / 2) / 100;
            l.taxAmount = l.cgstAmount * 2;
            l.lineTotal = l.unitPrice * l.qty + l.taxAmount;
            inv.lines = {l};
            inv.subtotal = l.unitPrice * l.qty;
            inv.taxTotal = l.taxAmount;
            inv.cgstTotal = inv.sgstTotal = l.cgstAmount;
            inv.grandTotal = l.lineTotal;
            inv.taxApplied = n % 7 != 3;
            inv.paidAmount = inv.paymentMethod == QLatin1String("credit") ? 0 : n % 9 == 0 ? std::floor(inv.grandTotal / 2) : inv.grandTotal;
            inv.balanceDue = std::round((inv.grandTotal - inv.paidAmount) * 100) / 100;
            inv.status = inv.balanceDue <= 0 ? QStringLiteral("paid") : inv.paidAmount > 0 ? QStringLiteral("partial") : QStringLiteral("unpaid");
            repo.insertInvoice(inv);
        }
        for (int i = 0; i < 20000; ++i) {
            Expense e;
            e.title = QStringLiteral("Expense %1").arg(i);
            e.amount = 100 + i % 500;
            e.expenseDate = LocalDateTime(QDateTime(QDate(2026, 12, 16).addDays(-(i / 15)), QTime(8, 0)));
            repo.insertExpense(e);
        }
    });
}

// The history's floor: the year's rows and their lines read by the bare C API, each line put to
// its document, the documents grouped by their day (newest first) with the day's sales total,
// and the badge.
struct FLine {
    qint64 invoiceId;
    QString name, hsn, unit;
    double values[10];
};
struct HistoryFloor {
    qsizetype listed = 0, days = 0, lines = 0;
    double badgeSales = 0;
};
HistoryFloor historyFloorRun(sqlite3* db, const QString& from, const QString& to) {
    QList<FInvoice> docs;
    QList<QList<FLine>> linesOf;
    QHash<qint64, qsizetype> at;
    {
        Stmt st(db, "SELECT * FROM invoices WHERE issue_date >= ? AND issue_date < ? ORDER BY issue_date DESC, id DESC");
        sqlite3_bind_text16(st.s, 1, from.utf16(), int(from.size() * 2), SQLITE_TRANSIENT);
        sqlite3_bind_text16(st.s, 2, to.utf16(), int(to.size() * 2), SQLITE_TRANSIENT);
        while (st.step()) {
            FInvoice inv{st.integer(0), st.text(1), st.text(2), st.integer(3), st.text(4), st.text(5), st.text(6),
                         st.text(7), st.text(8), st.text(9), st.integer(10), st.integer(11), {}, st.text(21),
                         st.text(22), st.text(23)};
            for (int i = 0; i < 9; ++i) inv.totals[i] = st.real(12 + i);
            at.insert(inv.id, docs.size());
            docs.append(std::move(inv));
        }
    }
    linesOf.resize(docs.size());
    HistoryFloor r;
    {
        Stmt st(db, "SELECT * FROM invoice_items WHERE invoice_id IN "
                    "(SELECT id FROM invoices WHERE issue_date >= ? AND issue_date < ?)");
        sqlite3_bind_text16(st.s, 1, from.utf16(), int(from.size() * 2), SQLITE_TRANSIENT);
        sqlite3_bind_text16(st.s, 2, to.utf16(), int(to.size() * 2), SQLITE_TRANSIENT);
        while (st.step()) {
            FLine l{st.integer(1), st.text(3), st.text(4), st.text(6), {}};
            for (int i = 0; i < 10; ++i) l.values[i] = st.real(i < 2 ? 5 + i * 2 : 6 + i);
            linesOf[at.value(l.invoiceId)].append(std::move(l));
            ++r.lines;
        }
    }
    // Days in order of their first document; the label made once a day, as the screen shows it.
    QHash<QString, qsizetype> dayIndex;
    QList<double> daySales;
    QStringView lastDay;
    qsizetype day = -1;
    for (const FInvoice& d : docs) {
        const QStringView date = QStringView(d.issued).left(10);
        if (day < 0 || date != lastDay) {
            lastDay = date;
            const QString label = QDate::fromString(date.toString(), Qt::ISODate).toString(QStringLiteral("dd MMM yyyy"));
            auto it = dayIndex.constFind(label);
            if (it == dayIndex.constEnd()) {
                day = daySales.size();
                dayIndex.insert(label, day);
                daySales.append(0);
            } else {
                day = *it;
            }
        }
        if (d.docType == QLatin1String("sale")) {
            daySales[day] += d.totals[6];
            r.badgeSales += d.totals[6];
        }
        ++r.listed;
    }
    r.days = daySales.size();
    return r;
}

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

void line(const char* name, std::vector<double> v, const char* unit = "ms") {
    std::sort(v.begin(), v.end());
    std::printf("  %-44s %9.2f %9.2f %9.2f %s\n", name, v.front(), v[v.size() / 2], v.back(), unit);
}
void ratio(const char* name, const std::vector<double>& ours, const std::vector<double>& floor) {
    std::vector<double> r;
    for (size_t i = 0; i < ours.size(); ++i) r.push_back(ours[i] / floor[i]);
    line(name, r, "x");
}
double timed(const std::function<void()>& fn) {
    QElapsedTimer timer;
    timer.start();
    fn();
    return msSince(timer);
}


}  // namespace

int main(int argc, char** argv) {
    bench::ProgramStart app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    QTemporaryDir dir;
    const QString path = ledgerPathIn(dir.path());
    QElapsedTimer build;
    build.start();
    {
        LedgerRepository repo(path);
        buildLedger(repo);
    }
    std::printf("built 50000 documents and 20000 expenses in %.1f s\n\n", double(build.elapsed()) / 1000);

    sqlite3* raw = nullptr;
    if (bench::openForFloor(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE) != SQLITE_OK) return 1;

    // The page's own state on the program's app state.
    AppState state(dir.path());
    QCoro::waitFor(state.initialize());
    ReportsScreenState reports(state);
    double cpuStall = 0;
    const auto allTime = [&] {
        auto task = reports.setReportFilters();
        cpuStall = 0;
        return spinUntil([&] { return !reports.loading(); }, &cpuStall);
    };
    allTime();

    // The two must agree before their times mean anything.
    LedgerRepository repo(path);
    const OursResult ours = oursRun(repo);
    const FloorResult floor = floorRun(raw);
    const ReportFigures& page = reports.figures();
    if (ours.csv != floor.csv || ours.figures.sales != floor.sales || ours.figures.credit != floor.credit ||
        ours.figures.collected() != floor.upi + floor.cash + floor.card + floor.bank ||
        ours.figures.expenses != floor.expenses || page.sales != floor.sales || page.credit != floor.credit ||
        page.expenses != floor.expenses || taxCsvText(reports.periodInvoices()).toUtf8() != floor.csv) {
        std::fprintf(stderr, "ours and the floor disagree\n");
        return 1;
    }
    std::printf("All Time: %d sales, sales %.2f, expenses %.2f, CSV %lld bytes\n\n", ours.figures.saleCount,
                ours.figures.sales, ours.figures.expenses, qint64(ours.csv.size()));

    std::printf("%-46s %9s %9s %9s\n", "", "min", "median", "max");
    std::vector<double> pageMs, pageStall, pageCpu, onePass, repoMs, csvFloor;
    for (int r = 0; r < runs; ++r) {
        double stall = 0;
        pageMs.push_back(timed([&] { stall = allTime(); }));
        pageStall.push_back(stall);
        pageCpu.push_back(cpuStall);
        onePass.push_back(timed([&] { floorRun(raw, false); }));
        repoMs.push_back(timed([&] { oursRun(repo); }));
        csvFloor.push_back(timed([&] { floorRun(raw, true); }));
    }
    std::printf("reports page, All Time (50000 documents, 20000 expenses)\n");
    line("one sqlite3 pass: rows + figures (floor)", onePass);
    line("page: All Time chosen until its figures", pageMs);
    ratio("page / floor", pageMs, onePass);
    line("longest UI-thread stall meanwhile", pageStall);
    line("  the same in UI-thread CPU time", pageCpu);
    std::printf("\nfigures + tax CSV text\n");
    line("one sqlite3 pass: rows + figures + CSV (floor)", csvFloor);
    line("repository reads + figures + CSV", repoMs);
    ratio("ours / floor", repoMs, csvFloor);

    // The invoice history: All Time, then a full year chosen, until the list is worked out.
    const int year = 2025;
    const std::optional<DateTimeRange> range = periodToDateRange(std::nullopt, std::nullopt, std::nullopt, year);
    const QString from = LocalDateTime(range->start).toIsoText(), to = LocalDateTime(range->end).toIsoText();
    InvoiceHistoryState history(state);
    QWidget window;
    window.resize(1200, 900);
    InvoiceHistoryScreen screen(state, PlatformServices{}, {}, &window);
    screen.resize(1200, 900);
    window.show();
    // The drop-down's own call is one turn of the UI thread; then the turns until the list is
    // there and, for the page on screen, its first screenful built (the steps that follow the
    // listing until the view is filled).
    const auto switchTo = [&](InvoiceHistoryState& s, std::optional<int> y, double* cpu) {
        const bool onScreen = &s == &screen.state();
        QElapsedTimer call;
        call.start();
        const double cpuStart = bench::threadCpuMs();
        auto task = s.setHistoryFilters(y);
        const double callMs = double(call.nsecsElapsed()) / 1e6;
        if (cpu) *cpu = bench::threadCpuMs() - cpuStart;
        return std::max(callMs, spinUntil([&] {
                            return task.isReady() && s.listingCurrent() && !(onScreen && screen.isGrowing());
                        }, cpu));
    };
    switchTo(history, year, nullptr);
    switchTo(history, std::nullopt, nullptr);
    const HistoryFloor hf = historyFloorRun(raw, from, to);
    switchTo(history, year, nullptr);
    switchTo(screen.state(), year, nullptr);
    if (history.filteredInvoices().size() != hf.listed || history.dayGroups().size() != hf.days ||
        history.badge().salesTotal != hf.badgeSales || screen.dayCards().isEmpty()) {
        std::fprintf(stderr, "the history and its floor disagree\n");
        return 1;
    }
    qsizetype ourLines = 0;
    for (const Invoice& inv : history.filteredInvoices()) ourLines += inv.lines.size();
    if (ourLines != hf.lines) {
        std::fprintf(stderr, "the history's lines and the floor's disagree\n");
        return 1;
    }
    std::vector<double> stateMs, stateStall, stateCpu, screenMs, screenStall, screenCpu, historyFloor, onThisThread;
    for (int r = 0; r < runs; ++r) {
        switchTo(history, std::nullopt, nullptr);
        double stall = 0, cpu = 0;
        stateMs.push_back(timed([&] { stall = switchTo(history, year, &cpu); }));
        stateStall.push_back(stall);
        stateCpu.push_back(cpu);
        historyFloor.push_back(timed([&] { historyFloorRun(raw, from, to); }));
        switchTo(screen.state(), std::nullopt, nullptr);
        screenMs.push_back(timed([&] { stall = switchTo(screen.state(), year, &cpu); }));
        screenStall.push_back(stall);
        screenCpu.push_back(cpu);
        // The same listing worked out on this thread: what one turn of it would hold if the page
        // filtered and grouped here, as it did before.
        onThisThread.push_back(timed([&] { listHistory(history.source(), QStringLiteral("all"), QString()); }));
    }
    std::printf("\ninvoice history, All Time to Full Year %d (%lld documents, %lld lines, %lld days)\n", year,
                qint64(hf.listed), qint64(hf.lines), qint64(hf.days));
    line("one sqlite3 pass: rows + lines + days (floor)", historyFloor);
    line("page state: year chosen until its list", stateMs);
    ratio("page state / floor", stateMs, historyFloor);
    line("longest UI-thread stall meanwhile", stateStall);
    line("  the same in UI-thread CPU time", stateCpu);
    line("page on screen: year chosen until a screenful", screenMs);
    ratio("page on screen / floor", screenMs, historyFloor);
    line("longest UI-thread stall meanwhile", screenStall);
    line("  the same in UI-thread CPU time", screenCpu);
    line("the same listing on the UI thread, for comparison", onThisThread);
    sqlite3_close(raw);
    return 0;
}
