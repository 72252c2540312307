#pragma once

// Two installations on one machine for the LAN sync's tests: an app state over a data folder of
// its own, a receiver that listens on 127.0.0.1 only, and plain requests to it.

#include "backoffice/backup/backup_fixture.h"

#include "app/backoffice/backup/backup_file.h"
#include "app/backoffice/sync/sync_server.h"
#include "app/core/state/app_state.h"

#include "support/await_task.h"

#include <qcoro/qcorofuture.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>

#include <optional>

namespace quillet::test {

// An installation run by an app state, as the program runs it.
struct Running {
    Installation files;
    std::unique_ptr<AppState> state;

    explicit Running(bool shop, const QString& parent = {}) : files(parent) {
        if (shop) seedShop(files);
        files.repo.reset();  // the state's worker owns the connection from here on
        state = std::make_unique<AppState>(files.data());
        awaitTask(state->initialize());
    }
    // The ledger's rows, read on the worker.
    QStringList dump() {
        return awaitTask([](AppState& s) -> QCoro::Task<QStringList> {
            auto job = s.worker().run([](LedgerRepository& r) {
                QStringList out;
                for (const QString& table : snapshotTables()) {
                    LedgerCursor st(r.database(), QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
                    while (st.next()) {
                        QStringList cells;
                        for (int i = 0; i < st.columnCount(); ++i)
                            if (!st.columnName(i).endsWith(QLatin1String("_path"))) cells << st.value(i).debugText();
                        out << table + QLatin1Char('|') + cells.join(QLatin1Char('|'));
                    }
                }
                return out;
            });
            co_return co_await job;
        }(*state));
    }
    QByteArray ledgerBytes() { return readFile(files.repo ? files.repo->databasePath() : ledgerPathIn(files.data())); }
};

struct Answer {
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

// One plain request to the receiver, as a browser or a hostile neighbour would send it.
inline Answer request(const QByteArray& method, quint16 port, const QString& path, const QByteArray& body = {},
               std::optional<QByteArray> pin = std::nullopt) {
    QNetworkAccessManager nam;
    QNetworkRequest req(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)));
    req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json; charset=utf-8"));
    if (pin) req.setRawHeader("x-quillet-pin", *pin);
    QNetworkReply* reply = nam.sendCustomRequest(req, method, body);
    QSignalSpy done(reply, &QNetworkReply::finished);
    if (!reply->isFinished()) done.wait(quillet::test::kAwaitMs);
    Answer a{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(), reply->error()};
    delete reply;
    return a;
}

inline QString failureOf(QCoro::Task<> task) {
    try {
        awaitTask(std::move(task));
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}


// The receiver's limits in tests: loopback only.
inline SyncReceiverLimits loopbackLimits() {
    SyncReceiverLimits limits;
    limits.bindAddress = "127.0.0.1";
    return limits;
}

}  // namespace quillet::test
