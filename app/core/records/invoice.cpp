/*
 * Converts invoices to and from row maps. The lines are never part of the map and are passed in
 * separately.
 */
#include "app/core/records/invoice.h"

namespace quillet {

Invoice Invoice::fromMap(const RowMap& m, QList<InvoiceLine> lines) {
    Invoice v = recordFromMap<Invoice>(m);
    v.lines = std::move(lines);
    return v;
}

RowMap Invoice::toMap() const { return recordToMap(*this); }

}  // namespace quillet
