// Times a LAN sync of a shop's whole ledger from this process to a receiver in another over
// 127.0.0.1, beside a floor measured in the same run: the same payload bytes moved over the same
// loopback to another process, which then inserts the same rows with the bare sqlite3 C API in
// one transaction and writes the same images as files (rows and images loaded before the clock
// starts). Also the receiver's peak memory growth while receiving and applying (the reload after
// the commit apart), the sender's peak memory growth while building and sending, and a wrong PIN
// followed by a gigabyte of body.
// Run by hand: bench_sync [runs] [--full]   (default 5000 invoices; --full: 50000)
//              bench_sync --receive <data folder> [port]   (a receiver on 127.0.0.1 alone)

#include "bench/bench_sqlite.h"
#include "bench_fixtures.h"
#include "bench_start.h"

#include "app/backoffice/backup/backup_file.h"
#include "app/backoffice/sync/sync_server.h"
#include "app/core/state/app_paths.h"
#include "app/core/shell/guarded_task.h"
#include "app/core/state/app_state.h"

#include "tests/support/await_task.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <qcoro/qcorotask.h>
#include <sqlite3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

using namespace quillet;

namespace {

// The seeded shop has 1000 items. The first 200 of them carry one 100 KiB image each, so images
// add 200 × 100 KiB = 20,000 KiB, about 19.5 MiB, to the payload.
constexpr int kItems = 1000;
constexpr int kImages = 200;
constexpr int kImageBytes = 100 * 1024;

// Reads one field of /proc/<pid>/status, for example "VmRSS:   12345 kB". The key must include its
// colon, as every caller's does. std::stol skips the padding and stops at " kB", giving 12345.
// Returns -1 when the file or the key is missing.
long statusKb(long pid, const char* key) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::strlen(key)));
    return -1;
}
// A clock that reads the same in every process of the machine.
long long steadyMs() {
    // Both receivers print this value, and the measuring side subtracts its own reading taken just
    // before connecting. The difference is a cross-process interval in whole milliseconds.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Sets the peak (VmHWM) of a process back to its present size.
void resetPeak(long pid) { std::ofstream("/proc/" + std::to_string(pid) + "/clear_refs") << "5"; }

// Ends whichever process calls it with status 1. In a child, its stderr is forwarded to the
// parent, and the parent's waitLine sees the exit and fails in turn.
void fail(const char* what) {
    std::fprintf(stderr, "bench_sync: %s\n", what);
    std::exit(1);
}

// ---- the shop ----

void seed(const QString& data, int invoices) {
    // The image files are written to disk before any item row names them. All items and invoices
    // then go in inside one transaction.
    LedgerRepository repo(ledgerPathIn(data));
    const QString media = mediaFolderIn(data);
    QDir().mkpath(media);
    QByteArray bytes(kImageBytes, '\0');
    for (int i = 0; i < kImages; ++i) {
        // Each image gets its own byte pattern from its index, for example image 1, byte 2 is
        // (2·31 + 1·7) & 0xFF = 69. Byte 0 alone is i·7 mod 256, which differs for every i below
        // 256, so no two files are equal.
        for (int b = 0; b < kImageBytes; ++b) bytes[b] = char((b * 31 + i * 7) & 0xFF);
        QFile f(QDir(media).filePath(QStringLiteral("item_%1.jpg").arg(i)));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) fail("cannot write an image");
    }
    repo.inTransaction([&] {
        QList<qint64> items;
        for (int i = 0; i < kItems; ++i) {
            Item it;
            it.name = QStringLiteral("Product %1").arg(i);
            it.sku = QStringLiteral("SKU-%1").arg(i);
            it.hsnSac = QStringLiteral("8471");
            it.salePrice = 25.5 + i;
            it.purchasePrice = 20 + i;
            it.taxRate = 18;
            it.stockQty = 1000;
            it.updatedAt = clock::now();
            // Only the first kImages items get an image path, matching the files item_0 to
            // item_199 written above.
            if (i < kImages) it.imagePath = QDir(media).filePath(QStringLiteral("item_%1.jpg").arg(i));
            items << repo.upsertItem(it);
        }
        // Invoice dates step back one day for every 40 invoices from the fixed base date. Invoices
        // 0–39 share that date and 40–79 fall a day earlier, so 5000 invoices span 125 days.
        for (int n = 0; n < invoices; ++n) repo.insertInvoice(bench::sale(n, items, QDate(2026, 12, 16).addDays(-(n / 40))));
    });
}

