#pragma once

#include "app/core/ledger/dashboard_summary.h"
#include "app/core/ledger/item_stock_write.h"
#include "app/core/ledger/ledger_database.h"
#include "app/core/ledger/ledger_error.h"
#include "app/core/ledger/ledger_snapshot.h"
#include "app/core/records/business_profile.h"
#include "app/core/records/expense.h"
#include "app/core/records/invoice.h"
#include "app/core/records/item.h"
#include "app/core/records/local_date_time.h"
#include "app/core/records/party.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>

namespace quillet {

// Every query and transaction of the ledger, on one connection, synchronous. In the program it
// lives on the LedgerWorker's thread; tests use it directly on a temporary file. Its definitions
// are split by table family into the ledger_*.cpp files named below, all on the one connection.
class LedgerRepository {
public:
    explicit LedgerRepository(QString databasePath);
    ~LedgerRepository();
    LedgerRepository(const LedgerRepository&) = delete;
    LedgerRepository& operator=(const LedgerRepository&) = delete;

    const QString& databasePath() const { return path_; }
    // The open connection; opened (created or upgraded) on first use.
    QSqlDatabase& database();

    // Business profile (ledger_profile.cpp).
    BusinessProfile loadBusinessProfile();
    void upsertBusinessProfile(const BusinessProfile& profile);

    // Catalogue (ledger_catalogue.cpp).
    QList<Item> fetchItems();
    qint64 countItems();
    // A new item is inserted as given; a stored one gets every column, its stock as `stock` says.
    qint64 upsertItem(const Item& item, ItemStockWrite stock = ItemStockWrite::asGiven());
    void removeItem(qint64 itemId);
    void incrementItemStock(qint64 itemId, double qty);
    int mergeImportedItems(const QList<Item>& items);
    // The same merge over entries given one at a time (none: the end), read inside the one
    // transaction, so that a large file is streamed rather than held; `next` may throw, which
    // rolls the whole import back.
    int mergeImportedItems(const std::function<std::optional<Item>()>& next);

    // Parties and settlements (ledger_parties.cpp).
    QList<Party> fetchParties();
    // A new party is inserted as given; an existing one keeps its stored balance and creation
    // time, which sales, settlements and syncs move while an edit form is open.
    qint64 upsertParty(const Party& party);
    void removeParty(qint64 partyId);
    void settlePartyBalance(const QString& direction, const QString& method, qint64 partyId, double amount);

    // Expenses (ledger_expenses.cpp).
    QList<Expense> fetchExpenses();
    // Expenses with from <= expense_date < to (a missing bound does not limit), newest first.
    QList<Expense> fetchExpensesBetween(std::optional<LocalDateTime> from, std::optional<LocalDateTime> to);
    qint64 insertExpense(const Expense& expense);
    void removeExpense(qint64 expenseId);

    // Invoices: their reads, and the transactions on one invoice (ledger_invoices.cpp).
    // Newest first; `limit` none means no limit.
    QList<Invoice> fetchInvoices(std::optional<LocalDateTime> from = std::nullopt,
                                 std::optional<LocalDateTime> to = std::nullopt,
                                 std::optional<int> limit = 5000);
    // Every invoice row, newest first, without its lines: the whole ledger's figures and export;
    // with a limit, the newest that many.
    QList<Invoice> fetchInvoiceRows(std::optional<int> limit = std::nullopt);
    // Reads the lines of the given invoices (all in one statement) into their `lines`.
    void attachLines(QList<Invoice>& invoices);
    // Every document linked to the party, newest first, without their lines (a statement).
    QList<Invoice> fetchPartyInvoices(qint64 partyId);
    QList<int> fetchInvoiceYears();
    // Every stored invoice number that starts with "EST-" (a new estimate takes a free one).
    QSet<QString> fetchEstimateNumbers();
    Invoice insertInvoice(const Invoice& invoice);
    // Replaces the stored invoice with the same id, its effects undone and done again; none when
    // that row is gone (deleted meanwhile), in which case nothing is written. Without an id it
    // is an insert.
    std::optional<Invoice> replaceInvoice(const Invoice& invoice);
    void removeInvoice(qint64 invoiceId);
    // Changes the stock of goods inside the caller's transaction: by id when one is given (an id
    // that no longer exists changes nothing), else every goods item whose name matches the
    // trimmed name with SQLite's LOWER(TRIM(name)). Services never change; 0 does nothing.
    void adjustStock(std::optional<qint64> itemId, const std::optional<QString>& itemName, double delta);
    // Turns a stored estimate into a sale due on credit; false when it is no longer an estimate.
    bool convertEstimateToSale(qint64 invoiceId);
    void applyInvoicePayment(qint64 invoiceId, const QString& method, double amount);

    // Dashboard (ledger_dashboard.cpp).
    DashboardSummary loadDashboardSummary();

