#include "app/core/records/local_time_zone.h"

#include <QFile>
#include <QtGlobal>

#include <ctime>

namespace quillet {

void settleLocalTimeZone() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (qEnvironmentVariableIsSet("TZ") || !QFile::exists(QStringLiteral("/etc/localtime"))) return;
    // The same zone, named as the file glibc reads when TZ is unset, so read once and kept.
    qputenv("TZ", ":/etc/localtime");
    tzset();
#endif
}

}  // namespace quillet
