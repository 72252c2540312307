#pragma once

#include "app/billing/bill/bill_cart.h"
#include "app/billing/bill/bill_customer.h"
#include "app/billing/bill/bill_entry.h"
#include "app/billing/bill/bill_mode_state.h"
#include "app/billing/bill/bill_screen_field.h"
#include "app/billing/bill/bill_stock_in.h"
#include "app/billing/bill/bill_summary.h"
#include "app/billing/stock_in/stock_in_fields.h"
#include "app/core/records/invoice.h"
#include "app/core/records/item.h"
#include "app/core/records/ledger_words.h"
#include "app/core/records/party.h"
#include "app/core/records/tax_regime.h"
#include "app/core/rules/cart_line.h"
#include "app/core/rules/cart_totals.h"
#include "app/core/shell/platform_services.h"
#include "app/core/text/translator.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

namespace quillet {

class AppState;

// What follows a save.
enum class SavePostAction { saveOnly, printPdf, sharePdf, downloadPdf };

// The document step of a save, given the stored invoice. The bill screen supplies the real one
// (preview window, save dialog, share); each completes when the user is done with it.
class BillDocumentSteps {
public:
    virtual ~BillDocumentSteps() = default;
    virtual QCoro::Task<> printInvoice(Invoice stored) = 0;
    virtual QCoro::Task<> downloadInvoice(Invoice stored) = 0;
    virtual QCoro::Task<> shareInvoice(Invoice stored) = 0;
};

// The state of the bill screen: the bill being made, the entry fields and every operation of the
// screen's areas (product entry, cart, customer and summary, modes; voice capture and the
// stock-in panel read and change it too). No widgets: the view binds to it and rebuilds on
// changed(), which fires once after each change of state. The stock-in panel sees only its
// StockInFields. Each area's fields and rules are a plain part (BillEntry, BillCart,
// BillCustomer, BillSummary, BillModeState, BillStockIn); this class runs the operations that
// span them, reaches the app state and the message bar, and alone emits the signals.
class BillScreenState : public QObject, public StockInFields {
    Q_OBJECT
public:
    // `messages` may be null (then nothing is shown).
    explicit BillScreenState(AppState& app, MessageSink* messages = nullptr, QObject* parent = nullptr);
    ~BillScreenState() override;

    // Once, when the screen is placed: the notes take the default terms, GST follows the tax
    // regime, and the bill request listener is registered and run once.
    void start();

    QObject* fieldsOwner() override { return this; }
    QMetaObject::Connection onFieldsChanged(QObject* receiver, std::function<void()> fn) override {
        return connect(this, &BillScreenState::changed, receiver, std::move(fn));
    }
    QMetaObject::Connection onCsvImportProgressChanged(QObject* receiver, std::function<void()> fn) override {
        return connect(this, &BillScreenState::csvImportProgressChanged, receiver, std::move(fn));
    }

    AppState& app() const override { return *app_; }
    MessageSink* messages() const override { return messages_; }
    void setDocumentSteps(BillDocumentSteps* steps) { documents_ = steps; }
    // The translator for the profile's UI language.
    Translator translator() const override;
    TaxRegime regime() const;
    // Shows a 4-second message in the window's message bar (nothing without a sink).
    void showMessage(const QString& text, MessageSink::Tone tone = MessageSink::Tone::neutral) const override;

    // Text fields.
    BillScreenField& customerField() { return customer_.nameField(); }
    BillScreenField& phoneField() { return customer_.phoneField(); }
    BillScreenField& productField() { return entry_.productField(); }
    BillScreenField& qtyField() { return entry_.qtyField(); }
    BillScreenField& priceField() { return entry_.priceField(); }
    BillScreenField& amountReceivedField() { return summary_.amountReceivedField(); }
    BillScreenField& notesField() { return summary_.notesField(); }
    BillScreenField& stockSearchField() override { return stockIn_.searchField(); }
    BillScreenField& newProductNameField() override { return stockIn_.newProductNameField(); }
    BillScreenField& addQtyField() override { return stockIn_.addQtyField(); }
    BillScreenField& salePriceField() override { return stockIn_.salePriceField(); }
    // The "+ Qty" field of a stock-in row, created empty on first use and kept until the screen
    // ends (also after the item is deleted).
    BillScreenField& refillQtyField(qint64 itemId) override { return stockIn_.refillQtyField(itemId); }

    // The bill.
    const QList<CartLine>& cart() const { return cart_.lines(); }
    const QString& mode() const { return mode_.mode(); }
    const std::optional<Party>& selectedParty() const { return customer_.party(); }
    const QString& entryUnit() const { return entry_.unit(); }
    double entryTaxRate() const { return entry_.taxRate(); }
    bool gstOn() const { return summary_.gstOn(); }
    bool interstate() const { return summary_.interstate(); }
    const QString& paymentMethod() const { return summary_.paymentMethod(); }
    bool busy() const { return busy_; }
    bool amountTyped() const { return summary_.amountTyped(); }
    bool listening() const override { return listening_; }
    bool scannerMode() const { return entry_.scannerMode(); }
    const std::optional<Invoice>& editingInvoice() const { return mode_.editingInvoice(); }
    qint64 lastRequestSerial() const { return mode_.lastRequestSerial(); }
    const QString& stockInUnit() const override { return stockIn_.unit(); }
    double stockInTaxRate() const override { return stockIn_.taxRate(); }

