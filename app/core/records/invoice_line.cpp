#include "app/core/records/invoice_line.h"

namespace quillet {

const QStringList& InvoiceLine::columns() {
    static const QStringList c = {
        QStringLiteral("id"), QStringLiteral("invoice_id"), QStringLiteral("item_id"),
        QStringLiteral("item_name"), QStringLiteral("hsn_sac"), QStringLiteral("qty"), QStringLiteral("unit"),
        QStringLiteral("unit_price"), QStringLiteral("discount_amount"), QStringLiteral("tax_rate"),
        QStringLiteral("tax_inclusive"), QStringLiteral("cgst_amount"), QStringLiteral("sgst_amount"),
        QStringLiteral("igst_amount"), QStringLiteral("tax_amount"), QStringLiteral("line_total")};
    return c;
}

InvoiceLine InvoiceLine::fromMap(const RowMap& m) {
    const QStringList& c = columns();
    using namespace rowread;
    InvoiceLine l;
    l.id = reference(m, c[0], 0);
    l.invoiceId = reference(m, c[1], 1);
    l.itemId = reference(m, c[2], 2);
    l.itemName = text(m, c[3], {}, 3);
    l.hsnSac = text(m, c[4], {}, 4);
    l.qty = number(m, c[5], 1, 5);
    l.unit = text(m, c[6], QStringLiteral("pcs"), 6);
    l.unitPrice = number(m, c[7], 0, 7);
    l.discountAmount = number(m, c[8], 0, 8);
    l.taxRate = number(m, c[9], 0, 9);
    l.taxInclusive = flag(m, c[10], 0, 10);
    l.cgstAmount = number(m, c[11], 0, 11);
    l.sgstAmount = number(m, c[12], 0, 12);
    l.igstAmount = number(m, c[13], 0, 13);
    l.taxAmount = number(m, c[14], 0, 14);
    l.lineTotal = number(m, c[15], 0, 15);
    return l;
}

RowMap InvoiceLine::toMap(qint64 forInvoiceId) const {
    const QStringList& c = columns();
    RowMap m;
    m.reserve(c.size());
    if (id) m.append(c[0], *id);
    m.append(c[1], forInvoiceId);
    m.append(c[2], referenceValue(itemId));
    m.append(c[3], itemName);
    m.append(c[4], hsnSac);
    m.append(c[5], qty);
    m.append(c[6], unit);
    m.append(c[7], unitPrice);
    m.append(c[8], discountAmount);
    m.append(c[9], taxRate);
    m.append(c[10], flagValue(taxInclusive));
    m.append(c[11], cgstAmount);
    m.append(c[12], sgstAmount);
    m.append(c[13], igstAmount);
    m.append(c[14], taxAmount);
    m.append(c[15], lineTotal);
    return m;
}

InvoiceLine InvoiceLine::withInvoiceId(qint64 newInvoiceId) const {
    InvoiceLine l = *this;
    l.invoiceId = newInvoiceId;
    return l;
}

}  // namespace quillet
