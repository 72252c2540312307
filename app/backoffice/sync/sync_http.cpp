#include "app/backoffice/sync/sync_http.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QRandomGenerator>
#include <QUrl>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/http/file_body.hpp>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <future>
#include <limits>
#include <memory>
#include <map>
#include <stdexcept>
#include <thread>
#include <vector>

namespace quillet {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using boost::system::error_code;

IncomingPayload::~IncomingPayload() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

bool pinMatches(QByteArrayView given, QByteArrayView expected) {
    unsigned diff = unsigned(given.size() != expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const char g = i < given.size() ? given[i] : 0;
        diff |= unsigned(static_cast<unsigned char>(g ^ expected[i]));
    }
    return diff == 0 && !expected.isEmpty();
}

namespace {

constexpr const char* kReady = "Quillet Local Sync Ready";
// The answer to a request that arrived on a connection asked to make room for a newcomer.
constexpr const char* kBusy = "The receiver is busy with other connections: try again in a moment";
constexpr int kBusyRetrySeconds = 2;
constexpr std::size_t kReadChunk = 64 * 1024;
constexpr std::size_t kBodyChunk = std::size_t(1) << 20;

auto checked(error_code& ec) { return asio::redirect_error(asio::use_awaitable, ec); }

// The HTTP date of now, as RFC 9110 writes it (always in English).
std::string httpDate() {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t now = std::time(nullptr);
    std::tm t{};
#ifdef _WIN32
    gmtime_s(&t, &now);
#else
    gmtime_r(&now, &t);
#endif
    char out[40];
    std::snprintf(out, sizeof out, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[t.tm_wday], t.tm_mday, months[t.tm_mon],
                  t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
    return out;
}

std::uint64_t fileSystemFree(const std::string& folder) {
    std::error_code ec;
    const auto space = std::filesystem::space(folder, ec);
    return ec ? 0 : space.available;
}

// A size for people, in the receiver's answers: "1.5 MB".
std::string sizeText(std::uint64_t bytes) {
    return QLocale::c().formattedDataSize(qint64(std::min<std::uint64_t>(bytes, std::numeric_limits<qint64>::max())), 1,
                                          QLocale::DataSizeTraditionalFormat).toStdString();
}

bool isSyncTarget(beast::string_view target) {
    return QUrl::fromEncoded(QByteArray(target.data(), qsizetype(target.size()))).path() == QLatin1String("/sync");
}

// The client went away: nobody is left to answer.
bool isHangUp(const error_code& ec) {
    return ec == http::error::end_of_stream || ec == http::error::partial_message || ec == asio::error::eof ||
           ec == asio::error::connection_reset || ec == asio::error::connection_aborted ||
           ec == asio::error::broken_pipe || ec == asio::error::not_connected || ec == asio::error::operation_aborted ||
           ec == asio::error::bad_descriptor;
}

class Session;

}  // namespace

struct SyncListener::State {
    State(std::string pin_, std::string folder_, SyncReceiverLimits limits_, Handlers handlers_)
        : pin(std::move(pin_)), folder(std::move(folder_)), limits(std::move(limits_)), handlers(std::move(handlers_)) {
        if (!limits.freeBytes) limits.freeBytes = fileSystemFree;
    }

    // Why the disk cannot take a body of `length` bytes now, or nothing when it can. A body needs
    // twice its length (its temporary file, and the new ledger beside the old one) out of the
    // free space less what the bodies still being received or applied have claimed.
    std::string lackOfRoom(std::uint64_t length) const {
        const std::uint64_t free = limits.freeBytes(folder);
        const std::uint64_t left = free > reserved ? free - reserved : 0;
        if (length <= left / 2) return {};
        std::string text = "Not enough free disk space on the receiver: the sync needs " + sizeText(2 * length) +
                           " (twice its size), " + sizeText(free) + " is free";
        if (reserved > 0) text += ", of which " + sizeText(std::min(free, reserved)) + " is held for another sync under way";
        return text;
    }
    void reserve(std::uint64_t request, std::uint64_t length) {
        reservations[request] = 2 * length;
        reserved += 2 * length;
    }
    void release(std::uint64_t request) {
        const auto it = reservations.find(request);
        if (it == reservations.end()) return;
        reserved -= it->second;
        reservations.erase(it);
    }

