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
#include <type_traits>
#include <optional>
#include <stdexcept>

namespace quillet {


// The one application-wide state: everything the screens show from the ledger, the theme flag and
// the bill request. Every change goes through an operation here, which runs one ledger operation
// and then reloads everything; the loaded lists are never patched.
//
// A ledger operation resolves once its write is committed: the reload follows on its own and
// notifies (changed()) when it has stored the new contents, so the counter is ready for the next
// bill while the back office catches up. Reloads asked for while one runs are folded into one
// more pass; a pass during which a write was sent is read again before it is stored, so what the
// screens finally show is the ledger after the last write. The one figure the next bill needs at
// once, the profile's next invoice number, is taken from the save's own job.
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

    // How much of the ledger start-up reads before the state is ready.
    enum class StartLoad {
        whole,         // everything: ready and loaded together
        profileFirst,  // the profile (the ledger opened and checked), then the rest on its own
    };
    // Start-up: reads the theme preference and the ledger as `load` says, marks the state ready,
    // notifies. A ledger that cannot be opened fails it; one that another program holds locked
    // fails it within kStartUpLockWaitMs in all, with a LedgerError whose isBusy() is true. With
    // profileFirst the window can show while the lists are read (the root waits for loaded()):
    // they follow with the next notification, and a failure of that read reaches reloadFailed.
    QCoro::Task<> initialize(StartLoad load = StartLoad::whole);
    // Every list has been read from the ledger at least once.
    bool loaded() const { return loaded_; }
    // Reloads everything and resolves once the contents are stored and notified (a pass already
    // running goes on, and one more follows it); fails with the read's error, keeping the old
    // contents.
    QCoro::Task<> reloadAll();
    // Resolves once no reload is running or asked for: the screens then show every committed write.
    QCoro::Task<> settled();
    bool reloadPending() const { return reloadRunning_ || reloadWanted_; }
    // The worker's generation (LedgerWorker::generation) of the ledger that the held lists were
    // read from. A screen that chooses records from them takes it and passes it to the write
    // that names them; a write sent without one carries the generation held at the call. Such a
    // write is refused (LedgerReplacedMeanwhileError) when the ledger was replaced since.
    quint64 ledgerGeneration() const { return loadedGeneration_; }

