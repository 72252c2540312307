#pragma once

// The one description of a stored record's fields. Each record's header lists its columns once,
// in the table's order, as an X-macro of lines X(kind, member, "column"[, initial value]);
// QUILLET_STORED_FIELDS turns that list into the record's members, its column names and a
// visitor over its fields. The record's fromMap and toMap, the ledger's reads by column index and
// the restore's column kinds are all made from it, so that they cannot drift apart.

#include "app/core/records/local_date_time.h"
#include "app/core/records/record_dates.h"
#include "app/core/records/row_value.h"
#include "app/core/records/tax_regime.h"

#include <QLatin1String>
#include <QStringList>

#include <optional>
#include <span>

namespace quillet {

// What a column holds, and so how the records read and write it. A missing column or a none
// reads as the member's initial value (a date as the time of reading); a value of another kind
// throws RowTypeError.
enum class FieldKind {
    Id,         // the row's own id: none until stored; a row map carries it only when present
    Reference,  // the id of another row or none, which is written as an explicit null
    Integer,    // a whole number (a counter)
    Number,     // an amount, rate or quantity: a double; a stored integer reads as its double
    Flag,       // stored 1 or 0; only 1 reads as true
    Text,       // a text
    Date,       // a date-time text (LocalDateTime::toIsoText); an unreadable one reads as now
    Regime,     // the tax regime by its stored text (taxregime::storedText)
};

template <FieldKind K> struct FieldTypeOf;
template <> struct FieldTypeOf<FieldKind::Id> { using type = std::optional<qint64>; };
template <> struct FieldTypeOf<FieldKind::Reference> { using type = std::optional<qint64>; };
template <> struct FieldTypeOf<FieldKind::Integer> { using type = qint64; };
template <> struct FieldTypeOf<FieldKind::Number> { using type = double; };
template <> struct FieldTypeOf<FieldKind::Flag> { using type = bool; };
template <> struct FieldTypeOf<FieldKind::Text> { using type = QString; };
template <> struct FieldTypeOf<FieldKind::Date> { using type = LocalDateTime; };
template <> struct FieldTypeOf<FieldKind::Regime> { using type = TaxRegime; };
// The member type of a field of kind K.
template <FieldKind K> using FieldType = typename FieldTypeOf<K>::type;

// One column of a record's description, for code that looks columns up at run time.
struct FieldDescription {
    QLatin1String column;
    FieldKind kind;
};

// One field as a record's forEachField hands it over with its member: its kind and its position
// among the record's columns, both known at compile time.
template <FieldKind K, int Index>
struct FieldAt {
    static constexpr FieldKind kind = K;
    static constexpr int index = Index;
};

// The column names of a description, in its order.
QStringList columnNames(std::span<const FieldDescription> fields);

// Inside a record's struct: `table` is its table's name and LIST its X-macro list. Gives the
// members (each with its initial value when the line has one), `Column` (the members' positions
// among the columns), `kTable`, `kFields`, `columns()` and `forEachField(record, visit)`, which
// calls visit(FieldAt<kind, position>{}, member) for every field in column order.
#define QUILLET_STORED_FIELDS(table, LIST)                                                       \
    LIST(QUILLET_FIELD_MEMBER_)                                                                  \
    enum class Column : int { LIST(QUILLET_FIELD_ENUMERATOR_) };                                 \
    static constexpr QLatin1String kTable{table};                                                \
    static constexpr ::quillet::FieldDescription kFields[] = {LIST(QUILLET_FIELD_DESCRIPTION_)}; \
    static const QStringList& columns() {                                                        \
        static const QStringList c = ::quillet::columnNames(kFields);                            \
        return c;                                                                                \
    }                                                                                            \
    template <typename Self, typename Visit>                                                     \
    static void forEachField(Self& self, Visit&& visit) {                                        \
        LIST(QUILLET_FIELD_VISIT_)                                                               \
    }

#define QUILLET_FIELD_MEMBER_(kind, member, column, ...) \
    ::quillet::FieldType<::quillet::FieldKind::kind> member __VA_OPT__(= __VA_ARGS__);
#define QUILLET_FIELD_ENUMERATOR_(kind, member, column, ...) member,
#define QUILLET_FIELD_DESCRIPTION_(kind, member, column, ...) {QLatin1String(column), ::quillet::FieldKind::kind},
#define QUILLET_FIELD_VISIT_(kind, member, column, ...) \
    visit(::quillet::FieldAt<::quillet::FieldKind::kind, int(Column::member)>{}, self.member);

// A record read from a row map by its description: the rules of rowread, with the member's
// initial value as the fallback.
template <typename Record>
Record recordFromMap(const RowMap& m) {
    const QStringList& cols = Record::columns();
    Record r;
    Record::forEachField(r, [&](auto field, auto& v) {
        constexpr FieldKind kind = decltype(field)::kind;
        constexpr int k = decltype(field)::index;
        const QString& column = cols[k];
        if constexpr (kind == FieldKind::Id || kind == FieldKind::Reference)
            v = rowread::reference(m, column, k);
        else if constexpr (kind == FieldKind::Integer)
            v = rowread::integer(m, column, v, k);
        else if constexpr (kind == FieldKind::Number)
            v = rowread::number(m, column, v, k);
        else if constexpr (kind == FieldKind::Flag)
            v = rowread::flag(m, column, v ? 1 : 0, k);
        else if constexpr (kind == FieldKind::Text)
            v = rowread::text(m, column, v, k);
        else if constexpr (kind == FieldKind::Date)
            v = readDateTime(m, column, k);
        else if constexpr (kind == FieldKind::Regime)
            v = taxregime::fromStored(rowread::text(m, column, taxregime::storedText(v), k));
    });
    return r;
}

// A record's row map by its description, in column order.
template <typename Record>
RowMap recordToMap(const Record& r) {
    const QStringList& cols = Record::columns();
    RowMap m;
    m.reserve(cols.size());
    Record::forEachField(r, [&](auto field, const auto& v) {
        constexpr FieldKind kind = decltype(field)::kind;
        const QString& column = cols[decltype(field)::index];
        if constexpr (kind == FieldKind::Id) {
            if (v) m.append(column, *v);
        } else if constexpr (kind == FieldKind::Reference) {
            m.append(column, referenceValue(v));
        } else if constexpr (kind == FieldKind::Flag) {
            m.append(column, flagValue(v));
        } else if constexpr (kind == FieldKind::Date) {
            m.append(column, v.toIsoText());
        } else if constexpr (kind == FieldKind::Regime) {
            m.append(column, taxregime::storedText(v));
        } else {
            m.append(column, v);  // Integer (qint64), Number (double), Text (QString)
        }
    });
    return m;
}

}  // namespace quillet
