#include "app/core/ledger/ledger_worker.h"

#include <QMetaObject>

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
    post([this] {
        repo_.reset();
        thread_.quit();
    });
    thread_.wait();
}

void LedgerWorker::post(std::function<void()> job) {
    QMetaObject::invokeMethod(context_, std::move(job), Qt::QueuedConnection);
}

LedgerRepository& LedgerWorker::repository() {
    if (!repo_) repo_ = std::make_unique<LedgerRepository>(path_);
    return *repo_;
}

}  // namespace quillet
