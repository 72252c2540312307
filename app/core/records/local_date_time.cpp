/*
 * Converts between instants and the ledger's local date-time texts, keeping microseconds beside
 * QDateTime's milliseconds. Parsing goes through one ISO-8601 pattern. A stored text is first
 * checked for the old negative-remainder form; such a text is rewritten into a well-formed one and
 * then parsed. Texts are written in one fixed format by isoText. The program's clock reads the
 * system time unless a test has installed a source, which is held in a shared pointer guarded by a
 * mutex.
 */
#include "app/core/records/local_date_time.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

namespace quillet {

namespace {

QString isoText(const QDate& d, const QTime& t, int micro) {
    QString s = QStringLiteral("%1-%2-%3T%4:%5:%6.%7")
                    .arg(d.year(), 4, 10, QLatin1Char('0'))
                    .arg(d.month(), 2, 10, QLatin1Char('0'))
                    .arg(d.day(), 2, 10, QLatin1Char('0'))
                    .arg(t.hour(), 2, 10, QLatin1Char('0'))
                    .arg(t.minute(), 2, 10, QLatin1Char('0'))
                    .arg(t.second(), 2, 10, QLatin1Char('0'))
                    .arg(t.msec(), 3, 10, QLatin1Char('0'));
    // Zero microseconds keep the millisecond form, so a text stored without them comes back
    // unchanged; 5 microseconds append "005".
    if (micro != 0) s += QStringLiteral("%1").arg(micro, 3, 10, QLatin1Char('0'));
    return s;
}

}  // namespace

LocalDateTime::LocalDateTime(const QDateTime& dt, int microRemainder) : dt_(dt), micro_(microRemainder) {
    // Any other time spec is turned into local time, so comparisons and texts use local wall-clock
    // fields; an invalid value is kept as it is.
    if (dt_.isValid() && dt_.timeSpec() != Qt::LocalTime) dt_ = dt_.toLocalTime();
}

LocalDateTime LocalDateTime::fromDate(const QDate& d) { return LocalDateTime(localDayStart(d)); }

LocalDateTime LocalDateTime::fromMicrosSinceEpoch(qint64 us) {
    // Floor division: before the epoch the remainder is still 0..999 microseconds after the
    // millisecond, never a negative one.
    const qint64 ms = us / 1000 - (us % 1000 < 0 ? 1 : 0);
    // Example: us = -1 gives ms = -1 and a remainder of -1 - (-1000) = 999.
    return LocalDateTime(QDateTime::fromMSecsSinceEpoch(ms), int(us - ms * 1000));
}

QDateTime localDayStart(const QDate& d) { return d.startOfDay(Qt::LocalTime); }

QString LocalDateTime::toIsoText() const {
    if (!dt_.isValid()) return {};
    return isoText(dt_.date(), dt_.time(), micro_);
}

std::optional<LocalDateTime> parseDateOrNull(const QString& text) {
    static const QRegularExpression re(QStringLiteral(
        "^([+-]?\\d{4,6})-?(\\d\\d)-?(\\d\\d)"
        "(?:[ T](\\d\\d)(?::?(\\d\\d)(?::?(\\d\\d)(?:[.,](\\d+))?)?)?"
        "( ?[zZ]| ?([-+])(\\d\\d)(?::?(\\d\\d))?)?)?$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;

    const int year = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    const int day = m.captured(3).toInt();
    const int hour = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    const int minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    const int second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    qint64 micros = 0;
    if (!m.captured(7).isEmpty()) {
        // Fractions beyond microseconds are cut off; shorter ones are padded.
        const QString frac = (m.captured(7) + QStringLiteral("000000")).left(6);
        // Example: ".5" becomes "5000000", its first six digits "500000", so 500000 microseconds.
        micros = frac.toLongLong();
    }

    // Out-of-range fields roll over into the next unit, as date arithmetic does.
    QDate date = QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1);
    if (!date.isValid()) return std::nullopt;
    const qint64 msOfDay = ((qint64(hour) * 60 + minute) * 60 + second) * 1000 + micros / 1000;
    // Whole milliseconds go into the QDateTime; only the last three digits are carried as the
    // remainder.
    const int microRemainder = int(micros % 1000);

    const QString zone = m.captured(8).trimmed();
    QDateTime dt;
    if (zone.isEmpty()) {
        // Wall-clock fields are taken as they stand; adding elapsed time to midnight would move
        // every time of a day with a clock change by the change.
        const QTime wall(hour, minute, second, int(micros / 1000));
        if (wall.isValid())
            dt = QDateTime(date, wall, Qt::LocalTime);
        else
            dt = QDateTime(date, QTime(0, 0), Qt::LocalTime).addMSecs(msOfDay);
    } else {
        int offsetSeconds = 0;
        if (!m.captured(9).isEmpty()) {
            // Example: "+05:30" gives 19800 seconds; "Z" leaves zero.
            offsetSeconds = m.captured(10).toInt() * 3600 +
                            (m.captured(11).isEmpty() ? 0 : m.captured(11).toInt()) * 60;
            if (m.captured(9) == QLatin1String("-")) offsetSeconds = -offsetSeconds;
        }
        // The fields are read as UTC, moved back by the offset to reach the instant, then shown in
        // local time.
        dt = QDateTime(date, QTime(0, 0), Qt::UTC).addMSecs(msOfDay).addSecs(-offsetSeconds).toLocalTime();
    }
    if (!dt.isValid()) return std::nullopt;
    return LocalDateTime(dt, microRemainder);
}

std::optional<QString> repairedNegativeRemainder(const QString& text) {
    // Cheap tests first: the readers ask this of every text off the plain path.
    if (text.size() < 25 || text.size() > 27 || text[23] != u'-') return std::nullopt;
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{4})-(\\d\\d)-(\\d\\d)T(\\d\\d):(\\d\\d):(\\d\\d)\\.(\\d{3})-(\\d{1,3})$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), m.captured(7).toInt());
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    // Wall-clock arithmetic on the fields as written (UTC has no gaps), whatever zone wrote them.
    const int behind = m.captured(8).toInt();
    QDateTime wall(date, time, Qt::UTC);
    int micro = 0;
    // A remainder of "-0" leaves the time unchanged. Otherwise one millisecond is borrowed:
    // ":01.000-1" steps back to ":00.999" with 999 microseconds and is written ":00.999999".
    if (behind > 0) {
        wall = wall.addMSecs(-1);
        micro = 1000 - behind;
    }
    return isoText(wall.date(), wall.time(), micro);
}

