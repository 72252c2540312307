// The dashboard's summary: its period statements, and the all-time figures from the kept totals.

#include "app/core/ledger/ledger_repository.h"
#include "app/core/ledger/ledger_row_reader.h"
#include "app/core/ledger/ledger_statement.h"

#include <QHash>
#include <QLocale>

#include <algorithm>

namespace quillet {

namespace {

QLocale englishLocale() { return QLocale(QLocale::English); }

double sumOf(LedgerStatement& st, const QString& column) {
    st.exec();
    if (!st.next()) return 0;
    RowMap m{{column, st.rowValue(0)}};
    return rowread::number(m, column, 0, 0);
}

}  // namespace

DashboardSummary LedgerRepository::loadDashboardSummary() {
    QSqlDatabase& db = database();
    const QLocale english = englishLocale();
    const QDate today = clock::now().date();
    // Bounds are the days' first instants: local midnight, or 01:00 where the clocks skip
    // midnight. The seven days step by calendar day, so that a day of 23 or 25 hours (a
    // daylight-saving change) neither skips nor repeats a day.
    const auto midnight = [](const QDate& d) { return LocalDateTime::fromDate(d).toIsoText(); };
    const QDate monthStart(today.year(), today.month(), 1);
    const QString t0 = midnight(today);
    const QString m0 = midnight(monthStart);
    const QString w0 = midnight(today.addDays(-6));
    const QString n = midnight(monthStart.addMonths(1));
    const QString y0 = midnight(QDate(today.year(), 1, 1));
    const QString y1 = midnight(QDate(today.year() + 1, 1, 1));

    static const QString kTotal = QStringLiteral("total");
    DashboardSummary s;
    const QString salesSince = QStringLiteral(
        "SELECT COALESCE(SUM(grand_total), 0) AS total FROM invoices WHERE doc_type = 'sale' AND issue_date >= ?");
    {
        LedgerStatement st(db, salesSince);
        st.bind(t0);
        s.todaySales = sumOf(st, kTotal);
    }
    {
        LedgerStatement st(db, salesSince);
        st.bind(m0);
        s.monthSales = sumOf(st, kTotal);
    }
    {
        // What parties owe: their positive balances, counted as read (to the paisa, so a residue
        // left by an older file is no debt). Sales without a party are not added: a deleted
        // party's sales lose their party too, and their balance_due, which a settlement with the
        // party never lowered, would count again.
        LedgerStatement st(db, QStringLiteral(
                                   "SELECT COALESCE(SUM(CASE WHEN ROUND(balance, 2) > 0 THEN ROUND(balance, 2) ELSE 0 END), 0) "
                                   "AS total FROM parties"));
        s.receivables = sumOf(st, kTotal);
    }
    {
        LedgerStatement st(db, QStringLiteral("SELECT COALESCE(SUM(amount), 0) AS total FROM expenses WHERE expense_date >= ?"));
        st.bind(m0);
        s.monthExpenses = sumOf(st, kTotal);
    }
    // The all-time figures (the count, the top products, the payment split) come from the totals
    // this repository keeps: the same sums as the statements over every line and payment, without
    // reading them all on every reload.
    const AllTimeTotals totals = allTime();
    s.invoiceCount = totals.documents;
    {
        LedgerStatement st(db, QStringLiteral(
                                   "SELECT COALESCE(SUM((ii.unit_price - COALESCE(it.purchase_price, 0)) * ii.qty - ii.discount_amount), 0) AS gross_profit\n"
                                   "FROM invoice_items ii\n"
                                   "INNER JOIN invoices i ON i.id = ii.invoice_id\n"
                                   "LEFT JOIN items it ON it.id = ii.item_id\n"
                                   "WHERE i.doc_type = 'sale' AND i.issue_date >= ?"));
        st.bind(m0);
        s.netProfit = sumOf(st, QStringLiteral("gross_profit")) - s.monthExpenses;
    }

    // Reads (key text, total) rows of a grouped statement; a none key reads as the empty text.
    const auto keyedTotals = [](LedgerStatement& st) {
        QList<std::pair<QString, double>> rows;
        st.exec();
        while (st.next()) {
            const QVariant key = st.value(0);
            RowMap m{{kTotal, st.rowValue(1)}};
            rows.append({key.isNull() ? QString() : key.toString(), rowread::number(m, kTotal, 0, 0)});
        }
        return rows;
    };
    {
        LedgerStatement st(db, QStringLiteral(
                                   "SELECT substr(issue_date, 1, 10) AS day_key, COALESCE(SUM(grand_total), 0) AS total "
                                   "FROM invoices WHERE doc_type = 'sale' AND issue_date >= ? GROUP BY day_key ORDER BY day_key ASC"));
        st.bind(w0);
        QHash<QString, double> byDay;
        for (const auto& [key, total] : keyedTotals(st)) byDay.insert(key, total);
        for (int back = 6; back >= 0; --back) {
            const QDate d = today.addDays(-back);
            s.lastSevenDays.append({english.toString(d, QStringLiteral("ddd")),
                                    byDay.value(d.toString(QStringLiteral("yyyy-MM-dd")), 0.0)});
        }
    }
    {
        LedgerStatement st(db, QStringLiteral(
                                   "SELECT substr(issue_date, 1, 10) AS day_key, COALESCE(SUM(grand_total), 0) AS total "
                                   "FROM invoices WHERE doc_type = 'sale' AND issue_date >= ? AND issue_date < ? GROUP BY day_key"));
        st.bind(m0).bind(n);
        double weeks[4] = {0, 0, 0, 0};
        for (const auto& [key, total] : keyedTotals(st)) {
            if (key.size() < 10) continue;
            bool ok = false;
            int day = key.mid(8, 2).toInt(&ok);
            if (!ok) day = 1;
            weeks[day <= 7 ? 0 : day <= 14 ? 1 : day <= 21 ? 2 : 3] += total;
        }
        s.monthWeeks = {{QStringLiteral("1-7"), weeks[0]},
                        {QStringLiteral("8-14"), weeks[1]},
                        {QStringLiteral("15-21"), weeks[2]},
                        {QStringLiteral("22-%1").arg(monthStart.daysInMonth()), weeks[3]}};
    }
    {
        LedgerStatement st(db, QStringLiteral(
                                   "SELECT substr(issue_date, 1, 7) AS ym_key, COALESCE(SUM(grand_total), 0) AS total "
                                   "FROM invoices WHERE doc_type = 'sale' AND issue_date >= ? AND issue_date < ? GROUP BY ym_key"));
        st.bind(y0).bind(y1);
        QHash<QString, double> byMonth;
        st.exec();
        while (st.next()) {
            const QVariant key = st.value(0);
            if (key.isNull()) continue;
            RowMap m{{kTotal, st.rowValue(1)}};
            byMonth.insert(key.toString(), rowread::number(m, kTotal, 0, 0));
        }
        for (int month = 1; month <= 12; ++month) {
            const QDate d(today.year(), month, 1);
            s.yearMonths.append({english.toString(d, QStringLiteral("MMM")),
                                 byMonth.value(d.toString(QStringLiteral("yyyy-MM")), 0.0)});
        }
    }
    {
        // Best revenue first; of equal revenues the later name first, as SQLite's "ORDER BY revenue
        // DESC LIMIT 5" over the grouped names gives them.
        QList<TopProduct> all;
        all.reserve(totals.products.size());
        for (auto it = totals.products.cbegin(); it != totals.products.cend(); ++it)
            all.append({it.key(), it->qty, it->amount});
        std::sort(all.begin(), all.end(), [](const TopProduct& a, const TopProduct& b) {
            return a.revenue != b.revenue ? a.revenue > b.revenue : a.name > b.name;
        });
        s.topProducts = all.mid(0, 5);
    }
    // Largest first; equal totals in method order, as the grouped statement gives them.
    for (auto it = totals.methods.cbegin(); it != totals.methods.cend(); ++it)
        s.paymentSplit.append({it.key(), it->amount});
    std::sort(s.paymentSplit.begin(), s.paymentSplit.end(), [](const PaymentSplitRow& a, const PaymentSplitRow& b) {
        return a.total != b.total ? a.total > b.total : a.method < b.method;
    });
    return s;
}

}  // namespace quillet
