/*
 * Converts parties to and from row maps through the shared field description.
 */
#include "app/core/records/party.h"

namespace quillet {

Party Party::fromMap(const RowMap& m) { return recordFromMap<Party>(m); }

RowMap Party::toMap() const { return recordToMap(*this); }

}  // namespace quillet