// ---- the receiver, in a process of its own ----

int receiver(const QString& data, quint16 port) {
    // Runs the real sync server on its own data folder and reports progress as stdout lines that
    // Child parses. The lines are "ready <pin> <port>", then "received <ms>", then "committed
    // <peak kB> <ms>" after the apply, and finally "reloaded <peak kB>".
    AppState state(data);
    test::awaitTask(state.initialize());
    SyncServer server(state);
    SyncReceiverLimits limits;
    // Binds to the loopback address that connectTo dials from the measuring side.
    limits.bindAddress = "127.0.0.1";
    server.setLimits(limits);
    QObject::connect(&server, &SyncServer::payloadReceived, &server, [] {
        std::printf("received %lld\n", steadyMs());
        std::fflush(stdout);
    });
    // A port of 0, as from --receive with no port argument, is passed on unchanged. The port
    // actually used is read back from server.port() for the ready line.
    const QString pin = server.startSyncServer(
        [&state] {
            // Right after the apply's job: its peak, before the reload adds its own.
            std::printf("committed %ld %lld\n", statusKb(getpid(), "VmHWM:"), steadyMs());
            std::fflush(stdout);
            // The reload runs as a separately started task so the callback returns at once. Its
            // peak is printed on its own line, so the committed figure leaves the reload out.
            struct Reload {
                static QCoro::Task<> run(AppState& s) {
                    co_await s.afterLedgerReplaced();
                    std::printf("reloaded %ld\n", statusKb(getpid(), "VmHWM:"));
                    std::fflush(stdout);
                }
            };
            startGuarded(Reload::run(state), nullptr);
        },
        port);
    // Child's constructor waits for this line and takes its second and third words as the PIN and
    // the port.
    std::printf("ready %s %d\n", qPrintable(pin), server.port());
    std::fflush(stdout);
    return QCoreApplication::exec();
}

// ---- the floor's receiver ----

using Value = std::variant<std::monostate, sqlite3_int64, double, std::string>;
// One table copied in full. Columns are kept in SELECT * order, and each row's values are in the
// same order, each typed as SQLite reported it for that value.
struct Table {
    std::string name;
    std::vector<std::string> columns;
    std::vector<std::vector<Value>> rows;
};

