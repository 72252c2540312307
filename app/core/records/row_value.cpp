/*
 * Converts column values to and from QVariant for binding and reading, and names their kinds for
 * errors and debug output. Values are looked up in the ordered row map. The rowread functions sit
 * on RowMap::find: a missing key or none yields the caller's fallback, and a value of the wrong
 * kind throws RowTypeError naming the column.
 */
#include "app/core/records/row_value.h"

#include <QStringList>

namespace quillet {

QVariant RowValue::toVariant() const {
    switch (kind()) {
    case Kind::Null: return QVariant();
    case Kind::Integer: return QVariant(qlonglong(integer()));
    case Kind::Real: return QVariant(real());
    case Kind::Text: return QVariant(text());
    }
    return QVariant();
}

RowValue RowValue::fromVariant(const QVariant& v) {
    if (v.isNull()) return RowValue();
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    // A bool becomes the integer 1 or 0, the same way flags are stored.
    case QMetaType::Bool:
        return RowValue(qint64(v.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return RowValue(v.toDouble());
    case QMetaType::QByteArray:
        // Bytes are taken as UTF-8 text.
        return RowValue(QString::fromUtf8(v.toByteArray()));
    default:
        // Any other type becomes its QVariant text.
        return RowValue(v.toString());
    }
}

const char* RowValue::kindName(Kind k) {
    switch (k) {
    case Kind::Null: return "none";
    case Kind::Integer: return "integer";
    case Kind::Real: return "real";
    case Kind::Text: return "text";
    }
    return "?";
}

QString RowValue::debugText() const {
    switch (kind()) {
    case Kind::Null: return QStringLiteral("null");
    case Kind::Integer: return QString::number(integer());
    // Seventeen significant digits tell any two doubles apart; for example, 0.1 shows as
    // 0.10000000000000001.
    case Kind::Real: return QString::number(real(), 'g', 17);
    case Kind::Text: return QLatin1Char('"') + text() + QLatin1Char('"');
    }
    return {};
}

RowTypeError::RowTypeError(const QString& column, const QString& expected, RowValue::Kind found)
    : std::runtime_error(QStringLiteral("Column %1: expected %2, found %3")
                             .arg(column, expected, QString::fromLatin1(RowValue::kindName(found)))
                             .toStdString()),
      column_(column) {}

const RowValue* RowMap::find(const QString& key, qsizetype hint) const {
    // The hint lets index-based readers find the key in one comparison. If the hint misses or is
    // out of range, a linear scan returns the first entry with that key.
    if (hint >= 0 && hint < qsizetype(entries_.size()) && entries_[size_t(hint)].first == key)
        return &entries_[size_t(hint)].second;
    for (const auto& e : entries_)
        if (e.first == key) return &e.second;
    return nullptr;
}

RowValue RowMap::value(const QString& key) const {
    const RowValue* v = find(key);
    return v ? *v : RowValue();
}

void RowMap::remove(const QString& key) {
    // Every entry with the key is removed, not just the first.
    std::erase_if(entries_, [&](const Entry& e) { return e.first == key; });
}

QStringList RowMap::keys() const {
    QStringList out;
    out.reserve(qsizetype(entries_.size()));
    for (const auto& e : entries_) out << e.first;
    return out;
}

namespace rowread {

QString text(const RowMap& m, const QString& key, const QString& fallback, qsizetype hint) {
    const RowValue* v = m.find(key, hint);
    if (!v || v->isNull()) return fallback;
    if (!v->isText()) throw RowTypeError(key, QStringLiteral("text"), v->kind());
    return v->text();
}

qint64 integer(const RowMap& m, const QString& key, qint64 fallback, qsizetype hint) {
    const RowValue* v = m.find(key, hint);
    if (!v || v->isNull()) return fallback;
    if (!v->isInteger()) throw RowTypeError(key, QStringLiteral("integer"), v->kind());
    return v->integer();
}

double number(const RowMap& m, const QString& key, double fallback, qsizetype hint) {
    const RowValue* v = m.find(key, hint);
    if (!v || v->isNull()) return fallback;
    if (v->isReal()) return v->real();
    // A stored integer such as 5 reads as 5.0.
    if (v->isInteger()) return double(v->integer());
    throw RowTypeError(key, QStringLiteral("number"), v->kind());
}

bool flag(const RowMap& m, const QString& key, qint64 fallback, qsizetype hint) {
    // Only exactly 1 is true: a stored 2 or -1 reads false, and the fallback is compared the same
    // way.
    return integer(m, key, fallback, hint) == 1;
}

std::optional<qint64> reference(const RowMap& m, const QString& key, qsizetype hint) {
    const RowValue* v = m.find(key, hint);
    if (!v || v->isNull()) return std::nullopt;
    // A reference must be an integer id; a text id throws rather than being converted.
    if (!v->isInteger()) throw RowTypeError(key, QStringLiteral("integer"), v->kind());
    return v->integer();
}

}  // namespace rowread
}  // namespace quillet
