#include "app/core/ledger/ledger_repository.h"

#include "app/core/ledger/ledger_cursor.h"
#include "app/core/ledger/ledger_row_reader.h"
#include "app/core/ledger/ledger_statement.h"
#include "app/core/records/ledger_words.h"
#include "app/core/rules/line_tax.h"

#include <QHash>
#include <QLocale>
#include <QMap>
#include <QSqlQuery>

#include <algorithm>

namespace quillet {

namespace {


QString placeholders(qsizetype n) {
    QString s;
    s.reserve(n * 3);
    for (qsizetype i = 0; i < n; ++i) s += i ? QStringLiteral(", ?") : QStringLiteral("?");
    return s;
}

// The keys of a row map come from a record's constant column list, never from data.
QString insertSql(const QString& table, const RowMap& row) {
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, row.keys().join(QStringLiteral(", ")), placeholders(row.size()));
}

// "UPDATE table SET a = ?, b = ? WHERE id = ?" over the row's keys other than id, and the extra
// assignments after them.
QString updateByIdSql(const QString& table, const RowMap& row, const QStringList& extraSets = {}) {
    QStringList sets;
    for (const auto& [key, value] : row)
        if (key != QLatin1String("id")) sets << key + QStringLiteral(" = ?");
    sets << extraSets;
    return QStringLiteral("UPDATE %1 SET %2 WHERE id = ?").arg(table, sets.join(QStringLiteral(", ")));
}

void bindAllButId(LedgerStatement& st, const RowMap& row) {
    for (const auto& [key, value] : row)
        if (key != QLatin1String("id")) st.bind(value);
}

QString nowText() { return clock::now().toIsoText(); }

// The stored row of one invoice, or none.
std::optional<Invoice> storedInvoice(const QSqlDatabase& db, qint64 id) {
    LedgerCursor st(db, QStringLiteral("SELECT * FROM invoices WHERE id = ?"));
    st.bind(id);
    RowReader<Invoice> reader(st);
    if (!st.next()) return std::nullopt;
    return reader.read();
}

// The raw (item_id, item_name, qty) of an invoice's stored lines, in stored order.
struct StoredLine {
    std::optional<qint64> itemId;
    QString itemName;
    double qty = 0;
    double lineTotal = 0;
};
QList<StoredLine> storedLines(const QSqlDatabase& db, qint64 invoiceId) {
    static const QString kItemId = QStringLiteral("item_id");
    static const QString kItemName = QStringLiteral("item_name");
    static const QString kQty = QStringLiteral("qty");
    static const QString kLineTotal = QStringLiteral("line_total");
    LedgerStatement st(db, QStringLiteral("SELECT item_id, item_name, qty, line_total FROM invoice_items WHERE invoice_id = ?"));
    st.bind(invoiceId).exec();
    QList<StoredLine> out;
    while (st.next()) {
        RowMap m;
        m.reserve(4);
        m.append(kItemId, st.rowValue(0));
        m.append(kItemName, st.rowValue(1));
        m.append(kQty, st.rowValue(2));
        m.append(kLineTotal, st.rowValue(3));
        out.append({rowread::reference(m, kItemId, 0), rowread::text(m, kItemName, {}, 1),
                    rowread::number(m, kQty, 0, 2), rowread::number(m, kLineTotal, 0, 3)});
    }
    return out;
}

QLocale englishLocale() { return QLocale(QLocale::English); }

double sumOf(LedgerStatement& st, const QString& column) {
    st.exec();
    if (!st.next()) return 0;
    RowMap m{{column, st.rowValue(0)}};
    return rowread::number(m, column, 0, 0);
}

// SQLite's TRIM(x) with one argument removes spaces only.
QStringView trimSpaces(QStringView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == QLatin1Char(' ')) ++b;
    while (e > b && s[e - 1] == QLatin1Char(' ')) --e;
    return s.sliced(b, e - b);
}

// SQLite's LOWER() without ICU folds ASCII letters only.
QString asciiLower(QStringView s) {
    QString out = s.toString();
    for (QChar& c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
    return out;
}

}  // namespace

LedgerRepository::LedgerRepository(QString databasePath) : path_(std::move(databasePath)) {}

LedgerRepository::~LedgerRepository() {
    if (db_) {
        db_.reset();
        releaseLedgerDatabase(path_);
    }
}

QSqlDatabase& LedgerRepository::database() {
    if (!db_) {
        db_ = openLedgerDatabase(path_);
        connectionName_ = db_->connectionName();
    }
    return *db_;
}

// ---- transactions ----

void LedgerRepository::begin() {
    LedgerStatement::run(database(), QStringLiteral("BEGIN IMMEDIATE"));
    transactionChanges_ = ledgerDocumentChanges(database());
}

