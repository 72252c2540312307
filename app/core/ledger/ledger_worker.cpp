#include "app/core/ledger/ledger_worker.h"

#include <QMetaObject>

#include <utility>

namespace quillet {

LedgerWorker::LedgerWorker(QString databasePath) : path_(std::move(databasePath)) {
    thread_.setObjectName(QStringLiteral("ledger"));
    context_ = new QObject;
    context_->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::finished, context_, &QObject::deleteLater);
    thread_.start();
}

LedgerWorker::~LedgerWorker() {
    // The connection is closed on the thread that opened it, after every job sent before. The
    // thread is told to stop from inside that last job: a quit() from here could end the event
    // loop before the queued jobs have run, leaving the connection to be closed on this thread.
    // On the read lane, it runs after every job of both lanes sent before it.
    post(Lane::read, [this] {
        repo_.reset();
        thread_.quit();
    });
    thread_.wait();
}

void LedgerWorker::post(Lane lane, std::function<void()> job) {
    {
        std::lock_guard lock(queueMutex_);
        (lane == Lane::write ? writes_ : reads_).push_back(std::move(job));
    }
    // One event per job; each event runs whichever job is first in line when it comes.
    QMetaObject::invokeMethod(context_, [this] { runNext(); }, Qt::QueuedConnection);
}

void LedgerWorker::holdAfterNextWrite(std::function<void()> hold) {
    std::lock_guard lock(queueMutex_);
    afterNextWrite_ = std::move(hold);
}

void LedgerWorker::runNext() {
    std::function<void()> job;
    std::function<void()> after;
    {
        std::lock_guard lock(queueMutex_);
        const bool write = !writes_.empty();
        auto& lane = write ? writes_ : reads_;
        if (lane.empty()) return;
        job = std::move(lane.front());
        lane.pop_front();
        if (write) after = std::exchange(afterNextWrite_, nullptr);
    }
    job();
    if (after) after();
}

LedgerRepository& LedgerWorker::repository() {
    if (!repo_) {
        repo_ = std::make_unique<LedgerRepository>(path_);
        repo_->onTablesReplaced([this] { generation_.fetch_add(1, std::memory_order_acq_rel); });
    }
    return *repo_;
}

}  // namespace quillet
