#include "app/core/ledger/ledger_row_reader.h"

#include "app/core/records/ledger_words.h"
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

    QString text(int k, const QString& fallback = {}) const {
        std::optional<QString> t = storedText(k);
        return t ? std::move(*t) : fallback;
    }
    // A fixed word as the fallback: made a QString only when the row has no value.
    QString text(int k, QLatin1String fallback) const {
        std::optional<QString> t = storedText(k);
        return t ? std::move(*t) : QString(fallback);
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
    if (auto d = parseDateOrNull(text)) return *d;
    return clock::now();
}

// Each read below mirrors the record's fromMap field by field, in column order.

template <>
Item RowReader<Item>::read() {
    const Fields f(c_, at_, Item::columns(), midnights_);
    Item it;
    it.id = f.reference(0);
    it.name = f.text(1);
    it.sku = f.text(2);
    it.barcode = f.text(3);
    it.hsnSac = f.text(4);
    it.isService = f.flag(5, 0);
    it.unit = f.text(6, QStringLiteral("pcs"));
    it.salePrice = f.number(7, 0);
    it.purchasePrice = f.number(8, 0);
    it.taxRate = f.number(9, 0);
    it.taxInclusive = f.flag(10, 0);
    it.stockQty = f.number(11, 0);
    it.lowStockAlert = f.number(12, 5);
    it.imagePath = f.text(13);
    it.updatedAt = f.dateTime(14);
    return it;
}

template <>
Party RowReader<Party>::read() {
    const Fields f(c_, at_, Party::columns(), midnights_);
    Party p;
    p.id = f.reference(0);
    p.name = f.text(1);
    p.companyName = f.text(2);
    p.logoPath = f.text(3);
    p.phone = f.text(4);
    p.email = f.text(5);
    p.type = f.text(6, PartyKind::customer);
    p.taxId = f.text(7);
    p.stateCode = f.text(8);
    p.billingAddress = f.text(9);
    // To the paisa, as every write stores it: a file written before that may hold a residue of
    // instalments (1.42e-14) that must read as settled.
    p.balance = r2(f.number(10, 0)) + 0.0;
    p.createdAt = f.dateTime(11);
    return p;
}

template <>
Expense RowReader<Expense>::read() {
    const Fields f(c_, at_, Expense::columns(), midnights_);
    Expense e;
    e.id = f.reference(0);
    e.category = f.text(1, QStringLiteral("General"));
    e.title = f.text(2);
    e.amount = f.number(3, 0);
    e.method = f.text(4, PaymentMethod::cash);
    e.expenseDate = f.dateTime(5);
    e.notes = f.text(6);
    return e;
}

template <>
Invoice RowReader<Invoice>::read() {
    const Fields f(c_, at_, Invoice::columns(), midnights_);
    Invoice v;
    v.id = f.reference(0);
    v.invoiceNumber = f.text(1);
    v.docType = f.text(2, DocKind::sale);
    v.partyId = f.reference(3);
    v.partyName = f.text(4, QStringLiteral("Walk-in"));
    v.partyCompanyName = f.text(5);
    v.partyLogoPath = f.text(6);
    v.partyPhone = f.text(7);
    v.partyTaxId = f.text(8);
    v.issueDate = f.dateTime(9);
    v.isInterstate = f.flag(10, 0);
    v.taxApplied = f.flag(11, 1);
    v.subtotal = f.number(12, 0);
    v.discountTotal = f.number(13, 0);
    v.taxTotal = f.number(14, 0);
    v.cgstTotal = f.number(15, 0);
    v.sgstTotal = f.number(16, 0);
    v.igstTotal = f.number(17, 0);
    v.grandTotal = f.number(18, 0);
    v.paidAmount = f.number(19, 0);
    v.balanceDue = f.number(20, 0);
    v.status = f.text(21, InvoiceStatus::paid);
    v.paymentMethod = f.text(22, PaymentMethod::cash);
    v.notes = f.text(23);
    return v;
}

template <>
InvoiceLine RowReader<InvoiceLine>::read() {
    const Fields f(c_, at_, InvoiceLine::columns(), midnights_);
    InvoiceLine l;
    l.id = f.reference(0);
    l.invoiceId = f.reference(1);
    l.itemId = f.reference(2);
    l.itemName = f.text(3);
    l.hsnSac = f.text(4);
    l.qty = f.number(5, 1);
    l.unit = f.text(6, QStringLiteral("pcs"));
    l.unitPrice = f.number(7, 0);
    l.discountAmount = f.number(8, 0);
    l.taxRate = f.number(9, 0);
    l.taxInclusive = f.flag(10, 0);
    l.cgstAmount = f.number(11, 0);
    l.sgstAmount = f.number(12, 0);
    l.igstAmount = f.number(13, 0);
    l.taxAmount = f.number(14, 0);
    l.lineTotal = f.number(15, 0);
    return l;
}

// One row: the record's own fromMap serves.
template <>
BusinessProfile RowReader<BusinessProfile>::read() {
    return BusinessProfile::fromMap(rowMap());
}

}  // namespace quillet