void LedgerRepository::commit() {
    LedgerStatement::run(database(), QStringLiteral("COMMIT"));
    // What the transaction changed joins the all-time totals only now that it stands, and only
    // when they were up to date before it (nobody else wrote the document tables meanwhile).
    const quint64 changes = ledgerDocumentChanges(database());
    if (allTime_ && allTimeChanges_ != transactionChanges_) allTime_.reset();
    if (allTime_) {
        allTimeChanges_ = changes;
        const auto add = [](QHash<QString, Tally>& into, const QHash<QString, Tally>& from) {
            for (auto it = from.cbegin(); it != from.cend(); ++it) {
                Tally& t = into[it.key()];
                t.qty += it->qty;
                t.amount += it->amount;
                t.rows += it->rows;
                if (t.rows <= 0) into.remove(it.key());
            }
        };
        add(allTime_->products, pending_.products);
        add(allTime_->methods, pending_.methods);
        for (auto it = pending_.years.cbegin(); it != pending_.years.cend(); ++it) {
            qint64& n = allTime_->years[it.key()];
            n += it.value();
            if (n <= 0) allTime_->years.remove(it.key());
        }
        allTime_->documents += pending_.documents;
    }
    pending_ = {};
    pendingAny_ = false;
}

void LedgerRepository::rollback() {
    pending_ = {};
    pendingAny_ = false;
    // The rows it changed are back as they were, so totals that were up to date still are.
    if (allTime_ && allTimeChanges_ == transactionChanges_) allTimeChanges_ = ledgerDocumentChanges(database());
    // Errors are ignored here: SQLite may already have rolled back on its own, and the error
    // that brought us here is the one the caller must see.
    QSqlQuery(database()).exec(QStringLiteral("ROLLBACK"));
}

// ---- reads ----

BusinessProfile LedgerRepository::loadBusinessProfile() {
    QSqlDatabase& db = database();
    {
        LedgerCursor st(db, QStringLiteral("SELECT * FROM business_profiles WHERE id = 1 LIMIT 1"));
        RowReader<BusinessProfile> reader(st);
        if (st.next()) return reader.read();
    }
    const RowMap row = defaultBusinessProfile().toMap();
    LedgerStatement insert(db, insertSql(QStringLiteral("business_profiles"), row));
    insert.bindAll(row).exec();
    return defaultBusinessProfile();
}

QList<Item> LedgerRepository::fetchItems() {
    LedgerCursor st(database(), QStringLiteral("SELECT * FROM items ORDER BY name COLLATE NOCASE ASC"));
    return RowReader<Item>(st).readAll();
}

QList<Party> LedgerRepository::fetchParties() {
    LedgerCursor st(database(), QStringLiteral("SELECT * FROM parties ORDER BY name COLLATE NOCASE ASC"));
    return RowReader<Party>(st).readAll();
}

QList<Expense> LedgerRepository::fetchExpenses() {
    LedgerCursor st(database(), QStringLiteral("SELECT * FROM expenses ORDER BY expense_date DESC, id DESC LIMIT 150"));
    return RowReader<Expense>(st).readAll();
}

QList<Invoice> LedgerRepository::fetchInvoices(std::optional<LocalDateTime> from, std::optional<LocalDateTime> to,
                                               std::optional<int> limit) {
    QStringList conditions;
    if (from) conditions << QStringLiteral("issue_date >= ?");
    if (to) conditions << QStringLiteral("issue_date < ?");
    QString sql = QStringLiteral("SELECT * FROM invoices");
    if (!conditions.isEmpty()) sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY issue_date DESC, id DESC");
    if (limit) sql += QStringLiteral(" LIMIT ?");

    QList<Invoice> invoices;
    {
        LedgerCursor st(database(), sql);
        if (from) st.bind(from->toIsoText());
        if (to) st.bind(to->toIsoText());
        if (limit) st.bind(qint64(*limit));
        invoices = RowReader<Invoice>(st).readAll();
    }
    attachLines(invoices);
    return invoices;
}

void LedgerRepository::attachLines(QList<Invoice>& invoices) {
    if (invoices.isEmpty()) return;
    // All lines in one statement, the ids bound as one JSON array: no limit on host parameters.
    QHash<qint64, qsizetype> indexOfId;
    indexOfId.reserve(invoices.size());
    QString ids;
    ids.reserve(invoices.size() * 8 + 2);
    ids += QLatin1Char('[');
    for (qsizetype i = 0; i < invoices.size(); ++i) {
        if (!invoices[i].id) continue;  // a row without id has no lines to find
        const qint64 id = *invoices[i].id;
        if (ids.size() > 1) ids += QLatin1Char(',');
        ids += QString::number(id);
        indexOfId.insert(id, i);
        invoices[i].lines.clear();
    }
    ids += QLatin1Char(']');

    LedgerCursor lines(database(), QStringLiteral("SELECT * FROM invoice_items WHERE invoice_id IN (SELECT value FROM json_each(?))"));
    lines.bind(ids);
    RowReader<InvoiceLine> reader(lines);
    while (lines.next()) {
        InvoiceLine line = reader.read();
        if (!line.invoiceId) continue;
        const auto it = indexOfId.constFind(*line.invoiceId);
        if (it != indexOfId.constEnd()) invoices[it.value()].lines.append(std::move(line));
    }
}

