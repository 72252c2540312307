/*
 * Converts items to and from row maps through the shared field description.
 */
#include "app/core/records/item.h"

namespace quillet {

Item Item::fromMap(const RowMap& m) { return recordFromMap<Item>(m); }

RowMap Item::toMap() const { return recordToMap(*this); }

}  // namespace quillet