    void accept();
    // Asks the connection that has waited longest without a request under way (idle, or its head
    // still coming, and nothing to read) to close, so that a full house of silent connections
    // cannot keep a sender out; false when every connection has a request under way.
    bool evictOne();
    std::shared_ptr<Session> oldestEvictable() const;
    void sessionEnded(Session* session, bool evicted);
    void deliver(std::uint64_t request, int status, std::string text);
    void shutDown();

    const std::string pin;
    const std::string folder;
    SyncReceiverLimits limits;
    const Handlers handlers;
    std::atomic<int> open{0};
    std::atomic<int> peak{0};
    std::atomic<bool> stopping{false};

    // Touched on the listener's thread only.
    int wrongPins = 0;
    std::uint64_t nextRequest = 1;
    std::uint64_t reserved = 0;
    std::map<std::uint64_t, std::uint64_t> reservations;
    std::map<std::uint64_t, std::weak_ptr<Session>> waiting;  // received, not yet answered
    std::map<Session*, std::weak_ptr<Session>> sessions;
    // Nothing is accepted now (see accept()); what ends a session or frees one resumes it.
    bool acceptPaused = false;
    // Sessions asked to make room for a newcomer that have not ended yet.
    int evictions = 0;

    // Declared after everything a session touches: the sessions that handlers still hold are
    // destroyed with the io_context.
    asio::io_context io{1};
    tcp::acceptor acceptor{io};
    asio::steady_timer acceptRetry{io};
    std::promise<void> finished;
    std::thread thread;
};

namespace {

// One connection: requests one after another, each head read and judged before its body.
class Session : public std::enable_shared_from_this<Session> {
public:
    Session(SyncListener::State& state, tcp::socket socket)
        : state_(state), socket_(std::move(socket)), timer_(state.io), answerWait_(state.io) {}
    ~Session() { state_.sessionEnded(this, evicted_); }

    static asio::awaitable<void> run(std::shared_ptr<Session> self) {
        co_await self->serve();
        if (self->lingerOnClose_) co_await self->linger();
        error_code ignored;
        self->timer_.cancel(ignored);
        self->socket_.close(ignored);
    }

    // The answer to this connection's received payload.
    void deliver(int status, std::string text) {
        answered_ = true;
        answerStatus_ = status;
        answerText_ = std::move(text);
        error_code ignored;
        socket_.cancel(ignored);
        answerWait_.cancel(ignored);
    }

    // Asked to make room for a newcomer: an idle connection closes without a word; a request that
    // has arrived already (its read done, its completion not yet run) is told to come back.
    void evict() {
        evicted_ = true;
        error_code ignored;
        socket_.cancel(ignored);
    }

    void drop() {
        evictable_ = false;
        error_code ignored;
        socket_.close(ignored);
        timer_.cancel(ignored);
        answerWait_.cancel(ignored);
    }

    // Waiting for a request or the rest of its head with nothing to read (see State::evictOne),
    // since when. A complete head, or bytes waiting in the socket, are a request under way.
    bool evictable() const {
        if (!evictable_ || evicted_ || (head_ ? head_->is_header_done() : buffer_.size() > 0)) return false;
        error_code ec;
        return socket_.available(ec) == 0 || ec;
    }
    std::chrono::steady_clock::time_point waitingSince() const { return waitingSince_; }

private:
    enum class Limit { none, idle, head, body };

    const SyncReceiverLimits& limits() const { return state_.limits; }

    // A limit on the operation that follows: when it runs out, the socket's operations are
    // cancelled and `expired_` says which limit it was.
    void arm(int ms, Limit which) {
        const unsigned id = ++armed_;
        expired_ = Limit::none;
        if (state_.stopping) return;
        timer_.expires_after(std::chrono::milliseconds(ms));
        timer_.async_wait([weak = weak_from_this(), id, which](const error_code& ec) {
            const auto self = weak.lock();
            if (ec || !self || self->armed_ != id) return;
            self->expired_ = which;
            error_code ignored;
            self->socket_.cancel(ignored);
        });
    }
    void disarm() {
        ++armed_;
        error_code ignored;
        timer_.cancel(ignored);
    }