QList<Invoice> LedgerRepository::fetchInvoiceRows(std::optional<int> limit) {
    if (limit) {
        LedgerCursor st(database(), QStringLiteral("SELECT * FROM invoices ORDER BY issue_date DESC, id DESC LIMIT ?"));
        st.bind(qint64(*limit));
        return RowReader<Invoice>(st).readAll();
    }
    LedgerCursor st(database(), QStringLiteral("SELECT * FROM invoices ORDER BY issue_date DESC, id DESC"));
    return RowReader<Invoice>(st).readAll();
}

QList<Expense> LedgerRepository::fetchExpensesBetween(std::optional<LocalDateTime> from, std::optional<LocalDateTime> to) {
    // Constant texts per bound pattern; the bounds themselves are bound.
    QString sql = QStringLiteral("SELECT * FROM expenses");
    if (from && to) sql += QStringLiteral(" WHERE expense_date >= ? AND expense_date < ?");
    else if (from) sql += QStringLiteral(" WHERE expense_date >= ?");
    else if (to) sql += QStringLiteral(" WHERE expense_date < ?");
    sql += QStringLiteral(" ORDER BY expense_date DESC, id DESC");
    LedgerCursor st(database(), sql);
    if (from) st.bind(from->toIsoText());
    if (to) st.bind(to->toIsoText());
    return RowReader<Expense>(st).readAll();
}

QList<Invoice> LedgerRepository::fetchPartyInvoices(qint64 partyId) {
    LedgerCursor st(database(),
                    QStringLiteral("SELECT * FROM invoices WHERE party_id = ? ORDER BY issue_date DESC, id DESC"));
    st.bind(partyId);
    return RowReader<Invoice>(st).readAll();
}

QList<int> LedgerRepository::fetchInvoiceYears() {
    const int year = clock::now().date().year();
    QList<int> years{year, year - 1};
    // The distinct substr(issue_date, 1, 4) of every document, as the all-time totals keep them.
    const AllTimeTotals totals = allTime();
    for (auto it = totals.years.cbegin(); it != totals.years.cend(); ++it) {
        bool ok = false;
        const int y = it.key().toInt(&ok);
        if (!ok || y < 2000 || y > 2100 || years.contains(y)) continue;
        years.append(y);
    }
    std::sort(years.begin(), years.end(), std::greater<int>());
    return years;
}

qint64 LedgerRepository::dataVersion() {
    LedgerStatement st(database(), QStringLiteral("PRAGMA data_version"));
    st.exec();
    return st.next() ? st.value(0).toLongLong() : 0;
}

LedgerRepository::AllTimeTotals LedgerRepository::allTime() {
    // Inside a transaction the reads would see its uncommitted rows: read afresh, keep nothing.
    const bool keep = !inTransactionNow();
    const qint64 version = dataVersion();
    const quint64 changes = ledgerDocumentChanges(database());
    if (keep && allTime_ && version == allTimeVersion_ && changes == allTimeChanges_) return *allTime_;

    static const QString kQty = QStringLiteral("qty");
    static const QString kAmount = QStringLiteral("amount");
    QSqlDatabase& db = database();
    AllTimeTotals t;
    {
        LedgerStatement st(db, QStringLiteral(
                                   "SELECT ii.item_name, COALESCE(SUM(ii.qty), 0), COALESCE(SUM(ii.line_total), 0), COUNT(*) "
                                   "FROM invoice_items ii INNER JOIN invoices i ON i.id = ii.invoice_id "
                                   "WHERE i.doc_type = 'sale' GROUP BY ii.item_name"));
        st.exec();
        while (st.next()) {
            RowMap m{{kQty, st.rowValue(1)}, {kAmount, st.rowValue(2)}};
            const QVariant name = st.value(0);
            t.products.insert(name.isNull() ? QString() : name.toString(),
                              {rowread::number(m, kQty, 0, 1), rowread::number(m, kAmount, 0, 2), st.value(3).toLongLong()});
        }
    }
    {
        LedgerStatement st(db, QStringLiteral(
                                   "SELECT method, COALESCE(SUM(amount), 0), COUNT(*) FROM payments WHERE direction = 'in' GROUP BY method"));
        st.exec();
        while (st.next()) {
            RowMap m{{kAmount, st.rowValue(1)}};
            const QVariant method = st.value(0);
            Tally& tally = t.methods[method.isNull() ? QString(PaymentMethod::cash) : method.toString()];
            tally.amount += rowread::number(m, kAmount, 0, 1);
            tally.rows += st.value(2).toLongLong();
        }
    }
    {
        LedgerStatement st(db, QStringLiteral("SELECT substr(issue_date, 1, 4), COUNT(*) FROM invoices GROUP BY 1"));
        st.exec();
        while (st.next()) {
            const QVariant key = st.value(0);
            const qint64 n = st.value(1).toLongLong();
            t.years[key.isNull() ? QString() : key.toString()] += n;
            t.documents += n;
        }
    }
    if (keep) {
        allTime_ = t;
        allTimeVersion_ = version;
        allTimeChanges_ = changes;
    }
    return t;
}