    // The ledger generation (AppState::ledgerGeneration) that the bill's items, party and edited
    // invoice were chosen in; none while it holds no record. The save carries it.
    const std::optional<quint64>& heldLedger() const { return heldLedger_; }

    // The totals of the cart as the bill stands (computed anew on every call).
    CartTotals totals() const;

    // Bill requests and editing.
    void autoFillAmountReceived();
    void applyBillEditorRequest();
    void loadInvoiceForEdit(const Invoice& invoice);
    void applyNewBillRequest(std::optional<QString> mode, std::optional<QString> partyName,
                             std::optional<QString> partyPhone);

    // Item lookups over the app state's catalogue.
    std::optional<Item> findItemByText(const QString& text) const;
    std::optional<Item> findItemForLine(const QString& name, std::optional<qint64> itemId = std::nullopt) const override;
    QStringList productSuggestions(const QString& text) const;

    // Product entry.
    void applyMatchedItemDefaults(const QString& text);
    // The user typed in the product field.
    void productTextEdited(const QString& text);
    void chooseProductSuggestion(const QString& name);
    void setEntryUnit(const QString& unit);
    // Gives true when a line was added or merged.
    bool addTypedProduct();
    void submitProductField(const QString& text);
    void addScannedCode(const QString& code);
    void enableScannerMode();

    // Cart lines, by index (an index outside the cart does nothing).
    void decrementLine(int index);
    void incrementLine(int index);
    void setLineQtyText(int index, const QString& text);
    void setLineUnit(int index, const QString& unit);
    void setLinePriceText(int index, const QString& text);
    void removeLine(int index);
    // The clear-cart button: the cart and the amount text are emptied.
    void clearCart();

    // Customer and summary.
    QStringList customerSuggestions(const QString& text) const;
    void customerTextEdited(const QString& text);
    void chooseCustomerSuggestion(const QString& label);
    void setGstOn(bool on);
    void setInterstate(bool on);
    void setPaymentMethod(const QString& method);
    // The user typed in the amount-received field.
    void amountTextEdited(const QString& text);
    // Stores the bill, runs the document step and clears the screen for the next customer. A
    // failure keeps the bill on screen and says why in the message bar.
    QCoro::Task<> saveBill(SavePostAction action);
    // The invoice that saveBill would store now (number and date left to saveBill).
    Invoice buildInvoice(const CartTotals& totals) const;

    // Modes.
    void switchBillMode(const QString& mode);
    void cancelBillEdit();

    // For voice capture and the stock-in panel.
    void setListening(bool on);
    // The stock CSV import's progress while it runs (0 to 1 of the file read), none otherwise.
    const std::optional<double>& csvImportProgress() const override { return stockIn_.csvImportProgress(); }
    void setCsvImportProgress(std::optional<double> progress) override;
    void setStockInUnit(const QString& unit) override;
    void setStockInTaxRate(double rate) override;

signals:
    // One change of state happened; the view rebuilds what it shows.
    void changed();
    // The product field should take the keyboard focus (and select all its text).
    void productFocusRequested(bool selectAll);
    // A save finished and the screen was cleared: the shell shows the invoice history.
    void saved();
    // The CSV import started, moved on or ended (its own signal: it changes often).
    void csvImportProgressChanged();

private:
    void notifyChanged() {
        holdLedger();
        emit changed();
    }
    // Takes the app state's generation when the bill starts to hold a record, forgets it when it
    // holds none.
    void holdLedger();
    // After the ledger was replaced (the held lists are another ledger's): an edit is closed, a
    // new bill's lines and party are matched again in the new lists, and a message says so.
    void followLedger();
    // A save refused or lost with a replaced ledger: says so, and the message of followLedger
    // (when the new lists are still to come) repeats it.
    void reportReplacedSave(const QString& text);
    QCoro::Task<QString> invoiceNumberForNewBill();

    AppState* app_;
    MessageSink* messages_;
    BillDocumentSteps* documents_ = nullptr;

    BillEntry entry_;
    BillCart cart_;
    BillCustomer customer_;
    BillSummary summary_;
    BillModeState mode_;
    BillStockIn stockIn_;
    bool busy_ = false;
    bool listening_ = false;
    bool started_ = false;
    std::optional<quint64> heldLedger_;
    quint64 seenLedger_ = 0;  // the generation the stock-in rows were last shown for
    QString saveNotice_;      // what reportReplacedSave said, for followLedger
    std::optional<std::pair<QString, MessageSink::Tone>> ledgerNotice_;  // followLedger's, until ledgerReplaced
    mutable quint64 messagesShown_ = 0;  // counts showMessage calls
};

}  // namespace quillet
