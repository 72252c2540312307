#pragma once

#include "app/core/ledger/dashboard_summary.h"
#include "app/core/ledger/item_stock_write.h"
#include "app/core/ledger/ledger_worker.h"
#include "app/core/records/business_profile.h"
#include "app/core/records/expense.h"
#include "app/core/records/invoice.h"
#include "app/core/records/item.h"
#include "app/core/records/party.h"
#include "app/core/text/translator.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace quillet {


// The one application-wide state: everything the screens show from the ledger, the theme flag and
// the bill request. Every change goes through an operation here, which runs one ledger operation
// and then reloads everything; the loaded lists are never patched.
class AppState : public QObject {
    Q_OBJECT
public:
    // `dataFolder` holds the ledger and the preferences file.
    explicit AppState(QString dataFolder, QObject* parent = nullptr);
    ~AppState() override;

    LedgerWorker& worker() { return *worker_; }
    const QString& dataFolder() const { return dataFolder_; }
    QString ledgerPath() const;

    bool ready() const { return ready_; }
    bool darkMode() const { return darkMode_; }
    const std::optional<Invoice>& pendingInvoice() const { return pendingInvoice_; }
    const std::optional<QString>& pendingPartyName() const { return pendingPartyName_; }
    const std::optional<QString>& pendingPartyPhone() const { return pendingPartyPhone_; }
    const std::optional<QString>& pendingMode() const { return pendingMode_; }
    qint64 billRequestSerial() const { return billRequestSerial_; }
    const BusinessProfile& profile() const { return profile_; }
    const QList<Item>& items() const { return items_; }
    const QList<Party>& parties() const { return parties_; }
    const QList<Invoice>& invoices() const { return invoices_; }
    const QList<Expense>& expenses() const { return expenses_; }
    const QList<int>& years() const { return years_; }
    const DashboardSummary& dashboard() const { return dashboard_; }

    // Start-up: reads the theme preference, loads everything, marks the state ready, notifies. A
    // ledger that another program holds locked fails it within kStartUpLockWaitMs in all, with a
    // LedgerError whose isBusy() is true.
    QCoro::Task<> initialize();
    QCoro::Task<> reloadAll();

    // Ledger operations: each runs its repository operation, then reloads (which notifies).
    QCoro::Task<Invoice> saveNewInvoice(Invoice invoice);
    // None when the invoice was deleted meanwhile: the ledger then wrote nothing.
    QCoro::Task<std::optional<Invoice>> updateInvoice(Invoice invoice);
    QCoro::Task<> deleteInvoice(qint64 invoiceId);
    QCoro::Task<> recordPayment(qint64 invoiceId, QString method, double amount);
    // False when the document was no longer an estimate (converted or deleted meanwhile).
    QCoro::Task<bool> convertEstimate(qint64 invoiceId);
    // Inserts a new item, or updates a stored one with its stock as `stock` says (a form that shows
    // the stock passes kept() unless the user changed it).
    QCoro::Task<> saveItem(Item item, ItemStockWrite stock = ItemStockWrite::asGiven());
    QCoro::Task<> deleteItem(qint64 itemId);
    QCoro::Task<> addStock(qint64 itemId, double qty);
    QCoro::Task<int> importItems(QList<Item> items);
    // The same merge over entries that `next` gives one at a time, called on the ledger's worker
    // thread inside the one transaction (a file is read and parsed there, never on this thread).
    // Reloads only when some entry was merged.
    QCoro::Task<int> importItemsFrom(std::function<std::optional<Item>()> next);
    QCoro::Task<qint64> saveParty(Party party);
    QCoro::Task<> deleteParty(qint64 partyId);
    QCoro::Task<> settleBalance(QString direction, QString method, qint64 partyId, double amount);
    QCoro::Task<> addExpense(Expense expense);
    QCoro::Task<> deleteExpense(qint64 expenseId);
    QCoro::Task<> completeOnboarding(BusinessProfile profile, bool withSampleData);
    // Replaces the whole ledger (a restored backup, a received sync): runs the job on the ledger
    // worker, reloads, then emits ledgerReplaced. A failed job changes nothing and reloads nothing.
    QCoro::Task<> replaceLedger(std::function<void(LedgerRepository&)> job);
    // The reload and notice after a replaced ledger, for a caller that ran the job itself (the
    // LAN sync answers its sender in between). ledgerReplaced is emitted even when the reload fails.
    QCoro::Task<> afterLedgerReplaced();