// Reads every row and image of the shop into memory before listening, so none of that reading is
// timed. After the whole byte stream has arrived, it replaces the target's rows in one
// transaction, writes the images, and answers with one byte. The received bytes are only counted.
int floorReceiver(const QString& shop, const QString& target) {
    // Everything it will write is in memory before the first byte arrives.
    std::vector<Table> tables;
    std::vector<std::pair<std::string, std::string>> images;
    {
        sqlite3* db = nullptr;
        sqlite3_open(ledgerPathIn(shop).toUtf8().constData(), &db);
        // The inserts below follow this list's order with foreign_keys on. Any table whose rows
        // reference another table must therefore come after it here.
        for (const char* name : {"business_profiles", "parties", "items", "invoices", "invoice_items", "payments", "expenses"}) {
            Table t{name, {}, {}};
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, (std::string("SELECT * FROM ") + name).c_str(), -1, &st, nullptr);
            for (int i = 0; i < sqlite3_column_count(st); ++i) t.columns.emplace_back(sqlite3_column_name(st, i));
            while (sqlite3_step(st) == SQLITE_ROW) {
                std::vector<Value> row;
                for (int i = 0; i < sqlite3_column_count(st); ++i) {
                    // The type is checked per value rather than per column, because an SQLite
                    // column can hold mixed types. Text and every other non-numeric type fall to
                    // the default and are kept as bytes, with their length from
                    // sqlite3_column_bytes.
                    switch (sqlite3_column_type(st, i)) {
                    case SQLITE_INTEGER: row.emplace_back(sqlite3_column_int64(st, i)); break;
                    case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(st, i)); break;
                    case SQLITE_NULL: row.emplace_back(std::monostate{}); break;
                    default: row.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                                          size_t(sqlite3_column_bytes(st, i))));
                    }
                }
                t.rows.push_back(std::move(row));
            }
            sqlite3_finalize(st);
            tables.push_back(std::move(t));
        }
        sqlite3_close(db);
        // Each image gets a target path with a "sync_" prefix in the target's media folder. The
        // bytes stay in memory until after the commit.
        for (const QString& f : QDir(mediaFolderIn(shop)).entryList(QDir::Files)) {
            QFile in(QDir(mediaFolderIn(shop)).filePath(f));
            in.open(QIODevice::ReadOnly);
            images.emplace_back(QDir(mediaFolderIn(target)).filePath("sync_" + f).toStdString(), in.readAll().toStdString());
        }
        // The target ledger is opened once through LedgerRepository before listening, so any setup
        // that opening does stays out of the timed part.
        LedgerRepository(ledgerPathIn(target)).database();
        QDir().mkpath(mediaFolderIn(target));
    }
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The sin_port in addr is 0 (zeroed by {}), so the kernel picks a free port, and getsockname
    // reads it back. A backlog of 1 is enough because exactly one connection is accepted.
    if (bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listener, 1) != 0) fail("floor bind");
    socklen_t len = sizeof addr;
    getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    // The "-" stands where the real receiver prints its PIN, so Child parses both ready lines the
    // same way.
    std::printf("ready - %d\n", ntohs(addr.sin_port));
    std::fflush(stdout);

    const int conn = accept(listener, nullptr, nullptr);
    std::uint64_t total = 0, got = 0;
    // The framing is an 8-byte length in host byte order (both ends are on one machine), then that
    // many bytes. MSG_WAITALL reads the length whole, and the loop below accepts short reads of
    // the body.
    if (recv(conn, &total, sizeof total, MSG_WAITALL) != sizeof total) fail("floor length");
    std::vector<char> buffer(1 << 20);
    while (got < total) {
        const ssize_t n = recv(conn, buffer.data(), buffer.size(), 0);
        if (n <= 0) fail("floor recv");
        got += std::uint64_t(n);
    }
    // Printed the moment the last byte arrives. floorRun subtracts its own start from it to get
    // the transfer part of the floor.
    std::printf("received %lld\n", steadyMs());
    std::fflush(stdout);
    sqlite3* db = nullptr;
    bench::openForFloor(ledgerPathIn(target).toUtf8().constData(), &db);
    // Deletes children before parents inside an immediate transaction. The transaction stays open
    // through every insert and ends at the COMMIT below, so the whole replacement is one commit.
    sqlite3_exec(db, "PRAGMA foreign_keys = ON; BEGIN IMMEDIATE; DELETE FROM invoice_items; DELETE FROM payments; "
                     "DELETE FROM invoices; DELETE FROM expenses; DELETE FROM items; DELETE FROM parties; "
                     "DELETE FROM business_profiles", nullptr, nullptr, nullptr);
    // Builds one INSERT per table naming every column. For example, columns id and name give
    // "INSERT INTO t (id, name) VALUES (?, ?)". It is prepared once and reset between rows.
    for (const Table& t : tables) {
        std::string cols, marks;
        for (const std::string& c : t.columns) {
            cols += (cols.empty() ? "" : ", ") + c;
            marks += marks.empty() ? "?" : ", ?";
        }
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, ("INSERT INTO " + t.name + " (" + cols + ") VALUES (" + marks + ")").c_str(), -1, &st, nullptr);
        for (const auto& row : t.rows) {
            for (size_t i = 0; i < row.size(); ++i) {
                const int at = int(i) + 1;
                // SQLite parameters start at 1, hence i + 1. SQLITE_STATIC tells SQLite not to
                // copy the text, which relies on the strings in tables outliving the statement.
                if (const auto* v = std::get_if<sqlite3_int64>(&row[i])) sqlite3_bind_int64(st, at, *v);
                else if (const auto* d = std::get_if<double>(&row[i])) sqlite3_bind_double(st, at, *d);
                else if (const auto* s = std::get_if<std::string>(&row[i])) sqlite3_bind_text(st, at, s->data(), int(s->size()), SQLITE_STATIC);
                else sqlite3_bind_null(st, at);
            }
            // The first row SQLite rejects ends the process with SQLite's message.
            if (sqlite3_step(st) != SQLITE_DONE) fail(sqlite3_errmsg(db));
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) fail("floor commit");
    sqlite3_close(db);
    // Images are written only after the commit. The single byte sent afterwards stops the sender's
    // clock, so it covers both.
    for (const auto& [path, bytes] : images) {
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        out.flush();
    }
    const char done = 1;
    send(conn, &done, 1, 0);
    close(conn);
    return 0;
}

