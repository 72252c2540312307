#pragma once

#include "app/backoffice/sync/sync_server.h"
#include "app/core/shell/platform_services.h"

#include <QFrame>
#include <QPointer>
#include <QStringList>

#include <qcoro/qcorotask.h>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quillet {

class AppState;

// The LAN sync card, the first card of the settings page: the receiver (start and stop, the
// addresses and PIN in a green box) and the sender (the receiver's address and PIN, the send
// button). It owns the receiver, so deleting the card stops it.
class SyncCard : public QFrame {
    Q_OBJECT
public:
    // The ports are the protocol's; tests may give others.
    SyncCard(AppState& state, PlatformServices& services, QWidget* parent = nullptr, quint16 receivePort = kSyncPort,
             quint16 sendPort = kSyncPort);
    ~SyncCard() override;

    SyncServer& syncServer() { return server_; }
    QLineEdit* pcAddressField() const { return pcAddress_; }
    QLineEdit* pinField() const { return pinField_; }
    QPushButton* receiverButton() const { return receiver_; }
    QPushButton* sendButton() const { return send_; }
    QLabel* receiverBox() const { return box_; }
    QLabel* noticeLabel() const { return notice_; }
    bool syncing() const { return syncing_; }

    // The receiver button's action: starts the stopped receiver (reading the addresses once) or
    // stops the running one.
    void toggleSyncReceiver();
    // The send button's action.
    QCoro::Task<> sendDataToPc();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void onSyncReceived();
    // A received sync was refused or failed: the card says why, as the sender's side does.
    void onSyncFailed(const QString& reason);
    void rebuild();
    void say(const QString& text, MessageSink::Tone tone);

    QPointer<AppState> state_;
    PlatformServices& services_;
    SyncServer server_;
    quint16 receivePort_;
    quint16 sendPort_;
    QStringList lanAddresses_;
    bool syncing_ = false;

    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QBoxLayout* receiverRow_ = nullptr;
    QPushButton* receiver_ = nullptr;
    QLabel* box_ = nullptr;
    QLabel* notice_ = nullptr;
    QBoxLayout* senderRow_ = nullptr;
    QLineEdit* pcAddress_ = nullptr;
    QLineEdit* pinField_ = nullptr;
    QPushButton* send_ = nullptr;
};

}  // namespace quillet
