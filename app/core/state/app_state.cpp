#include "app/core/state/app_state.h"

#include "app/core/rules/money_format.h"
#include "app/core/state/app_paths.h"

#include <QDir>
#include <QSettings>

#include <qcoro/qcorofuture.h>

#include <exception>
#include <mutex>

namespace quillet {

namespace {
std::mutex& writerMutex() {
    static std::mutex m;
    return m;
}
AppState::SampleDataWriter& writerSlot() {
    static AppState::SampleDataWriter w;
    return w;
}

// Awaits a future and keeps its error instead of throwing, so that every read of a reload is
// waited for before the first error is passed on.
template <typename T>
QCoro::Task<std::optional<T>> settle(QFuture<T> f, std::exception_ptr& error) {
    try {
        T value = co_await f;
        co_return value;
    } catch (...) {
        if (!error) error = std::current_exception();
    }
    co_return std::nullopt;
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

QCoro::Task<> AppState::initialize() {
    darkMode_ = readDarkModePreference();
    co_await reloadAll();
    ready_ = true;
    notify();
}

QCoro::Task<> AppState::reloadAll() {
    // All seven reads are sent before any is awaited; the worker serves them in order.
    auto fProfile = worker_->run([](LedgerRepository& r) { return r.loadBusinessProfile(); });
    auto fItems = worker_->run([](LedgerRepository& r) { return r.fetchItems(); });
    auto fParties = worker_->run([](LedgerRepository& r) { return r.fetchParties(); });
    auto fInvoices = worker_->run([](LedgerRepository& r) { return r.fetchInvoices(); });
    auto fExpenses = worker_->run([](LedgerRepository& r) { return r.fetchExpenses(); });
    auto fDashboard = worker_->run([](LedgerRepository& r) { return r.loadDashboardSummary(); });
    auto fYears = worker_->run([](LedgerRepository& r) { return r.fetchInvoiceYears(); });

    std::exception_ptr error;
    auto profile = co_await settle(fProfile, error);
    auto items = co_await settle(fItems, error);
    auto parties = co_await settle(fParties, error);
    auto invoices = co_await settle(fInvoices, error);
    auto expenses = co_await settle(fExpenses, error);
    auto dashboard = co_await settle(fDashboard, error);
    auto years = co_await settle(fYears, error);
    if (error) std::rethrow_exception(error);

    profile_ = std::move(*profile);
    items_ = std::move(*items);
    parties_ = std::move(*parties);
    invoices_ = std::move(*invoices);
    expenses_ = std::move(*expenses);
    dashboard_ = std::move(*dashboard);
    years_ = std::move(*years);
    notify();
}

QCoro::Task<Invoice> AppState::saveNewInvoice(Invoice invoice) {
    Invoice stored = co_await worker_->run([invoice = std::move(invoice)](LedgerRepository& r) {
        return r.insertInvoice(invoice);
    });
    co_await reloadAll();
    co_return stored;
}

QCoro::Task<Invoice> AppState::updateInvoice(Invoice invoice) {
    Invoice stored = co_await worker_->run([invoice = std::move(invoice)](LedgerRepository& r) {
        return r.replaceInvoice(invoice);
    });
    co_await reloadAll();
    co_return stored;
}

QCoro::Task<> AppState::deleteInvoice(qint64 invoiceId) {
    co_await worker_->run([invoiceId](LedgerRepository& r) { r.removeInvoice(invoiceId); });
    co_await reloadAll();
}

QCoro::Task<> AppState::recordPayment(qint64 invoiceId, QString method, double amount) {
    co_await worker_->run([invoiceId, method, amount](LedgerRepository& r) {
        r.applyInvoicePayment(invoiceId, method, amount);
    });
    co_await reloadAll();
}

QCoro::Task<> AppState::convertEstimate(qint64 invoiceId) {
    co_await worker_->run([invoiceId](LedgerRepository& r) { r.convertEstimateToSale(invoiceId); });
    co_await reloadAll();
}

QCoro::Task<> AppState::saveItem(Item item) {
    co_await worker_->run([item = std::move(item)](LedgerRepository& r) { return r.upsertItem(item); });
    co_await reloadAll();
}

QCoro::Task<> AppState::deleteItem(qint64 itemId) {
    co_await worker_->run([itemId](LedgerRepository& r) { r.removeItem(itemId); });
    co_await reloadAll();
}

QCoro::Task<> AppState::addStock(qint64 itemId, double qty) {
    co_await worker_->run([itemId, qty](LedgerRepository& r) { r.incrementItemStock(itemId, qty); });
    co_await reloadAll();
}

QCoro::Task<int> AppState::importItems(QList<Item> items) {
    const int count = co_await worker_->run(
        [items = std::move(items)](LedgerRepository& r) { return r.mergeImportedItems(items); });
    co_await reloadAll();
    co_return count;
}

QCoro::Task<qint64> AppState::saveParty(Party party) {
    const qint64 id =
        co_await worker_->run([party = std::move(party)](LedgerRepository& r) { return r.upsertParty(party); });
    co_await reloadAll();
    co_return id;
}

QCoro::Task<> AppState::deleteParty(qint64 partyId) {
    co_await worker_->run([partyId](LedgerRepository& r) { r.removeParty(partyId); });
    co_await reloadAll();
}

QCoro::Task<> AppState::settleBalance(QString direction, QString method, qint64 partyId, double amount) {
    co_await worker_->run([direction, method, partyId, amount](LedgerRepository& r) {
        r.settlePartyBalance(direction, method, partyId, amount);
    });
    co_await reloadAll();
}

QCoro::Task<> AppState::addExpense(Expense expense) {
    co_await worker_->run(
        [expense = std::move(expense)](LedgerRepository& r) { return r.insertExpense(expense); });
    co_await reloadAll();
}

QCoro::Task<> AppState::deleteExpense(qint64 expenseId) {
    co_await worker_->run([expenseId](LedgerRepository& r) { r.removeExpense(expenseId); });
    co_await reloadAll();
}

QCoro::Task<> AppState::completeOnboarding(BusinessProfile profile, bool withSampleData) {
    ProfileChanges done;
    done.onboardingDone = true;
    BusinessProfile finished = profile.copyWith(done);
    SampleDataWriter writer;
    if (withSampleData) {
        std::lock_guard lock(writerMutex());
        writer = writerSlot();
    }
    const bool india = finished.countryCode.toUpper() == QLatin1String("IN");
    co_await worker_->run([finished, writer, india](LedgerRepository& r) {
        r.upsertBusinessProfile(finished);
        if (writer) writer(r, india);
    });
    co_await reloadAll();
}

QCoro::Task<> AppState::saveProfile(BusinessProfile profile) {
    co_await worker_->run([profile](LedgerRepository& r) { r.upsertBusinessProfile(profile); });
    profile_ = std::move(profile);
    notify();
}

QCoro::Task<> AppState::setUiLanguage(QString localeCode) {
    ProfileChanges ch;
    ch.uiLocale = localeCode;
    profile_ = profile_.copyWith(ch);
    const BusinessProfile toWrite = profile_;
    co_await worker_->run([toWrite](LedgerRepository& r) { r.upsertBusinessProfile(toWrite); });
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
    co_return co_await worker_->run([start, end](LedgerRepository& r) {
        return r.fetchInvoices(start, end, std::nullopt);
    });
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
