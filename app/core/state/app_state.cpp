#include "app/core/state/app_state.h"

#include "app/core/ledger/sample_data.h"
#include "app/core/rules/money_format.h"
#include "app/core/state/app_paths.h"
#include "app/core/state/pending_image_names.h"

#include <QPointer>

#include <QDir>
#include <QSettings>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorosignal.h>

#include <cstdio>

#include <exception>
#include <mutex>

namespace quillet {

namespace {
// Ledger replacements seen by this process (AppState::ledgerReplacements).
quint64 replacementsCommitted = 0;

std::mutex& writerMutex() {
    static std::mutex m;
    return m;
}
AppState::SampleDataWriter& writerSlot() {
    static AppState::SampleDataWriter w;
    return w;
}

QString errorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

}  // namespace

void AppState::setSampleDataWriter(SampleDataWriter writer) {
    std::lock_guard lock(writerMutex());
    writerSlot() = std::move(writer);
}

AppState::AppState(QString dataFolder, QObject* parent)
    : QObject(parent), dataFolder_(std::move(dataFolder)) {
    QDir().mkpath(dataFolder_);
    worker_ = std::make_unique<LedgerWorker>(ledgerPathIn(dataFolder_));
    const int year = clock::now().date().year();
    years_ = {year, year - 1};
    profile_ = defaultBusinessProfile();
}

AppState::~AppState() = default;

QString AppState::ledgerPath() const { return worker_->databasePath(); }

bool AppState::readDarkModePreference() const {
    QSettings settings(preferencesPathIn(dataFolder_), QSettings::IniFormat);
    return settings.value(QString::fromLatin1(kDarkModePreference), false).toBool();
}

void AppState::writeDarkModePreference(bool value) const {
    QSettings settings(preferencesPathIn(dataFolder_), QSettings::IniFormat);
    settings.setValue(QString::fromLatin1(kDarkModePreference), value);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw std::runtime_error("The preferences file could not be written: " +
                                 preferencesPathIn(dataFolder_).toStdString());
}

QCoro::Task<> AppState::initialize(StartLoad load) {
    darkMode_ = readDarkModePreference();
    // A ledger that another program holds locked is waited for once, kStartUpLockWaitMs in all:
    // without the one deadline the open and each of the seven reads would wait on their own.
    // Files of a restore, a sync or an export that a killed program left half written; but first
    // the images of a restore killed after its commit take their names.
    auto bound = worker_->run([folder = dataFolder_](LedgerRepository& r) {
        setLedgerLockDeadline(QDeadlineTimer(kStartUpLockWaitMs));
        finishPendingImageNames(r, mediaFolderIn(folder));
        removeLeftoverTemporaryFiles(folder);
    });
    co_await bound;
    std::exception_ptr failure;
    std::optional<BusinessProfile> profile;
    try {
        if (load == StartLoad::whole) {
            co_await reloadAll();
        } else {
            // The first read opens the ledger (created, checked or upgraded): a ledger that cannot
            // be used fails here, before any window shows it.
            auto read = worker_->read([](LedgerRepository& r) { return r.loadBusinessProfile(); });
            profile = co_await read;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    auto unbound = worker_->run([](LedgerRepository&) { setLedgerLockDeadline(std::nullopt); });
    co_await unbound;
    if (failure) std::rethrow_exception(failure);
    // A pass that has stored its lists already holds the newest profile.
    if (profile && !loaded_) profile_ = std::move(*profile);
    ready_ = true;
    notify();
    if (load == StartLoad::profileFirst) requestReload();
}

QCoro::Task<> AppState::reloadAll() {
    requestReload();
    ++reloadWaiters_;
    QPointer<AppState> self(this);
    auto waiting = settled();
    co_await waiting;
    if (!self) co_return;
    --reloadWaiters_;
    if (lastReloadError_) std::rethrow_exception(lastReloadError_);
}

QCoro::Task<> AppState::settled() {
    QPointer<AppState> self(this);
    while (self && self->reloadPending()) co_await qCoro(self.data(), &AppState::reloadsSettled);
}

void AppState::requestReload() {
    reloadWanted_ = true;
    if (!reloadRunning_) runReloads();
}

QCoro::Task<> AppState::runReloads() {
    reloadRunning_ = true;
    QPointer<AppState> self(this);
    while (self->reloadWanted_) {
        self->reloadWanted_ = false;
        try {
            auto pass = self->reloadPass();
            const bool stored = co_await pass;
            if (!self) co_return;
            self->lastReloadError_ = nullptr;
            if (!stored) self->reloadWanted_ = true;
        } catch (...) {
            if (!self) co_return;
            self->lastReloadError_ = std::current_exception();
        }
    }
    self->reloadRunning_ = false;
    if (self->lastReloadError_ && self->reloadWaiters_ == 0) {
        // Nobody awaits this reload (it followed a committed write): say so, keep the old contents.
        const QString text = errorText(self->lastReloadError_);
        std::fprintf(stderr, "Error: the ledger could not be reloaded: %s\n", text.toLocal8Bit().constData());
        emit self->reloadFailed(text);
    }
    emit self->reloadsSettled();
}

QCoro::Task<bool> AppState::reloadPass() {
    const quint64 writesAtStart = writesSent_;
    QPointer<AppState> self(this);
    LedgerWorker& w = *worker_;
    // Every read is sent before any is awaited, on the read lane: a write sent meanwhile runs
    // before the reads still queued, so it waits for at most the one read that is running. The
    // invoices and their lines are two jobs for the same reason.
    // The first and the last read say which ledger they saw: a replacement between them (a sync
    // applied by a job of its own) mixes two ledgers, and the pass is read again.
    auto fProfile = w.read([&w](LedgerRepository& r) { return std::make_pair(r.loadBusinessProfile(), w.generation()); });
    auto fItems = w.read([](LedgerRepository& r) { return r.fetchItems(); });
    auto fParties = w.read([](LedgerRepository& r) { return r.fetchParties(); });
    // The rows travel in a shared holder that the lines job empties, so that no copy of them is
    // left in the first job's future to be freed on this thread.
    auto fRows = w.read([](LedgerRepository& r) {
        return std::make_shared<QList<Invoice>>(r.fetchInvoiceRows(kHeldInvoiceCount));
    });
    auto fInvoices = w.read([rows = fRows](LedgerRepository& r) {
        QList<Invoice> invoices = std::move(*rows.result());
        r.attachLines(invoices);
        return invoices;
    });
    auto fExpenses = w.read([](LedgerRepository& r) { return r.fetchExpenses(); });
    auto fDashboard = w.read([](LedgerRepository& r) { return r.loadDashboardSummary(); });
    auto fYears = w.read([&w](LedgerRepository& r) { return std::make_pair(r.fetchInvoiceYears(), w.generation()); });

    // Every read is waited for before the first error is passed on.
    std::exception_ptr error;
    std::optional<std::pair<BusinessProfile, quint64>> profile;
    std::optional<QList<Item>> items;
    std::optional<QList<Party>> parties;
    std::optional<QList<Invoice>> invoices;
    std::optional<QList<Expense>> expenses;
    std::optional<DashboardSummary> dashboard;
    std::optional<std::pair<QList<int>, quint64>> years;
    const auto keep = [&error] { if (!error) error = std::current_exception(); };
    try { profile = co_await fProfile; } catch (...) { keep(); }
    try { items = co_await fItems; } catch (...) { keep(); }
    try { parties = co_await fParties; } catch (...) { keep(); }
    try { co_await fRows; } catch (...) { keep(); }
    try { invoices = co_await fInvoices; } catch (...) { keep(); }
    try { expenses = co_await fExpenses; } catch (...) { keep(); }
    try { dashboard = co_await fDashboard; } catch (...) { keep(); }
    try { years = co_await fYears; } catch (...) { keep(); }
    if (!self) co_return false;
    if (error) std::rethrow_exception(error);
    // A write sent during the pass may have landed between two of its reads: read again.
    if (self->writesSent_ != writesAtStart) co_return false;
    if (profile->second != years->second) co_return false;

    // The replaced lists are freed on the worker thread, not here.
    LedgerWorker& worker = *self->worker_;
    self->profile_ = std::move(profile->first);
    worker.dispose(std::exchange(self->items_, std::move(*items)));
    worker.dispose(std::exchange(self->parties_, std::move(*parties)));
    worker.dispose(std::exchange(self->invoices_, std::move(*invoices)));
    worker.dispose(std::exchange(self->expenses_, std::move(*expenses)));
    self->dashboard_ = std::move(*dashboard);
    self->years_ = std::move(years->first);
    // Lists of another ledger: a record hold taken before them ends now, even when the state
    // hears of the replacement only later (a sync answers its sender first).
    if (self->loadedGeneration_ != years->second) ++replacementsCommitted;
    self->loadedGeneration_ = years->second;
    self->loaded_ = true;
    self->notify();
    co_return true;
}

void AppState::takeInvoiceCounter(qint64 nextInvoiceNo) {
    // The stored counter only grows (a restore replaces the ledger, and then reloads itself).
    if (nextInvoiceNo > profile_.nextInvoiceNo) profile_.nextInvoiceNo = nextInvoiceNo;
}

QCoro::Task<Invoice> AppState::saveNewInvoice(Invoice invoice, std::optional<quint64> chosenIn) {
    ++writesSent_;
    auto job = worker_->runAt(writeAt(chosenIn), [invoice = std::move(invoice)](LedgerRepository& r) {
        Invoice stored = r.insertInvoice(invoice);
        return std::make_pair(stored, r.loadBusinessProfile().nextInvoiceNo);
    });
    QPointer<AppState> self(this);
    auto [stored, next] = co_await job;
    if (self) {
        self->takeInvoiceCounter(next);
        self->requestReload();
    }
    co_return stored;
}

QCoro::Task<std::optional<Invoice>> AppState::updateInvoice(Invoice invoice, std::optional<quint64> chosenIn) {
    ++writesSent_;
    auto job = worker_->runAt(writeAt(chosenIn), [invoice = std::move(invoice)](LedgerRepository& r) {
        return r.replaceInvoice(invoice);
    });
    QPointer<AppState> self(this);
    std::optional<Invoice> stored = co_await job;
    if (self) self->requestReload();
    co_return stored;
}

QCoro::Task<> AppState::deleteInvoice(qint64 invoiceId, std::optional<quint64> chosenIn) {
    auto job = worker_->runAt(writeAt(chosenIn), [invoiceId](LedgerRepository& r) { r.removeInvoice(invoiceId); });
    auto done = committed(std::move(job));
    co_await done;
}

QCoro::Task<> AppState::recordPayment(qint64 invoiceId, QString method, double amount, std::optional<quint64> chosenIn) {
    auto job = worker_->runAt(writeAt(chosenIn), [invoiceId, method, amount](LedgerRepository& r) {
        r.applyInvoicePayment(invoiceId, method, amount);
    });
    auto done = committed(std::move(job));
    co_await done;
}

QCoro::Task<bool> AppState::convertEstimate(qint64 invoiceId, std::optional<quint64> chosenIn) {
    ++writesSent_;
    auto job = worker_->runAt(writeAt(chosenIn), [invoiceId](LedgerRepository& r) {
        const bool converted = r.convertEstimateToSale(invoiceId);
        return std::make_pair(converted, r.loadBusinessProfile().nextInvoiceNo);
    });
    QPointer<AppState> self(this);
    const auto [converted, next] = co_await job;
    if (self) {
        self->takeInvoiceCounter(next);
        self->requestReload();
    }
    co_return converted;
}

QCoro::Task<> AppState::saveItem(Item item, ItemStockWrite stock, std::optional<quint64> chosenIn) {
    auto job = worker_->runAt(writeAt(chosenIn), [item = std::move(item), stock](LedgerRepository& r) { r.upsertItem(item, stock); });
    auto done = committed(std::move(job));
    co_await done;
}

QCoro::Task<> AppState::deleteItem(qint64 itemId, std::optional<quint64> chosenIn) {
    auto job = worker_->runAt(writeAt(chosenIn), [itemId](LedgerRepository& r) { r.removeItem(itemId); });
    auto done = committed(std::move(job));
    co_await done;
}

QCoro::Task<> AppState::addStock(qint64 itemId, double qty, std::optional<quint64> chosenIn) {
    auto job = worker_->runAt(writeAt(chosenIn), [itemId, qty](LedgerRepository& r) { r.incrementItemStock(itemId, qty); });
    auto done = committed(std::move(job));
    co_await done;
}

QCoro::Task<int> AppState::importItems(std::function<std::optional<Item>()> next) {
    ++writesSent_;
    auto job = worker_->runAt(writeAt(std::nullopt), [next = std::move(next)](LedgerRepository& r) { return r.mergeImportedItems(next); });
    QPointer<AppState> self(this);
    const int count = co_await job;
    if (self && count > 0) self->requestReload();
    co_return count;
}

QCoro::Task<int> AppState::importItems(QList<Item> items) {
    auto merge = importItems([items = std::move(items), at = qsizetype(0)]() mutable -> std::optional<Item> {
        if (at >= items.size()) return std::nullopt;
        return std::move(items[at++]);
    });
    const int count = co_await merge;
    co_return count;
}

QCoro::Task<qint64> AppState::saveParty(Party party, std::optional<quint64> chosenIn) {
    ++writesSent_;
    auto job = worker_->runAt(writeAt(chosenIn), [party = std::move(party)](LedgerRepository& r) { return r.upsertParty(party); });
    QPointer<AppState> self(this);
    const qint64 id = co_await job;
    if (self) self->requestReload();
    co_return id;
}

QCoro::Task<> AppState::deleteParty(qint64 partyId, std::optional<quint64> chosenIn) {
    auto job = worker_->runAt(writeAt(chosenIn), [partyId](LedgerRepository& r) { r.removeParty(partyId); });
    auto done = committed(std::move(job));
    co_await done;
}

QCoro::Task<> AppState::settleBalance(QString direction, QString method, qint64 partyId, double amount,
                                      std::optional<quint64> chosenIn) {
    auto job = worker_->runAt(writeAt(chosenIn), [direction, method, partyId, amount](LedgerRepository& r) {
        r.settlePartyBalance(direction, method, partyId, amount);
    });
    auto done = committed(std::move(job));
    co_await done;
}

QCoro::Task<> AppState::addExpense(Expense expense) {
    auto job = worker_->runAt(writeAt(std::nullopt), [expense = std::move(expense)](LedgerRepository& r) { r.insertExpense(expense); });
    auto done = committed(std::move(job));
    co_await done;
}

QCoro::Task<> AppState::deleteExpense(qint64 expenseId, std::optional<quint64> chosenIn) {
    auto job = worker_->runAt(writeAt(chosenIn), [expenseId](LedgerRepository& r) { r.removeExpense(expenseId); });
    auto done = committed(std::move(job));
    co_await done;
}

QCoro::Task<> AppState::committed(QFuture<void> job) {
    ++writesSent_;
    QPointer<AppState> self(this);
    co_await job;
    if (self) self->requestReload();
}

QCoro::Task<> AppState::completeOnboarding(BusinessProfile profile, bool withSampleData) {
    ProfileChanges done;
    done.onboardingDone = true;
    BusinessProfile finished = profile.copyWith(done);
    SampleDataWriter writer;
    if (withSampleData) {
        std::lock_guard lock(writerMutex());
        writer = writerSlot();
        if (!writer) writer = &seedSampleData;
    }
    const bool india = finished.countryCode.toUpper() == QLatin1String("IN");
    auto job = worker_->runAt(writeAt(std::nullopt), [finished, writer, india](LedgerRepository& r) {
        // The finished profile and the sample data stand or fall together, so a failed setup
        // leaves the ledger as before and the user back on the setup screen.
        r.inTransaction([&] {
            r.upsertBusinessProfile(finished);
            if (writer) writer(r, india);
        });
    });
    ++writesSent_;
    co_await job;
    // The setup screen gives way on the reloaded profile: wait for it.
    co_await reloadAll();
}

QCoro::Task<> AppState::replaceLedger(std::function<void(LedgerRepository&)> job) {
    ++writesSent_;
    auto replaced = worker_->runReplacement(std::move(job));
    std::exception_ptr error;
    try {
        co_await replaced;
    } catch (const LedgerReplacedError&) {
        error = std::current_exception();
    }
    try {
        co_await afterLedgerReplaced();
    } catch (...) {
        if (!error) error = std::current_exception();
    }
    if (error) std::rethrow_exception(error);
}

quint64 AppState::ledgerReplacements() { return replacementsCommitted; }

QCoro::Task<> AppState::afterLedgerReplaced() {
    // Counted before the first await: a read that finishes after the replacement's job resumes
    // its caller only after this.
    ++replacementsCommitted;
    // The old ledger is gone even when the reload fails, so the forms hear of it either way. A
    // pass that was running read the old ledger: it is read again before anything is stored.
    ++writesSent_;
    std::exception_ptr error;
    try {
        co_await reloadAll();
    } catch (...) {
        error = std::current_exception();
    }
    emit ledgerReplaced();
    if (error) std::rethrow_exception(error);
}

QCoro::Task<> AppState::saveProfile(BusinessProfile profile) {
    // A reload running read the old profile: it reads again rather than put it back.
    ++writesSent_;
    auto job = worker_->runAt(writeAt(std::nullopt), [profile](LedgerRepository& r) { r.upsertBusinessProfile(profile); });
    co_await job;
    profile_ = std::move(profile);
    notify();
}

QCoro::Task<> AppState::setUiLanguage(QString localeCode) {
    ProfileChanges ch;
    ch.uiLocale = localeCode;
    profile_ = profile_.copyWith(ch);
    const BusinessProfile toWrite = profile_;
    ++writesSent_;
    auto job = worker_->runAt(writeAt(std::nullopt), [toWrite](LedgerRepository& r) { r.upsertBusinessProfile(toWrite); });
    co_await job;
    notify();
}

QCoro::Task<> AppState::setDarkMode(std::optional<bool> value) {
    darkMode_ = value ? *value : !darkMode_;
    writeDarkModePreference(darkMode_);
    notify();
    co_return;
}

void AppState::requestEditInvoice(const Invoice& invoice) {
    pendingInvoice_ = invoice;
    pendingMode_ = invoice.docType;
    pendingPartyName_.reset();
    pendingPartyPhone_.reset();
    ++billRequestSerial_;
    notify();
}

void AppState::requestNewBill(const QString& mode, std::optional<QString> partyName,
                              std::optional<QString> partyPhone) {
    pendingInvoice_.reset();
    pendingMode_ = mode;
    pendingPartyName_ = std::move(partyName);
    pendingPartyPhone_ = std::move(partyPhone);
    ++billRequestSerial_;
    notify();
}

void AppState::clearBillRequest() {
    pendingInvoice_.reset();
    pendingPartyName_.reset();
    pendingPartyPhone_.reset();
    pendingMode_.reset();
}

QCoro::Task<QList<Invoice>> AppState::fetchInvoicesBetween(LocalDateTime start, LocalDateTime end) {
    auto job = worker_->read([start, end](LedgerRepository& r) {
        return r.fetchInvoices(start, end, std::nullopt);
    });
    co_return co_await job;
}

QCoro::Task<QList<Expense>> AppState::fetchExpensesBetween(std::optional<LocalDateTime> start,
                                                           std::optional<LocalDateTime> end) {
    auto job = worker_->read([start, end](LedgerRepository& r) { return r.fetchExpensesBetween(start, end); });
    co_return co_await job;
}

QCoro::Task<QSet<QString>> AppState::storedEstimateNumbers() {
    auto job = worker_->run([](LedgerRepository& r) { return r.fetchEstimateNumbers(); });
    co_return co_await job;
}

QCoro::Task<QList<Invoice>> AppState::fetchPartyInvoices(qint64 partyId) {
    auto job = worker_->run([partyId](LedgerRepository& r) { return r.fetchPartyInvoices(partyId); });
    co_return co_await job;
}

QList<Item> AppState::lowStockItems() const {
    QList<Item> out;
    for (const Item& it : items_)
        if (!it.isService && it.stockQty <= it.lowStockAlert) out.append(it);
    return out;
}

QString AppState::formatMoney(double amount) const {
    return formatMoneyFor(profile_.countryCode, profile_.currencySymbol, amount);
}

}  // namespace quillet
