// Invoice reads, and the transactions on an invoice: insert, replace, remove, convert, payments,
// with the lines and the stock they move.

#include "app/core/ledger/ledger_cursor.h"
#include "app/core/ledger/ledger_repository.h"
#include "app/core/ledger/ledger_repository_internal.h"
#include "app/core/ledger/ledger_row_reader.h"
#include "app/core/ledger/ledger_statement.h"
#include "app/core/records/ledger_words.h"
#include "app/core/rules/line_tax.h"

#include <QHash>

#include <algorithm>
#include <functional>

namespace quillet {

namespace {

// The stored row of one invoice, or none.
std::optional<Invoice> storedInvoice(const QSqlDatabase& db, qint64 id) {
    // Reads a row inside the caller's transaction, so later steps work from the figures as they
    // stand before any change.
    LedgerCursor st(db, QStringLiteral("SELECT * FROM invoices WHERE id = ?"));
    st.bind(id);
    RowReader<Invoice> reader(st);
    if (!st.next()) return std::nullopt;
    return reader.read();
}

}  // namespace

using namespace ledger_internal;

// Rows are returned newest first; the limit is bound last because its placeholder follows the two
// date conditions.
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
        // This cursor goes out of scope before attachLines runs its own statement on the same
        // connection.
        LedgerCursor st(database(), sql);
        if (from) st.bind(from->toIsoText());
        if (to) st.bind(to->toIsoText());
        if (limit) st.bind(qint64(*limit));
        invoices = RowReader<Invoice>(st).readAll();
    }
    attachLines(invoices);
    return invoices;
}

// Invoices without an id keep their lines untouched; every other invoice has its lines cleared and
// refilled from the ledger, so a second call never doubles them. For ids 7 and 12 the bound text
// is "[7,12]", which json_each expands into the IN list.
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
        // A line whose invoice id is missing, or names an invoice not in the list, is dropped.
        if (!line.invoiceId) continue;
        const auto it = indexOfId.constFind(*line.invoiceId);
        if (it != indexOfId.constEnd()) invoices[it.value()].lines.append(std::move(line));
    }
}

// Unlike fetchInvoices, these rows come without their lines.
QList<Invoice> LedgerRepository::fetchInvoiceRows(std::optional<int> limit) {
    if (limit) {
        LedgerCursor st(database(), QStringLiteral("SELECT * FROM invoices ORDER BY issue_date DESC, id DESC LIMIT ?"));
        st.bind(qint64(*limit));
        return RowReader<Invoice>(st).readAll();
    }
    LedgerCursor st(database(), QStringLiteral("SELECT * FROM invoices ORDER BY issue_date DESC, id DESC"));
    return RowReader<Invoice>(st).readAll();
}

// Also returns rows without lines, newest first.
QList<Invoice> LedgerRepository::fetchPartyInvoices(qint64 partyId) {
    LedgerCursor st(database(),
                    QStringLiteral("SELECT * FROM invoices WHERE party_id = ? ORDER BY issue_date DESC, id DESC"));
    st.bind(partyId);
    return RowReader<Invoice>(st).readAll();
}

// The current year and the one before are always offered, even with no documents; stored years
// outside 2000 to 2100, or unreadable ones, are skipped, and the list is sorted newest first.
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

// The prefix test is case-sensitive, so "est-" numbers are not returned.
QSet<QString> LedgerRepository::fetchEstimateNumbers() {
    LedgerStatement st(database(),
                       QStringLiteral("SELECT invoice_number FROM invoices WHERE substr(invoice_number, 1, 4) = 'EST-'"));
    st.exec();
    QSet<QString> numbers;
    while (st.next()) numbers.insert(st.value(0).toString());
    return numbers;
}

// ---- invoice transactions ----

Invoice LedgerRepository::insertInvoice(const Invoice& invoice) {
    // The row, its lines, stock, balance, payment and counter change all in one transaction or not
    // at all. Estimates do not use up an invoice number; the returned copy carries the new id on
    // the invoice and on each line.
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
    // An invoice with no id is treated as new. An id with no stored row gives nullopt and changes
    // nothing.
    if (!invoice.id) return insertInvoice(invoice);
    return inTransaction([&]() -> std::optional<Invoice> {
        QSqlDatabase& db = database();
        const qint64 id = *invoice.id;
        const std::optional<Invoice> stored = storedInvoice(db, id);
        if (!stored) return std::nullopt;
        // The stored effects are undone before its lines are deleted, because undoStoredInvoice
        // reads the stored lines to put the stock back.
        noteStoredInvoiceLeaving(*stored);
        undoStoredInvoice(*stored);

        LedgerStatement(db, QStringLiteral("DELETE FROM invoice_items WHERE invoice_id = ?")).bind(id).exec();
        LedgerStatement(db, QStringLiteral("DELETE FROM payments WHERE invoice_id = ?")).bind(id).exec();

        const RowMap row = invoice.toMap();
        LedgerStatement update(db, updateByIdSql(QStringLiteral("invoices"), row));
        // Every column but id goes into SET, then the id is bound last for the WHERE clause.
        bindAllButId(update, row);
        update.bind(id).exec();

        writeInvoiceEffects(id, invoice, QStringLiteral("Updated payment for ") + invoice.invoiceNumber);
        // The invoice is returned as given; unlike insertInvoice, its lines are not stamped with
        // the id.
        return std::optional<Invoice>(invoice);
    });
}

