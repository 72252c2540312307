#pragma once

#include "app/backoffice/sync/sync_http.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace quillet {

class AppState;

// The LAN sync's TCP port, on both sides.
inline constexpr quint16 kSyncPort = 47892;

// The receiver of the LAN sync: an HTTP server on all IPv4 interfaces that replaces this
// installation's ledger with the payload another installation posts to "/sync" with the right
// pairing PIN. Its HTTP side runs on a thread of its own (SyncListener); what it receives is
// applied by one job on the ledger worker, started from here on the UI thread. Deleting it stops
// it.
class SyncServer : public QObject {
    Q_OBJECT
public:
    explicit SyncServer(AppState& state, QObject* parent = nullptr);
    ~SyncServer() override;

    // Stops a running receiver, draws a new PIN from the system's secure random source, and
    // listens on `port` (0: any free port, for tests) of the limits' address, 0.0.0.0 unless set.
    // `onSynced` runs after each applied payload has been answered. Gives the PIN; throws when
    // the port cannot be bound.
    QString startSyncServer(std::function<void()> onSynced, quint16 port = kSyncPort);
    // Closes the server and drops its open connections at once.
    void stopSyncServer();
    // The limits of the next start (tests give shorter ones and a loopback address).
    void setLimits(SyncReceiverLimits limits) { limits_ = std::move(limits); }

    bool running() const { return listener_ != nullptr; }
    // Connections open now, and the most open at once since the start (0 while stopped).
    int openConnections() const { return listener_ ? listener_->openConnections() : 0; }
    int peakConnections() const { return listener_ ? listener_->peakConnections() : 0; }
    const QString& pin() const { return pin_; }
    quint16 port() const { return port_; }
    // True once the receiver stopped itself after too many wrong PINs, until the next start.
    bool stoppedForWrongPins() const { return stoppedForWrongPins_; }

signals:
    // Started, stopped, or stopped itself.
    void stateChanged();
    // A payload with the right PIN has arrived whole; its apply starts now.
    void payloadReceived();
    // A sync with the right PIN was refused, or could not be received or applied, after its
    // answer went out: why, in words (the answer's text without "Sync Error: ").
    void syncFailed(const QString& reason);

private:
    void onWrongPin(unsigned run, int wrongPins);
    void onRefused(unsigned run, const QString& answer);
    QCoro::Task<> applyAndAnswer(unsigned run, std::uint64_t request, std::shared_ptr<IncomingPayload> payload);

    QPointer<AppState> state_;
    SyncReceiverLimits limits_;
    std::unique_ptr<SyncListener> listener_;
    // Counts the starts, so that what a stopped run sent over is not taken for the running one's.
    unsigned run_ = 0;
    QString pin_;
    quint16 port_ = 0;
    bool stoppedForWrongPins_ = false;
    std::function<void()> onSynced_;
};

// The machine's IPv4 addresses other than loopback and link-local, in the platform's order.
QStringList listLanAddresses();

// Sends this installation's whole ledger and images to the receiver at `address` (as typed: an
// IPv4 address or a host name) with the pairing PIN. Fails with the receiver's answer when it is
// not 200, or with the network's error, within `limits` (see SyncSendLimits).
QCoro::Task<> sendSyncPayload(AppState& state, QString address, QString pin, quint16 port = kSyncPort,
                              SyncSendLimits limits = {});

}  // namespace quillet
