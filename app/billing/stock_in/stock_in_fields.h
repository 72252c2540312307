#pragma once

#include "app/billing/bill/bill_screen_field.h"
#include "app/core/records/item.h"
#include "app/core/shell/platform_services.h"
#include "app/core/text/translator.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quillet {

class AppState;

// The one list of units of the bill screen (its entry and the stock-in panel), in the order the
// drop-downs offer them.
const QStringList& unitChoices();

// What the stock-in panel reads and changes of the bill screen's state: its stock-in area (the
// form's fields, unit and rate, the refill fields and the search) and the few services around
// it. The bill screen's state gives it; the panel and its actions need nothing else of the bill.
class StockInFields {
public:
    // The object that owns the fields: an action guards it with a QPointer across its awaits.
    virtual QObject* fieldsOwner() = 0;
    // Calls `fn` on every change of the owner's state, until `receiver` goes.
    virtual QMetaObject::Connection onFieldsChanged(QObject* receiver, std::function<void()> fn) = 0;
    virtual AppState& app() const = 0;
    virtual MessageSink* messages() const = 0;
    virtual void showMessage(const QString& text, MessageSink::Tone tone = MessageSink::Tone::neutral) const = 0;
    virtual Translator translator() const = 0;

    virtual BillScreenField& stockSearchField() = 0;
    virtual BillScreenField& newProductNameField() = 0;
    virtual BillScreenField& addQtyField() = 0;
    virtual BillScreenField& salePriceField() = 0;
    // The "+ Qty" field of a refill row.
    virtual BillScreenField& refillQtyField(qint64 itemId) = 0;
    virtual const QString& stockInUnit() const = 0;
    virtual double stockInTaxRate() const = 0;
    virtual void setStockInUnit(const QString& unit) = 0;
    virtual void setStockInTaxRate(double rate) = 0;
    // The catalogue item a typed name stands for (name, barcode or SKU, else the first name
    // containing it).
    virtual std::optional<Item> findItemForLine(const QString& name,
                                                std::optional<qint64> itemId = std::nullopt) const = 0;
    // The stock CSV import's progress while it runs (0 to 1 of the file read), none otherwise.
    virtual const std::optional<double>& csvImportProgress() const = 0;
    virtual void setCsvImportProgress(std::optional<double> progress) = 0;
    virtual QMetaObject::Connection onCsvImportProgressChanged(QObject* receiver, std::function<void()> fn) = 0;
    // Whether a voice capture is running.
    virtual bool listening() const = 0;

protected:
    ~StockInFields() = default;
};

}  // namespace quillet
