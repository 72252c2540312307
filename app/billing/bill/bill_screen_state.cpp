/*
 * Carries out the bill screen's operations on top of its plain parts (entry, cart, customer,
 * summary, mode, stock-in) and reaches the app state and the message bar. Most actions change a
 * part, refill the amount received from the new grand total and end in notifyChanged, which
 * updates the held ledger generation before emitting changed(). start() must run first: it wires
 * the app state's changed and ledgerReplaced signals to the bill-request and ledger-following
 * handlers. saveBill is a coroutine that checks the amount, stores the invoice, checks whether the
 * ledger was replaced, runs the optional document step and then clears the screen. followLedger
 * matches a held bill's lines and party again after a ledger replacement and reports what it could
 * not find.
 */
#include "app/billing/bill/bill_screen_state.h"

#include "app/billing/bill/bill_summary_rules.h"
#include "app/billing/bill/product_entry_lookup.h"
#include "app/core/ledger/ledger_error.h"
#include "app/core/records/ledger_words.h"
#include "app/core/records/local_date_time.h"
#include "app/core/shell/guarded_task.h"
#include "app/core/state/app_state.h"

#include <QPointer>
#include <QTimer>

#include <qcoro/qcorofuture.h>

#include <cmath>
#include <exception>
#include <utility>

namespace quillet {

// A fixed list built on first call and returned by reference, so every caller shares the same
// object; a unit such as "pack" is not in it.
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
    // A second call returns here, so the connections below are never made twice; doubled
    // connections would run each handler twice per signal.
    if (started_) return;
    started_ = true;
    // GST starts on whenever the profile's tax regime is anything but none.
    summary_.start(app_->profile().defaultTerms, app_->profile().taxRegime != TaxRegime::none);
    // A replaced ledger may give the ids the bill holds to other records, or to none: the bill
    // follows at the first notification that brings the new lists.
    seenLedger_ = app_->ledgerGeneration();
    connect(app_, &AppState::changed, this, &BillScreenState::followLedger);
    connect(app_, &AppState::ledgerReplaced, this, [this] {
        followLedger();
        // Said again after the replacement's own message ("Backup restored successfully"), which
        // its caller shows as soon as this signal has been handled.
        // Not when the bill has said something since (a save made meanwhile): that is newer.
        if (ledgerNotice_)
            QTimer::singleShot(0, this, [this, shown = messagesShown_] {
                if (ledgerNotice_ && shown == messagesShown_) showMessage(ledgerNotice_->first, ledgerNotice_->second);
                ledgerNotice_.reset();
            });
    });
    // Qt calls slots in the order they were connected, so on each changed() the ledger is followed
    // before a pending bill request is applied.
    connect(app_, &AppState::changed, this, &BillScreenState::applyBillEditorRequest);
    // Run once here so that a request made before the screen started is not lost.
    applyBillEditorRequest();
    // Also runs holdLedger, so a bill loaded by the request above takes the current generation.
    notifyChanged();
}

Translator BillScreenState::translator() const { return translatorForUi(app_->profile().uiLocale); }

TaxRegime BillScreenState::regime() const { return app_->profile().taxRegime; }

void BillScreenState::showMessage(const QString& text, MessageSink::Tone tone) const {
    // Counted even without a sink; the field is mutable because this method is const.
    ++messagesShown_;
    if (messages_) messages_->showMessage(text, tone);
}

CartTotals BillScreenState::totals() const {
    return cart_.totals(summary_.gstOn(), summary_.interstate(), regime(), app_->items());
}

// ---- Bill requests and editing -------------------------------------------------------------

void BillScreenState::autoFillAmountReceived() {
    // The grand total goes in as a function, not a value, and it is computed from the bill as it
    // stands at that moment.
    summary_.autoFillAmount([this] { return totals().grandTotal; });
}

