#pragma once

#include "app/core/ledger/ledger_repository.h"

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QThread>

#include <exception>
#include <memory>
#include <type_traits>

namespace quillet {

// Owns the ledger connection on one dedicated thread. Every call becomes a job on that thread;
// jobs run one at a time in the order sent, so a transaction never interleaves with another
// statement. Errors travel in the future and keep their type.
class LedgerWorker {
public:
    explicit LedgerWorker(QString databasePath);
    ~LedgerWorker();
    LedgerWorker(const LedgerWorker&) = delete;
    LedgerWorker& operator=(const LedgerWorker&) = delete;

    const QString& databasePath() const { return path_; }

    // Runs fn(repository) on the worker thread and gives its result.
    template <typename F>
    auto run(F fn) -> QFuture<std::invoke_result_t<F, LedgerRepository&>> {
        using R = std::invoke_result_t<F, LedgerRepository&>;
        auto promise = std::make_shared<QPromise<R>>();
        QFuture<R> future = promise->future();
        promise->start();
        post([this, promise, fn = std::move(fn)]() mutable {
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

private:
    void post(std::function<void()> job);
    LedgerRepository& repository();  // on the worker thread only

    QString path_;
    QThread thread_;
    QObject* context_ = nullptr;  // lives on thread_
    std::unique_ptr<LedgerRepository> repo_;  // created and destroyed on thread_
};

}  // namespace quillet