    // State changes without a reload.
    QCoro::Task<> saveProfile(BusinessProfile profile);
    QCoro::Task<> setUiLanguage(QString localeCode);
    QCoro::Task<> setDarkMode(std::optional<bool> value = std::nullopt);

    // The bill request (synchronous).
    void requestEditInvoice(const Invoice& invoice);
    void requestNewBill(const QString& mode, std::optional<QString> partyName = std::nullopt,
                        std::optional<QString> partyPhone = std::nullopt);
    void clearBillRequest();

    // Queries.
    QCoro::Task<QList<Invoice>> fetchInvoicesBetween(LocalDateTime start, LocalDateTime end);
    // Every document of the ledger without its lines, newest first (the held list stops at 5000).
    QCoro::Task<QList<Invoice>> fetchAllInvoiceRows();
    // The expenses of [start, end), or of the whole ledger without bounds (the held list stops at 150).
    QCoro::Task<QList<Expense>> fetchExpensesBetween(std::optional<LocalDateTime> start = std::nullopt,
                                                     std::optional<LocalDateTime> end = std::nullopt);
    // Every stored invoice number of the estimate form ("EST-...").
    QCoro::Task<QSet<QString>> storedEstimateNumbers();
    // Every document of the party in the ledger, newest first (not only the loaded newest 5000).
    QCoro::Task<QList<Invoice>> fetchPartyInvoices(qint64 partyId);
    QList<Item> lowStockItems() const;
    QString formatMoney(double amount) const;
    // The interface language's view of the UI text table.
    Translator translator() const { return translatorForUi(profile_.uiLocale); }

    // Replaces the ledger's sample data (seedSampleData) that completeOnboarding writes in its one
    // job and transaction, given the repository and whether the India variant is wanted; an
    // empty writer restores it. Tests make the sample data fail with it.
    using SampleDataWriter = std::function<void(LedgerRepository&, bool india)>;
    static void setSampleDataWriter(SampleDataWriter writer);

signals:
    void changed();
    // The whole ledger was replaced and has been reloaded: a record id held by an open form may
    // now name another record, or none.
    void ledgerReplaced();

private:
    void notify() { emit changed(); }
    bool readDarkModePreference() const;
    void writeDarkModePreference(bool value) const;

    QString dataFolder_;
    std::unique_ptr<LedgerWorker> worker_;
    bool ready_ = false;
    bool darkMode_ = false;
    std::optional<Invoice> pendingInvoice_;
    std::optional<QString> pendingPartyName_;
    std::optional<QString> pendingPartyPhone_;
    std::optional<QString> pendingMode_;
    qint64 billRequestSerial_ = 0;
    BusinessProfile profile_;
    QList<Item> items_;
    QList<Party> parties_;
    QList<Invoice> invoices_;
    QList<Expense> expenses_;
    QList<int> years_;
    DashboardSummary dashboard_;
};

// The longest start-up waits, in all, for a ledger that another program holds locked.
inline constexpr int kStartUpLockWaitMs = 5000;

// Thrown by a replaceLedger job after its ledger was replaced, when a later step of it failed
// (the restored images could not all be put in place): the state still reloads and tells the
// forms, and the error is passed on.
class LedgerReplacedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The preference key of the theme.
inline constexpr const char* kDarkModePreference = "quillet_dark_mode";

}  // namespace quillet
