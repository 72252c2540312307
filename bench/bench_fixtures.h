#pragma once

// Ledger contents shared by the benchmark programs.

#include "app/core/ledger/ledger_repository.h"
#include "app/core/records/business_profile.h"
#include "app/core/records/invoice.h"
#include "app/core/records/item.h"
#include "app/core/records/local_date_time.h"

#include <QDate>
#include <QList>
#include <QTime>

namespace quillet::bench {

// A walk-in sale of five lines, issued on `day` at 9:00 plus n % 600 minutes; its lines name
// items of `items` (none: lines without a catalogue item).
inline Invoice sale(int n, const QList<qint64>& items, QDate day) {
    Invoice inv;
    inv.invoiceNumber = QStringLiteral("INV-%1").arg(n);
    inv.partyName = QStringLiteral("Walk-in");
    inv.issueDate = LocalDateTime(QDateTime(day, QTime(9, 0).addSecs((n % 600) * 60)));
    for (int k = 0; k < 5; ++k) {
        InvoiceLine l;
        if (!items.isEmpty()) l.itemId = items[(n * 7 + k * 13) % items.size()];
        l.itemName = QStringLiteral("Product %1").arg((n * 7 + k * 13) % 1000);
        l.hsnSac = QStringLiteral("8471");
        l.qty = 1 + k;
        l.unitPrice = 25.5 * (k + 1);
        l.taxRate = 18;
        l.cgstAmount = l.sgstAmount = l.unitPrice * l.qty * 0.09;
        l.taxAmount = l.cgstAmount * 2;
        l.lineTotal = l.unitPrice * l.qty + l.taxAmount;
        inv.subtotal += l.unitPrice * l.qty;
        inv.taxTotal += l.taxAmount;
        inv.grandTotal += l.lineTotal;
        inv.lines.append(l);
    }
    inv.cgstTotal = inv.sgstTotal = inv.taxTotal / 2;
    inv.paidAmount = inv.grandTotal;
    inv.paymentMethod = n % 3 ? QStringLiteral("cash") : QStringLiteral("upi");
    return inv;
}

// A shop after its setup: `itemCount` goods (a ninth of them running low) and `invoiceCount`
// five-line sales spread evenly over the last `days` days, newest last, in one transaction.
inline void seedShop(LedgerRepository& repo, int itemCount, int invoiceCount, int days = 365) {
    repo.inTransaction([&] {
        BusinessProfile profile = defaultBusinessProfile();
        profile.onboardingDone = true;
        repo.upsertBusinessProfile(profile);
        QList<qint64> items;
        const QDate today = QDate::currentDate();
        for (int i = 0; i < itemCount; ++i) {
            Item it;
            it.name = QStringLiteral("Product %1").arg(i);
            it.sku = QStringLiteral("SKU-%1").arg(i);
            it.barcode = QString::number(890100000000LL + i);
            it.hsnSac = QStringLiteral("8471");
            it.salePrice = 25.5 + i % 500;
            it.taxRate = 18;
            it.stockQty = i % 9 ? 1000 : 2;
            it.updatedAt = LocalDateTime(QDateTime(today.addDays(-(i % days)), QTime(9, 0)));
            items << repo.upsertItem(it);
        }
        for (int n = 0; n < invoiceCount; ++n)
            repo.insertInvoice(sale(n, items, today.addDays(-qint64(invoiceCount - 1 - n) * days / invoiceCount)));
    });
}

// The stock CSV benchmarks' catalogue: "Product 0".."Product <count-1>" (SKU "P-<i>"), one in
// stock each, at 20 with 18 % tax, in one transaction.
inline void seedCsvCatalogue(LedgerRepository& repo, int count) {
    repo.inTransaction([&] {
        for (int i = 0; i < count; ++i) {
            Item it;
            it.name = QStringLiteral("Product %1").arg(i);
            it.sku = QStringLiteral("P-%1").arg(i);
            it.stockQty = 1;
            it.salePrice = 20;
            it.taxRate = 18;
            it.updatedAt = clock::now();
            repo.upsertItem(it);
        }
    });
}

}  // namespace quillet::bench
