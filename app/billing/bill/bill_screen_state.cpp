#include "app/billing/bill/bill_screen_state.h"

#include "app/billing/bill/bill_summary_rules.h"
#include "app/billing/bill/product_entry_lookup.h"
#include "app/core/ledger/ledger_error.h"
#include "app/core/records/ledger_words.h"
#include "app/core/records/local_date_time.h"
#include "app/core/shell/guarded_task.h"
#include "app/core/state/app_state.h"

#include <QPointer>

#include <qcoro/qcorofuture.h>

#include <cmath>
#include <exception>

namespace quillet {

const QStringList& unitChoices() {
    static const QStringList units{QStringLiteral("pcs"), QStringLiteral("kg"),  QStringLiteral("g"),
                                   QStringLiteral("L"),   QStringLiteral("ml"),  QStringLiteral("pkt"),
                                   QStringLiteral("box"), QStringLiteral("doz"), QStringLiteral("visit")};
    return units;
}

BillScreenState::BillScreenState(AppState& app, MessageSink* messages, QObject* parent)
    : QObject(parent), app_(&app), messages_(messages) {}

BillScreenState::~BillScreenState() = default;

void BillScreenState::start() {
    if (started_) return;
    started_ = true;
    summary_.start(app_->profile().defaultTerms, app_->profile().taxRegime != TaxRegime::none);
    connect(app_, &AppState::changed, this, &BillScreenState::applyBillEditorRequest);
    // A replaced ledger may give the edited document's id to another document, or to none.
    connect(app_, &AppState::ledgerReplaced, this, [this] {
        if (!mode_.editingInvoice() || busy_) return;
        cancelBillEdit();
        showMessage(QStringLiteral("The ledger was replaced, so the bill being edited was closed without saving"),
                    MessageSink::Tone::neutral);
    });
    applyBillEditorRequest();
    notifyChanged();
}

Translator BillScreenState::translator() const { return translatorForUi(app_->profile().uiLocale); }

TaxRegime BillScreenState::regime() const { return app_->profile().taxRegime; }

void BillScreenState::showMessage(const QString& text, MessageSink::Tone tone) const {
    if (messages_) messages_->showMessage(text, tone);
}

CartTotals BillScreenState::totals() const {
    return cart_.totals(summary_.gstOn(), summary_.interstate(), regime(), app_->items());
}

// ---- Bill requests and editing -------------------------------------------------------------

void BillScreenState::autoFillAmountReceived() {
    summary_.autoFillAmount([this] { return totals().grandTotal; });
}

void BillScreenState::applyBillEditorRequest() {
    if (!mode_.takeRequest(app_->billRequestSerial())) return;
    const std::optional<Invoice> invoice = app_->pendingInvoice();
    const std::optional<QString> mode = app_->pendingMode();
    const std::optional<QString> name = app_->pendingPartyName();
    const std::optional<QString> phone = app_->pendingPartyPhone();
    app_->clearBillRequest();
    if (invoice)
        loadInvoiceForEdit(*invoice);
    else if (mode || name)
        applyNewBillRequest(mode, name, phone);
}

void BillScreenState::applyNewBillRequest(std::optional<QString> mode, std::optional<QString> partyName,
                                          std::optional<QString> partyPhone) {
    mode_.endEdit();
    if (mode) mode_.setMode(*mode);
    if (partyName) customer_.takeRequested(*partyName, partyPhone.value_or(QString()), app_->parties());
    if (mode && *mode == BillMode::sale) {
        cart_.clear();
        summary_.untypeAmount();
        autoFillAmountReceived();
    }
    notifyChanged();
}

void BillScreenState::loadInvoiceForEdit(const Invoice& invoice) {
    mode_.startEdit(invoice);
    summary_.takeStoredOptions(invoice);
    customer_.showStored(invoice);
    summary_.showStored(invoice);
    customer_.linkStored(invoice, app_->parties());
    cart_.loadStored(invoice, app_->items());
    notifyChanged();
}

// ---- Item lookups --------------------------------------------------------------------------

std::optional<Item> BillScreenState::findItemByText(const QString& text) const {
    return quillet::findItemByText(app_->items(), text);
}

std::optional<Item> BillScreenState::findItemForLine(const QString& name, std::optional<qint64> itemId) const {
    return quillet::findItemForLine(app_->items(), name, itemId);
}

QStringList BillScreenState::productSuggestions(const QString& text) const {
    return quillet::productSuggestions(app_->items(), text);
}

// ---- Product entry -------------------------------------------------------------------------

void BillScreenState::applyMatchedItemDefaults(const QString& text) {
    const std::optional<Item> match = findItemByText(text);
    if (!match) {
        // A scanner's 13th digit, or a name typed on past a match: the price was that item's.
        if (entry_.dropMatchedPrice()) notifyChanged();
        return;
    }
    entry_.takeItemDefaults(*match);
    notifyChanged();
}

void BillScreenState::productTextEdited(const QString& text) {
    entry_.productField().setText(text);
    applyMatchedItemDefaults(text);
}

void BillScreenState::chooseProductSuggestion(const QString& name) {
    entry_.productField().setControllerText(name);
    applyMatchedItemDefaults(name);
}

void BillScreenState::setEntryUnit(const QString& unit) {
    if (entry_.setUnit(unit)) notifyChanged();
}

bool BillScreenState::addTypedProduct() {
    const QString name = entry_.productField().trimmed();
    if (name.isEmpty()) return false;
    const std::optional<Item> match = findItemByText(name);

    const std::optional<double> typedQty = entry_.typedQty();
    const std::optional<double> typedPrice = entry_.typedPrice();
    // A number too large to be meant is refused, not replaced by a default the person never sees.
    if (!typedQty || !typedPrice) {
        showMessage((!typedQty ? QStringLiteral("Quantity") : QStringLiteral("Price")) +
                        QStringLiteral(" is too large — enter a smaller number, then tap + Add."),
                    MessageSink::Tone::error);
        return false;
    }
    const double qty = *typedQty;
    if (*typedPrice < 0) {
        // A negative price never reaches the cart; the fields stay for the user to correct.
        showMessage(QStringLiteral("Price cannot be negative — enter 0 or more, then tap + Add."),
                    MessageSink::Tone::error);
        return false;
    }
    const double price = std::isnan(*typedPrice) ? (match ? match->salePrice : 0.0) : *typedPrice;
    cart_.addTyped(entry_.lineFor(match, name, qty, price));
    entry_.resetAfterAdd();
    autoFillAmountReceived();
    notifyChanged();
    return true;
}

void BillScreenState::submitProductField(const QString& text) {
    if (text.trimmed().isEmpty()) return;
    if (isItemCode(app_->items(), text))
        addScannedCode(text);
    else
        addTypedProduct();
}

void BillScreenState::addScannedCode(const QString& rawCode) {
    const QString code = rawCode.trimmed();
    if (code.isEmpty()) return;
    const std::optional<Item> item = findItemByCode(app_->items(), code);
    if (!item) {
        entry_.keepUnknownCode(code);
        notifyChanged();
        showMessage(QStringLiteral("Barcode \"") + code +
                    QStringLiteral("\" not in stock — enter name & manual price, then tap + Add."));
        return;
    }
    cart_.addScanned(*item);
    autoFillAmountReceived();
    entry_.resetAfterAdd();
    notifyChanged();
    showMessage(QStringLiteral("Scanned & Added: ") + item->name + QStringLiteral(" (") +
                    app_->formatMoney(item->salePrice) + QLatin1Char(')'),
                MessageSink::Tone::success);
}

void BillScreenState::enableScannerMode() {
    entry_.setScannerMode(true);
    notifyChanged();
    emit productFocusRequested(!entry_.productField().isEmpty());
    showMessage(QStringLiteral("USB Hand Scanner Ready: Scan barcode or type SKU and press Enter."));
}

// ---- Cart lines ----------------------------------------------------------------------------

void BillScreenState::decrementLine(int index) {
    if (!cart_.decrement(index)) return;
    autoFillAmountReceived();
    notifyChanged();
}

void BillScreenState::incrementLine(int index) {
    if (!cart_.increment(index)) return;
    autoFillAmountReceived();
    notifyChanged();
}

void BillScreenState::setLineQtyText(int index, const QString& text) {
    if (!cart_.setQtyText(index, text)) return;
    autoFillAmountReceived();
    notifyChanged();
}

void BillScreenState::setLineUnit(int index, const QString& unit) {
    if (cart_.setUnit(index, unit)) notifyChanged();
}

void BillScreenState::setLinePriceText(int index, const QString& text) {
    if (!cart_.setPriceText(index, text)) return;
    autoFillAmountReceived();
    notifyChanged();
}

void BillScreenState::removeLine(int index) {
    if (!cart_.remove(index)) return;
    autoFillAmountReceived();
    notifyChanged();
}

void BillScreenState::clearCart() {
    cart_.clear();
    summary_.clearAmount();
    notifyChanged();
}

// ---- Customer and summary ------------------------------------------------------------------

QStringList BillScreenState::customerSuggestions(const QString& text) const {
    return quillet::customerSuggestions(app_->parties(), text);
}

void BillScreenState::customerTextEdited(const QString& text) {
    customer_.textEdited(text, app_->parties());
}

void BillScreenState::chooseCustomerSuggestion(const QString& label) {
    if (customer_.chooseSuggestion(label, app_->parties())) notifyChanged();
}

void BillScreenState::setGstOn(bool on) {
    summary_.setGstOn(on);
    autoFillAmountReceived();
    notifyChanged();
}

void BillScreenState::setInterstate(bool on) {
    summary_.setInterstate(on);
    autoFillAmountReceived();
    notifyChanged();
}

void BillScreenState::setPaymentMethod(const QString& method) {
    summary_.choosePaymentMethod(method);
    autoFillAmountReceived();
    notifyChanged();
}

void BillScreenState::amountTextEdited(const QString& text) {
    summary_.amountEdited(text);
}

Invoice BillScreenState::buildInvoice(const CartTotals& totals) const {
    Invoice inv;
    mode_.fillInvoice(inv);
    customer_.fillInvoice(inv, app_->parties(), translator().translate(QStringLiteral("walk_in_customer")));
    summary_.fillInvoice(inv, totals, mode_.estimate());
    return inv;
}

QCoro::Task<QString> BillScreenState::invoiceNumberForNewBill() {
    if (mode_.estimate()) {
        // The time-based number repeats every 100 seconds; take the next free one of the same form.
        const qint64 now = clock::now().dateTime().toMSecsSinceEpoch();
        AppState* app = app_;
        const QSet<QString> taken = co_await app->storedEstimateNumbers();
        co_return nextFreeEstimateNumber(taken, now);
    }
    const BusinessProfile& profile = app_->profile();
    co_return profile.invoicePrefix + QString::number(profile.nextInvoiceNo);
}

namespace {
QString saveFailureText(std::exception_ptr error, const QString& number) {
    try {
        std::rethrow_exception(error);
    } catch (const LedgerError& e) {
        if (e.isUniqueViolation())
            return QStringLiteral("Could not save the bill: invoice number ") + number +
                   QStringLiteral(" is already stored. Check the invoice prefix and next number in Settings.");
        return QStringLiteral("Could not save the bill: ") + e.databaseText();
    } catch (...) {
        return QStringLiteral("Could not save the bill: ") + errorText(std::current_exception());
    }
}
}  // namespace

QCoro::Task<> BillScreenState::saveBill(SavePostAction action) {
    if (cart_.isEmpty() || busy_) co_return;
    // A typo must not record the bill as paid in full: the bill stays for the amount to be mended.
    if (!mode_.estimate() && summary_.amountUnreadable()) {
        showMessage(QStringLiteral("Amount received is not a number"), MessageSink::Tone::error);
        co_return;
    }
    if (!mode_.estimate() && summary_.amountTooLarge()) {
        showMessage(QStringLiteral("Amount received is too large"), MessageSink::Tone::error);
        co_return;
    }
    busy_ = true;
    notifyChanged();

    QPointer<BillScreenState> self(this);
    AppState* app = app_;
    const bool editing = mode_.editingInvoice().has_value();
    const QString editedNumber = editing ? mode_.editingInvoice()->invoiceNumber : QString();
    QString number = editedNumber;
    std::exception_ptr failure;
    std::optional<Invoice> stored;
    bool editTargetGone = false;

    try {
        const CartTotals totals = this->totals();
        Invoice invoice = buildInvoice(totals);
        if (!editing) {
            number = co_await invoiceNumberForNewBill();
            if (!self) co_return;
            invoice.invoiceNumber = number;
            invoice.issueDate = clock::now();
        }
        if (editing) {
            stored = co_await app->updateInvoice(invoice);
            if (!self) co_return;
            // An invoice deleted meanwhile takes no edit; the ledger wrote nothing.
            editTargetGone = !stored;
        } else {
            stored = co_await app->saveNewInvoice(invoice);
            if (!self) co_return;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;

    if (failure) {
        busy_ = false;
        notifyChanged();
        showMessage(saveFailureText(failure, number), MessageSink::Tone::error);
        co_return;
    }
    if (editTargetGone) {
        // Keep the bill but end the edit, so that the next save stores it as a new bill.
        mode_.endEdit();
        busy_ = false;
        notifyChanged();
        showMessage(QStringLiteral("Invoice ") + editedNumber +
                        QStringLiteral(" no longer exists (it was deleted). The bill is kept: save again to "
                                       "store it as a new bill."),
                    MessageSink::Tone::error);
        co_return;
    }

    // The document step. The bill is stored by now, so a failure here clears the screen all the
    // same (saving again would store it twice) and is reported beside the saved message.
    QString documentError;
    if (action != SavePostAction::saveOnly && documents_) {
        try {
            switch (action) {
            case SavePostAction::printPdf: co_await documents_->printInvoice(*stored); break;
            case SavePostAction::downloadPdf: co_await documents_->downloadInvoice(*stored); break;
            case SavePostAction::sharePdf: co_await documents_->shareInvoice(*stored); break;
            case SavePostAction::saveOnly: break;
            }
        } catch (...) {
            documentError = errorText(std::current_exception());
        }
        if (!self) co_return;
    }

    mode_.endEdit();
    cart_.clear();
    customer_.unlink();
    customer_.clearFields();
    summary_.clearAmount();
    notifyChanged();
    const QString savedText = (editing ? QStringLiteral("Updated ") : QStringLiteral("Saved ")) + stored->invoiceNumber;
    if (documentError.isEmpty())
        showMessage(savedText, MessageSink::Tone::success);
    else
        showMessage(savedText + QStringLiteral(", but the PDF step failed: ") + documentError,
                    MessageSink::Tone::error);
    emit saved();
    if (!self) co_return;
    busy_ = false;
    notifyChanged();
}

// ---- Modes ---------------------------------------------------------------------------------

void BillScreenState::switchBillMode(const QString& mode) {
    mode_.setMode(mode);
    summary_.untypeAmount();
    autoFillAmountReceived();
    notifyChanged();
}

void BillScreenState::cancelBillEdit() {
    mode_.endEdit();
    cart_.clear();
    customer_.clearFields();
    customer_.unlink();
    summary_.untypeAmount();
    autoFillAmountReceived();
    notifyChanged();
}

// ---- Voice and stock-in --------------------------------------------------------------------

void BillScreenState::setListening(bool on) {
    if (listening_ == on) return;
    listening_ = on;
    notifyChanged();
}

void BillScreenState::setCsvImportProgress(std::optional<double> progress) {
    if (stockIn_.setCsvImportProgress(progress)) emit csvImportProgressChanged();
}

void BillScreenState::setStockInUnit(const QString& unit) {
    stockIn_.setUnit(unit);
    notifyChanged();
}

void BillScreenState::setStockInTaxRate(double rate) {
    stockIn_.setTaxRate(rate);
    notifyChanged();
}

}  // namespace quillet