    asio::awaitable<void> serve() {
        for (;;) {
            error_code ec;
            evictable_ = true;
            waitingSince_ = std::chrono::steady_clock::now();
            // A full house that was waiting for work to end may take a new connection now.
            if (state_.acceptPaused && !state_.stopping) {
                state_.acceptPaused = false;
                state_.accept();
            }
            if (buffer_.size() == 0) {
                // No request under way: an idle connection is closed without a word.
                arm(limits().idleMs, Limit::idle);
                const std::size_t n = co_await socket_.async_read_some(buffer_.prepare(kReadChunk), checked(ec));
                disarm();
                if (ec || n == 0) co_return;
                buffer_.commit(n);
            }
            // A request has begun: its head must be complete within the head's limit.
            arm(limits().headMs, Limit::head);
            http::request_parser<http::empty_body> head;
            head_ = &head;
            head.header_limit(kSyncHeadLimit);
            // Judged below, once the PIN is known. (This Beast's boost::none would count as a limit
            // below every length.)
            head.body_limit(std::numeric_limits<std::uint64_t>::max());
            // Read piece by piece, counting what the parser takes: it may take the fields as they
            // come, and then its own header limit is not held against their sum.
            std::size_t headBytes = 0;
            while (!head.is_header_done()) {
                if (evicted_) {
                    // What has arrived is all the head of an evicted connection gets.
                    buffer_.consume(head.put(buffer_.data(), ec));
                    if (ec == http::error::need_more) ec = {};
                    break;
                }
                headBytes += co_await http::async_read_some(socket_, buffer_, head, checked(ec));
                if (ec) break;
                if (headBytes > kSyncHeadLimit) {
                    ec = http::error::header_limit;
                    break;
                }
            }
            const Limit expired = expired_;
            disarm();
            evictable_ = false;
            head_ = nullptr;
            if (evicted_) {
                if (!ec && head.is_header_done())
                    co_await respond(http::status::service_unavailable, kBusy, false,
                                     head.get().method() == http::verb::head, kBusyRetrySeconds);
                co_return;
            }
            if (ec) {
                if (expired == Limit::head)
                    co_await respond(http::status::request_timeout, "Request Timeout", false);
                else if (!isHangUp(ec))
                    co_await respond(http::status::bad_request, "Bad Request", false);
                co_return;
            }
            if (!co_await handle(head)) co_return;
        }
    }

    // Answers one request whose head has been read; true when the connection serves the next.
    asio::awaitable<bool> handle(http::request_parser<http::empty_body>& head) {
        const auto& request = head.get();
        const bool keepAlive = request.version() >= 11 && head.keep_alive();
        const auto length = head.content_length();
        const bool hasBody = head.chunked() || (length && *length > 0);
        if (request.method() != http::verb::post || !isSyncTarget(request.target())) {
            // A body left unread would be taken for the next request: such a connection closes.
            co_return co_await respond(http::status::ok, kReady, keepAlive && !hasBody,
                                       request.method() == http::verb::head);
        }
        const auto pin = request["x-quillet-pin"];
        const bool pinOk = pinMatches(QByteArrayView(pin.data(), qsizetype(pin.size())),
                                      QByteArrayView(state_.pin.data(), qsizetype(state_.pin.size())));
        if (!pinOk || state_.wrongPins >= kMaxWrongPins) {
            const int count = ++state_.wrongPins;
            co_await respond(http::status::forbidden, "Invalid Pairing PIN", false);
            if (state_.handlers.wrongPin) state_.handlers.wrongPin(count);
            co_return false;
        }
        if (head.chunked() || !length) co_return co_await refuse(http::status::length_required, "Length Required");
        if (*length > state_.limits.maxBody) co_return co_await refuse(http::status::payload_too_large, "Payload Too Large");
        if (const std::string lack = state_.lackOfRoom(*length); !lack.empty())
            co_return co_await refuse(http::status::insufficient_storage, lack);

        const std::uint64_t id = state_.nextRequest++;
        state_.reserve(id, *length);
        bool answered = false;
        const bool kept = co_await receive(head, *length, id, keepAlive, answered);
        if (!answered) state_.release(id);
        co_return kept;
    }

