#pragma once

#include <QString>
#include <QVariant>

#include <optional>
#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

namespace quillet {

// A value of one column: none, a 64-bit integer, a double or a text. The ledger, the backup
// format and the tests all speak in these.
class RowValue {
public:
    enum class Kind { Null, Integer, Real, Text };

    RowValue() = default;
    RowValue(std::nullptr_t) {}
    RowValue(qint64 v) : v_(v) {}
    RowValue(int v) : v_(qint64(v)) {}
    RowValue(double v) : v_(v) {}
    RowValue(const QString& v) : v_(v) {}
    RowValue(QString&& v) : v_(std::move(v)) {}
    RowValue(const char* v) : v_(QString::fromUtf8(v)) {}
    RowValue(bool) = delete;  // flags are written as 1 or 0 explicitly

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isNull() const { return v_.index() == 0; }
    bool isInteger() const { return v_.index() == 1; }
    bool isReal() const { return v_.index() == 2; }
    bool isText() const { return v_.index() == 3; }

    qint64 integer() const { return std::get<1>(v_); }
    double real() const { return std::get<2>(v_); }
    const QString& text() const { return std::get<3>(v_); }

    // Converts to a QVariant for binding (none becomes a null QVariant).
    QVariant toVariant() const;
    // Reads what QSQLITE gives: qlonglong, double, QString, null, or a byte array (read as text).
    static RowValue fromVariant(const QVariant& v);

    QString debugText() const;
    static const char* kindName(Kind k);

    bool operator==(const RowValue& o) const = default;

private:
    std::variant<std::monostate, qint64, double, QString> v_;
};

// A stored value of a kind the reader did not expect. The read that met it fails.
class RowTypeError : public std::runtime_error {
public:
    RowTypeError(const QString& column, const QString& expected, RowValue::Kind found);
    const QString& column() const { return column_; }

private:
    QString column_;
};

// An ordered list of (column, value): the keys keep the order in which they were written.
class RowMap {
public:
    using Entry = std::pair<QString, RowValue>;

    RowMap() = default;
    RowMap(std::initializer_list<Entry> init) : entries_(init) {}

    void reserve(qsizetype n) { entries_.reserve(size_t(n)); }
    // Appends without looking for an existing key (the caller knows the keys are distinct).
    void append(const QString& key, RowValue value) { entries_.emplace_back(key, std::move(value)); }
    bool contains(const QString& key) const { return find(key) != nullptr; }
    // Null when the key is missing. `hint` is the position where the key is expected.
    const RowValue* find(const QString& key, qsizetype hint = -1) const;
    RowValue value(const QString& key) const;
    void remove(const QString& key);

    qsizetype size() const { return qsizetype(entries_.size()); }
    QStringList keys() const;
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    bool operator==(const RowMap& o) const = default;

private:
    std::vector<Entry> entries_;
};

// Typed reads with the record rules: a missing key or none gives the default; a value of another
// kind throws RowTypeError.
namespace rowread {
QString text(const RowMap& m, const QString& key, const QString& fallback, qsizetype hint = -1);
qint64 integer(const RowMap& m, const QString& key, qint64 fallback, qsizetype hint = -1);
double number(const RowMap& m, const QString& key, double fallback, qsizetype hint = -1);
bool flag(const RowMap& m, const QString& key, qint64 fallback, qsizetype hint = -1);
std::optional<qint64> reference(const RowMap& m, const QString& key, qsizetype hint = -1);
}  // namespace rowread

// Writes of an optional reference: none is an explicit null so that an update clears the column.
inline RowValue referenceValue(const std::optional<qint64>& id) {
    return id ? RowValue(*id) : RowValue();
}
inline RowValue flagValue(bool b) { return RowValue(qint64(b ? 1 : 0)); }

}  // namespace quillet