// ---- the measuring side ----

struct Child {
    // Runs this same program with the given arguments as a child. Its stdout lines are collected
    // into lines as they arrive and taken out by waitLine, while its stderr goes straight to this
    // process's stderr.
    QProcess process;
    QString pin;
    quint16 port = 0;
    QList<QByteArray> lines;

    // Blocks in a nested event loop until the child prints its ready line. The floor's "ready -
    // 40123" gives pin "-" and port 40123.
    Child(const QStringList& args) {
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &process, [this] {
            while (process.canReadLine()) lines << process.readLine().trimmed();
        });
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(), args);
        const QByteArray ready = waitLine("ready");
        pin = QString::fromUtf8(ready.split(' ').value(1));
        port = quint16(ready.split(' ').value(2).toInt());
    }
    // Killed in every case, because the real receiver stays in its event loop and never ends by
    // itself. The floor child has usually exited already.
    ~Child() {
        process.kill();
        process.waitForFinished(10000);
    }
    long pid() const { return long(process.processId()); }
    // The first line that starts with `word`, waited for in the event loop.
    QByteArray waitLine(const char* word) {
        // Takes the first matching line out of lines, so a later wait for the same word gets the
        // next such line. Otherwise it runs a nested loop until more output or the child's exit,
        // and fails once the child has ended without that line.
        for (;;) {
            for (qsizetype i = 0; i < lines.size(); ++i)
                if (lines[i].startsWith(word)) return lines.takeAt(i);
            if (process.state() == QProcess::NotRunning) fail("a child ended early");
            QEventLoop loop;
            QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
            QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }
};

int connectTo(quint16 port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) fail("connect");
    return fd;
}

// Loops because send may take only part of the buffer. MSG_NOSIGNAL turns a closed peer into an
// error return instead of a SIGPIPE that would end the process.
void sendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) fail("send");
        data += n;
        size -= size_t(n);
    }
}

// Starts a fresh floor child for each run. Its loading happens before ready, so the time runs from
// connect to the one-byte answer, which comes only after the inserts and the image writes.
// transferMs is filled with start to last byte, taken from the child's received line.
double floorRun(const QString& shop, const QString& target, const QByteArray& payload, double& transferMs) {
    Child child({QStringLiteral("--floor"), shop, target});
    QElapsedTimer t;
    t.start();
    const long long start = steadyMs();
    const int fd = connectTo(child.port);
    const std::uint64_t total = std::uint64_t(payload.size());
    sendAll(fd, reinterpret_cast<const char*>(&total), sizeof total);
    sendAll(fd, payload.constData(), size_t(payload.size()));
    char done = 0;
    if (recv(fd, &done, 1, MSG_WAITALL) != 1) fail("floor answer");
    const double ms = t.nsecsElapsed() / 1e6;
    close(fd);
    transferMs = double(child.waitLine("received").split(' ').value(1).toLongLong() - start);
    return ms;
}