void BillScreenState::applyBillEditorRequest() {
    // A request whose serial the mode state does not take stops here; without this, every
    // changed() would apply the same request again.
    if (!mode_.takeRequest(app_->billRequestSerial())) return;
    // All pending values are read before clearBillRequest is called.
    const std::optional<Invoice> invoice = app_->pendingInvoice();
    const std::optional<QString> mode = app_->pendingMode();
    const std::optional<QString> name = app_->pendingPartyName();
    const std::optional<QString> phone = app_->pendingPartyPhone();
    app_->clearBillRequest();
    // An invoice wins over a mode or name; a phone alone starts nothing.
    if (invoice)
        loadInvoiceForEdit(*invoice);
    else if (mode || name)
        applyNewBillRequest(mode, name, phone);
}

void BillScreenState::applyNewBillRequest(std::optional<QString> mode, std::optional<QString> partyName,
                                          std::optional<QString> partyPhone) {
    // Any new-bill request ends an edit in progress, even one that carries only a party name.
    mode_.endEdit();
    if (mode) mode_.setMode(*mode);
    // With no phone given, an empty one is passed.
    if (partyName) customer_.takeRequested(*partyName, partyPhone.value_or(QString()), app_->parties());
    // Only a sale request empties the cart and lets the amount follow the new total; other modes
    // keep the current lines.
    if (mode && *mode == BillMode::sale) {
        cart_.clear();
        summary_.untypeAmount();
        autoFillAmountReceived();
    }
    notifyChanged();
}

void BillScreenState::loadInvoiceForEdit(const Invoice& invoice) {
    // Cleared first so that notifyChanged at the end takes the current generation, because by then
    // the edit is set.
    heldLedger_.reset();  // the edit and its lines are taken from the lists held now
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
    // The user's path: setText, as opposed to setControllerText for the screen's own texts just
    // below.
    entry_.productField().setText(text);
    applyMatchedItemDefaults(text);
}

void BillScreenState::chooseProductSuggestion(const QString& name) {
    // The screen's own text, so it is not treated as a user edit of the field.
    entry_.productField().setControllerText(name);
    applyMatchedItemDefaults(name);
}

void BillScreenState::setEntryUnit(const QString& unit) {
    if (entry_.setUnit(unit)) notifyChanged();
}

bool BillScreenState::addTypedProduct() {
    const QString name = entry_.productField().trimmed();
    // A blank name adds nothing and shows no message.
    if (name.isEmpty()) return false;
    const std::optional<Item> match = findItemByText(name);

    // An empty optional means the typed number was too large; a NaN price means no price was
    // typed.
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
    // Checked after the too-large test; NaN compares false here, so an untyped price passes on.
    if (*typedPrice < 0) {
        // A negative price never reaches the cart; the fields stay for the user to correct.
        showMessage(QStringLiteral("Price cannot be negative — enter 0 or more, then tap + Add."),
                    MessageSink::Tone::error);
        return false;
    }
    // An untyped price takes the matched item's sale price, or 0 with no match: price field empty
    // and "Tea" at 40 gives 40, an unknown name gives 0.
    const double price = std::isnan(*typedPrice) ? (match ? match->salePrice : 0.0) : *typedPrice;
    cart_.addTyped(entry_.lineFor(match, name, qty, price));
    entry_.resetAfterAdd();
    autoFillAmountReceived();
    notifyChanged();
    return true;
}

void BillScreenState::submitProductField(const QString& text) {
    // Blank text does nothing; addTypedProduct's result is dropped here.
    if (text.trimmed().isEmpty()) return;
    // Text that is an item code in the catalogue counts as a scan; anything else is a typed
    // product.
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
        // The unknown code stays in the entry so the user can give it a name and price, then add
        // it.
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
    // Select-all is asked only when the field still holds text, so the next scan replaces it.
    emit productFocusRequested(!entry_.productField().isEmpty());
    showMessage(QStringLiteral("USB Hand Scanner Ready: Scan barcode or type SKU and press Enter."));
}

// ---- Cart lines ----------------------------------------------------------------------------

void BillScreenState::decrementLine(int index) {
    // Each cart call returns false for an index outside the cart or no change; then neither the
    // amount nor the view is touched.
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
    // Unlike quantity and price changes, a unit change does not refill the amount.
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
    // The amount is emptied here instead of being untyped and refilled.
    summary_.clearAmount();
    notifyChanged();
}

// ---- Customer and summary ------------------------------------------------------------------

QStringList BillScreenState::customerSuggestions(const QString& text) const {
    return quillet::customerSuggestions(app_->parties(), text);
}

