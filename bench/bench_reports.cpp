// Times the reports' All Time work on a busy shop's ledger (50000 documents, 20000 expenses):
// reading every document row and every expense, the figures, and the tax CSV text, beside a
// floor measured in the same run that reads the same columns of the same rows through the bare
// sqlite3 C API into plain structs, sums them with the same rules and writes the same CSV text.
// Run by hand: bench_reports [runs].

#include "bench/bench_start.h"
#include "app/backoffice/reports/reports_figures.h"
#include "app/backoffice/reports/tax_csv.h"
#include "app/core/ledger/ledger_repository.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

using namespace quillet;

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

FloorResult floorRun(sqlite3* db) {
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

// Ours and the floor alternate within each run, so that both see the same machine load; the
// ratio is the median of the per-run ratios.
struct Paired {
    double ours, floor, ratio;
};
Paired timePaired(int runs, const std::function<void()>& ours, const std::function<void()>& floor) {
    std::vector<double> o, f, r;
    ours();  // warm the cache
    floor();
    const auto time = [](const std::function<void()>& fn) {
        QElapsedTimer timer;
        timer.start();
        fn();
        return double(timer.nsecsElapsed()) / 1e6;
    };
    for (int i = 0; i < runs; ++i) {
        o.push_back(time(ours));
        f.push_back(time(floor));
        r.push_back(o.back() / f.back());
    }
    for (auto* v : {&o, &f, &r}) std::sort(v->begin(), v->end());
    return {o[o.size() / 2], f[f.size() / 2], r[r.size() / 2]};
}

void row(const char* name, const Paired& p) {
    std::printf("%-34s %10.1f ms %10.1f ms %8.2fx\n", name, p.ours, p.floor, p.ratio);
}

}  // namespace

int main(int argc, char** argv) {
    bench::ProgramStart app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    QTemporaryDir dir;
    const QString path = ledgerDatabasePathIn(dir.path());
    LedgerRepository repo(path);
    QElapsedTimer build;
    build.start();
    buildLedger(repo);
    std::printf("built 50000 documents and 20000 expenses in %.1f s\n\n", double(build.elapsed()) / 1000);

    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return 1;

    // The two must agree before their times mean anything.
    const OursResult ours = oursRun(repo);
    const FloorResult floor = floorRun(raw);
    if (ours.csv != floor.csv || ours.figures.sales != floor.sales || ours.figures.credit != floor.credit ||
        ours.figures.collected() != floor.upi + floor.cash + floor.card + floor.bank ||
        ours.figures.expenses != floor.expenses) {
        std::fprintf(stderr, "ours and the floor disagree\n");
        return 1;
    }
    std::printf("All Time: %d sales, sales %.2f, expenses %.2f, CSV %lld bytes\n\n", ours.figures.saleCount,
                ours.figures.sales, ours.figures.expenses, qint64(ours.csv.size()));

    std::printf("%-34s %13s %13s %9s\n", "operation", "ours", "floor", "ratio");
    row("All Time figures + tax CSV text", timePaired(runs, [&] { oursRun(repo); }, [&] { floorRun(raw); }));
    // Where the time goes: the two reads alone.
    row("  of which the two reads", timePaired(
                                        runs,
                                        [&] {
                                            repo.fetchInvoiceRows();
                                            repo.fetchExpensesBetween(std::nullopt, std::nullopt);
                                        },
                                        [&] { floorReads(raw); }));
    sqlite3_close(raw);
    return 0;
}
