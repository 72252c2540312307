#include "app/backoffice/sync/sync_server.h"

#include "app/backoffice/backup/backup_file.h"
#include "app/core/shell/guarded_task.h"
#include "app/core/state/disk_writes.h"
#include "app/core/shell/off_ui_thread.h"
#include "app/core/state/app_paths.h"
#include "app/core/state/app_state.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QMetaObject>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QUrl>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorosignal.h>

#include <filesystem>
#include <memory>

namespace quillet {

SyncServer::SyncServer(AppState& state, QObject* parent) : QObject(parent), state_(&state) {}

SyncServer::~SyncServer() { stopSyncServer(); }

QString SyncServer::startSyncServer(std::function<void()> onSynced, quint16 port) {
    stopSyncServer();
    if (!state_) throw std::runtime_error("The receiver has no ledger");
    onSynced_ = std::move(onSynced);
    const QString pin = QString::number(100000 + QRandomGenerator::system()->bounded(900000));
    const unsigned run = ++run_;
    // The listener's handlers run on its own thread: each hands its news to this object's thread,
    // where everything else of the receiver happens. The listener ends (its thread joined) before
    // this object does, so `this` outlives every call; news still queued when it goes are dropped,
    // and a dropped payload takes its temporary file with it.
    SyncListener::Handlers handlers;
    handlers.wrongPin = [this, run](int count) {
        QMetaObject::invokeMethod(this, [this, run, count] { onWrongPin(run, count); }, Qt::QueuedConnection);
    };
    handlers.received = [this, run](std::uint64_t request, std::shared_ptr<IncomingPayload> payload) {
        QMetaObject::invokeMethod(
            this, [this, run, request, payload = std::move(payload)]() mutable {
                startGuarded(applyAndAnswer(run, request, std::move(payload)), nullptr);
            },
            Qt::QueuedConnection);
    };
    handlers.refused = [this, run](std::string text) {
        QMetaObject::invokeMethod(
            this, [this, run, text = QString::fromStdString(text)] { onRefused(run, text); }, Qt::QueuedConnection);
    };
    listener_ = std::make_unique<SyncListener>(pin.toStdString(), QFile::encodeName(state_->dataFolder()).toStdString(),
                                               port, limits_, std::move(handlers));
    pin_ = pin;
    port_ = listener_->port();
    stoppedForWrongPins_ = false;
    emit stateChanged();
    return pin_;
}

void SyncServer::stopSyncServer() {
    const bool wasRunning = listener_ != nullptr;
    listener_.reset();
    ++run_;
    pin_.clear();
    if (wasRunning) emit stateChanged();
}

void SyncServer::onWrongPin(unsigned run, int wrongPins) {
    // The listener refuses every PIN after the fifth wrong one; here the receiver stops. The last
    // refusal's answer has gone out already.
    if (run != run_ || !listener_ || wrongPins < kMaxWrongPins) return;
    listener_.reset();
    ++run_;
    pin_.clear();
    stoppedForWrongPins_ = true;
    emit stateChanged();
}

void SyncServer::onRefused(unsigned run, const QString& answer) {
    if (run != run_) return;
    static const QString prefix = QStringLiteral("Sync Error: ");
    emit syncFailed(answer.startsWith(prefix) ? answer.mid(prefix.size()) : answer);
}

QCoro::Task<> SyncServer::applyAndAnswer(unsigned run, std::uint64_t request, std::shared_ptr<IncomingPayload> payload) {
    // A payload of a run that has been stopped is not applied.
    if (run != run_ || !listener_ || !state_) co_return;
    emit payloadReceived();
    QPointer<SyncServer> self(this);
    QPointer<AppState> state = state_;
    const QString media = mediaFolderIn(state->dataFolder());
    // The whole apply is one job on the ledger worker, which removes the temporary file when
    // it is done with it.
    auto job = state->worker().runReplacement([payload = std::move(payload), media](LedgerRepository& r) mutable {
        const std::shared_ptr<IncomingPayload> file = std::move(payload);
        applySyncPayloadFile(r, QFile::decodeName(QByteArray::fromStdString(file->path())), media);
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
    // A receiver stopped meanwhile took its connections with it: there is no one left to answer.
    if (self && self->run_ == run && self->listener_) {
        if (failure.isEmpty())
            self->listener_->answer(request, 200, "SYNC_OK");
        else
            self->listener_->answer(request, 500, ("Sync Error: " + failure).toStdString());
    }
    if (self && !failure.isEmpty()) emit self->syncFailed(failure);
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
    const QUrl url(QStringLiteral("http://%1:%2/sync").arg(address).arg(port), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        throw std::runtime_error(QStringLiteral("Not a valid address: %1").arg(address).toStdString());
    // The payload is written to a temporary file beside the ledger as it is made, so that the
    // request's length is known before its first byte and the sender holds no more of it than a
    // few parts, whatever the photos weigh. A file left by a killed program goes at the next start.
    const QString media = mediaFolderIn(state.dataFolder());
    const QString spill = QDir(state.dataFolder())
                              .filePath(QString::fromLatin1(kTemporaryFilePrefix) +
                                        QStringLiteral("sync_%1.json").arg(QRandomGenerator::global()->generate64(), 0, 16));
    const auto removeSpill = qScopeGuard([spill] { QFile::remove(spill); });
    auto build = state.worker().run([media, spill](LedgerRepository& r) {
        // Unbuffered: the pieces are large, and a full disk is told by the write that meets it.
        QFile file(spill);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) throwWriteFailure(spill, file.errorString());
        buildSyncPayload(r, media, -1, [&file](const char* piece, qint64 n) {
            if (!writeFully(file, piece, n)) throwWriteFailure(file.fileName(), file.errorString());
        });
    });
    co_await build;

    // The HTTP exchange runs on a short-lived thread of its own, so that its many small steps do
    // not go through this thread's event loop.
    const std::string host = url.host().toStdString();
    const std::string pinText = pin.toStdString();
    const std::filesystem::path body = QFile::encodeName(spill).toStdString();
    auto exchange = runOffUiThread([host, port, pinText, body, limits] { return postSyncBody(host, port, pinText, body, limits); });
    const SyncPostAnswer got = co_await exchange;
    if (!got.failure.empty()) throw std::runtime_error(got.failure);
    const QByteArray answer = QByteArray::fromStdString(got.body);
    const bool cut = got.cut;
    QString text;
    {
        // A cut answer may end inside a character: that part is left out.
        auto decoder = QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        for (int drop = 0; drop <= (cut ? 3 : 0); ++drop) {
            decoder.resetState();
            text = decoder(QByteArrayView(answer).chopped(std::min<qsizetype>(drop, answer.size())));
            if (!decoder.hasError()) break;
        }
        if (decoder.hasError()) throw std::runtime_error("The receiver's answer is not valid UTF-8 text");
        if (cut) text += QChar(0x2026);
    }
    if (got.status != 200)
        throw std::runtime_error(QStringLiteral("Sync rejected (%1): %2").arg(got.status).arg(text).toStdString());
}

}  // namespace quillet
