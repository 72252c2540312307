#pragma once

#include <QString>

#include <stdexcept>

namespace quillet {

// An error of the database itself. what() is the database's own text.
class LedgerError : public std::runtime_error {
public:
    LedgerError(const QString& databaseText, const QString& nativeCode)
        : std::runtime_error(databaseText.toStdString()), databaseText_(databaseText), nativeCode_(nativeCode) {}

    const QString& databaseText() const { return databaseText_; }
    // SQLite's extended result code as text ("2067" is a UNIQUE failure, "787" a foreign key).
    const QString& nativeErrorCode() const { return nativeCode_; }
    // Another program holds the file locked (SQLITE_BUSY and its extended codes).
    bool isBusy() const { return (nativeCode_.toInt() & 0xff) == 5; }
    bool isUniqueViolation() const { return nativeCode_ == QLatin1String("2067") || nativeCode_ == QLatin1String("1555"); }

private:
    QString databaseText_;
    QString nativeCode_;
};

}  // namespace quillet