    // Ledger operations: each runs its repository operation and resolves once it is committed;
    // the reload (which notifies) follows. A failed operation reloads nothing.
    // `chosenIn`: the ledger generation under which the records named were chosen (above).
    QCoro::Task<Invoice> saveNewInvoice(Invoice invoice, std::optional<quint64> chosenIn = std::nullopt);
    // None when the invoice was deleted meanwhile: the ledger then wrote nothing.
    QCoro::Task<std::optional<Invoice>> updateInvoice(Invoice invoice, std::optional<quint64> chosenIn = std::nullopt);
    QCoro::Task<> deleteInvoice(qint64 invoiceId, std::optional<quint64> chosenIn = std::nullopt);
    QCoro::Task<> recordPayment(qint64 invoiceId, QString method, double amount,
                                std::optional<quint64> chosenIn = std::nullopt);
    // False when the document was no longer an estimate (converted or deleted meanwhile).
    QCoro::Task<bool> convertEstimate(qint64 invoiceId, std::optional<quint64> chosenIn = std::nullopt);
    // Inserts a new item, or updates a stored one with its stock as `stock` says (a form that shows
    // the stock passes kept() unless the user changed it).
    QCoro::Task<> saveItem(Item item, ItemStockWrite stock = ItemStockWrite::asGiven(),
                           std::optional<quint64> chosenIn = std::nullopt);
    QCoro::Task<> deleteItem(qint64 itemId, std::optional<quint64> chosenIn = std::nullopt);
    QCoro::Task<> addStock(qint64 itemId, double qty, std::optional<quint64> chosenIn = std::nullopt);
    // Merges the entries that `next` gives one at a time, called on the ledger's worker thread
    // inside the one transaction (a file is read and parsed there, never on this thread); gives
    // how many were merged. Reloads only when some entry was merged.
    QCoro::Task<int> importItems(std::function<std::optional<Item>()> next);
    // The same merge over a list.
    QCoro::Task<int> importItems(QList<Item> items);
    QCoro::Task<qint64> saveParty(Party party, std::optional<quint64> chosenIn = std::nullopt);
    QCoro::Task<> deleteParty(qint64 partyId, std::optional<quint64> chosenIn = std::nullopt);
    QCoro::Task<> settleBalance(QString direction, QString method, qint64 partyId, double amount,
                                std::optional<quint64> chosenIn = std::nullopt);
    QCoro::Task<> addExpense(Expense expense);
    QCoro::Task<> deleteExpense(qint64 expenseId, std::optional<quint64> chosenIn = std::nullopt);
    QCoro::Task<> completeOnboarding(BusinessProfile profile, bool withSampleData);
    // Replaces the whole ledger (a restored backup, a received sync): runs the job on the ledger
    // worker, reloads and waits for it, then emits ledgerReplaced. A failed job changes nothing and reloads nothing.
    QCoro::Task<> replaceLedger(std::function<void(LedgerRepository&)> job);
    // The reload and notice after a replaced ledger, for a caller that ran the job itself (the
    // LAN sync answers its sender in between). ledgerReplaced is emitted even when the reload fails.
    QCoro::Task<> afterLedgerReplaced();
    // How many times a ledger has been replaced in this process, counted as soon as the
    // replacement is committed (before its reload and ledgerReplaced), and again when lists of a
    // new ledger are first stored: a read that comes back after a replacement that was counted
    // meanwhile may name other records by the same ids.
    static quint64 ledgerReplacements();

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
    // The expenses of [start, end), or of the whole ledger without bounds (the held list stops at 150).
    QCoro::Task<QList<Expense>> fetchExpensesBetween(std::optional<LocalDateTime> start = std::nullopt,
                                                     std::optional<LocalDateTime> end = std::nullopt);
    // The documents of [start, end) with their lines (the whole ledger's rows without lines when
    // no bound is given) and the expenses of the same span, handed to `digest` on the ledger's
    // worker thread; its result comes back. A screen's figures and lists over thousands of
    // documents are worked out there, not on this thread.
    template <typename Digest>
    auto digestPeriod(std::optional<LocalDateTime> start, std::optional<LocalDateTime> end, Digest digest)
        -> QFuture<std::invoke_result_t<Digest, QList<Invoice>, QList<Expense>>> {
        return worker_->read([start, end, digest = std::move(digest)](LedgerRepository& r) {
            QList<Invoice> documents =
                start && end ? r.fetchInvoices(start, end, std::nullopt) : r.fetchInvoiceRows();
            QList<Expense> expenses = r.fetchExpensesBetween(start, end);
            return digest(std::move(documents), std::move(expenses));
        });
    }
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
    // A reload that nobody awaited failed (the state keeps its old contents until the next one).
    void reloadFailed(const QString& message);
    // The reloads have ended (see settled()).
    void reloadsSettled();
    // The whole ledger was replaced and has been reloaded: a record id held by an open form may
    // now name another record, or none.
    void ledgerReplaced();

private:
    void notify() { emit changed(); }
    // Asks for a reload: starts the passes, or folds into the one running.
    void requestReload();
    QCoro::Task<> runReloads();
    // One pass; false when a write was sent meanwhile and the pass must be read again.
    QCoro::Task<bool> reloadPass();
    // The generation a write carries: the one given, else the held lists'.
    quint64 writeAt(std::optional<quint64> chosenIn) const { return chosenIn.value_or(loadedGeneration_); }
    // Counts the write as sent, awaits it, then asks for the reload.
    QCoro::Task<> committed(QFuture<void> job);
    // Keeps the next invoice number that a committed write left, ahead of the reload.
    void takeInvoiceCounter(qint64 nextInvoiceNo);
    bool readDarkModePreference() const;
    void writeDarkModePreference(bool value) const;

    QString dataFolder_;
    std::unique_ptr<LedgerWorker> worker_;
    bool ready_ = false;
    bool loaded_ = false;
    quint64 loadedGeneration_ = 0;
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
    bool reloadRunning_ = false;
    bool reloadWanted_ = false;
    int reloadWaiters_ = 0;  // reloadAll calls waiting: they pass on a failure themselves
    quint64 writesSent_ = 0;
    std::exception_ptr lastReloadError_;
};

// The app state holds the newest this many documents (older ones are read by period).
inline constexpr int kHeldInvoiceCount = 5000;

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
