#include "app/billing/bill/bill_screen_state.h"

#include "app/billing/bill/bill_summary_rules.h"
#include "app/billing/bill/product_entry_lookup.h"
#include "app/core/ledger/ledger_error.h"
#include "app/core/records/ledger_words.h"
#include "app/core/records/local_date_time.h"
#include "app/core/rules/fixed_decimals.h"
#include "app/core/rules/number_input.h"
#include "app/core/shell/guarded_task.h"
#include "app/core/state/app_state.h"

#include <QPointer>

#include <qcoro/qcorofuture.h>

#include <cmath>
#include <exception>
#include <limits>

namespace quillet {

const QStringList& unitChoices() {
    static const QStringList units{QStringLiteral("pcs"), QStringLiteral("kg"),  QStringLiteral("g"),
                                   QStringLiteral("L"),   QStringLiteral("ml"),  QStringLiteral("pkt"),
                                   QStringLiteral("box"), QStringLiteral("doz"), QStringLiteral("visit")};
    return units;
}

QString entryPriceText(double price) {
    if (std::isfinite(price) && price == std::floor(price)) return formatFixedDecimals(price, 0);
    return formatFixedDecimals(price, 2);
}

QString cartQtyText(double qty) {
    if (std::isfinite(qty) && qty == std::floor(qty)) return formatFixedDecimals(qty, 0);
    return QString::number(qty, 'f', QLocale::FloatingPointShortest);
}

namespace {
constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();
}  // namespace

BillScreenState::BillScreenState(AppState& app, MessageSink* messages, QObject* parent)
    : QObject(parent), app_(&app), messages_(messages) {}

BillScreenState::~BillScreenState() = default;

void BillScreenState::start() {
    if (started_) return;
    started_ = true;
    notesField_.setControllerText(app_->profile().defaultTerms);
    gstOn_ = app_->profile().taxRegime != TaxRegime::none;
    connect(app_, &AppState::changed, this, &BillScreenState::applyBillEditorRequest);
    // A replaced ledger may give the edited document's id to another document, or to none.
    connect(app_, &AppState::ledgerReplaced, this, [this] {
        if (!editingInvoice_ || busy_) return;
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

BillScreenField& BillScreenState::refillQtyField(qint64 itemId) {
    auto& slot = refillQtyFields_[itemId];
    if (!slot) slot = std::make_unique<BillScreenField>();
    return *slot;
}

CartTotals BillScreenState::totals() const {
    const QList<Item>& items = app_->items();
    return computeCartTotals(cart_, gstOn_, interstate_, regime(), [&items](const CartLine& line) {
        return quillet::findItemForLine(items, line.name);
    });
}

// ---- Bill requests and editing -------------------------------------------------------------

void BillScreenState::autoFillAmountReceived() {
    if (amountTyped_) return;
    if (paymentMethod_ == PaymentMethod::credit)
        amountReceivedField_.setControllerText(QStringLiteral("0.00"));
    else
        amountReceivedField_.setControllerText(formatFixedDecimals(totals().grandTotal, 2));
}

void BillScreenState::applyBillEditorRequest() {
    const qint64 serial = app_->billRequestSerial();
    if (serial == lastRequestSerial_) return;
    lastRequestSerial_ = serial;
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
    editingInvoice_.reset();
    if (mode) mode_ = *mode;
    if (partyName) {
        customerField_.setControllerText(*partyName);
        phoneField_.setControllerText(partyPhone.value_or(QString()));
        selectedParty_ = findPartyByLabel(*partyName);
    }
    if (mode && *mode == BillMode::sale) {
        cart_.clear();
        amountTyped_ = false;
        autoFillAmountReceived();
    }
    notifyChanged();
}

void BillScreenState::loadInvoiceForEdit(const Invoice& invoice) {
    editingInvoice_ = invoice;
    mode_ = invoice.docType;
    gstOn_ = invoice.taxApplied;
    interstate_ = invoice.isInterstate;
    paymentMethod_ = invoice.paymentMethod == PaymentMethod::quote ? PaymentMethod::cash : invoice.paymentMethod;

    customerField_.setControllerText(invoice.partyCompanyName.isEmpty()
                                         ? invoice.partyName
                                         : invoice.partyCompanyName + QStringLiteral(" (") + invoice.partyName +
                                               QLatin1Char(')'));
    phoneField_.setControllerText(invoice.partyPhone);
    notesField_.setControllerText(invoice.notes);
    amountReceivedField_.setControllerText(formatFixedDecimals(invoice.paidAmount, 2));
    amountTyped_ = true;

    selectedParty_.reset();
    if (invoice.partyId) {
        for (const Party& p : app_->parties())
            if (p.id == invoice.partyId) {
                selectedParty_ = p;
                break;
            }
    }

    cart_.clear();
    // The stored unit stays, also outside the unit list (its drop-down then shows it after the
    // list), so that saving the edit does not rewrite it.
    for (const InvoiceLine& stored : invoice.lines)
        cart_.append(cartLineFromStored(stored, findItemForLine(stored.itemName, stored.itemId)));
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
    if (!match) return;
    priceField_.setControllerText(entryPriceText(match->salePrice));
    // The item's own unit, also one outside the list ("pack"): the line must not say "pcs".
    if (!match->unit.trimmed().isEmpty()) entryUnit_ = match->unit;
    entryTaxRate_ = match->taxRate;
    notifyChanged();
}

void BillScreenState::productTextEdited(const QString& text) {
    productField_.setText(text);
    applyMatchedItemDefaults(text);
}

void BillScreenState::chooseProductSuggestion(const QString& name) {
    productField_.setControllerText(name);
    applyMatchedItemDefaults(name);
}

void BillScreenState::setEntryUnit(const QString& unit) {
    if (unit == entryUnit_) return;
    entryUnit_ = unit;
    notifyChanged();
}

void BillScreenState::resetAfterEntry() {
    productField_.clear();
    qtyField_.setControllerText(QStringLiteral("1"));
    priceField_.clear();
    scannerMode_ = false;
}

bool BillScreenState::addTypedProduct() {
    const QString name = productField_.trimmed();
    if (name.isEmpty()) return false;
    const std::optional<Item> match = findItemByText(name);

    double qty = parseTypedNumber(qtyField_.trimmed(), 1);
    if (!(qty > 0)) qty = 1;
    const double typedPrice = parseTypedNumber(priceField_.trimmed(), kNoNumber);
    if (typedPrice < 0) {
        // A negative price never reaches the cart; the fields stay for the user to correct.
        showMessage(QStringLiteral("Price cannot be negative — enter 0 or more, then tap + Add."),
                    MessageSink::Tone::error);
        return false;
    }
    const double price = std::isnan(typedPrice) ? (match ? match->salePrice : 0.0) : typedPrice;
    const QString unit = entryUnit_;
    const double rate = match ? match->taxRate : entryTaxRate_;
    const QString lineName = match ? match->name : name;

    bool merged = false;
    for (CartLine& line : cart_) {
        if (line.name.toLower() == lineName.toLower() && line.unit == unit &&
            std::abs(line.unitPrice - price) < 0.001) {
            line.qty += qty;
            merged = true;
            break;
        }
    }
    if (!merged) {
        // A matched item keeps its name, code and tax; the unit and price are the typed ones.
        CartLine line = match ? cartLineForItem(*match, qty, scannerMode_) : CartLine{};
        line.name = lineName;
        line.unit = unit;
        line.unitPrice = price;
        line.taxRate = rate;
        line.qty = qty;
        cart_.append(line);
    }
    resetAfterEntry();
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
        productField_.setControllerText(code);
        priceField_.clear();
        scannerMode_ = false;
        notifyChanged();
        showMessage(QStringLiteral("Barcode \"") + code +
                    QStringLiteral("\" not in stock — enter name & manual price, then tap + Add."));
        return;
    }
    bool merged = false;
    for (CartLine& line : cart_) {
        const bool sameItem = item->id && line.item && line.item->id == item->id;
        const bool sameName = line.name.toLower() == item->name.toLower() && line.unit == item->unit;
        if (sameItem || sameName) {
            line.qty += 1;
            merged = true;
            break;
        }
    }
    if (!merged) cart_.append(cartLineForItem(*item, 1, true));
    autoFillAmountReceived();
    resetAfterEntry();
    notifyChanged();
    showMessage(QStringLiteral("Scanned & Added: ") + item->name + QStringLiteral(" (") +
                    app_->formatMoney(item->salePrice) + QLatin1Char(')'),
                MessageSink::Tone::success);
}

void BillScreenState::enableScannerMode() {
    scannerMode_ = true;
    notifyChanged();
    emit productFocusRequested(!productField_.isEmpty());
    showMessage(QStringLiteral("USB Hand Scanner Ready: Scan barcode or type SKU and press Enter."));
}

// ---- Cart lines ----------------------------------------------------------------------------

void BillScreenState::decrementLine(int index) {
    if (!validIndex(index)) return;
    if (cart_[index].qty > 1)
        cart_[index].qty -= 1;
    else
        cart_.removeAt(index);
    autoFillAmountReceived();
    notifyChanged();
}

void BillScreenState::incrementLine(int index) {
    if (!validIndex(index)) return;
    cart_[index].qty += 1;
    autoFillAmountReceived();
    notifyChanged();
}

void BillScreenState::setLineQtyText(int index, const QString& text) {
    if (!validIndex(index)) return;
    const double qty = parseTypedNumber(text.trimmed(), kNoNumber);
    if (!(qty > 0)) return;
    if (qty == cart_[index].qty) return;
    cart_[index].qty = qty;
    autoFillAmountReceived();
    notifyChanged();
}

void BillScreenState::setLineUnit(int index, const QString& unit) {
    if (!validIndex(index)) return;
    cart_[index].unit = unit;
    notifyChanged();
}

void BillScreenState::setLinePriceText(int index, const QString& text) {
    if (!validIndex(index)) return;
    const double price = parseTypedNumber(text.trimmed(), kNoNumber);
    if (!(price >= 0)) return;
    if (price == cart_[index].unitPrice) return;
    cart_[index].unitPrice = price;
    autoFillAmountReceived();
    notifyChanged();
}

void BillScreenState::removeLine(int index) {
    if (!validIndex(index)) return;
    cart_.removeAt(index);
    autoFillAmountReceived();
    notifyChanged();
}

void BillScreenState::clearCart() {
    cart_.clear();
    amountReceivedField_.clear();
    amountTyped_ = false;
    notifyChanged();
}

// ---- Customer and summary ------------------------------------------------------------------

std::optional<Party> BillScreenState::findPartyByLabel(const QString& text) const {
    return quillet::findPartyByLabel(app_->parties(), text);
}

QStringList BillScreenState::customerSuggestions(const QString& text) const {
    return quillet::customerSuggestions(app_->parties(), text);
}

void BillScreenState::customerTextEdited(const QString& text) {
    customerField_.setText(text);
    selectedParty_ = findPartyByLabel(text);
}

void BillScreenState::chooseCustomerSuggestion(const QString& label) {
    customerField_.setControllerText(label);
    if (const std::optional<Party> party = findPartyByLabel(label)) {
        selectedParty_ = party;
        if (!party->phone.isEmpty()) phoneField_.setControllerText(party->phone);
        notifyChanged();
    }
}

void BillScreenState::setGstOn(bool on) {
    gstOn_ = on;
    autoFillAmountReceived();
    notifyChanged();
}

void BillScreenState::setInterstate(bool on) {
    interstate_ = on;
    autoFillAmountReceived();
    notifyChanged();
}

void BillScreenState::setPaymentMethod(const QString& method) {
    paymentMethod_ = method;
    amountTyped_ = false;
    autoFillAmountReceived();
    notifyChanged();
}

void BillScreenState::amountTextEdited(const QString& text) {
    amountReceivedField_.setText(text);
    amountTyped_ = true;
}

Invoice BillScreenState::buildInvoice(const CartTotals& totals) const {
    const bool estimate = mode_ == BillMode::estimate;
    const double grand = totals.grandTotal;
    const BillPayment payment = computeBillPayment(estimate, amountReceivedField_.text(), paymentMethod_, grand);

    const QString customerText = customerField_.trimmed();
    const std::optional<Party> party = selectedParty_ ? selectedParty_ : findPartyByLabel(customerText);

    Invoice inv;
    if (editingInvoice_) {
        inv.id = editingInvoice_->id;
        inv.invoiceNumber = editingInvoice_->invoiceNumber;
        inv.issueDate = editingInvoice_->issueDate;
    }
    inv.docType = mode_;
    if (party) {
        inv.partyId = party->id;
        inv.partyCompanyName = party->companyName;
        inv.partyLogoPath = party->logoPath;
        inv.partyTaxId = party->taxId;
    } else {
        inv.partyId.reset();
        inv.partyCompanyName.clear();
        inv.partyLogoPath.clear();
        inv.partyTaxId.clear();
    }
    if (customerText.isEmpty())
        inv.partyName = translator().translate(QStringLiteral("walk_in_customer"));
    else
        inv.partyName = party ? party->name : customerText;
    const QString phone = phoneField_.trimmed();
    inv.partyPhone = !phone.isEmpty() ? phone : (party ? party->phone : QString());
    inv.isInterstate = gstOn_ ? interstate_ : false;
    inv.taxApplied = gstOn_;
    inv.subtotal = totals.subtotal;
    inv.discountTotal = totals.discountTotal;
    double taxTotal = 0;
    for (const InvoiceLine& line : totals.lines) taxTotal += line.taxAmount;
    inv.taxTotal = taxTotal;
    inv.cgstTotal = totals.cgstTotal;
    inv.sgstTotal = totals.sgstTotal;
    inv.igstTotal = totals.igstTotal;
    inv.grandTotal = grand;
    inv.paidAmount = payment.paid;
    inv.balanceDue = payment.balance;
    inv.status = payment.status;
    inv.paymentMethod = estimate ? PaymentMethod::quote : paymentMethod_;
    inv.notes = notesField_.trimmed();
    inv.lines = totals.lines;
    return inv;
}

QCoro::Task<QString> BillScreenState::invoiceNumberForNewBill() {
    if (mode_ == BillMode::estimate) {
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
    if (mode_ != BillMode::estimate && amountTextUnreadable(amountReceivedField_.text())) {
        showMessage(QStringLiteral("Amount received is not a number"), MessageSink::Tone::error);
        co_return;
    }
    busy_ = true;
    notifyChanged();

    QPointer<BillScreenState> self(this);
    AppState* app = app_;
    const bool editing = editingInvoice_.has_value();
    const QString editedNumber = editing ? editingInvoice_->invoiceNumber : QString();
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
        editingInvoice_.reset();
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

    editingInvoice_.reset();
    cart_.clear();
    selectedParty_.reset();
    customerField_.clear();
    phoneField_.clear();
    amountReceivedField_.clear();
    amountTyped_ = false;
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
    mode_ = mode;
    amountTyped_ = false;
    autoFillAmountReceived();
    notifyChanged();
}

void BillScreenState::cancelBillEdit() {
    editingInvoice_.reset();
    cart_.clear();
    customerField_.clear();
    phoneField_.clear();
    selectedParty_.reset();
    amountTyped_ = false;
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
    if (progress == csvImportProgress_) return;
    csvImportProgress_ = progress;
    emit csvImportProgressChanged();
}

void BillScreenState::setStockInUnit(const QString& unit) {
    stockInUnit_ = unit;
    notifyChanged();
}

void BillScreenState::setStockInTaxRate(double rate) {
    stockInTaxRate_ = rate;
    notifyChanged();
}

}  // namespace quillet
