#include "app/core/records/invoice.h"

#include "app/core/records/ledger_words.h"
#include "app/core/records/record_dates.h"

namespace quillet {

const QStringList& Invoice::columns() {
    static const QStringList c = {
        QStringLiteral("id"), QStringLiteral("invoice_number"), QStringLiteral("doc_type"),
        QStringLiteral("party_id"), QStringLiteral("party_name"), QStringLiteral("party_company_name"),
        QStringLiteral("party_logo_path"), QStringLiteral("party_phone"), QStringLiteral("party_tax_id"),
        QStringLiteral("issue_date"), QStringLiteral("is_interstate"), QStringLiteral("tax_applied"),
        QStringLiteral("subtotal"), QStringLiteral("discount_total"), QStringLiteral("tax_total"),
        QStringLiteral("cgst_total"), QStringLiteral("sgst_total"), QStringLiteral("igst_total"),
        QStringLiteral("grand_total"), QStringLiteral("paid_amount"), QStringLiteral("balance_due"),
        QStringLiteral("status"), QStringLiteral("payment_method"), QStringLiteral("notes")};
    return c;
}

Invoice Invoice::fromMap(const RowMap& m, QList<InvoiceLine> lines) {
    const QStringList& c = columns();
    using namespace rowread;
    Invoice v;
    v.id = reference(m, c[0], 0);
    v.invoiceNumber = text(m, c[1], {}, 1);
    v.docType = text(m, c[2], DocKind::sale, 2);
    v.partyId = reference(m, c[3], 3);
    v.partyName = text(m, c[4], QStringLiteral("Walk-in"), 4);
    v.partyCompanyName = text(m, c[5], {}, 5);
    v.partyLogoPath = text(m, c[6], {}, 6);
    v.partyPhone = text(m, c[7], {}, 7);
    v.partyTaxId = text(m, c[8], {}, 8);
    v.issueDate = readDateTime(m, c[9], 9);
    v.isInterstate = flag(m, c[10], 0, 10);
    v.taxApplied = flag(m, c[11], 1, 11);
    v.subtotal = number(m, c[12], 0, 12);
    v.discountTotal = number(m, c[13], 0, 13);
    v.taxTotal = number(m, c[14], 0, 14);
    v.cgstTotal = number(m, c[15], 0, 15);
    v.sgstTotal = number(m, c[16], 0, 16);
    v.igstTotal = number(m, c[17], 0, 17);
    v.grandTotal = number(m, c[18], 0, 18);
    v.paidAmount = number(m, c[19], 0, 19);
    v.balanceDue = number(m, c[20], 0, 20);
    v.status = text(m, c[21], InvoiceStatus::paid, 21);
    v.paymentMethod = text(m, c[22], PaymentMethod::cash, 22);
    v.notes = text(m, c[23], {}, 23);
    v.lines = std::move(lines);
    return v;
}

RowMap Invoice::toMap() const {
    const QStringList& c = columns();
    RowMap m;
    m.reserve(c.size());
    if (id) m.append(c[0], *id);
    m.append(c[1], invoiceNumber);
    m.append(c[2], docType);
    m.append(c[3], referenceValue(partyId));
    m.append(c[4], partyName);
    m.append(c[5], partyCompanyName);
    m.append(c[6], partyLogoPath);
    m.append(c[7], partyPhone);
    m.append(c[8], partyTaxId);
    m.append(c[9], issueDate.toIsoText());
    m.append(c[10], flagValue(isInterstate));
    m.append(c[11], flagValue(taxApplied));
    m.append(c[12], subtotal);
    m.append(c[13], discountTotal);
    m.append(c[14], taxTotal);
    m.append(c[15], cgstTotal);
    m.append(c[16], sgstTotal);
    m.append(c[17], igstTotal);
    m.append(c[18], grandTotal);
    m.append(c[19], paidAmount);
    m.append(c[20], balanceDue);
    m.append(c[21], status);
    m.append(c[22], paymentMethod);
    m.append(c[23], notes);
    return m;
}

}  // namespace quillet