    // Backup and restore (ledger_snapshot.cpp; forgetting the totals: ledger_repository.cpp).
    // The seven tables cut into runs of rowids of about `cellsPerPart` values each (as dense
    // ids would hold them), in snapshotTables() order and each table's rowid order, at least
    // one per table; together they cover every rowid, whatever is written later.
    std::vector<SnapshotPart> planSnapshotParts(qint64 cellsPerPart);
    // Every row of the seven tables as `parts` cut them, read side by side on up to `threads`
    // read-only connections of their own, each on a thread of its own: `read(i, helper, rows)`
    // gets parts[i]'s rows (all columns in table order, rowid order) on that thread; `helper`
    // (from 0) says which thread; parts are begun in their order. This connection holds one read
    // transaction meanwhile, so no write can commit and no table holds rows the others lack.
    // The first exception stops the parts not yet begun and is rethrown. Inside a transaction of
    // this connection (whose writes the others could not see), with one thread, or for a ledger
    // without a file, the parts are read here, one after another.
    void exportSnapshot(const std::vector<SnapshotPart>& parts, int threads,
                        const std::function<void(size_t, int, LedgerCursor&)>& read);
    // A ledger table's column names in table order, as PRAGMA table_info gives them.
    QStringList tableColumns(const QString& table);
    // Empties the seven tables (children first) and lets `fill` insert the restored rows, ids
    // included, in one transaction (the caller's, when one is open); anything `fill` throws
    // rolls it all back. Foreign keys are checked at the commit.
    void replaceAllTables(const std::function<void(SnapshotRestore&)>& fill);
    // A consistent copy of the whole ledger file at `path` (copied under a read lock), for work
    // that reads all of it on another thread without holding this connection.
    void copyTo(const QString& path);
    // The all-time totals are read anew at their next use (the ledger's rows were replaced).
    void forgetAllTimeTotals();
    // Called at the commit of each transaction that replaced the tables (replaceAllTables),
    // inside the job that committed it and before anything else runs on the connection.
    void onTablesReplaced(std::function<void()> fn) { tablesReplaced_ = std::move(fn); }

    // Runs fn inside one BEGIN IMMEDIATE ... COMMIT; any exception rolls back and is rethrown
    // unchanged. Called while a transaction is already open (an operation used as an inner step of
    // a larger job, such as the sample data), fn simply runs inside the outer transaction, which
    // then stands or falls as a whole.
    template <typename F>
    auto inTransaction(F fn) -> decltype(fn()) {
        if (transactionDepth_ > 0) {
            DepthGuard guard(transactionDepth_);
            return fn();
        }
        begin();
        DepthGuard guard(transactionDepth_);
        try {
            if constexpr (std::is_void_v<decltype(fn())>) {
                fn();
                commit();
            } else {
                auto r = fn();
                commit();
                return r;
            }
        } catch (...) {
            rollback();
            throw;
        }
    }
    bool inTransactionNow() const { return transactionDepth_ > 0; }

private:
    // The all-time totals, row upserts and transactions (ledger_repository.cpp).
    // The dashboard's all-time figures (every sale line's product, every incoming payment's
    // method, every document's year), read once and then kept up to date by this repository's own
    // writes: each transaction collects what it changes and adds it on commit, a rollback drops
    // it; a write to those tables by anyone else (another repository on the connection, raw SQL,
    // a replaced ledger) or a commit by another connection has them read anew.
    struct Tally {
        double qty = 0;     // products: quantity; methods: unused
        double amount = 0;  // products: revenue; methods: total
        qint64 rows = 0;    // lines or payments behind it; an entry without rows goes
    };
    struct AllTimeTotals {
        QHash<QString, Tally> products;  // by stored item name
        QHash<QString, Tally> methods;   // incoming payments by method
        QHash<QString, qint64> years;    // documents by the first four characters of issue_date
        qint64 documents = 0;
    };
    AllTimeTotals allTime();
    qint64 dataVersion();
    void noteSaleLine(const QString& name, double qty, double lineTotal, int sign);
    void notePaymentIn(const QString& method, double amount, int sign);
    void noteDocument(const QString& issueDate, int sign);
    // The document, lines and payments of a stored invoice as they leave the totals.
    void noteStoredInvoiceLeaving(const Invoice& stored);

    // Inserts the row when `id` is none (giving the new id), else updates the row with that id.
    qint64 upsertRow(const QString& table, const RowMap& row, std::optional<qint64> id);
    void begin();
    void commit();
    void rollback();

    // Invoice effects and numbering (ledger_invoices.cpp).
    void undoStoredInvoice(const Invoice& stored);
    // What a stored invoice does besides its own row: its lines, and unless it is an estimate,
    // the stock they move, the party's balance and the payment of what was paid.
    void writeInvoiceEffects(qint64 invoiceId, const Invoice& invoice, const QString& paymentNote);
    void insertLines(qint64 invoiceId, const QList<InvoiceLine>& lines, bool moveStock, double stockSign);
    void advanceInvoiceCounter();

    // Party balances and payment rows, moved by invoices and settlements (ledger_parties.cpp).
    void addToPartyBalance(qint64 partyId, double amount);
    void insertPayment(std::optional<qint64> partyId, std::optional<qint64> invoiceId, const QString& direction,
                       double amount, const QString& method, const QString& paidAt, const QString& notes);

    // Runs fn inside one deferred (read) transaction, or inside the one already open.
    void inReadTransaction(const std::function<void()>& fn);
    // Inside a deferred transaction: takes its read lock now rather than at the next read.
    void takeReadLock();

    struct DepthGuard {
        explicit DepthGuard(int& d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
        int& depth;
    };

    int transactionDepth_ = 0;
    bool replacingTables_ = false;  // the open transaction replaces the tables
    std::function<void()> tablesReplaced_;
    std::optional<AllTimeTotals> allTime_;
    qint64 allTimeVersion_ = -1;
    quint64 allTimeChanges_ = 0;     // the connection's document-row changes the totals account for
    quint64 transactionChanges_ = 0;  // the same at the start of the open transaction
    AllTimeTotals pending_;  // what the open transaction changes
    bool pendingAny_ = false;
    QString path_;
    QString connectionName_;
    std::optional<QSqlDatabase> db_;
};

}  // namespace quillet
