#pragma once

// Floors open the ledger as the program's connections are opened (Qt's SQLite driver): without
// SQLite's lock around every call, which a connection used by one thread at a time does not need
// and which costs a floor that reads or binds millions of values a good part of its time.

#include <sqlite3.h>

namespace quillet::bench {

inline int openForFloor(const char* path, sqlite3** db, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) {
    return sqlite3_open_v2(path, db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
}

}  // namespace quillet::bench
