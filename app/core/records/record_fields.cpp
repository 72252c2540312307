/*
 * Lists a description's column names in order; each record's columns() builds that list once and
 * keeps it.
 */
#include "app/core/records/record_fields.h"

namespace quillet {

QStringList columnNames(std::span<const FieldDescription> fields) {
    QStringList out;
    out.reserve(qsizetype(fields.size()));
    for (const FieldDescription& f : fields) out << QString(f.column);
    return out;
}

}  // namespace quillet