    // Streams the body of an accepted payload into a temporary file, hands it over, and answers
    // once its apply has ended. `answered`: the listener has been given the answer (and the
    // reservation ends there).
    asio::awaitable<bool> receive(http::request_parser<http::empty_body>& head, std::uint64_t length, std::uint64_t id,
                                  bool keepAlive, bool& answered) {
        error_code ec;
        if (head.get().version() >= 11 && beast::iequals(head.get()[http::field::expect], "100-continue")) {
            static constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
            arm(limits().idleMs, Limit::idle);
            co_await asio::async_write(socket_, asio::buffer(kContinue, sizeof kContinue - 1), checked(ec));
            disarm();
            if (ec) co_return false;
        }

        const QByteArray name = QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        auto payload = std::make_shared<IncomingPayload>(state_.folder + "/.incoming_sync_" + name.toStdString());
        http::request_parser<http::file_body> body(std::move(head));
        body.body_limit(length);
        body.get().body().open(payload->path().c_str(), beast::file_mode::write_new, ec);
        if (ec)
            co_return co_await refuse(http::status::internal_server_error,
                                      "Sync Error: The received data could not be stored: " + ec.message());
        while (!body.is_done()) {
            // A body that stops moving is given up. Read a MiB at a time (Beast's own reads take
            // 64 KiB): a payload of a hundred MiB then costs a hundred reads and file writes. A
            // body of known length takes all that is read, up to its end.
            arm(limits().idleMs, Limit::body);
            if (buffer_.size() == 0) {
                const std::size_t n = co_await socket_.async_read_some(buffer_.prepare(kBodyChunk), checked(ec));
                if (ec) break;
                buffer_.commit(n);
            }
            buffer_.consume(body.put(buffer_.data(), ec));
            if (ec) break;
        }
        const Limit expired = expired_;
        disarm();
        error_code closing;
        body.get().body().file().close(closing);
        if (!ec) ec = closing;
        if (ec) {
            // What came of the body goes before any answer: a client told of the failure finds
            // no part of it left, and a full disk gets its room back at once.
            payload.reset();
            if (expired == Limit::body) co_return co_await refuse(http::status::request_timeout, "Request Timeout");
            if (isHangUp(ec)) co_return false;
            if (ec.category() == http::make_error_code(http::error::end_of_stream).category())
                co_return co_await refuse(http::status::bad_request, "Bad Request");
            co_return co_await refuse(http::status::internal_server_error,
                                      "Sync Error: The received data could not be stored: " + ec.message());
        }

        // Handed over; meanwhile the connection is watched so that a client that hangs up is
        // not written to.
        state_.waiting[id] = weak_from_this();
        answered_ = false;
        state_.handlers.received(id, std::move(payload));
        bool gone = false;
        while (!answered_) {
            co_await socket_.async_wait(tcp::socket::wait_read, checked(ec));
            if (answered_) break;
            error_code probe;
            if (ec || socket_.available(probe) == 0 || probe) {
                gone = true;
                break;
            }
            // The next request has begun to arrive already: wait for the answer alone.
            answerWait_.expires_at(asio::steady_timer::time_point::max());
            co_await answerWait_.async_wait(checked(ec));
        }
        answered = answered_;
        if (gone || state_.stopping) co_return false;
        co_return co_await respond(http::status(answerStatus_), answerText_, keepAlive);
    }

    template <class Body>
    void setCommon(http::response<Body>& response, bool keepAlive, int retryAfterSeconds = 0) {
        response.set(http::field::date, httpDate());
        response.set(http::field::content_type, "text/plain; charset=utf-8");
        if (retryAfterSeconds > 0) response.set(http::field::retry_after, std::to_string(retryAfterSeconds));
        response.keep_alive(keepAlive);
    }

    // Writes one answer; true when the connection stays open for the next request. One that
    // closes is shut down gently once the session ends.
    asio::awaitable<bool> respond(http::status status, std::string_view text, bool keepAlive, bool headOnly = false,
                                  int retryAfterSeconds = 0) {
        error_code ec;
        arm(limits().idleMs, Limit::idle);
        if (headOnly) {
            http::response<http::empty_body> response{status, 11};
            setCommon(response, keepAlive, retryAfterSeconds);
            response.content_length(text.size());
            co_await http::async_write(socket_, response, checked(ec));
        } else {
            http::response<http::string_body> response{status, 11, std::string(text)};
            setCommon(response, keepAlive, retryAfterSeconds);
            response.prepare_payload();
            co_await http::async_write(socket_, response, checked(ec));
        }
        disarm();
        if (ec) co_return false;
        lingerOnClose_ = !keepAlive;
        co_return keepAlive;
    }

