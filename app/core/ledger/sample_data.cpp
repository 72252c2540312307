/*
 * Writes a fixed set of demo rows in one of two regional variants: three parties, four items, two
 * sale invoices and one expense. Each invoice is priced by the same tax and cart-line helpers that
 * the bill screen uses. Parties and items must be upserted first, because the invoices take the
 * ids those upserts return. seedSampleData wraps all of it in one repository transaction and skips
 * it when any item exists.
 */
#include "app/core/ledger/sample_data.h"

#include "app/core/ledger/ledger_repository.h"
#include "app/core/records/ledger_words.h"
#include "app/core/records/local_date_time.h"
#include "app/core/rules/cart_line.h"
#include "app/core/rules/line_tax.h"

#include <cmath>

namespace quillet {

namespace {

// In both variants the supplier is the only party with a non-zero opening balance (-4200 or -120);
// the customers start at zero.
struct SampleParty {
    QLatin1String type;
    const char* name;
    const char* phone;
    const char* taxId;
    const char* stateCode;
    double balance;
};

struct SampleItem {
    const char* name;
    const char* sku;
    const char* barcode;
    const char* hsnSac;
    bool isService;
    const char* unit;
    double salePrice;
    double purchasePrice;
    double taxRate;
    bool taxInclusive;
    double stockQty;
    double lowStockAlert;
};

// writeSampleRows reads parties[0], parties[1], items[0] and items[2] by position, so reordering
// these arrays changes which party and item each invoice names.
struct Variant {
    SampleParty parties[3];
    SampleItem items[4];
    TaxRegime regime;
    QLatin1String firstPaymentMethod;
    const char* expenseTitle;
    double expenseAmount;
    QLatin1String expenseMethod;
};

// These are whole-rupee prices with GST rates of 12 and 18. Only the paper roll has taxInclusive
// set; tax is added on top of every other price.
const Variant kIndia{
    {
        {PartyKind::customer, "Sharma Electronics", "+91 9830012345", "19ABCDE1234F1Z5", "WB", 0},
        {PartyKind::customer, "Fresh Basket Mart", "+91 9051123456", "19FGHIJ5678K1Z2", "WB", 0},
        {PartyKind::supplier, "Kolkata Wholesale Distributors", "+91 9874509876", "", "", -4200},
    },
    {
        {"Wireless Barcode Scanner", "QLT-101", "890123456001", "8471", false, "pcs", 2499, 1750, 18, false, 24, 5},
        {"Thermal Paper Roll (80mm)", "QLT-102", "890123456002", "4811", false, "pack", 380, 240, 12, true, 4, 10},
        {"USB-C Fast Adapter 65W", "QLT-103", "890123456003", "8504", false, "pcs", 1299, 820, 18, false, 18, 5},
        {"Annual Hardware Setup Service", "SRV-201", "", "9983", true, "visit", 1500, 0, 18, false, 0, 5},
    },
    TaxRegime::indiaGst,
    PaymentMethod::upi,
    "Shop Electricity & Broadband",
    1450,
    PaymentMethod::upi,
};

// This variant uses the same SKUs, barcodes and HSN/SAC codes as kIndia. The installation service
// has a tax rate of 0, so a sale of it would carry no tax.
const Variant kElsewhere{
    {
        {PartyKind::customer, "Brightline Retail Co.", "+1 512 555 0142", "US-TX-48213", "CA", 0},
        {PartyKind::customer, "Corner Bean Cafe", "+44 20 7946 0321", "", "LDN", 0},
        {PartyKind::supplier, "Summit Supply Hub", "+1 415 555 0199", "", "", -120},
    },
    {
        {"Wireless Barcode Scanner", "QLT-101", "890123456001", "8471", false, "pcs", 49, 31, 8.5, false, 24, 5},
        {"Thermal Receipt Rolls (10-Pack)", "QLT-102", "890123456002", "4811", false, "pack", 18.5, 10.5, 8.5, false,
         3, 8},
        {"USB-C GaN Hub 65W", "QLT-103", "890123456003", "8504", false, "pcs", 34.99, 20, 8.5, false, 19, 5},
        {"On-Site POS Installation", "SRV-201", "", "9983", true, "visit", 75, 0, 0, false, 0, 5},
    },
    TaxRegime::globalVat,
    PaymentMethod::card,
    "Store Internet & Power",
    65,
    PaymentMethod::card,
};

// The tables hold UTF-8 literals, and fromUtf8 keeps any non-ASCII characters intact.
QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// One sale of `qty` of an item, its money worked out the way the bill screen does it.
Invoice saleOf(const Item& item, double qty, TaxRegime regime, const Party& party, qint64 partyId) {
    // The invoice has only this one line, so the split's taxable value, tax, CGST/SGST/IGST parts
    // and line total become the invoice totals unchanged.
    const LineTaxSplit split =
        computeLineTax(false, regime, item.taxInclusive, qty, item.taxRate, item.salePrice, 0);
    const InvoiceLine line = storedLineFor(cartLineForItem(item, qty, false), item.id, item.taxRate, split);

    Invoice inv;
    inv.docType = DocKind::sale;
    inv.partyId = partyId;
    inv.partyName = party.name;
    inv.partyCompanyName = QString();
    inv.partyLogoPath = QString();
    inv.partyPhone = party.phone;
    inv.isInterstate = false;
    inv.taxApplied = true;
    inv.subtotal = split.taxableValue;
    inv.discountTotal = 0;
    inv.taxTotal = split.taxAmount;
    inv.cgstTotal = split.cgst;
    inv.sgstTotal = split.sgst;
    inv.igstTotal = split.igst;
    inv.grandTotal = split.lineTotal;
    inv.notes = QString();
    inv.lines = {line};
    return inv;
}

void writeSampleRows(LedgerRepository& repo, const Variant& v) {
    const LocalDateTime now = clock::now();

    QList<Party> parties;
    QList<qint64> partyIds;
    for (const SampleParty& sp : v.parties) {
        Party p;
        p.name = text(sp.name);
        p.type = sp.type;
        p.phone = text(sp.phone);
        p.taxId = text(sp.taxId);
        p.stateCode = text(sp.stateCode);
        p.balance = sp.balance;
        p.createdAt = now;
        // p itself never gets an id, so the returned id is kept in partyIds at the same index and
        // passed to saleOf separately.
        partyIds.append(repo.upsertParty(p));
        parties.append(p);
    }

    QList<Item> items;
    for (const SampleItem& si : v.items) {
        Item it;
        it.name = text(si.name);
        it.sku = text(si.sku);
        it.barcode = text(si.barcode);
        it.hsnSac = text(si.hsnSac);
        it.isService = si.isService;
        it.unit = text(si.unit);
        it.salePrice = si.salePrice;
        it.purchasePrice = si.purchasePrice;
        it.taxRate = si.taxRate;
        it.taxInclusive = si.taxInclusive;
        it.stockQty = si.stockQty;
        it.lowStockAlert = si.lowStockAlert;
        it.updatedAt = now;
        // The id is set before the item is appended, because saleOf writes item.id into the stored
        // invoice line.
        it.id = repo.upsertItem(it);
        items.append(it);
    }

    // INV-1001: two scanners, paid in full two days ago.
    Invoice first = saleOf(items[0], 2, v.regime, parties[0], partyIds[0]);
    first.invoiceNumber = QStringLiteral("INV-1001");
    first.partyTaxId = parties[0].taxId;
    first.issueDate = now.addDays(-2);
    // A status of paid goes with a paidAmount equal to the grand total and a balanceDue of zero.
    first.paidAmount = first.grandTotal;
    first.balanceDue = 0;
    first.status = InvoiceStatus::paid;
    first.paymentMethod = v.firstPaymentMethod;
    repo.insertInvoice(first);

    // INV-1002: three adapters today, half paid in cash (rounded to a whole amount).
    Invoice second = saleOf(items[2], 3, v.regime, parties[1], partyIds[1]);
    second.invoiceNumber = QStringLiteral("INV-1002");
    second.partyTaxId = QString();
    second.issueDate = now;
    // Example: a grand total of 4598.46 gives a paidAmount of round(2299.23) = 2299 and a
    // balanceDue of 2299.46. The whole total is always split between the two fields.
    second.paidAmount = std::round(second.grandTotal / 2);
    second.balanceDue = second.grandTotal - second.paidAmount;
    second.status = InvoiceStatus::partial;
    second.paymentMethod = PaymentMethod::cash;
    repo.insertInvoice(second);

    Expense e;
    e.category = QStringLiteral("Utilities");
    e.title = text(v.expenseTitle);
    e.amount = v.expenseAmount;
    e.method = v.expenseMethod;
    // The expense is dated one day back, between the two-day-old INV-1001 and today's INV-1002.
    e.expenseDate = now.addDays(-1);
    e.notes = QString();
    repo.insertExpense(e);
}

}  // namespace

void seedSampleData(LedgerRepository& repo, bool isIndia) {
    repo.inTransaction([&] {
        // The count is checked inside the same transaction as the inserts, so a call on a ledger
        // that already holds an item writes nothing.
        if (repo.countItems() >= 1) return;
        // The flag selects the whole variant: parties, prices, tax regime and payment methods.
        writeSampleRows(repo, isIndia ? kIndia : kElsewhere);
    });
}

}  // namespace quillet