// One run of the real sync. Times are in ms. Growths are in kB as read from /proc, each a peak
// minus the RSS taken before its step.
struct Ours {
    double totalMs, arrivedMs, applyMs, growthKb, reloadGrowthKb, wrongPinMs, wrongPinGrowthKb, senderGrowthKb;
    bool wrongPinAnswered;
};

// Coroutine parameters live in its frame, so the PIN is taken by value. failure is a reference,
// which holds because ownRun awaits the task to its end. An exception becomes failure's text, and
// ownRun checks it only after reading the sender's peak.
QCoro::Task<> sendTo(AppState& sender, QString pin, quint16 port, QString& failure) {
    try {
        co_await sendSyncPayload(sender, QStringLiteral("127.0.0.1"), pin, port, {6000, 600000});
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
}

// Each run gets a new receiver with its own empty target folder, while the same sender AppState is
// reused in every run.
Ours ownRun(AppState& sender, const QString& target) {
    Child child({QStringLiteral("--receive"), target});
    Ours o{};
    // The RSS is taken and the peak reset to it, so a later VmHWM minus the base is this step's
    // growth alone. For example, a base of 80,000 kB and a peak of 110,000 kB give 30,000 kB.
    const long base = statusKb(child.pid(), "VmRSS:");
    resetPeak(child.pid());
    const long self = long(getpid());
    const long senderBase = statusKb(self, "VmRSS:");
    resetPeak(self);
    QElapsedTimer t;
    t.start();
    const long long start = steadyMs();
    QString failure;
    test::awaitTask(sendTo(sender, child.pin, child.port, failure));
    o.totalMs = t.nsecsElapsed() / 1e6;
    // Read right after the send ends, before any later work here can raise the peak.
    o.senderGrowthKb = statusKb(self, "VmHWM:") - senderBase;
    if (!failure.isEmpty()) fail(qPrintable(failure));
    // Both times come from the child using the same steady clock as start. arrivedMs runs from
    // start to the body's arrival, and applyMs from arrival to commit.
    const long long received = child.waitLine("received").split(' ').value(1).toLongLong();
    const QList<QByteArray> committed = child.waitLine("committed").split(' ');
    o.arrivedMs = double(received - start);
    o.applyMs = double(committed.value(2).toLongLong() - received);
    o.growthKb = committed.value(1).toLong() - base;
    // Measured against the same base as the commit's growth, so it is the whole growth through the
    // reload.
    o.reloadGrowthKb = child.waitLine("reloaded").split(' ').value(1).toLong() - base;

    // A wrong PIN and a gigabyte behind it, sent as fast as the receiver takes it.
    const long before = statusKb(child.pid(), "VmRSS:");
    // The second phase uses the same receiver, after its reload has been reported. The peak is
    // reset again so that wrongPinGrowthKb covers only this request.
    resetPeak(child.pid());
    const int fd = connectTo(child.port);
    // Declares a 1 GiB body, 1 << 30 = 1,073,741,824 bytes. The PIN sent is whichever of the two
    // literals differs from the child's, so it can never match.
    const std::uint64_t declared = std::uint64_t(1) << 30;
    const QByteArray head = "POST /sync HTTP/1.1\r\nHost: 127.0.0.1\r\nx-quillet-pin: " +
                            QByteArray(child.pin == "123456" ? "654321" : "123456") +
                            "\r\nContent-Length: " + QByteArray::number(qulonglong(declared)) + "\r\n\r\n";
    QElapsedTimer w;
    w.start();
    sendAll(fd, head.constData(), size_t(head.size()));
    const std::vector<char> chunk(256 * 1024, '{');
    std::uint64_t sent = 0;
    char answer[256];
    ssize_t got = 0;
    // Before each chunk it checks, without blocking, for an answer, and it stops at the first
    // bytes back. A full send buffer (EAGAIN) waits 200 µs, and any other send error, such as the
    // receiver closing, ends sending.
    while (sent < declared) {
        got = recv(fd, answer, sizeof answer - 1, MSG_DONTWAIT);
        if (got > 0) break;
        const ssize_t n = send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) sent += std::uint64_t(n);
        else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) break;
        else usleep(200);
    }
    // got is still 0 or -1 only when no answer came while sending. This call then blocks until the
    // receiver answers or closes.
    if (got <= 0) got = recv(fd, answer, sizeof answer - 1, 0);
    o.wrongPinMs = w.nsecsElapsed() / 1e6;
    // Counts as answered only when at least 13 bytes arrived and the first 12 match the 403 status
    // line. answer is never null-terminated, so the compare is bounded to 12.
    o.wrongPinAnswered = got > 12 && std::strncmp(answer, "HTTP/1.1 403", 12) == 0;
    close(fd);
    o.wrongPinGrowthKb = statusKb(child.pid(), "VmHWM:") - before;
    return o;
}