void BillScreenState::customerTextEdited(const QString& text) {
    customer_.textEdited(text, app_->parties());
    // holdLedger is called directly, not notifyChanged: typing fires no changed(), but a party the
    // text links or unlinks still sets or frees the held generation.
    holdLedger();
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
    // Typing in the amount field emits nothing.
    summary_.amountEdited(text);
}

Invoice BillScreenState::buildInvoice(const CartTotals& totals) const {
    Invoice inv;
    mode_.fillInvoice(inv);
    // The translated walk-in label is handed over for the customer part to use.
    customer_.fillInvoice(inv, app_->parties(), translator().translate(QStringLiteral("walk_in_customer")));
    summary_.fillInvoice(inv, totals, mode_.estimate());
    return inv;
}

QCoro::Task<QString> BillScreenState::invoiceNumberForNewBill() {
    if (mode_.estimate()) {
        // The time-based number repeats every 100 seconds; take the next free one of the same form.
        const qint64 now = clock::now().dateTime().toMSecsSinceEpoch();
        // The pointer is copied to a local so nothing after the await reads through this.
        AppState* app = app_;
        const QSet<QString> taken = co_await app->storedEstimateNumbers();
        co_return nextFreeEstimateNumber(taken, now);
    }
    const BusinessProfile& profile = app_->profile();
    // The prefix followed by the next number, e.g. "INV" and 42 give "INV42"; nothing here
    // advances the counter.
    co_return profile.invoicePrefix + QString::number(profile.nextInvoiceNo);
}

namespace {
bool isReplacedMeanwhile(std::exception_ptr error) {
    try {
        // The exception is rethrown only to test its type; any other type gives false.
        std::rethrow_exception(error);
    } catch (const LedgerReplacedMeanwhileError&) {
        return true;
    } catch (...) {
        return false;
    }
}

QString saveFailureText(std::exception_ptr error, const QString& number) {
    try {
        std::rethrow_exception(error);
    } catch (const LedgerReplacedMeanwhileError&) {
        // The replaced-ledger case is tried before the general LedgerError handler.
        return QStringLiteral("The ledger was replaced (a restored backup or a received sync) before ") + number +
               QStringLiteral(" was stored, so nothing was saved. The bill is kept: check it and save again.");
    } catch (const LedgerError& e) {
        // A unique-constraint failure means the number already exists, most likely from the prefix
        // and counter in Settings.
        if (e.isUniqueViolation())
            return QStringLiteral("Could not save the bill: invoice number ") + number +
                   QStringLiteral(" is already stored. Check the invoice prefix and next number in Settings.");
        return QStringLiteral("Could not save the bill: ") + e.databaseText();
    } catch (...) {
        return QStringLiteral("Could not save the bill: ") + errorText(std::current_exception());
    }
}
// Whether the ledger a bill was stored in has been replaced since. A replacement sent before the
// store's answer got here is waited for first (an empty write job runs after it), so that a bill
// it wiped is never reported saved.
QCoro::Task<bool> replacedAfterItsAnswer(AppState* app, quint64 chosenIn) {
    // A replacement queued ahead is waited for by running an empty job after it; with none ahead,
    // no job is run.
    if (app->worker().replacementsAhead() > 0) {
        auto barrier = app->worker().run([](LedgerRepository&) {});
        co_await barrier;
    }
    // Any difference from the generation the bill was chosen in counts as replaced.
    co_return app->worker().generation() != chosenIn;
}
}  // namespace

