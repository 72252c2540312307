#include "app/core/ledger/ledger_row_reader.h"

#include "app/core/rules/line_tax.h"
#include <sqlite3.h>

namespace quillet {

std::optional<qint64> DayMidnights::of(const QDate& day) {
    const qint64 key = day.toJulianDay();
    auto it = byJulianDay_.constFind(key);
    if (it != byJulianDay_.constEnd()) return it.value();
    const QDateTime midnight(day, QTime(0, 0), Qt::LocalTime);
    std::optional<qint64> ms;
    if (midnight.isValid()) {
        // 24 hours on is the next local midnight exactly when the day has no clock change (a
        // conversion from the epoch costs less than one from wall-clock fields).
        const qint64 at = midnight.toMSecsSinceEpoch();
        const QDateTime later = QDateTime::fromMSecsSinceEpoch(at + qint64(24) * 3600 * 1000, Qt::LocalTime);
        if (later.isValid() && later.date() == day.addDays(1) && later.time() == QTime(0, 0)) ms = at;
    }
    byJulianDay_.insert(key, ms);
    return ms;
}

namespace {

// The shape every date of ours is written in: "yyyy-MM-ddTHH:mm:ss.zzz", optionally with three
// more digits of microseconds. On an ordinary day that is midnight of the day plus the time of
// day; with midnight cached that is one conversion from the epoch. Anything else, or a value out of
// the ordinary ranges, goes the general way.
std::optional<LocalDateTime> readCanonicalDate(const QString& t, DayMidnights& midnights) {
    const qsizetype n = t.size();
    if (n != 23 && n != 26) return std::nullopt;
    const QChar* p = t.constData();
    const auto digits = [p](int from, int count) {
        int v = 0;
        for (int i = from; i < from + count; ++i) {
            const char16_t u = p[i].unicode();
            if (u < u'0' || u > u'9') return -1;
            v = v * 10 + (u - u'0');
        }
        return v;
    };
    if (p[4] != u'-' || p[7] != u'-' || p[10] != u'T' || p[13] != u':' || p[16] != u':' || p[19] != u'.')
        return std::nullopt;
    const int year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
    const int hour = digits(11, 2), minute = digits(14, 2), second = digits(17, 2);
    const int fraction = digits(20, int(n) - 20);
    if (year < 0 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59 || fraction < 0)
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid()) return std::nullopt;
    const std::optional<qint64> midnight = midnights.of(date);
    if (!midnight) return std::nullopt;

    const qint64 micros = n == 23 ? qint64(fraction) * 1000 : fraction;
    const qint64 msOfDay = ((qint64(hour) * 60 + minute) * 60 + second) * 1000 + micros / 1000;
    const QDateTime dt = QDateTime::fromMSecsSinceEpoch(*midnight + msOfDay, Qt::LocalTime);
    if (!dt.isValid()) return std::nullopt;
    return LocalDateTime(dt, int(micros % 1000));
}

// Field reads by index, with the rules of rowread (a position of -1 is a missing column).
class Fields {
public:
    Fields(const LedgerCursor& c, const std::vector<int>& at, const QStringList& cols, DayMidnights& midnights)
        : c_(c), at_(at), cols_(cols), midnights_(midnights) {}

    QString text(int k) const {
        std::optional<QString> t = storedText(k);
        return t ? std::move(*t) : QString();
    }
    qint64 integer(int k, qint64 fallback) const {
        const int i = at_[size_t(k)];
        if (i < 0) return fallback;
        switch (c_.kind(i)) {
        case RowValue::Kind::Null: return fallback;
        case RowValue::Kind::Integer: return c_.integer(i);
        default: throw RowTypeError(cols_[k], QStringLiteral("integer"), c_.kind(i));
        }
    }
    double number(int k, double fallback) const {
        const int i = at_[size_t(k)];
        if (i < 0) return fallback;
        switch (c_.kind(i)) {
        case RowValue::Kind::Null: return fallback;
        case RowValue::Kind::Real: return c_.real(i);
        case RowValue::Kind::Integer: return double(c_.integer(i));
        default: throw RowTypeError(cols_[k], QStringLiteral("number"), c_.kind(i));
        }
    }
    bool flag(int k, qint64 fallback) const { return integer(k, fallback) == 1; }
    std::optional<qint64> reference(int k) const {
        const int i = at_[size_t(k)];
        if (i < 0) return std::nullopt;
        switch (c_.kind(i)) {
        case RowValue::Kind::Null: return std::nullopt;
        case RowValue::Kind::Integer: return c_.integer(i);
        default: throw RowTypeError(cols_[k], QStringLiteral("integer"), c_.kind(i));
        }
    }
    LocalDateTime dateTime(int k) const { return readStoredDate(text(k), midnights_); }

    // Field k of kind K into its member, whose initial value is the fallback.
    template <FieldKind K>
    void read(int k, FieldType<K>& v) const {
        if constexpr (K == FieldKind::Id || K == FieldKind::Reference) {
            v = reference(k);
        } else if constexpr (K == FieldKind::Integer) {
            v = integer(k, v);
        } else if constexpr (K == FieldKind::Number) {
            v = number(k, v);
        } else if constexpr (K == FieldKind::Flag) {
            v = flag(k, v ? 1 : 0);
        } else if constexpr (K == FieldKind::Text) {
            if (std::optional<QString> t = storedText(k)) v = std::move(*t);
        } else if constexpr (K == FieldKind::Date) {
            v = dateTime(k);
        } else if constexpr (K == FieldKind::Regime) {
            if (std::optional<QString> t = storedText(k)) v = taxregime::fromStored(*t);
        }
    }

private:
    // The stored text; none for a missing column or NULL. One look at the storage class per value:
    // each sqlite3_column_* call takes the connection's mutex, and a list of items makes tens of
    // thousands of them.
    std::optional<QString> storedText(int k) const {
        const int i = at_[size_t(k)];
        if (i < 0) return std::nullopt;
        const int storage = c_.storageClass(i);
        if (storage == SQLITE_NULL) return std::nullopt;
        if (storage == SQLITE_TEXT || storage == SQLITE_BLOB) return c_.textOf(i, storage);
        throw RowTypeError(cols_[k], QStringLiteral("text"), c_.kind(i));
    }

    const LedgerCursor& c_;
    const std::vector<int>& at_;
    const QStringList& cols_;
    DayMidnights& midnights_;
};

}  // namespace

LocalDateTime readStoredDate(const QString& text, DayMidnights& midnights) {
    if (auto d = readCanonicalDate(text, midnights)) return *d;
    if (auto d = parseStoredDateOrNull(text)) return *d;
    return clock::now();
}

namespace {

// The reader's rule beyond the description: a balance to the paisa, as every write stores it. A
// file written before that may hold a residue of instalments (1.42e-14) that must read as settled.
template <typename Record>
void afterRead(Record&) {}
void afterRead(Party& p) { p.balance = r2(p.balance) + 0.0; }

}  // namespace

template <typename Record>
Record RowReader<Record>::read() {
    const Fields f(c_, at_, Record::columns(), midnights_);
    Record r;
    Record::forEachField(r, [&f](auto field, auto& v) { f.read<decltype(field)::kind>(decltype(field)::index, v); });
    afterRead(r);
    return r;
}

template Item RowReader<Item>::read();
template Party RowReader<Party>::read();
template Expense RowReader<Expense>::read();
template Invoice RowReader<Invoice>::read();
template InvoiceLine RowReader<InvoiceLine>::read();
template BusinessProfile RowReader<BusinessProfile>::read();

}  // namespace quillet
