#pragma once

#include "app/core/records/invoice_line.h"
#include "app/core/records/ledger_words.h"
#include "app/core/records/local_date_time.h"
#include "app/core/records/row_value.h"

#include <QList>
#include <QStringList>

namespace quillet {

// A sale, estimate or purchase document (`invoices`) with its lines.
struct Invoice {
    std::optional<qint64> id;
    QString invoiceNumber;
    QString docType = DocKind::sale;
    std::optional<qint64> partyId;
    QString partyName = QStringLiteral("Walk-in");
    QString partyCompanyName;
    QString partyLogoPath;
    QString partyPhone;
    QString partyTaxId;
    LocalDateTime issueDate;
    bool isInterstate = false;
    bool taxApplied = true;
    double subtotal = 0;
    double discountTotal = 0;
    double taxTotal = 0;
    double cgstTotal = 0;
    double sgstTotal = 0;
    double igstTotal = 0;
    double grandTotal = 0;
    double paidAmount = 0;
    double balanceDue = 0;
    QString status = InvoiceStatus::paid;
    QString paymentMethod = PaymentMethod::cash;
    QString notes;
    QList<InvoiceLine> lines;

    static const QStringList& columns();
    static Invoice fromMap(const RowMap& map, QList<InvoiceLine> lines = {});
    // The columns of `invoices`; never the lines.
    RowMap toMap() const;
    bool operator==(const Invoice&) const = default;
};

}  // namespace quillet

// Every member moves by its bytes (Qt's strings, lists and date-times do): a list of a whole
// ledger's documents grows by reallocation, not by moving each document over.
Q_DECLARE_TYPEINFO(quillet::Invoice, Q_RELOCATABLE_TYPE);

