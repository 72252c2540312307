// The connection, its transactions, and the all-time totals the repository's own writes keep.
// The other operations are in ledger_invoices, ledger_catalogue, ledger_parties, ledger_expenses,
// ledger_profile, ledger_dashboard and ledger_snapshot.

#include "app/core/ledger/ledger_repository.h"

#include "app/core/ledger/ledger_repository_internal.h"
#include "app/core/ledger/ledger_row_reader.h"
#include "app/core/ledger/ledger_statement.h"
#include "app/core/records/ledger_words.h"

#include <QHash>
#include <QSqlQuery>

#include <utility>

namespace quillet {

namespace {

// Builds n comma-separated placeholders, e.g. n = 3 gives "?, ?, ?", and n = 0 an empty string.
QString placeholders(qsizetype n) {
    QString s;
    s.reserve(n * 3);
    for (qsizetype i = 0; i < n; ++i) s += i ? QStringLiteral(", ?") : QStringLiteral("?");
    return s;
}

}  // namespace

namespace ledger_internal {

// Columns come from the row's keys in the row's order, so bindAll must bind the values in that
// same order.
QString insertSql(const QString& table, const RowMap& row) {
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, row.keys().join(QStringLiteral(", ")), placeholders(row.size()));
}

// Every column but id is set, followed by extraSets as given, with the id placeholder last: e.g.
// row {id, name, qty} gives "UPDATE t SET name = ?, qty = ? WHERE id = ?". The caller binds with
// bindAllButId and then the id.
QString updateByIdSql(const QString& table, const RowMap& row, const QStringList& extraSets) {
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

// Each row is packed into a RowMap so the rowread conversions apply to it, with a default of 0 or
// empty for a missing value.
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

}  // namespace ledger_internal

using namespace ledger_internal;

LedgerRepository::LedgerRepository(QString databasePath) : path_(std::move(databasePath)) {}

// Releases the path only when a connection was actually opened.
LedgerRepository::~LedgerRepository() {
    if (db_) {
        db_.reset();
        releaseLedgerDatabase(path_);
    }
}

QSqlDatabase& LedgerRepository::database() {
    // Opened lazily on first use, so constructing the repository touches no file.
    if (!db_) {
        db_ = openLedgerDatabase(path_);
        connectionName_ = db_->connectionName();
    }
    return *db_;
}

// ---- transactions ----

void LedgerRepository::begin() {
    // IMMEDIATE takes the write lock at the start, so a read-then-write such as a balance update
    // sees no other connection's commit in between. The connection's change count is taken now so
    // that commit can tell whether the totals were current.
    LedgerStatement::run(database(), QStringLiteral("BEGIN IMMEDIATE"));
    transactionChanges_ = ledgerDocumentChanges(database());
}

void LedgerRepository::commit() {
    LedgerStatement::run(database(), QStringLiteral("COMMIT"));
    // The flag is cleared whichever way it was, and the callback runs only if this transaction
    // replaced the tables and a callback is set.
    if (std::exchange(replacingTables_, false) && tablesReplaced_) tablesReplaced_();
    // What the transaction changed joins the all-time totals only now that it stands, and only
    // when they were up to date before it (nobody else wrote the document tables meanwhile).
    const quint64 changes = ledgerDocumentChanges(database());
    // If the totals did not account for every change up to this transaction's start, something
    // else wrote in between, and adding the pending delta would not make them right, so they are
    // dropped.
    if (allTime_ && allTimeChanges_ != transactionChanges_) allTime_.reset();
    if (allTime_) {
        allTimeChanges_ = changes;
        const auto add = [](QHash<QString, Tally>& into, const QHash<QString, Tally>& from) {
            for (auto it = from.cbegin(); it != from.cend(); ++it) {
                Tally& t = into[it.key()];
                t.qty += it->qty;
                t.amount += it->amount;
                t.rows += it->rows;
                // into[key] creates a missing entry. An entry whose row count falls to 0 or below
                // is removed, e.g. a product with one line whose invoice is deleted: rows 1 + (-1)
                // = 0, so it goes.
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
    // The pending delta is cleared whether or not it was added to the totals.
    pending_ = {};
    pendingAny_ = false;
}

void LedgerRepository::rollback() {
    // Nothing the failed transaction noted may reach the totals, and no table-replacement callback
    // may fire for it.
    replacingTables_ = false;
    pending_ = {};
    pendingAny_ = false;
    // The rows it changed are back as they were, so totals that were up to date still are.
    if (allTime_ && allTimeChanges_ == transactionChanges_) allTimeChanges_ = ledgerDocumentChanges(database());
    // Errors are ignored here: SQLite may already have rolled back on its own, and the error
    // that brought us here is the one the caller must see.
    if (QSqlQuery(database()).exec(QStringLiteral("ROLLBACK"))) return;
    // It did, and when a write failed (a full disk) it only dropped its cache: the file keeps the
    // pages written so far beside a hot journal until the connection next reads it. A read now
    // plays the journal back, so the file is the one it was before the transaction from here on.
    QSqlQuery(database()).exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
}

qint64 LedgerRepository::upsertRow(const QString& table, const RowMap& row, std::optional<qint64> id) {
    // The insert path returns the new rowid. The update path returns the given id as is, without
    // reading how many rows matched.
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

// ---- the all-time totals ----

qint64 LedgerRepository::dataVersion() {
    // SQLite's data_version changes when another connection commits, but not on this connection's
    // own commits. It is 0 when no row comes back.
    LedgerStatement st(database(), QStringLiteral("PRAGMA data_version"));
    st.exec();
    return st.next() ? st.value(0).toLongLong() : 0;
}

LedgerRepository::AllTimeTotals LedgerRepository::allTime() {
    // Inside a transaction the reads would see its uncommitted rows: read afresh, keep nothing.
    const bool keep = !inTransactionNow();
    const qint64 version = dataVersion();
    const quint64 changes = ledgerDocumentChanges(database());
    // The kept copy is used only outside a transaction, with no other connection having committed
    // and no change on this connection since the totals were last brought up to date.
    if (keep && allTime_ && version == allTimeVersion_ && changes == allTimeChanges_) return *allTime_;

    static const QString kQty = QStringLiteral("qty");
    static const QString kAmount = QStringLiteral("amount");
    QSqlDatabase& db = database();
    AllTimeTotals t;
    {
        // Only lines of documents whose doc_type is 'sale' count, grouped by the name stored on
        // the line; COUNT gives the rows behind each tally.
        LedgerStatement st(db, QStringLiteral(
                                   "SELECT ii.item_name, COALESCE(SUM(ii.qty), 0), COALESCE(SUM(ii.line_total), 0), COUNT(*) "
                                   "FROM invoice_items ii INNER JOIN invoices i ON i.id = ii.invoice_id "
                                   "WHERE i.doc_type = 'sale' GROUP BY ii.item_name"));
        st.exec();
        while (st.next()) {
            RowMap m{{kQty, st.rowValue(1)}, {kAmount, st.rowValue(2)}};
            const QVariant name = st.value(0);
            // A null item name is kept under the empty string.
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
            // A null method is counted as cash. It uses += because the NULL group and a 'cash'
            // group come back as two rows but share one key.
            Tally& tally = t.methods[method.isNull() ? QString(PaymentMethod::cash) : method.toString()];
            tally.amount += rowread::number(m, kAmount, 0, 1);
            tally.rows += st.value(2).toLongLong();
        }
    }
    {
        // Every invoice counts, whatever its doc_type, under the first four characters of
        // issue_date; a null date goes under the empty string.
        LedgerStatement st(db, QStringLiteral("SELECT substr(issue_date, 1, 4), COUNT(*) FROM invoices GROUP BY 1"));
        st.exec();
        while (st.next()) {
            const QVariant key = st.value(0);
            const qint64 n = st.value(1).toLongLong();
            t.years[key.isNull() ? QString() : key.toString()] += n;
            t.documents += n;
        }
    }
    // Only a result read outside a transaction is kept, with the version and change count it was
    // read at.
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
    // sign is +1 when a line is added and -1 when it leaves, e.g. removing a line of qty 2 and
    // total 100 adds qty -2, amount -100 and rows -1.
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
    // left(4) matches the substr(issue_date, 1, 4) that allTime groups by.
    pending_.years[issueDate.left(4)] += sign;
    pending_.documents += sign;
    pendingAny_ = true;
}

// The year, lines and payments are read from the stored rows rather than from the passed invoice,
// so what is subtracted is what allTime counted. It must therefore run before those rows change,
// and it does nothing for an invoice without an id.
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
        // Null methods become cash here too, matching how allTime keys them.
        notePaymentIn(method.isNull() ? QString(PaymentMethod::cash) : method.toString(),
                      rowread::number(m, kAmount, 0, 1), -1);
    }
}

}  // namespace quillet