    // Refuses a sync whose PIN was right, and closes; the receiver is told why once the answer
    // has gone out (or could not: its client went away).
    asio::awaitable<bool> refuse(http::status status, std::string text) {
        co_await respond(status, text, false);
        if (state_.handlers.refused) state_.handlers.refused(std::move(text));
        co_return false;
    }

    // Ends a connection after its last answer: no more output, and what the client still sends
    // (the body of a refused request) is thrown away unread until it closes its side, for at most
    // the idle limit. A client library that reads its answer only once it has sent everything
    // (QNetworkAccessManager does) so reads it, instead of meeting a reset connection; nothing
    // of it is kept.
    asio::awaitable<void> linger() {
        error_code ec;
        socket_.shutdown(tcp::socket::shutdown_send, ec);
        if (ec) co_return;
        arm(limits().idleMs, Limit::idle);
        std::array<char, 16 * 1024> scratch;
        // The limit's timer cancels only a read that is waiting when it runs out; with data always
        // there, every read completes at once, so its expiry is looked at after each one.
        while (!ec && expired_ == Limit::none) co_await socket_.async_read_some(asio::buffer(scratch), checked(ec));
        disarm();
    }

    SyncListener::State& state_;
    tcp::socket socket_;
    asio::steady_timer timer_;
    asio::steady_timer answerWait_;
    beast::flat_buffer buffer_;
    bool evictable_ = false;
    bool evicted_ = false;
    // The head being read, while it is.
    const http::request_parser<http::empty_body>* head_ = nullptr;
    std::chrono::steady_clock::time_point waitingSince_;
    unsigned armed_ = 0;
    Limit expired_ = Limit::none;
    bool answered_ = false;
    bool lingerOnClose_ = false;
    int answerStatus_ = 0;
    std::string answerText_;
};

}  // namespace

std::shared_ptr<Session> SyncListener::State::oldestEvictable() const {
    std::shared_ptr<Session> oldest;
    for (const auto& [raw, weak] : sessions) {
        const auto s = weak.lock();
        if (s && s->evictable() && (!oldest || s->waitingSince() < oldest->waitingSince())) oldest = s;
    }
    return oldest;
}

bool SyncListener::State::evictOne() {
    const auto oldest = oldestEvictable();
    if (!oldest) return false;
    ++evictions;
    oldest->evict();
    return true;
}

// Exactly one of these holds while the listener runs: an accept or a wait on the acceptor is
// under way, or acceptPaused is set. Only a session's end, or a session that has become idle,
// resumes a pause.
void SyncListener::State::accept() {
    if (stopping) return;
    const auto retryLater = [this] {
        // Out of descriptors and the like: try again a little later.
        acceptRetry.expires_after(std::chrono::milliseconds(100));
        acceptRetry.async_wait([this](const error_code& e) {
            if (!e) accept();
        });
    };
    if (open < limits.maxConnections) {
        acceptor.async_accept([this, retryLater](const error_code& ec, tcp::socket socket) {
            if (stopping || ec == asio::error::operation_aborted) return;
            if (ec) return retryLater();
            ++open;
            if (open > peak) peak = open.load();
            auto session = std::make_shared<Session>(*this, std::move(socket));
            sessions[session.get()] = session;
            asio::co_spawn(io, Session::run(std::move(session)), asio::detached);
            accept();
        });
        return;
    }
    // A full house takes a newcomer only once a connection has made room for it: while every
    // connection is doing real work, or one is already leaving, the newcomer waits to be accepted.
    if (evictions > 0 || !oldestEvictable()) {
        acceptPaused = true;
        return;
    }
    acceptor.async_wait(tcp::acceptor::wait_read, [this, retryLater](const error_code& ec) {
        if (stopping || ec == asio::error::operation_aborted) return;
        if (ec) return retryLater();
        if (open < limits.maxConnections) return accept();
        // The evicted session's end resumes; so does one that becomes idle, when none could go.
        evictOne();
        acceptPaused = true;
    });
}

void SyncListener::State::sessionEnded(Session* session, bool evicted) {
    sessions.erase(session);
    --open;
    if (evicted) --evictions;
    if (acceptPaused && !stopping) {
        acceptPaused = false;
        accept();
    }
}

void SyncListener::State::deliver(std::uint64_t request, int status, std::string text) {
    release(request);
    const auto it = waiting.find(request);
    if (it == waiting.end()) return;
    const auto session = it->second.lock();
    waiting.erase(it);
    if (session) session->deliver(status, std::move(text));
}

void SyncListener::State::shutDown() {
    error_code ignored;
    acceptor.close(ignored);
    acceptRetry.cancel(ignored);
    for (auto& [raw, weak] : sessions)
        if (const auto s = weak.lock()) s->drop();
}

SyncListener::SyncListener(std::string pin, std::string folder, std::uint16_t port, SyncReceiverLimits limits,
                           Handlers handlers)
    : state_(std::make_unique<State>(std::move(pin), std::move(folder), std::move(limits), std::move(handlers))) {
    State& s = *state_;
    error_code ec;
    const auto address = asio::ip::make_address(s.limits.bindAddress, ec);
    const tcp::endpoint endpoint(address, port);
    if (!ec) s.acceptor.open(endpoint.protocol(), ec);
#ifndef _WIN32
    // Lets a stopped receiver start again at once; on Windows the same option would let another
    // program take the port.
    if (!ec) s.acceptor.set_option(asio::socket_base::reuse_address(true), ec);
#endif
    if (!ec) s.acceptor.bind(endpoint, ec);
    if (!ec) s.acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec)
        throw std::runtime_error("The receiver could not listen on port " + std::to_string(port) + ": " + ec.message());
    port_ = s.acceptor.local_endpoint(ec).port();
    s.accept();
    s.thread = std::thread([&s] {
        s.io.run();
        s.finished.set_value();
    });
}

SyncListener::~SyncListener() {
    State& s = *state_;
    s.stopping = true;
    // Every connection is closed, so each session ends at once and the thread runs out of work.
    // Should one not, the loop is stopped and what its handlers hold goes with the io_context.
    asio::post(s.io, [&s] { s.shutDown(); });
    if (s.finished.get_future().wait_for(std::chrono::seconds(5)) != std::future_status::ready) s.io.stop();
    s.thread.join();
}

std::uint16_t SyncListener::port() const { return port_; }

void SyncListener::answer(std::uint64_t request, int status, std::string text) {
    State* s = state_.get();
    asio::post(s->io, [s, request, status, text = std::move(text)]() mutable { s->deliver(request, status, std::move(text)); });
}

int SyncListener::openConnections() const { return state_->open; }

int SyncListener::peakConnections() const { return state_->peak; }

// ---- the sender's side ----

namespace {

QString seconds(int ms) { return QString::number(ms / 1000.0); }

asio::awaitable<void> post(const std::string& host, std::uint16_t port, const std::string& pin,
                           std::FILE* body, std::uint64_t size, const SyncSendLimits& limits, SyncPostAnswer& out) {
    const auto executor = co_await asio::this_coro::executor;
    beast::tcp_stream stream(executor);
    error_code ec;
    const auto failed = [&out](const QString& why) { out.failure = why.toStdString(); };

    // An address is taken as it is; a name is looked up first.
    std::vector<tcp::endpoint> endpoints;
    const asio::ip::address address = asio::ip::make_address(host, ec);
    if (!ec) {
        endpoints.emplace_back(address, port);
    } else {
        tcp::resolver resolver(executor);
        const auto found = co_await resolver.async_resolve(host, std::to_string(port), checked(ec));
        if (ec) co_return failed(QString::fromStdString(ec.message()));
        for (const auto& e : found) endpoints.push_back(e.endpoint());
    }
    stream.expires_after(std::chrono::milliseconds(limits.connectMs));
    co_await stream.async_connect(endpoints, checked(ec));
    if (ec == beast::error::timeout) co_return failed(QStringLiteral("No connection within %1 seconds").arg(seconds(limits.connectMs)));
    if (ec) co_return failed(QString::fromStdString(ec.message()));

    http::request<http::empty_body> request{http::verb::post, "/sync", 11};
    request.set(http::field::host, host + ":" + std::to_string(port));
    request.set(http::field::content_type, "application/json; charset=utf-8");
    request.set("x-quillet-pin", pin);
    request.content_length(size);
    request.keep_alive(false);
    http::request_serializer<http::empty_body> head(request);
    // The body goes out in pieces, each with the limit for a body that stops moving.
    stream.expires_after(std::chrono::milliseconds(limits.responseMs));
    co_await http::async_write_header(stream, head, checked(ec));
    // A MiB at a time from the file: the sender holds no more of the body than that.
    std::vector<char> chunk(kBodyChunk);
    for (std::uint64_t left = size; !ec && left > 0;) {
        const std::size_t want = std::size_t(std::min<std::uint64_t>(left, chunk.size()));
        const std::size_t n = std::fread(chunk.data(), 1, want, body);
        if (n != want) co_return failed(QStringLiteral("The payload could not be read back: it ended %1 bytes early").arg(left - n));
        left -= n;
        stream.expires_after(std::chrono::milliseconds(limits.responseMs));
        co_await asio::async_write(stream, asio::buffer(chunk.data(), n), checked(ec));
    }
    if (ec == beast::error::timeout)
        co_return failed(QStringLiteral("The receiver stopped taking the data for %1 seconds").arg(seconds(limits.responseMs)));
    // A receiver that refused the request may have answered and closed before taking it all:
    // its answer is read all the same.
    const error_code writeFault = ec;

    // One limit from here until the whole answer is in; of the answer no more than answerBytes
    // of head and of body are held.
    stream.expires_after(std::chrono::milliseconds(limits.responseMs));
    beast::flat_buffer buffer(std::size_t(limits.answerBytes) + 1024);
    http::response_parser<http::buffer_body> answer;
    answer.header_limit(std::uint32_t(limits.answerBytes));
    answer.body_limit(std::numeric_limits<std::uint64_t>::max());
    co_await http::async_read_header(stream, buffer, answer, checked(ec));
    const auto noAnswer = [&]() -> QString {
        if (ec == beast::error::timeout) return QStringLiteral("No answer within %1 seconds").arg(seconds(limits.responseMs));
        if (ec == http::error::header_limit) return QStringLiteral("The receiver's answer is too long");
        if (writeFault) return QString::fromStdString(writeFault.message());
        return QStringLiteral("The receiver's answer could not be read: %1").arg(QString::fromStdString(ec.message()));
    };
    if (ec) co_return failed(noAnswer());
    std::string text(std::size_t(limits.answerBytes) + 1, '\0');
    std::size_t got = 0;
    while (!answer.is_done()) {
        auto& b = answer.get().body();
        b.data = text.data() + got;
        b.size = text.size() - got;
        co_await http::async_read(stream, buffer, answer, checked(ec));
        got = text.size() - answer.get().body().size;
        if (ec == http::error::need_buffer) ec = {};
        if (ec) break;
        if (got == text.size()) break;  // one byte past the limit: the rest is left unread
    }
    if (ec && ec != http::error::end_of_stream && ec != http::error::partial_message) co_return failed(noAnswer());
    out.status = int(answer.get().result_int());
    out.cut = got > std::size_t(limits.answerBytes);
    text.resize(std::min(got, std::size_t(limits.answerBytes)));
    out.body = std::move(text);
    error_code ignored;
    stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
}

}  // namespace

SyncPostAnswer postSyncBody(const std::string& host, std::uint16_t port, const std::string& pin,
                            const std::filesystem::path& bodyFile, const SyncSendLimits& limits) {
    SyncPostAnswer out;
    // The length is the file's as opened, before the first byte goes.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> body(std::fopen(bodyFile.c_str(), "rb"), &std::fclose);
    std::error_code sizeFault;
    const std::uint64_t size = body ? std::filesystem::file_size(bodyFile, sizeFault) : 0;
    if (!body || sizeFault) {
        out.failure = "The payload could not be read back: " + (body ? sizeFault.message() : std::string(std::strerror(errno)));
        return out;
    }
    asio::io_context io;
    asio::co_spawn(io, post(host, port, pin, body.get(), size, limits, out), [&out](std::exception_ptr e) {
        if (!e) return;
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            out.failure = x.what();
        }
    });
    io.run();
    return out;
}

}  // namespace quillet
