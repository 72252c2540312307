#pragma once

#include "app/core/ledger/ledger_repository.h"

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QThread>

#include <atomic>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <type_traits>

namespace quillet {

// A write refused because it was prepared against a ledger that has been replaced since.
class LedgerReplacedMeanwhileError : public std::runtime_error {
public:
    LedgerReplacedMeanwhileError()
        : std::runtime_error("The ledger was replaced (a restored backup or a received sync) after this was "
                             "prepared, so nothing was written.") {}
};

// A generation that no ledger has: a write whose records came from a ledger not known (a read
// that a replacement overtook) carries it, and is refused.
inline constexpr quint64 kUnknownLedger = ~quint64(0);

// Owns the ledger connection on one dedicated thread. Every call becomes a job on that thread;
// jobs run one at a time, so a transaction never interleaves with another statement. Errors
// travel in the future and keep their type.
//
// Two lanes: `run` jobs (writes, and anything that must keep its place among them) run in the
// order sent; `read` jobs (the app state's reloads and period reads) run in the order sent among
// themselves, but a `run` job waiting is taken before them. So a save sent while a reload's reads
// are queued waits for the one job that is running, never for the whole reload; a read never runs
// before a write sent ahead of it.
class LedgerWorker {
public:
    explicit LedgerWorker(QString databasePath);
    ~LedgerWorker();
    LedgerWorker(const LedgerWorker&) = delete;
    LedgerWorker& operator=(const LedgerWorker&) = delete;

    const QString& databasePath() const { return path_; }

    enum class Lane { write, read };

    // Runs fn(repository) on the worker thread and gives its result.
    template <typename F>
    auto run(F fn) -> QFuture<std::invoke_result_t<F, LedgerRepository&>> {
        return send(Lane::write, std::move(fn));
    }
    // The same on the read lane: for reads that may see writes sent after them.
    template <typename F>
    auto read(F fn) -> QFuture<std::invoke_result_t<F, LedgerRepository&>> {
        return send(Lane::read, std::move(fn));
    }

    // Which ledger the connection holds: raised at the commit of each replacement of the whole
    // ledger (a restored backup, a received sync), inside that job, so a job that runs after it
    // sees the new value. Readable from any thread.
    quint64 generation() const { return generation_.load(std::memory_order_acquire); }
    // `run` for a write whose records were chosen in the ledger of `generation`: refused with
    // LedgerReplacedMeanwhileError, writing nothing, when that ledger has been replaced since.
    template <typename F>
    auto runAt(quint64 generation, F fn) -> QFuture<std::invoke_result_t<F, LedgerRepository&>> {
        return run([this, generation, fn = std::move(fn)](LedgerRepository& r) mutable {
            if (generation != this->generation()) throw LedgerReplacedMeanwhileError();
            return fn(r);
        });
    }

    // `run` for a job that replaces the whole ledger (a restore, a received sync): counted by
    // replacementsAhead() from now until it has run.
    template <typename F>
    auto runReplacement(F fn) -> QFuture<std::invoke_result_t<F, LedgerRepository&>> {
        replacementsAhead_.fetch_add(1, std::memory_order_acq_rel);
        return run([this, fn = std::move(fn)](LedgerRepository& r) mutable {
            struct Ran {
                std::atomic<int>& ahead;
                ~Ran() { ahead.fetch_sub(1, std::memory_order_acq_rel); }
            } ran{replacementsAhead_};
            return fn(r);
        });
    }
    // Replacements sent and not yet run: a write answered meanwhile may be wiped by one of them.
    int replacementsAhead() const { return replacementsAhead_.load(std::memory_order_acquire); }

    // For tests: how many write jobs wait behind the one running (a test holds the lane with a
    // job that waits on a latch, and sees the jobs it means to order queue up behind it).
    size_t waitingWrites() {
        std::lock_guard lock(queueMutex_);
        return writes_.size();
    }

    // Lets go of `garbage` on the worker thread: a large list replaced on the UI thread is freed
    // there, not where it would hold up the screen.
    template <typename T>
    void dispose(T garbage) {
        post(Lane::read, [g = std::make_shared<T>(std::move(garbage))]() mutable { g.reset(); });
    }

    // For tests: `hold` runs on the worker thread right after the first write job taken from now
    // on has ended (its future already resolved) and before the worker takes any other job. A
    // test that blocks in it sees the moment between that write's commit and whatever was sent
    // after it, ordered by the write itself however the threads are scheduled. Unused, it costs a
    // check of an empty function per write.
    void holdAfterNextWrite(std::function<void()> hold);

private:
    template <typename F>
    auto send(Lane lane, F fn) -> QFuture<std::invoke_result_t<F, LedgerRepository&>> {
        using R = std::invoke_result_t<F, LedgerRepository&>;
        auto promise = std::make_shared<QPromise<R>>();
        QFuture<R> future = promise->future();
        promise->start();
        post(lane, [this, promise, fn = std::move(fn)]() mutable {
            try {
                if constexpr (std::is_void_v<R>) {
                    fn(repository());
                } else {
                    promise->addResult(fn(repository()));
                }
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
        return future;
    }

    void post(Lane lane, std::function<void()> job);
    void runNext();  // on the worker thread: the oldest write, else the oldest read
    LedgerRepository& repository();  // on the worker thread only

    QString path_;
    QThread thread_;
    QObject* context_ = nullptr;  // lives on thread_
    std::unique_ptr<LedgerRepository> repo_;  // created and destroyed on thread_
    std::mutex queueMutex_;
    std::deque<std::function<void()>> writes_;
    std::deque<std::function<void()>> reads_;
    std::function<void()> afterNextWrite_;
    std::atomic<quint64> generation_{0};
    std::atomic<int> replacementsAhead_{0};
};

}  // namespace quillet
