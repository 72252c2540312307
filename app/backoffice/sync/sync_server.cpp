#include "app/backoffice/sync/sync_server.h"

#include "app/backoffice/backup/backup_file.h"
#include "app/core/shell/guarded_task.h"
#include "app/core/state/app_paths.h"
#include "app/core/state/app_state.h"

#include <QDir>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QTimer>
#include <QStringDecoder>
#include <QUrl>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorosignal.h>

#include <memory>

namespace quillet {

namespace {

void answer(QHttpServerResponder& responder, QHttpServerResponder::StatusCode status, const QString& text) {
    responder.write(text.toUtf8(), QByteArrayLiteral("text/plain; charset=utf-8"), status);
}

}  // namespace

bool pinMatches(QByteArrayView given, QByteArrayView expected) {
    unsigned diff = unsigned(given.size() != expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const char g = i < given.size() ? given[i] : 0;
        diff |= unsigned(static_cast<unsigned char>(g ^ expected[i]));
    }
    return diff == 0 && !expected.isEmpty();
}

SyncServer::SyncServer(AppState& state, QObject* parent) : QObject(parent), state_(&state) {}

SyncServer::~SyncServer() { stopSyncServer(); }

QString SyncServer::startSyncServer(std::function<void()> onSynced, quint16 port) {
    stopSyncServer();
    onSynced_ = std::move(onSynced);
    const QString pin = QString::number(100000 + QRandomGenerator::system()->bounded(900000));
    auto* server = new QHttpServer(this);
    // Every request reaches one handler, which tells "/sync" from the rest itself.
    QPointer<QHttpServer> guard(server);
    server->setMissingHandler([this, guard](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        handleSyncRequest(guard, request, std::move(responder));
    });
    const quint16 bound = server->listen(QHostAddress::AnyIPv4, port);
    if (bound == 0) {
        delete server;
        throw std::runtime_error(QStringLiteral("The receiver could not listen on port %1").arg(port).toStdString());
    }
    server_ = server;
    pin_ = pin;
    port_ = bound;
    wrongPins_ = 0;
    stoppedForWrongPins_ = false;
    emit stateChanged();
    return pin_;
}

void SyncServer::stopSyncServer() {
    const bool wasRunning = server_ != nullptr;
    // Deleting the server closes its listening sockets and every connection at once.
    delete server_.data();
    server_ = nullptr;
    pin_.clear();
    if (wasRunning) emit stateChanged();
}

void SyncServer::stopAfterWrongPins() {
    QHttpServer* old = server_;
    server_ = nullptr;
    pin_.clear();
    stoppedForWrongPins_ = true;
    // The answer to the last try is still being sent from inside the server's own handler: stop
    // listening now, let each connection close once its answer has gone, and delete the server
    // a little later from the event loop.
    for (QTcpServer* listener : old->servers()) {
        listener->close();
        for (QTcpSocket* socket : listener->findChildren<QTcpSocket*>()) socket->disconnectFromHost();
    }
    QTimer::singleShot(2000, old, &QObject::deleteLater);
    emit stateChanged();
}

void SyncServer::handleSyncRequest(QHttpServer* server, const QHttpServerRequest& request,
                                   QHttpServerResponder&& responder) {
    using Status = QHttpServerResponder::StatusCode;
    try {
        if (request.method() != QHttpServerRequest::Method::Post || request.url().path() != QLatin1String("/sync")) {
            answer(responder, Status::Ok, QStringLiteral("Quillet Local Sync Ready"));
            return;
        }
        // A connection left open by a receiver that has stopped itself gets no further try.
        const bool live = server != nullptr && server == server_;
        if (!live || !pinMatches(request.value(QByteArrayLiteral("x-quillet-pin")), pin_.toUtf8())) {
            answer(responder, Status::Forbidden, QStringLiteral("Invalid Pairing PIN"));
            if (live && ++wrongPins_ >= kMaxWrongPins) stopAfterWrongPins();
            return;
        }
        applyAndAnswer(server, request.body(), std::move(responder));
    } catch (const std::exception& e) {
        answer(responder, Status::InternalServerError, QStringLiteral("Sync Error: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> SyncServer::applyAndAnswer(QPointer<QHttpServer> server, QByteArray body, QHttpServerResponder responder) {
    using Status = QHttpServerResponder::StatusCode;
    QPointer<SyncServer> self(this);
    QPointer<AppState> state = state_;
    if (!state) co_return;
    const QString data = state->dataFolder();
    // The body goes to a file of the data folder and is read from there as a stream, all in one
    // job on the ledger worker.
    auto job = state->worker().run([body = std::move(body), data](LedgerRepository& r) {
        QTemporaryFile file(QDir(data).filePath(QString::fromLatin1(kTemporaryFilePrefix) + QStringLiteral("XXXXXX")));
        if (!file.open() || file.write(body) != body.size() || !file.flush())
            throw std::runtime_error(QStringLiteral("Could not write %1: %2").arg(file.fileName(), file.errorString()).toStdString());
        applySyncPayloadFile(r, file.fileName(), mediaFolderIn(data));
    });
    QString failure;
    bool replaced = true;
    try {
        co_await job;
    } catch (const LedgerReplacedError& e) {
        failure = QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
        replaced = false;
    }
    // A server deleted meanwhile took its connections with it: there is no one left to answer.
    if (server) {
        if (failure.isEmpty())
            answer(responder, Status::Ok, QStringLiteral("SYNC_OK"));
        else
            answer(responder, Status::InternalServerError, QStringLiteral("Sync Error: ") + failure);
    }
    if (!replaced || !state) co_return;
    if (self && failure.isEmpty() && self->onSynced_) {
        self->onSynced_();
    } else {
        startGuarded(state->afterLedgerReplaced(), nullptr);
    }
}

QStringList listLanAddresses() {
    QStringList out;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() != QAbstractSocket::IPv4Protocol) continue;
            const quint32 v = ip.toIPv4Address();
            if ((v >> 24) == 127 || (v >> 16) == 0xA9FE) continue;  // 127.0.0.0/8, 169.254.0.0/16
            out << ip.toString();
        }
    }
    return out;
}

QCoro::Task<> sendSyncPayload(AppState& state, QString address, QString pin, quint16 port, SyncSendLimits limits) {
    const QString media = mediaFolderIn(state.dataFolder());
    auto build = state.worker().run([media](LedgerRepository& r) { return buildSyncPayload(r, media, -1); });
    const QByteArray payload = co_await build;

    const QUrl url(QStringLiteral("http://%1:%2/sync").arg(address).arg(port), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        throw std::runtime_error(QStringLiteral("Not a valid address: %1").arg(address).toStdString());
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json; charset=utf-8"));
    request.setRawHeader(QByteArrayLiteral("x-quillet-pin"), pin.toUtf8());

    // The client lives only for this one request.
    QNetworkAccessManager client;
    std::unique_ptr<QNetworkReply> reply(client.post(request, payload));
    QString timedOut;
    // The manager has no connection limit of its own: one timer from the start of connecting
    // until the request is out, another from then until the answer's headers arrive.
    QTimer connectTimer, responseTimer;
    connectTimer.setSingleShot(true);
    responseTimer.setSingleShot(true);
    QNetworkReply* r = reply.get();
    QObject::connect(r, &QNetworkReply::socketStartedConnecting, &connectTimer,
                     [&connectTimer, limits] { connectTimer.start(limits.connectMs); });
    QObject::connect(r, &QNetworkReply::requestSent, &connectTimer, [&connectTimer, &responseTimer, limits] {
        connectTimer.stop();
        responseTimer.start(limits.responseMs);
    });
    QObject::connect(r, &QNetworkReply::metaDataChanged, &responseTimer, [&responseTimer] { responseTimer.stop(); });
    QObject::connect(&connectTimer, &QTimer::timeout, r, [r, &timedOut, limits] {
        timedOut = QStringLiteral("No connection within %1 seconds").arg(limits.connectMs / 1000.0);
        r->abort();
    });
    QObject::connect(&responseTimer, &QTimer::timeout, r, [r, &timedOut, limits] {
        timedOut = QStringLiteral("No answer within %1 seconds").arg(limits.responseMs / 1000.0);
        r->abort();
    });
    if (!r->isFinished()) co_await qCoro(r, &QNetworkReply::finished);

    if (!timedOut.isEmpty()) throw std::runtime_error(timedOut.toStdString());
    const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) throw std::runtime_error(r->errorString().toStdString());
    const QByteArray body = r->readAll();
    QString text;
    {
        auto decoder = QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        text = decoder(body);
        if (decoder.hasError()) throw std::runtime_error("The receiver's answer is not valid UTF-8 text");
    }
    if (status.toInt() != 200)
        throw std::runtime_error(QStringLiteral("Sync rejected (%1): %2").arg(status.toInt()).arg(text).toStdString());
}

}  // namespace quillet
