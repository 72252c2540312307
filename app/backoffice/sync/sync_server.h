#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>

#include <QHttpServer>
class QHttpServerRequest;
class QHttpServerResponder;

namespace quillet {

class AppState;

// The LAN sync's TCP port, on both sides.
inline constexpr quint16 kSyncPort = 47892;
// Wrong PINs one run of the receiver takes before it stops itself.
inline constexpr int kMaxWrongPins = 5;

// The receiver of the LAN sync: an HTTP server on all IPv4 interfaces that replaces this
// installation's ledger with the payload another installation posts to "/sync" with the right
// pairing PIN. Deleting it stops it.
class SyncServer : public QObject {
    Q_OBJECT
public:
    explicit SyncServer(AppState& state, QObject* parent = nullptr);
    ~SyncServer() override;

    // Stops a running receiver, draws a new PIN from the system's secure random source, and
    // listens on 0.0.0.0:`port` (0: any free port, for tests). `onSynced` runs after each applied
    // payload has been answered. Gives the PIN; throws when the port cannot be bound.
    QString startSyncServer(std::function<void()> onSynced, quint16 port = kSyncPort);
    // Closes the server and drops its open connections at once.
    void stopSyncServer();

    bool running() const { return server_ != nullptr; }
    const QString& pin() const { return pin_; }
    quint16 port() const { return port_; }
    // True once the receiver stopped itself after too many wrong PINs, until the next start.
    bool stoppedForWrongPins() const { return stoppedForWrongPins_; }

signals:
    // Started, stopped, or stopped itself.
    void stateChanged();

private:
    void handleSyncRequest(QHttpServer* server, const QHttpServerRequest& request, QHttpServerResponder&& responder);
    QCoro::Task<> applyAndAnswer(QPointer<QHttpServer> server, QByteArray body, QHttpServerResponder responder);
    void stopAfterWrongPins();

    QPointer<AppState> state_;
    QPointer<QHttpServer> server_;
    QString pin_;
    quint16 port_ = 0;
    int wrongPins_ = 0;
    bool stoppedForWrongPins_ = false;
    std::function<void()> onSynced_;
};

// Compares a received PIN with the expected one in a time that does not depend on where they
// differ.
bool pinMatches(QByteArrayView given, QByteArrayView expected);

// The machine's IPv4 addresses other than loopback and link-local, in the platform's order.
QStringList listLanAddresses();

// Sends this installation's whole ledger and images to the receiver at `address` (as typed: an
// IPv4 address or a host name) with the pairing PIN. Fails with the receiver's answer when it is
// not 200, or with the network's error. The limits: `connectMs` from the start of connecting until
// the request is sent, `responseMs` from then until the answer's status and headers arrive.
struct SyncSendLimits {
    int connectMs = 6000;
    int responseMs = 20000;
};
QCoro::Task<> sendSyncPayload(AppState& state, QString address, QString pin, quint16 port = kSyncPort,
                              SyncSendLimits limits = {});

}  // namespace quillet
