/*
 * Gives the ledger tests a repository opened on a real SQLite file inside a fresh temporary
 * directory, together with row builders and raw-SQL probes that read back what the repository
 * stored. PinnedClock fixes clock::now() for the life of one object. LedgerFixture owns the
 * directory, the file path and the repository, and every helper reaches the file through
 * repo().database(). The invoice and line builders fill in totals, the paid amount and the status
 * themselves, so a test only chooses the lines and how much was paid.
 */
#pragma once

// A ledger on a real SQLite file in a temporary folder, with small builders for the rows the
// tests need and raw SQL to look at what was stored.

#include "app/core/ledger/ledger_repository.h"
#include "app/core/ledger/ledger_statement.h"
#include "app/core/records/local_date_time.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>

#include <memory>

namespace quillet::testing {

// Builds a local timestamp from its parts; with only a date given it means noon of that day.
inline LocalDateTime at(int y, int mo, int d, int h = 12, int mi = 0, int s = 0, int ms = 0) {
    return LocalDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms)));
}

// Pins clock::now() for the life of the object.
class PinnedClock {
public:
    explicit PinnedClock(LocalDateTime now) { set(now); }
    // On destruction it hands back an empty function, so the pinned time does not leak into the
    // next test.
    ~PinnedClock() { clock::setNowForTesting({}); }
    void set(LocalDateTime now) {
        // The lambda captures the time by value, so a later set() replaces the pin instead of
        // changing the one already captured.
        clock::setNowForTesting([now] { return now; });
    }
};

class LedgerFixture {
public:
    // path_ is built from dir_ in this initializer, which works only because dir_ is declared
    // before path_ below.
    LedgerFixture() : path_(dir_.filePath(QString::fromLatin1(kLedgerFileName))) {
        repo_ = std::make_unique<LedgerRepository>(path_);
    }

    LedgerRepository& repo() { return *repo_; }
    const QString& path() const { return path_; }
    QString folder() const { return dir_.path(); }

    // Closes and reopens the ledger file, as a new start of the program would.
    void reopen() {
        // The old repository is destroyed before the new one is built, so the file is never held
        // by two repositories during a reopen.
        repo_.reset();
        repo_ = std::make_unique<LedgerRepository>(path_);
    }

    // The first column of the first row of a raw statement (none when there is no row).
    QVariant scalar(const QString& sql, const QVariantList& args = {}) {
        // Parameters are bound in the order of args, one for each "?" in the SQL from left to
        // right.
        LedgerStatement st(repo().database(), sql);
        for (const QVariant& a : args) st.bind(a);
        st.exec();
        // The result is an invalid QVariant when there is no row, and number() and count() turn
        // that into 0.
        return st.next() ? st.value(0) : QVariant();
    }
    double number(const QString& sql, const QVariantList& args = {}) { return scalar(sql, args).toDouble(); }
    qint64 count(const QString& table) {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
    }
    void exec(const QString& sql, const QVariantList& args = {}) {
        LedgerStatement st(repo().database(), sql);
        for (const QVariant& a : args) st.bind(a);
        st.exec();
    }

    double stockOf(qint64 itemId) {
        return number(QStringLiteral("SELECT stock_qty FROM items WHERE id = ?"), {itemId});
    }
    double balanceOf(qint64 partyId) {
        return number(QStringLiteral("SELECT balance FROM parties WHERE id = ?"), {partyId});
    }
    qint64 counter() {
        // The profile is read from the row with id 1.
        return scalar(QStringLiteral("SELECT next_invoice_no FROM business_profiles WHERE id = 1")).toLongLong();
    }

    // Sale price 100, tax 18 and an updated time of 1 January 2024 are fixed, so a later change to
    // updated_at shows up against that date.
    qint64 addItem(const QString& name, double stock, bool service = false, double purchasePrice = 0) {
        Item it;
        it.name = name;
        it.stockQty = stock;
        it.isService = service;
        it.salePrice = 100;
        it.purchasePrice = purchasePrice;
        it.taxRate = 18;
        it.updatedAt = at(2024, 1, 1);
        return repo().upsertItem(it);
    }
    qint64 addParty(const QString& name, double balance = 0, const QString& type = QStringLiteral("customer")) {
        Party p;
        p.name = name;
        p.type = type;
        p.balance = balance;
        p.createdAt = at(2024, 1, 1);
        return repo().upsertParty(p);
    }

    static InvoiceLine line(std::optional<qint64> itemId, const QString& name, double qty, double price) {
        InvoiceLine l;
        l.itemId = itemId;
        l.itemName = name;
        l.qty = qty;
        l.unitPrice = price;
        // The line total is quantity times price and ignores any discount; for example 3 × 10
        // gives 30.
        l.lineTotal = qty * price;
        return l;
    }
    static Invoice invoice(const QString& number, const QString& docType, LocalDateTime issued,
                           QList<InvoiceLine> lines, double paid = -1, std::optional<qint64> partyId = {}) {
        Invoice inv;
        inv.invoiceNumber = number;
        inv.docType = docType;
        inv.partyId = partyId;
        inv.partyName = partyId ? QStringLiteral("Customer") : QStringLiteral("Walk-in");
        inv.issueDate = issued;
        double total = 0;
        for (const auto& l : lines) total += l.lineTotal;
        inv.subtotal = total;
        inv.grandTotal = total;
        // A negative paid amount (the default -1) means the invoice is paid in full. Example:
        // total 380 with paid 0 gives balance 380 and "unpaid", paid 100 gives "partial", and paid
        // -1 gives "paid".
        inv.paidAmount = paid < 0 ? total : paid;
        inv.balanceDue = total - inv.paidAmount;
        inv.status = inv.balanceDue > 0 ? (inv.paidAmount > 0 ? QStringLiteral("partial") : QStringLiteral("unpaid"))
                                        : QStringLiteral("paid");
        inv.lines = std::move(lines);
        return inv;
    }

private:
    // dir_ must stay the first member, because path_ and then repo_ depend on it being built
    // first.
    QTemporaryDir dir_;
    QString path_;
    std::unique_ptr<LedgerRepository> repo_;
};

inline QByteArray readBytes(const QString& path) {
    // Returns empty bytes when the file cannot be opened.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

}  // namespace quillet::testing