QCoro::Task<> BillScreenState::saveBill(SavePostAction action) {
    // An empty cart or a save already running returns at once, so a double tap stores one bill.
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
    // Busy is set and shown before the first await, so the view can block a second save while this
    // one runs.
    notifyChanged();

    // The state may be destroyed while suspended, so each resume checks self before touching
    // members.
    QPointer<BillScreenState> self(this);
    AppState* app = app_;
    // The ledger the bill's records were chosen in: the store is refused in another, and a bill
    // stored just before its ledger was replaced is known to be lost.
    const quint64 chosenIn = heldLedger_.value_or(app->ledgerGeneration());
    const bool editing = mode_.editingInvoice().has_value();
    // Read before any await, so a later endEdit cannot change it.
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
            // The issue date is set after the number is awaited; an edited bill keeps its own
            // number.
            invoice.issueDate = clock::now();
        }
        if (editing) {
            // An empty result means the invoice was gone, not that storing failed; failures arrive
            // as exceptions.
            stored = co_await app->updateInvoice(invoice, chosenIn);
            if (!self) co_return;
            // An invoice deleted meanwhile takes no edit; the ledger wrote nothing.
            editTargetGone = !stored;
        } else {
            stored = co_await app->saveNewInvoice(invoice, chosenIn);
            if (!self) co_return;
        }
    } catch (...) {
        // The exception is only kept here; all handling happens after the try.
        failure = std::current_exception();
    }
    if (!self) co_return;

    if (failure) {
        // Busy is cleared before the message so the view is usable again when the error shows.
        busy_ = false;
        notifyChanged();
        if (isReplacedMeanwhile(failure))
            reportReplacedSave(saveFailureText(failure, number));
        else
            showMessage(saveFailureText(failure, number), MessageSink::Tone::error);
        // Applies any replacement that caused or followed the failure, with its own message.
        followLedger();
        co_return;
    }
    // Stored, and the ledger replaced right after (the replacement was queued behind the store):
    // the bill is not in the new ledger, so it stays to be saved again.
    const auto keepLostBill = [&] {
        busy_ = false;
        notifyChanged();
        reportReplacedSave(QStringLiteral("The ledger was replaced (a restored backup or a received sync) just after ") +
                           number +
                           (editing ? QStringLiteral(" was updated, so the change was not kept in the new ledger.")
                                    : QStringLiteral(" was saved, so the bill was not kept in the new ledger. "
                                                     "It is still here: save it again.")));
    };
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
    {
        // Checked right after the store, before any document step.
        const bool lost = co_await replacedAfterItsAnswer(app, chosenIn);
        if (!self) co_return;
        if (lost) {
            keepLostBill();
            co_return;
        }
    }

    // The document step. The bill is stored by now, so a failure here clears the screen all the
    // same (saving again would store it twice) and is reported beside the saved message.
    QString documentError;
    // With no document steps set, every action acts like saveOnly.
    if (action != SavePostAction::saveOnly && documents_) {
        try {
            switch (action) {
            case SavePostAction::printPdf: co_await documents_->printInvoice(*stored); break;
            case SavePostAction::downloadPdf: co_await documents_->downloadInvoice(*stored); break;
            case SavePostAction::sharePdf: co_await documents_->shareInvoice(*stored); break;
            // Present only so that every enum value is handled.
            case SavePostAction::saveOnly: break;
            }
        } catch (...) {
            // A document failure does not undo the stored bill; its text is reported with the
            // saved message.
            documentError = errorText(std::current_exception());
        }
        if (!self) co_return;
        // Checked again because the document step waits on the user and a replacement may come
        // meanwhile.
        const bool lost = co_await replacedAfterItsAnswer(app, chosenIn);
        if (!self) co_return;
        if (lost) {
            keepLostBill();
            co_return;
        }
    }

    mode_.endEdit();
    cart_.clear();
    customer_.unlink();
    customer_.clearFields();
    summary_.clearAmount();
    notifyChanged();
    // The stored invoice's number is used, not the local one.
    const QString savedText = (editing ? QStringLiteral("Updated ") : QStringLiteral("Saved ")) + stored->invoiceNumber;
    if (documentError.isEmpty())
        showMessage(savedText, MessageSink::Tone::success);
    else
        showMessage(savedText + QStringLiteral(", but the PDF step failed: ") + documentError,
                    MessageSink::Tone::error);
    // Emitted before busy is cleared; a handler may destroy this object, hence the check that
    // follows.
    emit saved();
    if (!self) co_return;
    busy_ = false;
    notifyChanged();
}

// ---- A replaced ledger ---------------------------------------------------------------------

void BillScreenState::holdLedger() {
    // Nothing held: forget the generation; otherwise keep the first one taken, not the latest.
    if (!cart_.holdsItems() && !customer_.party() && !mode_.editingInvoice())
        heldLedger_.reset();
    else if (!heldLedger_)
        heldLedger_ = app_->ledgerGeneration();
}