void LedgerRepository::removeInvoice(qint64 invoiceId) {
    inTransaction([&] {
        QSqlDatabase& db = database();
        const std::optional<Invoice> stored = storedInvoice(db, invoiceId);
        if (!stored) return;
        noteStoredInvoiceLeaving(*stored);
        // As in replaceInvoice, this undo must run while the invoice's lines are still stored.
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
        // Missing rows and documents that are not estimates give false and change nothing.
        if (!stored || stored->docType != DocKind::estimate) return false;

        // Without the profile row, the number falls back to INV-1001.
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
            // The old year is read before the UPDATE below overwrites issue_date.
            LedgerStatement st(db, QStringLiteral("SELECT substr(issue_date, 1, 4) FROM invoices WHERE id = ?"));
            st.bind(invoiceId).exec();
            if (st.next()) noteDocument(st.value(0).toString(), -1);
        }
        noteDocument(now, 1);
        // An estimate's lines never moved stock when they were written, so the sale takes the
        // quantities out now.
        for (const StoredLine& line : storedLines(db, invoiceId)) {
            adjustStock(line.itemId, line.itemName, -line.qty);
            noteSaleLine(line.itemName, line.qty, line.lineTotal, 1);
        }
        if (stored->partyId && due != 0) addToPartyBalance(*stored->partyId, due);
        // The amount already paid on the estimate is recorded as an incoming payment, dated now.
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
    // Zero, negative and NaN amounts return before any transaction is opened.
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
        // Continuing the example, a total of 1000 with 500 already paid becomes 1000 paid, leaving
        // 0, so the status becomes paid. The remainder is held between 0 and the total.
        const double rest = r2(std::max(0.0, std::min(stored->grandTotal - paid, stored->grandTotal)));
        const bool partial = isStillDue(rest);
        LedgerStatement update(db, QStringLiteral(
                                       "UPDATE invoices SET paid_amount = ?, balance_due = ?, status = ? WHERE id = ?"));
        update.bind(paid).bind(partial ? rest : 0.0).bind(QString(partial ? InvoiceStatus::partial : InvoiceStatus::paid))
            .bind(invoiceId).exec();

        const bool sale = stored->docType == DocKind::sale;
        // A sale's payment lowers what the party owes and is recorded as money in; for any other
        // kind the sign and the direction are reversed.
        if (stored->partyId) addToPartyBalance(*stored->partyId, sale ? -applied : applied);
        insertPayment(stored->partyId, invoiceId, sale ? PaymentDirection::in : PaymentDirection::out, applied, method,
                      nowText(), QStringLiteral("Payment for ") + stored->invoiceNumber);
    });
}

// ---- the effects of a stored invoice ----

void LedgerRepository::writeInvoiceEffects(qint64 invoiceId, const Invoice& invoice, const QString& paymentNote) {
    // Shared by insert and replace. A sale takes its quantities out of stock, other kinds that are
    // not estimates add them, and an estimate stores its lines without moving stock. An estimate
    // also stops before any balance or payment is written.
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

// Mirrors writeInvoiceEffects: a sale's stock is returned, other kinds give it back, and the
// balance change is reversed; estimates and rows without an id are left alone.
void LedgerRepository::undoStoredInvoice(const Invoice& stored) {
    if (stored.docType == DocKind::estimate || !stored.id) return;
    const bool sale = stored.docType == DocKind::sale;
    for (const StoredLine& line : storedLines(database(), *stored.id))
        adjustStock(line.itemId, line.itemName, (sale ? 1.0 : -1.0) * line.qty);
    if (stored.partyId && stored.balanceDue != 0)
        addToPartyBalance(*stored.partyId, sale ? -stored.balanceDue : stored.balanceDue);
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

void LedgerRepository::adjustStock(std::optional<qint64> itemId, const std::optional<QString>& itemName, double delta) {
    // A zero change writes nothing, not even a new updated_at.
    if (delta == 0) return;
    const QString stamp = nowText();
    if (!itemId) {
        const QString name = itemName.value_or(QString()).trimmed();
        // Without an item id, the blank name matches nothing. Otherwise every non-service item
        // whose trimmed name matches, ignoring case, is changed, which can be more than one item.
        if (name.isEmpty()) return;
        LedgerStatement st(database(), QStringLiteral(
                                           "UPDATE items SET stock_qty = stock_qty + ?, updated_at = ? "
                                           "WHERE LOWER(TRIM(name)) = LOWER(?) AND is_service = 0"));
        st.bind(delta).bind(stamp).bind(name).exec();
        return;
    }
    LedgerStatement st(database(), QStringLiteral(
                                       "UPDATE items SET stock_qty = stock_qty + ?, updated_at = ? WHERE id = ? AND is_service = 0"));
    // Service items never have their stock changed, whether they are found by id or by name.
    st.bind(delta).bind(stamp).bind(*itemId).exec();
}

void LedgerRepository::advanceInvoiceCounter() {
    // Only the profile row with id 1 is advanced; if that row is missing, nothing changes.
    LedgerStatement::run(database(), QStringLiteral("UPDATE business_profiles SET next_invoice_no = next_invoice_no + 1 WHERE id = 1"));
}

}  // namespace quillet
