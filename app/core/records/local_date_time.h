#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace quillet {

// A local date and time with microseconds. QDateTime keeps only milliseconds, so the remainder is
// carried beside it; a stored text read and written back comes out unchanged.
class LocalDateTime {
public:
    LocalDateTime() = default;
    explicit LocalDateTime(const QDateTime& dt, int microRemainder = 0);
    // The first instant of the day (see localDayStart).
    static LocalDateTime fromDate(const QDate& d);
    // The instant that many microseconds after 1970-01-01T00:00:00Z; before it too.
    static LocalDateTime fromMicrosSinceEpoch(qint64 us);

    const QDateTime& dateTime() const { return dt_; }
    QDate date() const { return dt_.date(); }
    int microRemainder() const { return micro_; }
    bool isValid() const { return dt_.isValid(); }

    // "yyyy-MM-ddTHH:mm:ss.mmm", with three more digits only when the microseconds are not zero.
    QString toIsoText() const;

    LocalDateTime addDays(qint64 days) const { return LocalDateTime(dt_.addDays(days), micro_); }
    LocalDateTime addMSecs(qint64 ms) const { return LocalDateTime(dt_.addMSecs(ms), micro_); }

    friend bool operator==(const LocalDateTime& a, const LocalDateTime& b) {
        return a.dt_ == b.dt_ && a.micro_ == b.micro_;
    }
    friend bool operator<(const LocalDateTime& a, const LocalDateTime& b) {
        return a.dt_ < b.dt_ || (a.dt_ == b.dt_ && a.micro_ < b.micro_);
    }
    friend bool operator<=(const LocalDateTime& a, const LocalDateTime& b) { return !(b < a); }
    friend bool operator>(const LocalDateTime& a, const LocalDateTime& b) { return b < a; }
    friend bool operator>=(const LocalDateTime& a, const LocalDateTime& b) { return !(a < b); }

private:
    QDateTime dt_;
    int micro_ = 0;
};

// The first instant of a local day: its midnight, or where the clocks skip midnight (00:00 to
// 01:00 on a change day in some zones) the first time the day has. Every day bound goes through
// it; QDateTime(d, QTime(0, 0)) is invalid on such a day.
QDateTime localDayStart(const QDate& d);

// The date and time that an ISO-8601 text denotes (a text without zone is local time, one with a
// zone is converted to local time), or none when the text is not an ISO-8601 date.
std::optional<LocalDateTime> parseDateOrNull(const QString& text);

// A clock before 1970 once made the microsecond remainder negative, and its texts end in the
// millisecond, "-" and one to three digits ("1970-01-01T00:00:01.030-66": 66 microseconds before
// .030). Gives such a text written well ("1970-01-01T00:00:01.029934"), or none for any other.
std::optional<QString> repairedNegativeRemainder(const QString& text);

// A stored date-time text as the ledger reads it: the old negative remainder first (which the
// ISO-8601 reading would take for a zone), else parseDateOrNull.
std::optional<LocalDateTime> parseStoredDateOrNull(const QString& text);

// The one source of "now" of the program; tests pin it.
namespace clock {
LocalDateTime now();
// Replaces the clock; an empty function restores the system clock.
void setNowForTesting(std::function<LocalDateTime()> source);
}  // namespace clock

}  // namespace quillet

// Moves by its bytes (QDateTime does).
Q_DECLARE_TYPEINFO(quillet::LocalDateTime, Q_RELOCATABLE_TYPE);