// Sorts its own copy and prints min, median and max. For an even count the median is the upper
// middle, for example index 2 of 4.
void line(const char* name, std::vector<double> v, const char* unit) {
    std::sort(v.begin(), v.end());
    std::printf("  %-38s min %9.1f  median %9.1f  max %9.1f %s\n", name, v.front(), v[v.size() / 2], v.back(), unit);
}

}  // namespace

// The first argument selects the mode: --receive and --floor run as children of the measuring
// mode. Otherwise a positive number as the first argument is the count of runs.
int main(int argc, char** argv) {
    quillet::bench::ProgramStart app(argc, argv);
    const QStringList args = app.arguments();
    // A receiver alone, for clients run by hand: bench_sync --receive <data folder> [port]
    if (args.size() >= 3 && args[1] == QLatin1String("--receive")) return receiver(args[2], quint16(args.value(3).toUInt()));
    // floorRun passes the shop folder to copy from first, then the target folder to write into.
    if (args.size() >= 4 && args[1] == QLatin1String("--floor")) return floorReceiver(args[2], args[3]);
    const bool full = args.contains(QStringLiteral("--full"));
    // A first argument such as "--full" gives toInt() 0, so the count falls back to 3, while
    // "bench_sync 7 --full" runs 7.
    const int runs = args.size() > 1 && args[1].toInt() > 0 ? args[1].toInt() : 3;
    const int invoices = full ? 50000 : 5000;

    QTemporaryDir dir;
    const QString shop = dir.filePath(QStringLiteral("shop"));
    // Seeded once and shared by every run. The floor reads it directly, and ours reads it through
    // the one sender AppState.
    seed(shop, invoices);
    AppState sender(shop);
    test::awaitTask(sender.initialize());
    // The floor moves the very bytes the sender sends.
    QElapsedTimer b;
    b.start();
    // Built as the sender builds it: into a file as it is made.
    const QString built = dir.filePath(QStringLiteral("built.json"));
    {
        // Built once, outside the runs, through the same builder the sender uses, into a file that
        // is then read back whole.
        LedgerRepository repo(ledgerPathIn(shop));
        QFile file(built);
        if (!file.open(QIODevice::WriteOnly)) fail("the payload's file");
        buildSyncPayload(repo, mediaFolderIn(shop), -1, [&file](const char* piece, qint64 n) {
            if (file.write(piece, n) != n) fail("the payload's file");
        });
    }
    // Covers building plus writing the file. It is later subtracted from each of ours as a figure
    // measured once.
    const double buildMs = b.nsecsElapsed() / 1e6;
    QFile builtFile(built);
    if (!builtFile.open(QIODevice::ReadOnly)) fail("the payload's file");
    const QByteArray payload = builtFile.readAll();
    builtFile.close();
    QFile::remove(built);
    // The payload size in MiB, the divisor for the growth ratios below.
    const double mib = payload.size() / 1048576.0;

    std::vector<double> arrived, applied, floorTransfer;
    std::vector<double> ours, floors, ratio, growth, reload, wrongMs, wrongGrowth, senderGrowth;
    bool allAnswered = true;
    // Floor and ours alternate within each run, each with its own floor_r or ours_r target folder.
    // A slow stretch of the machine therefore tends to hit both halves of that run's ratio.
    for (int r = 0; r < runs; ++r) {
        double transfer = 0;
        floors.push_back(floorRun(shop, dir.filePath(QStringLiteral("floor_%1").arg(r)), payload, transfer));
        floorTransfer.push_back(transfer);
        const Ours o = ownRun(sender, dir.filePath(QStringLiteral("ours_%1").arg(r)));
        ours.push_back(o.totalMs);
        arrived.push_back(o.arrivedMs);
        applied.push_back(o.applyMs);
        // The ratio is taken run by run, ours over the floor measured just before it.
        ratio.push_back(o.totalMs / floors.back());
        growth.push_back(o.growthKb / 1024.0);
        senderGrowth.push_back(o.senderGrowthKb / 1024.0);
        reload.push_back(o.reloadGrowthKb / 1024.0);
        wrongMs.push_back(o.wrongPinMs);
        wrongGrowth.push_back(o.wrongPinGrowthKb / 1024.0);
        allAnswered = allAnswered && o.wrongPinAnswered;
    }
    std::printf("bench_sync: %d invoices, %d lines, %d items, %d photos of %d KiB; payload %.1f MiB; %d interleaved runs\n",
                invoices, invoices * 5, kItems, kImages, kImageBytes / 1024, mib, runs);
    std::printf("  (building the payload alone, once: %.1f ms)\n", buildMs);
    line("send to committed, ours", ours, "ms");
    line("floor: bytes over loopback + C inserts", floors, "ms");
    line("  of the floor: the bytes alone", floorTransfer, "ms");
    line("ours / floor", ratio, "x");
    // Each of ours minus the one build time, divided by that same run's floor.
    std::vector<double> lessBuild, lessBuildRatio;
    for (size_t i = 0; i < ours.size(); ++i) {
        lessBuild.push_back(ours[i] - buildMs);
        lessBuildRatio.push_back(lessBuild.back() / floors[i]);
    }
    line("ours less the build measured once", lessBuild, "ms");
    line("  the same / floor", lessBuildRatio, "x");
    line("  of ours: start to body in the file", arrived, "ms");
    line("  of ours: body in the file to commit", applied, "ms");
    line("receiver peak growth, receive+apply", growth, "MiB");
    std::vector<double> growthRatio;
    // Peak growth relative to the payload's size. For example, 30 MiB of growth on a 60 MiB
    // payload gives 0.5x.
    for (double g : growth) growthRatio.push_back(g / mib);
    line("  the same / payload", growthRatio, "x");
    line("receiver peak growth with the reload", reload, "MiB");
    line("sender peak growth, build+send", senderGrowth, "MiB");
    std::vector<double> senderRatio;
    for (double g : senderGrowth) senderRatio.push_back(g / mib);
    line("  the same / payload", senderRatio, "x");
    line("wrong PIN + 1 GiB body: answered after", wrongMs, "ms");
    line("wrong PIN + 1 GiB body: peak growth", wrongGrowth, "MiB");
    // Prints yes only if the 403 check passed in every run.
    std::printf("  wrong PIN answered 403 every run: %s\n", allAnswered ? "yes" : "NO");
    return 0;
}
