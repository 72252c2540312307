#pragma once

namespace quillet {

// Once at start-up, before any date is read: where the C library would look the local time zone
// up again on every conversion (glibc with TZ unset re-checks /etc/localtime each time, a system
// call per date read), it is told to read that file once. A ledger holds a date on every row, so
// this decides how fast its lists load. Elsewhere it does nothing.
void settleLocalTimeZone();

}  // namespace quillet
