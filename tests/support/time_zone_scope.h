#pragma once

// Runs a test body in another time zone, restoring the process's zone after. Local time is read
// through the C library, which takes TZ at tzset().

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace quillet::test {

class TimeZoneScope {
public:
    explicit TimeZoneScope(const char* zone) : had_(qEnvironmentVariableIsSet("TZ")), old_(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZoneScope() {
        if (had_)
            qputenv("TZ", old_);
        else
            qunsetenv("TZ");
        tzset();
    }
    TimeZoneScope(const TimeZoneScope&) = delete;
    TimeZoneScope& operator=(const TimeZoneScope&) = delete;

private:
    bool had_;
    QByteArray old_;
};

}  // namespace quillet::test