std::optional<LocalDateTime> parseStoredDateOrNull(const QString& text) {
    // The repair is tried first because the ISO pattern would read "-66" as an offset of minus 66
    // hours.
    if (const std::optional<QString> repaired = repairedNegativeRemainder(text)) return parseDateOrNull(*repaired);
    return parseDateOrNull(text);
}

namespace clock {
namespace {
std::mutex& sourceMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<std::function<LocalDateTime()>>& sourceSlot() {
    static std::shared_ptr<std::function<LocalDateTime()>> s;
    return s;
}
}  // namespace

LocalDateTime now() {
    std::shared_ptr<std::function<LocalDateTime()>> source;
    {
        std::lock_guard lock(sourceMutex());
        // The pointer is copied under the lock and called outside it. A concurrent replacement
        // then cannot destroy the function while it runs, and a slow source does not hold the
        // lock.
        source = sourceSlot();
    }
    // With no source, or an empty one, the system clock is read in microseconds.
    if (source && *source) return (*source)();
    const qint64 us = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
    return LocalDateTime::fromMicrosSinceEpoch(us);
}

void setNowForTesting(std::function<LocalDateTime()> source) {
    std::lock_guard lock(sourceMutex());
    if (source)
        sourceSlot() = std::make_shared<std::function<LocalDateTime()>>(std::move(source));
    else
        sourceSlot().reset();
}

}  // namespace clock
}  // namespace quillet
