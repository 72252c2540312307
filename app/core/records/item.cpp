#include "app/core/records/item.h"

#include "app/core/records/record_dates.h"

namespace quillet {

const QStringList& Item::columns() {
    static const QStringList c = {
        QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("sku"), QStringLiteral("barcode"),
        QStringLiteral("hsn_sac"), QStringLiteral("is_service"), QStringLiteral("unit"),
        QStringLiteral("sale_price"), QStringLiteral("purchase_price"), QStringLiteral("tax_rate"),
        QStringLiteral("tax_inclusive"), QStringLiteral("stock_qty"), QStringLiteral("low_stock_alert"),
        QStringLiteral("image_path"), QStringLiteral("updated_at")};
    return c;
}

Item Item::fromMap(const RowMap& m) {
    const QStringList& c = columns();
    using namespace rowread;
    Item it;
    it.id = reference(m, c[0], 0);
    it.name = text(m, c[1], {}, 1);
    it.sku = text(m, c[2], {}, 2);
    it.barcode = text(m, c[3], {}, 3);
    it.hsnSac = text(m, c[4], {}, 4);
    it.isService = flag(m, c[5], 0, 5);
    it.unit = text(m, c[6], QStringLiteral("pcs"), 6);
    it.salePrice = number(m, c[7], 0, 7);
    it.purchasePrice = number(m, c[8], 0, 8);
    it.taxRate = number(m, c[9], 0, 9);
    it.taxInclusive = flag(m, c[10], 0, 10);
    it.stockQty = number(m, c[11], 0, 11);
    it.lowStockAlert = number(m, c[12], 5, 12);
    it.imagePath = text(m, c[13], {}, 13);
    it.updatedAt = readDateTime(m, c[14], 14);
    return it;
}

RowMap Item::toMap() const {
    const QStringList& c = columns();
    RowMap m;
    m.reserve(c.size());
    if (id) m.append(c[0], *id);
    m.append(c[1], name);
    m.append(c[2], sku);
    m.append(c[3], barcode);
    m.append(c[4], hsnSac);
    m.append(c[5], flagValue(isService));
    m.append(c[6], unit);
    m.append(c[7], salePrice);
    m.append(c[8], purchasePrice);
    m.append(c[9], taxRate);
    m.append(c[10], flagValue(taxInclusive));
    m.append(c[11], stockQty);
    m.append(c[12], lowStockAlert);
    m.append(c[13], imagePath);
    m.append(c[14], updatedAt.toIsoText());
    return m;
}

}  // namespace quillet