void BillScreenState::followLedger() {
    const quint64 now = app_->ledgerGeneration();
    if (seenLedger_ != now) {
        seenLedger_ = now;
        // The refill texts are cleared once per new generation, whether or not a bill is held.
        stockIn_.clearRefillTexts();
    }
    // Nothing held, or held in the current ledger: there is nothing to follow.
    if (!heldLedger_ || *heldLedger_ == now) return;
    if (mode_.editingInvoice()) {
        // An update on its way is refused or lands in the old ledger; its end comes back here.
        if (busy_) return;
        cancelBillEdit();
        const QString text = QStringLiteral("The ledger was replaced, so the bill being edited was closed without saving");
        showMessage(text, MessageSink::Tone::neutral);
        // Kept so the ledgerReplaced handler in start() can show it again after the replacement's
        // message.
        ledgerNotice_ = std::make_pair(text, MessageSink::Tone::neutral);
        return;
    }
    // Copied before matching, which may unlink the party.
    const std::optional<Party> party = customer_.party();
    const QStringList gone = cart_.matchItemsAgain(app_->items());
    const bool partyFound = customer_.matchPartyAgain(app_->parties());
    // Cleared before notifyChanged, whose holdLedger takes the new generation if records are still
    // held.
    heldLedger_.reset();
    autoFillAmountReceived();
    notifyChanged();
    // A save notice is used once and then emptied.
    const QString notice = std::exchange(saveNotice_, QString());
    QString text = notice.isEmpty() ? QStringLiteral("The ledger was replaced (a restored backup or a received sync): "
                                                     "the bill's lines and customer were looked up again in it.")
                                    : notice + QStringLiteral(" Its lines and customer were looked up again in the new ledger.");
    QStringList quoted;
    for (const QString& name : gone) quoted << QLatin1Char('"') + name + QLatin1Char('"');
    if (!quoted.isEmpty())
        text += QStringLiteral(" Not in its catalogue, kept as typed lines without an item: ") +
                quoted.join(QStringLiteral(", ")) + QLatin1Char('.');
    if (party && !partyFound)
        text += QStringLiteral(" The customer \"") + party->name +
                QStringLiteral("\" is not in it: the bill is linked to no party.");
    const bool allFound = quoted.isEmpty() && (!party || partyFound);
    if (allFound) text += QStringLiteral(" Every item and the customer were found.");
    // Neutral only when everything was found and no save notice came first; one missing item makes
    // it an error.
    const MessageSink::Tone tone = allFound && notice.isEmpty() ? MessageSink::Tone::neutral : MessageSink::Tone::error;
    showMessage(text, tone);
    ledgerNotice_ = std::make_pair(text, tone);
}

void BillScreenState::reportReplacedSave(const QString& text) {
    showMessage(text, MessageSink::Tone::error);
    // The new lists are still to come: followLedger says it again beside what it changed.
    if (app_->ledgerGeneration() != app_->worker().generation()) saveNotice_ = text;
    followLedger();
}

// ---- Modes ---------------------------------------------------------------------------------

void BillScreenState::switchBillMode(const QString& mode) {
    mode_.setMode(mode);
    // A mode switch drops a typed amount so it follows the total again.
    summary_.untypeAmount();
    autoFillAmountReceived();
    notifyChanged();
}

void BillScreenState::cancelBillEdit() {
    // Fields are cleared and the party unlinked, leaving nothing held.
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
    // Only an actual change emits changed().
    if (listening_ == on) return;
    listening_ = on;
    notifyChanged();
}

void BillScreenState::setCsvImportProgress(std::optional<double> progress) {
    // Progress uses its own signal and does not trigger a full rebuild.
    if (stockIn_.setCsvImportProgress(progress)) emit csvImportProgressChanged();
}

void BillScreenState::setStockInUnit(const QString& unit) {
    // Notifies even when the unit was already set.
    stockIn_.setUnit(unit);
    notifyChanged();
}

void BillScreenState::setStockInTaxRate(double rate) {
    stockIn_.setTaxRate(rate);
    notifyChanged();
}

}  // namespace quillet
