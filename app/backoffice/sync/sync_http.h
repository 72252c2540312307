#pragma once

// The LAN sync receiver's HTTP side: a listener on a thread of its own that reads each request's
// head first and decides before the body (PIN, length, room on the disk), streams an accepted
// body into a temporary file, and hands it over. It knows nothing of the ledger.

#include <QByteArrayView>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// Wrong PINs one run of the receiver takes before it refuses every further PIN (and the card
// stops it).
inline constexpr int kMaxWrongPins = 5;

// The receiver's limits. The program uses the defaults; tests and benchmarks give shorter times
// and a loopback address.
struct SyncReceiverLimits {
    std::string bindAddress = "0.0.0.0";
    // The largest body taken in, whatever the disk has room for.
    std::uint64_t maxBody = std::uint64_t(4) << 30;
    // From a request's first byte until its head is complete.
    int headMs = 10000;
    // A connection waiting for its next request, or a body or an answer that does not move.
    int idleMs = 30000;
    // Connections open at once; further ones wait to be accepted. A newcomer to a full house
    // closes the connection that has waited longest for a request, if any waits with nothing to
    // read; a request that arrives as it goes is answered 503 with Retry-After.
    int maxConnections = 8;
    // The free bytes of the folder that takes the temporary file; empty: the file system's. A body
    // may take at most half of it, for the temporary file and the new ledger beside it.
    std::function<std::uint64_t(const std::string& folder)> freeBytes;
};

// The longest head a request may have.
inline constexpr std::uint32_t kSyncHeadLimit = 64 * 1024;

// A received body in a temporary file ".incoming_..." of the data folder; the file is removed when
// the last holder lets go.
class IncomingPayload {
public:
    explicit IncomingPayload(std::string path) : path_(std::move(path)) {}
    ~IncomingPayload();
    IncomingPayload(const IncomingPayload&) = delete;
    IncomingPayload& operator=(const IncomingPayload&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Compares a received PIN with the expected one in a time that does not depend on where they
// differ.
bool pinMatches(QByteArrayView given, QByteArrayView expected);

// The limits of one send. The program uses the defaults; tests give shorter times.
struct SyncSendLimits {
    // Until the connection is made.
    int connectMs = 6000;
    // The body not taken on, or from the request's end until the whole answer is in.
    int responseMs = 20000;
    // Of the answer's head and of its body, no more than this is read.
    std::int64_t answerBytes = 16 * 1024;
};

// What a receiver answered to a POST: its status (0 when no answer came) and the start of its
// body; `failure` says in words why there is no answer.
struct SyncPostAnswer {
    int status = 0;
    std::string body;
    bool cut = false;  // the body went on past answerBytes
    std::string failure;
};

// Posts the file `bodyFile` as the body to http://host:port/sync with the PIN, on the calling
// thread, which it blocks until the answer is in or a limit ran out. The file's size is the
// request's length; it is read and sent a MiB at a time.
SyncPostAnswer postSyncBody(const std::string& host, std::uint16_t port, const std::string& pin,
                            const std::filesystem::path& bodyFile, const SyncSendLimits& limits);

class SyncListener {
public:
    // Called on the listener's thread.
    struct Handlers {
        // A wrong or missing PIN was refused (after its answer went out); the count so far.
        std::function<void(int wrongPins)> wrongPin;
        // A payload with the right PIN has arrived whole; `answer` it with `request`.
        std::function<void(std::uint64_t request, std::shared_ptr<IncomingPayload> payload)> received;
        // A sync with the right PIN was refused before its apply (no room, no length) or its body
        // could not be stored or did not come whole; `text` is the answer's body, and the answer
        // has gone out (unless its client went away).
        std::function<void(std::string text)> refused;
    };

    // Listens on limits.bindAddress:`port` (0: any free port) at once; throws when it cannot.
    // Accepted bodies go into `folder`.
    SyncListener(std::string pin, std::string folder, std::uint16_t port, SyncReceiverLimits limits, Handlers handlers);
    // Stops listening and drops every connection at once.
    ~SyncListener();
    SyncListener(const SyncListener&) = delete;
    SyncListener& operator=(const SyncListener&) = delete;

    std::uint16_t port() const;
    // From any thread: the answer to a received payload. Nothing is written when its connection
    // has closed meanwhile.
    void answer(std::uint64_t request, int status, std::string text);
    // Connections open now, and the most that were open at once since the start.
    int openConnections() const;
    int peakConnections() const;

    struct State;

private:
    std::unique_ptr<State> state_;
    std::uint16_t port_ = 0;
};

}  // namespace quillet
