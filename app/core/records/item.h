#pragma once

#include "app/core/records/local_date_time.h"
#include "app/core/records/row_value.h"

#include <QStringList>

namespace quillet {

// A product or service (`items`). Services never carry stock.
struct Item {
    std::optional<qint64> id;
    QString name;
    QString sku;
    QString barcode;
    QString hsnSac;
    bool isService = false;
    QString unit = QStringLiteral("pcs");
    double salePrice = 0;
    double purchasePrice = 0;
    double taxRate = 0;
    bool taxInclusive = false;
    double stockQty = 0;
    double lowStockAlert = 5;
    QString imagePath;
    LocalDateTime updatedAt;

    static const QStringList& columns();
    static Item fromMap(const RowMap& map);
    RowMap toMap() const;
    bool operator==(const Item&) const = default;
};

}  // namespace quillet
