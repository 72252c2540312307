/*
 * Records one sale invoice in an existing SQLite file through the bare C API, for comparison with
 * the program's own save. The constructor opens the file and prepares five statements once. Each
 * save() rebinds and steps them in a single write transaction, linking the lines and payment to
 * the new invoice row. The destructor finalizes the statements and closes the connection. Any
 * failure to open, prepare, step or exec aborts the process.
 */
#pragma once

// The floor of a saved bill, shared by the benchmarks that time one.

#include "bench/bench_sqlite.h"
#include "app/core/records/invoice.h"

#include <QString>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace quillet::bench {

// The floor of a save: the rows insertInvoice writes for `inv` (the invoice, its lines and their
// stock, the payment, the counter) in one BEGIN IMMEDIATE ... COMMIT through the bare C API.
struct BareSave {
    // Opened read-write without a create flag, so the file must already exist. The busy timeout
    // makes a locked ledger wait up to five seconds rather than fail with SQLITE_BUSY.
    explicit BareSave(const QString& path) {
        if (bench::openForFloor(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE) != SQLITE_OK) std::abort();
        sqlite3_busy_timeout(db, 5000);
        // The doc type and status are literals in the SQL, so only ten values are bound here.
        prepare(&invoice,
                "INSERT INTO invoices (invoice_number, doc_type, party_name, issue_date, subtotal, tax_total, "
                "cgst_total, sgst_total, grand_total, paid_amount, status, payment_method) "
                "VALUES (?, 'sale', ?, ?, ?, ?, ?, ?, ?, ?, 'paid', ?)");
        prepare(&lineRow,
                "INSERT INTO invoice_items (invoice_id, item_id, item_name, hsn_sac, qty, unit, unit_price, tax_rate, "
                "cgst_amount, sgst_amount, tax_amount, line_total) VALUES (?, ?, ?, '', ?, ?, ?, ?, ?, ?, ?, ?)");
        // Rows marked as services match no row, so their stock stays as it is.
        prepare(&stock, "UPDATE items SET stock_qty = stock_qty + ?, updated_at = ? WHERE id = ? AND is_service = 0");
        prepare(&payment,
                "INSERT INTO payments (party_id, invoice_id, direction, amount, method, paid_at, notes) "
                "VALUES (NULL, ?, 'in', ?, ?, ?, ?)");
        prepare(&counter, "UPDATE business_profiles SET next_invoice_no = next_invoice_no + 1 WHERE id = 1");
    }
    ~BareSave() {
        for (sqlite3_stmt* s : {invoice, lineRow, stock, payment, counter}) sqlite3_finalize(s);
        sqlite3_close(db);
    }
    void prepare(sqlite3_stmt** s, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, s, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "prepare failed: %s\n", sqlite3_errmsg(db));
            std::abort();
        }
    }
    // The length is in bytes: a 7-character number such as "FLOOR-3" binds 14 bytes of UTF-16.
    // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary QString may be passed.
    static void text(sqlite3_stmt* s, int i, const QString& v) {
        sqlite3_bind_text16(s, i, v.utf16(), int(v.size() * 2), SQLITE_TRANSIENT);
    }
    // Resetting lets the same prepared statement run again on the next row or save. Bindings
    // survive a reset, so every placeholder is rebound each time.
    static void step(sqlite3_stmt* s) {
        if (sqlite3_step(s) != SQLITE_DONE) std::abort();
        sqlite3_reset(s);
    }
    void exec(const char* sql) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
    }
    void save(const Invoice& inv) {
        // IMMEDIATE takes the write lock at the start, so a busy file waits here and not partway
        // through the inserts.
        exec("BEGIN IMMEDIATE");
        const QString date = inv.issueDate.toIsoText();
        text(invoice, 1, inv.invoiceNumber);
        text(invoice, 2, inv.partyName);
        text(invoice, 3, date);
        sqlite3_bind_double(invoice, 4, inv.subtotal);
        sqlite3_bind_double(invoice, 5, inv.taxTotal);
        sqlite3_bind_double(invoice, 6, inv.cgstTotal);
        sqlite3_bind_double(invoice, 7, inv.sgstTotal);
        sqlite3_bind_double(invoice, 8, inv.grandTotal);
        sqlite3_bind_double(invoice, 9, inv.paidAmount);
        text(invoice, 10, inv.paymentMethod);
        step(invoice);
        // Read straight after the invoice insert, before any other insert can change it, so every
        // line and the payment point at this invoice.
        const sqlite3_int64 id = sqlite3_last_insert_rowid(db);
        for (const InvoiceLine& l : inv.lines) {
            sqlite3_bind_int64(lineRow, 1, id);
            if (l.itemId) sqlite3_bind_int64(lineRow, 2, *l.itemId); else sqlite3_bind_null(lineRow, 2);
            text(lineRow, 3, l.itemName);
            sqlite3_bind_double(lineRow, 4, l.qty);
            text(lineRow, 5, l.unit);
            sqlite3_bind_double(lineRow, 6, l.unitPrice);
            sqlite3_bind_double(lineRow, 7, l.taxRate);
            sqlite3_bind_double(lineRow, 8, l.cgstAmount);
            sqlite3_bind_double(lineRow, 9, l.sgstAmount);
            sqlite3_bind_double(lineRow, 10, l.taxAmount);
            sqlite3_bind_double(lineRow, 11, l.lineTotal);
            step(lineRow);
            if (l.itemId) {
                // The quantity is negated to draw stock down: a line of 3 adds -3 to stock_qty.
                sqlite3_bind_double(stock, 1, -l.qty);
                text(stock, 2, date);
                sqlite3_bind_int64(stock, 3, *l.itemId);
                step(stock);
            }
        }
        sqlite3_bind_int64(payment, 1, id);
        sqlite3_bind_double(payment, 2, inv.paidAmount);
        text(payment, 3, inv.paymentMethod);
        text(payment, 4, date);
        text(payment, 5, QStringLiteral("Initial payment for ") + inv.invoiceNumber);
        step(payment);
        // Advances the invoice counter of business profile 1 inside the same transaction as the
        // rows.
        step(counter);
        exec("COMMIT");
    }
    sqlite3* db = nullptr;
    sqlite3_stmt *invoice = nullptr, *lineRow = nullptr, *stock = nullptr, *payment = nullptr, *counter = nullptr;
};

}  // namespace quillet::bench