void LedgerRepository::forgetAllTimeTotals() {
    allTime_.reset();
    pending_ = {};
    pendingAny_ = false;
}

void LedgerRepository::noteSaleLine(const QString& name, double qty, double lineTotal, int sign) {
    Tally& t = pending_.products[name];
    t.qty += sign * qty;
    t.amount += sign * lineTotal;
    t.rows += sign;
    pendingAny_ = true;
}

void LedgerRepository::notePaymentIn(const QString& method, double amount, int sign) {
    Tally& t = pending_.methods[method];
    t.amount += sign * amount;
    t.rows += sign;
    pendingAny_ = true;
}

void LedgerRepository::noteDocument(const QString& issueDate, int sign) {
    pending_.years[issueDate.left(4)] += sign;
    pending_.documents += sign;
    pendingAny_ = true;
}

void LedgerRepository::noteStoredInvoiceLeaving(const Invoice& stored) {
    if (!stored.id) return;
    static const QString kAmount = QStringLiteral("amount");
    QSqlDatabase& db = database();
    const qint64 id = *stored.id;
    {
        LedgerStatement st(db, QStringLiteral("SELECT substr(issue_date, 1, 4) FROM invoices WHERE id = ?"));
        st.bind(id).exec();
        if (st.next()) noteDocument(st.value(0).toString(), -1);
    }
    if (stored.docType == DocKind::sale)
        for (const StoredLine& line : storedLines(db, id)) noteSaleLine(line.itemName, line.qty, line.lineTotal, -1);
    LedgerStatement st(db, QStringLiteral("SELECT method, amount FROM payments WHERE invoice_id = ? AND direction = 'in'"));
    st.bind(id).exec();
    while (st.next()) {
        RowMap m{{kAmount, st.rowValue(1)}};
        const QVariant method = st.value(0);
        notePaymentIn(method.isNull() ? QString(PaymentMethod::cash) : method.toString(),
                      rowread::number(m, kAmount, 0, 1), -1);
    }
}

QSet<QString> LedgerRepository::fetchEstimateNumbers() {
    LedgerStatement st(database(),
                       QStringLiteral("SELECT invoice_number FROM invoices WHERE substr(invoice_number, 1, 4) = 'EST-'"));
    st.exec();
    QSet<QString> numbers;
    while (st.next()) numbers.insert(st.value(0).toString());
    return numbers;
}

qint64 LedgerRepository::countItems() {
    LedgerStatement st(database(), QStringLiteral("SELECT COUNT(*) FROM items"));
    st.exec();
    return st.next() ? st.value(0).toLongLong() : 0;
}

