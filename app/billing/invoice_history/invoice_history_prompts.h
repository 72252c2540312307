#pragma once

#include "app/core/records/invoice.h"
#include "app/core/rules/period_range.h"
#include "app/core/text/translator.h"

#include <QDate>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace quillet {

// What the user answered in the record-payment dialog.
struct PaymentAnswer {
    QString amountText;
    QString method;
};

// The questions the invoice history asks: the payment dialog, the delete confirmation and the
// custom-dates picker. The screen uses the dialogs; state tests answer them by script.
class InvoiceHistoryPrompts {
public:
    virtual ~InvoiceHistoryPrompts() = default;
    // None when cancelled.
    virtual QCoro::Task<std::optional<PaymentAnswer>> askPayment(QWidget* parent, Invoice invoice, Translator tr) = 0;
    // True only for the confirming button.
    virtual QCoro::Task<bool> askDelete(QWidget* parent, Invoice invoice, Translator tr) = 0;
    // None when cancelled.
    virtual QCoro::Task<std::optional<CustomDayRange>> askDateRange(QWidget* parent, CustomDayRange initial,
                                                                    QDate firstDay, QDate lastDay, Translator tr) = 0;
};

// The dialogs, opened window-modal over `parent`'s window. Stateless: one instance serves all.
class DialogHistoryPrompts : public InvoiceHistoryPrompts {
public:
    QCoro::Task<std::optional<PaymentAnswer>> askPayment(QWidget* parent, Invoice invoice, Translator tr) override;
    QCoro::Task<bool> askDelete(QWidget* parent, Invoice invoice, Translator tr) override;
    QCoro::Task<std::optional<CustomDayRange>> askDateRange(QWidget* parent, CustomDayRange initial, QDate firstDay,
                                                            QDate lastDay, Translator tr) override;

    static DialogHistoryPrompts& instance();
};

// The delete question's title ("Delete • INV-1001") and text ("Delete INV-1001 (Asha)?").
QString deleteInvoiceTitle(const Invoice& invoice, const Translator& tr);
QString deleteInvoiceText(const Invoice& invoice);

}  // namespace quillet
