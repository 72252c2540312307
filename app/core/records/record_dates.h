#pragma once

#include "app/core/records/local_date_time.h"
#include "app/core/records/row_value.h"

namespace quillet {

// A date-time column: an unreadable or missing date reads as the time of reading.
inline LocalDateTime readDateTime(const RowMap& m, const QString& key, qsizetype hint) {
    const QString t = rowread::text(m, key, QString(), hint);
    if (auto d = parseStoredDateOrNull(t)) return *d;
    return clock::now();
}

}  // namespace quillet