DashboardSummary LedgerRepository::loadDashboardSummary() {
    QSqlDatabase& db = database();
    const QLocale english = englishLocale();
    const QDate today = clock::now().date();
    // Bounds are local midnights. The seven days step by calendar day, so that a day of 23 or 25
    // hours (a daylight-saving change) neither skips nor repeats a day.
    const auto midnight = [](const QDate& d) { return LocalDateTime(QDateTime(d, QTime(0, 0))).toIsoText(); };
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
        // What parties owe, and what is due on sales without a stored party (walk-in or typed
        // customers on credit), which no party balance holds. Balances count as read: to the paisa,
        // so a residue left by an older file is no debt.
        LedgerStatement st(db, QStringLiteral(
                                   "SELECT COALESCE(SUM(CASE WHEN ROUND(balance, 2) > 0 THEN ROUND(balance, 2) ELSE 0 END), 0) + "
                                   "(SELECT COALESCE(SUM(balance_due), 0) FROM invoices "
                                   "WHERE doc_type = 'sale' AND party_id IS NULL AND balance_due > 0) AS total FROM parties"));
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

// ---- invoice transactions ----

void LedgerRepository::adjustStock(std::optional<qint64> itemId, const std::optional<QString>& itemName, double delta) {
    if (delta == 0) return;
    const QString stamp = nowText();
    if (!itemId) {
        const QString name = itemName.value_or(QString()).trimmed();
        if (name.isEmpty()) return;
        LedgerStatement st(database(), QStringLiteral(
                                           "UPDATE items SET stock_qty = stock_qty + ?, updated_at = ? "
                                           "WHERE LOWER(TRIM(name)) = LOWER(?) AND is_service = 0"));
        st.bind(delta).bind(stamp).bind(name).exec();
        return;
    }
    LedgerStatement st(database(), QStringLiteral(
                                       "UPDATE items SET stock_qty = stock_qty + ?, updated_at = ? WHERE id = ? AND is_service = 0"));
    st.bind(delta).bind(stamp).bind(*itemId).exec();
}

void LedgerRepository::addToPartyBalance(qint64 partyId, double amount) {
    // Kept to the paisa: instalments that add up to the balance (380 - 190.01 - 100.33 - 89.66)
    // leave 0, not a float residue that shows as "0.00 Due". Read and written inside the
    // caller's transaction, so no other write comes between.
    LedgerStatement read(database(), QStringLiteral("SELECT balance FROM parties WHERE id = ?"));
    read.bind(partyId).exec();
    if (!read.next()) return;
    static const QString kBalance = QStringLiteral("balance");
    const double balance = rowread::number(RowMap{{kBalance, read.rowValue(0)}}, kBalance, 0);
    LedgerStatement st(database(), QStringLiteral("UPDATE parties SET balance = ? WHERE id = ?"));
    st.bind(r2(balance + amount) + 0.0).bind(partyId).exec();
}

void LedgerRepository::insertPayment(std::optional<qint64> partyId, std::optional<qint64> invoiceId,
                                     const QString& direction, double amount, const QString& method,
                                     const QString& paidAt, const QString& notes) {
    LedgerStatement st(database(), QStringLiteral(
                                       "INSERT INTO payments (party_id, invoice_id, direction, amount, method, paid_at, notes) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?)"));
    st.bind(referenceValue(partyId)).bind(referenceValue(invoiceId)).bind(direction).bind(amount).bind(method)
        .bind(paidAt).bind(notes).exec();
    if (direction == PaymentDirection::in) notePaymentIn(method, amount, 1);
}

void LedgerRepository::advanceInvoiceCounter() {
    LedgerStatement::run(database(), QStringLiteral("UPDATE business_profiles SET next_invoice_no = next_invoice_no + 1 WHERE id = 1"));
}

void LedgerRepository::insertLines(qint64 invoiceId, const QList<InvoiceLine>& lines, bool moveStock, double stockSign) {
    if (lines.isEmpty()) return;
    std::optional<LedgerStatement> insert;
    for (const InvoiceLine& line : lines) {
        const RowMap row = line.toMap(invoiceId);
        // A line with an id of its own needs a statement with the id column; the rest share one.
        if (!insert || line.id) insert.emplace(database(), insertSql(QStringLiteral("invoice_items"), row));
        insert->bindAll(row).exec();
        if (line.id) insert.reset();
        if (moveStock) adjustStock(line.itemId, line.itemName, stockSign * line.qty);
    }
}

void LedgerRepository::undoStoredInvoice(const Invoice& stored) {
    if (stored.docType == DocKind::estimate || !stored.id) return;
    const bool sale = stored.docType == DocKind::sale;
    for (const StoredLine& line : storedLines(database(), *stored.id))
        adjustStock(line.itemId, line.itemName, (sale ? 1.0 : -1.0) * line.qty);
    if (stored.partyId && stored.balanceDue != 0)
        addToPartyBalance(*stored.partyId, sale ? -stored.balanceDue : stored.balanceDue);
}

void LedgerRepository::writeInvoiceEffects(qint64 invoiceId, const Invoice& invoice, const QString& paymentNote) {
    const bool estimate = invoice.docType == DocKind::estimate;
    const bool sale = invoice.docType == DocKind::sale;
    noteDocument(invoice.issueDate.toIsoText(), 1);
    if (sale)
        for (const InvoiceLine& line : invoice.lines) noteSaleLine(line.itemName, line.qty, line.lineTotal, 1);
    insertLines(invoiceId, invoice.lines, !estimate, sale ? -1.0 : 1.0);
    if (estimate) return;
    if (invoice.partyId && invoice.balanceDue != 0)
        addToPartyBalance(*invoice.partyId, sale ? invoice.balanceDue : -invoice.balanceDue);
    if (invoice.paidAmount > 0)
        insertPayment(invoice.partyId, invoiceId, sale ? PaymentDirection::in : PaymentDirection::out,
                      invoice.paidAmount, invoice.paymentMethod, invoice.issueDate.toIsoText(), paymentNote);
}

Invoice LedgerRepository::insertInvoice(const Invoice& invoice) {
    return inTransaction([&] {
        QSqlDatabase& db = database();
        const RowMap row = invoice.toMap();
        LedgerStatement insert(db, insertSql(QStringLiteral("invoices"), row));
        insert.bindAll(row).exec();
        const qint64 id = insert.lastInsertId();

        writeInvoiceEffects(id, invoice, QStringLiteral("Initial payment for ") + invoice.invoiceNumber);
        if (invoice.docType != DocKind::estimate) advanceInvoiceCounter();

        Invoice stored = invoice;
        stored.id = id;
        for (InvoiceLine& line : stored.lines) line = line.withInvoiceId(id);
        return stored;
    });
}

std::optional<Invoice> LedgerRepository::replaceInvoice(const Invoice& invoice) {
    if (!invoice.id) return insertInvoice(invoice);
    return inTransaction([&]() -> std::optional<Invoice> {
        QSqlDatabase& db = database();
        const qint64 id = *invoice.id;
        const std::optional<Invoice> stored = storedInvoice(db, id);
        if (!stored) return std::nullopt;
        noteStoredInvoiceLeaving(*stored);
        undoStoredInvoice(*stored);

        LedgerStatement(db, QStringLiteral("DELETE FROM invoice_items WHERE invoice_id = ?")).bind(id).exec();
        LedgerStatement(db, QStringLiteral("DELETE FROM payments WHERE invoice_id = ?")).bind(id).exec();

        const RowMap row = invoice.toMap();
        LedgerStatement update(db, updateByIdSql(QStringLiteral("invoices"), row));
        bindAllButId(update, row);
        update.bind(id).exec();

        writeInvoiceEffects(id, invoice, QStringLiteral("Updated payment for ") + invoice.invoiceNumber);
        return std::optional<Invoice>(invoice);
    });
}

void LedgerRepository::removeInvoice(qint64 invoiceId) {
    inTransaction([&] {
        QSqlDatabase& db = database();
        const std::optional<Invoice> stored = storedInvoice(db, invoiceId);
        if (!stored) return;
        noteStoredInvoiceLeaving(*stored);
        undoStoredInvoice(*stored);
        // Its money goes with it: a deleted bill's payments would count in the split for ever.
        LedgerStatement(db, QStringLiteral("DELETE FROM payments WHERE invoice_id = ?")).bind(invoiceId).exec();
        LedgerStatement(db, QStringLiteral("DELETE FROM invoices WHERE id = ?")).bind(invoiceId).exec();
    });
}

bool LedgerRepository::convertEstimateToSale(qint64 invoiceId) {
    return inTransaction([&] {
        QSqlDatabase& db = database();
        const std::optional<Invoice> stored = storedInvoice(db, invoiceId);
        if (!stored || stored->docType != DocKind::estimate) return false;

        QString prefix = QStringLiteral("INV-");
        qint64 number = 1001;
        {
            LedgerStatement st(db, QStringLiteral(
                                       "SELECT invoice_prefix, next_invoice_no FROM business_profiles WHERE id = 1 LIMIT 1"));
            st.exec();
            if (st.next()) {
                static const QString kPrefix = QStringLiteral("invoice_prefix");
                static const QString kNext = QStringLiteral("next_invoice_no");
                RowMap m{{kPrefix, st.rowValue(0)}, {kNext, st.rowValue(1)}};
                prefix = rowread::text(m, kPrefix, prefix, 0);
                number = rowread::integer(m, kNext, number, 1);
            }
        }
        const QString newNumber = prefix + QString::number(number);
        const QString now = nowText();

        // The sale is due for what was not paid on the estimate (an estimate from the bill screen
        // carries nothing paid, so all of it), on credit: it is owed, not collected.
        const double rest = r2(stored->grandTotal - stored->paidAmount);
        const double due = isStillDue(rest) ? rest : 0.0;
        const QString status = due > 0 ? (stored->paidAmount > 0 ? QString(InvoiceStatus::partial) : QString(InvoiceStatus::unpaid))
                                       : QString(InvoiceStatus::paid);
        // The estimate leaves its year and comes back as a sale of now.
        {
            LedgerStatement st(db, QStringLiteral("SELECT substr(issue_date, 1, 4) FROM invoices WHERE id = ?"));
            st.bind(invoiceId).exec();
            if (st.next()) noteDocument(st.value(0).toString(), -1);
        }
        noteDocument(now, 1);
        for (const StoredLine& line : storedLines(db, invoiceId)) {
            adjustStock(line.itemId, line.itemName, -line.qty);
            noteSaleLine(line.itemName, line.qty, line.lineTotal, 1);
        }
        if (stored->partyId && due != 0) addToPartyBalance(*stored->partyId, due);
        if (stored->paidAmount > 0)
            insertPayment(stored->partyId, invoiceId, PaymentDirection::in, stored->paidAmount, stored->paymentMethod, now,
                          QStringLiteral("Converted from %1 to %2").arg(stored->invoiceNumber, newNumber));
        LedgerStatement update(db, QStringLiteral(
                                       "UPDATE invoices SET invoice_number = ?, doc_type = 'sale', issue_date = ?, "
                                       "balance_due = ?, status = ?, payment_method = 'credit' WHERE id = ?"));
        update.bind(newNumber).bind(now).bind(due).bind(status).bind(invoiceId).exec();
        advanceInvoiceCounter();
        return true;
    });
}

void LedgerRepository::applyInvoicePayment(qint64 invoiceId, const QString& method, double amount) {
    if (!(amount > 0)) return;
    inTransaction([&] {
        QSqlDatabase& db = database();
        const std::optional<Invoice> stored = storedInvoice(db, invoiceId);
        if (!stored) return;
        // Clamped to [0, due] even when the stored due is below 0; money moves in whole paise,
        // so the invoice, the payments row and the party balance change by the same figure.
        const double applied = r2(std::max(0.0, std::min(amount, stored->balanceDue)));
        if (!(applied > 0)) return;

        const double paid = r2(stored->paidAmount + applied);
        const double rest = r2(std::max(0.0, std::min(stored->grandTotal - paid, stored->grandTotal)));
        const bool partial = isStillDue(rest);
        LedgerStatement update(db, QStringLiteral(
                                       "UPDATE invoices SET paid_amount = ?, balance_due = ?, status = ? WHERE id = ?"));
        update.bind(paid).bind(partial ? rest : 0.0).bind(QString(partial ? InvoiceStatus::partial : InvoiceStatus::paid))
            .bind(invoiceId).exec();

        const bool sale = stored->docType == DocKind::sale;
        if (stored->partyId) addToPartyBalance(*stored->partyId, sale ? -applied : applied);
        insertPayment(stored->partyId, invoiceId, sale ? PaymentDirection::in : PaymentDirection::out, applied, method,
                      nowText(), QStringLiteral("Payment for ") + stored->invoiceNumber);
    });
}

// ---- catalogue, party, expense and profile writes ----

void LedgerRepository::upsertBusinessProfile(const BusinessProfile& profile) {
    // The counter never goes down: a profile read before the last sale still carries the old
    // number, and writing it back would hand out that number again.
    static const QString sql = [] {
        QStringList values;
        for (const QString& c : BusinessProfile::columns())
            values << (c == QLatin1String("next_invoice_no")
                           ? QStringLiteral("MAX(?, COALESCE((SELECT next_invoice_no FROM business_profiles WHERE id = ?), 0))")
                           : QStringLiteral("?"));
        return QStringLiteral("INSERT OR REPLACE INTO business_profiles (%1) VALUES (%2)")
            .arg(BusinessProfile::columns().join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
    }();
    const RowMap row = profile.toMap();
    LedgerStatement st(database(), sql);
    for (const auto& [key, value] : row) {
        st.bind(value);
        if (key == QLatin1String("next_invoice_no")) st.bind(profile.id);
    }
    st.exec();
}

qint64 LedgerRepository::upsertRow(const QString& table, const RowMap& row, std::optional<qint64> id) {
    if (!id) {
        LedgerStatement st(database(), insertSql(table, row));
        st.bindAll(row).exec();
        return st.lastInsertId();
    }
    LedgerStatement st(database(), updateByIdSql(table, row));
    bindAllButId(st, row);
    st.bind(*id).exec();
    return *id;
}

qint64 LedgerRepository::upsertItem(const Item& item, ItemStockWrite stock) {
    const QString table = QStringLiteral("items");
    RowMap row = item.toMap();
    if (!item.id || stock.kind == ItemStockWrite::Kind::asGiven) return upsertRow(table, row, item.id);
    row.remove(QStringLiteral("stock_qty"));
    if (stock.kind == ItemStockWrite::Kind::kept) return upsertRow(table, row, item.id);
    // Added to what the ledger holds, as a refill is: a sale or refill that landed after the
    // screen read the item stays counted.
    LedgerStatement st(database(), updateByIdSql(table, row, {QStringLiteral("stock_qty = stock_qty + ?")}));
    bindAllButId(st, row);
    st.bind(stock.qty).bind(*item.id).exec();
    return *item.id;
}

void LedgerRepository::removeItem(qint64 itemId) {
    LedgerStatement(database(), QStringLiteral("DELETE FROM items WHERE id = ?")).bind(itemId).exec();
}

void LedgerRepository::incrementItemStock(qint64 itemId, double qty) {
    LedgerStatement st(database(), QStringLiteral(
                                       "UPDATE items SET stock_qty = stock_qty + ?, updated_at = ? WHERE id = ? AND is_service = 0"));
    st.bind(qty).bind(nowText()).bind(itemId).exec();
}

int LedgerRepository::mergeImportedItems(const QList<Item>& items) {
    qsizetype at = 0;
    return mergeImportedItems([&]() -> std::optional<Item> {
        if (at >= items.size()) return std::nullopt;
        return items.at(at++);
    });
}

int LedgerRepository::mergeImportedItems(const std::function<std::optional<Item>()>& next) {
    return inTransaction([&] {
        QSqlDatabase& db = database();
        // One read of the catalogue instead of a LOWER(TRIM(name)) scan per entry; the keys follow
        // SQLite's rules (TRIM of spaces on the stored name, LOWER of ASCII letters on both sides),
        // and the first row by id is the one a scan would have found first.
        //
        // The entries are folded per item and written once each at the end, in the order their
        // items were first met: the same rows as one statement per entry, but a file of a million
        // rows over a few thousand names costs a few thousand writes and memory by the names.
        struct Merged {
            std::optional<qint64> id;   // a stored item; none for one this import adds
            qsizetype added = -1;       // its place among the added items
            double stock = 0;
            std::optional<double> price;
            std::optional<QString> unit;
            bool touched = false;
        };
        QHash<QString, Merged> byName;
        {
            LedgerCursor st(db, QStringLiteral("SELECT * FROM items ORDER BY id"));
            RowReader<Item> reader(st);
            while (st.next()) {
                const Item it = reader.read();
                const QString key = asciiLower(trimSpaces(it.name));
                if (it.id && !byName.contains(key)) byName.insert(key, Merged{it.id, -1, it.stockQty, {}, {}, false});
            }
        }

        QList<Item> added;
        QList<QString> touchedOrder;  // stored items, in the order first topped up
        int processed = 0;
        while (std::optional<Item> entry = next()) {
            const Item& item = *entry;
            auto found = byName.find(asciiLower(item.name.trimmed()));
            if (found == byName.end()) {
                // Found by a later entry the way the stored row would be: by its trimmed name.
                const QString storedKey = asciiLower(trimSpaces(item.name));
                if (!byName.contains(storedKey)) byName.insert(storedKey, Merged{std::nullopt, added.size(), 0, {}, {}, true});
                added.append(item);
            } else {
                Merged& m = found.value();
                if (m.id) {
                    if (!m.touched) touchedOrder.append(found.key());
                    m.touched = true;
                    m.stock += item.stockQty;
                    if (item.salePrice > 0) m.price = item.salePrice;
                    if (!item.unit.isEmpty()) m.unit = item.unit;
                } else {
                    Item& first = added[m.added];
                    first.stockQty += item.stockQty;
                    if (item.salePrice > 0) first.salePrice = item.salePrice;
                    if (!item.unit.isEmpty()) first.unit = item.unit;
                }
            }
            ++processed;
        }

        const QString now = nowText();
        for (const QString& key : std::as_const(touchedOrder)) {
            const Merged& m = byName.value(key);
            QString sql = QStringLiteral("UPDATE items SET stock_qty = ?");
            if (m.price) sql += QStringLiteral(", sale_price = ?");
            if (m.unit) sql += QStringLiteral(", unit = ?");
            sql += QStringLiteral(", updated_at = ? WHERE id = ?");
            LedgerStatement update(db, sql);
            update.bind(m.stock);
            if (m.price) update.bind(*m.price);
            if (m.unit) update.bind(*m.unit);
            update.bind(now).bind(*m.id).exec();
        }
        for (const Item& item : std::as_const(added)) {
            const RowMap row = item.toMap();
            LedgerStatement(db, insertSql(QStringLiteral("items"), row)).bindAll(row).exec();
        }
        return processed;
    });
}

qint64 LedgerRepository::upsertParty(const Party& party) {
    Party rounded = party;
    rounded.balance = r2(party.balance) + 0.0;
    RowMap row = rounded.toMap();
    if (party.id) {
        row.remove(QStringLiteral("balance"));
        row.remove(QStringLiteral("created_at"));
    }
    return upsertRow(QStringLiteral("parties"), row, party.id);
}

void LedgerRepository::removeParty(qint64 partyId) {
    LedgerStatement(database(), QStringLiteral("DELETE FROM parties WHERE id = ?")).bind(partyId).exec();
}

void LedgerRepository::settlePartyBalance(const QString& direction, const QString& method, qint64 partyId,
                                          double givenAmount) {
    // Money moves in whole paise: the payments row and the balance change by the same figure.
    const double amount = r2(givenAmount);
    if (!(amount > 0)) return;
    inTransaction([&] {
        addToPartyBalance(partyId, direction == PaymentDirection::in ? -amount : amount);
        insertPayment(partyId, std::nullopt, direction, amount, method, nowText(), QStringLiteral("Khata settlement"));
    });
}

qint64 LedgerRepository::insertExpense(const Expense& expense) {
    const RowMap row = expense.toMap();
    LedgerStatement st(database(), insertSql(QStringLiteral("expenses"), row));
    st.bindAll(row).exec();
    return st.lastInsertId();
}

void LedgerRepository::removeExpense(qint64 expenseId) {
    LedgerStatement(database(), QStringLiteral("DELETE FROM expenses WHERE id = ?")).bind(expenseId).exec();
}

}  // namespace quillet
