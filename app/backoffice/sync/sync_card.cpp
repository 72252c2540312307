/*
 * Builds the LAN sync card's widgets, then routes the receiver button to toggleSyncReceiver, the
 * send button to the sendDataToPc coroutine, and received or failed syncs to messages. Every
 * change of the server, the app state, the palette or the style runs rebuild. rebuild redraws
 * texts, icons, visibility and focus from the server's running state, the PIN-lockout flag,
 * lanAddresses_ and syncing_. syncing_ is set only by an ongoing send and gates a second one.
 * resizeEvent switches both rows between a row and a column at kNarrowWidth.
 */
#include "app/backoffice/sync/sync_card.h"

#include "app/core/shell/guarded_task.h"
#include "app/core/shell/icon_service.h"
#include "app/core/shell/theme.h"
#include "app/core/state/app_state.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>

namespace quillet {

namespace {

// The enumerators index kLineIcons, so their order must match the array's entries.
enum LineIcon { downloadIcon, stopIcon, sendIcon };
const char* const kLineIcons[] = {
    "<path d='M12 3.5v11M7.5 10 12 14.5 16.5 10'/><path d='M4.5 19.5h15'/>",
    "<rect x='6' y='6' width='12' height='12' rx='2'/>",
    "<path d='M21 3 10.5 13.5'/><path d='M21 3 14.5 21l-4-7.5L3 9.5z'/>",
};

// `which` both picks the path data and goes into the first argument with the colour, so each icon
// and colour pair is asked for separately.
QIcon lineIcon(LineIcon which, const QColor& color) {
    return icons::strokedIcon({"sync", which, color}, QString::fromLatin1(kLineIcons[which]), 18, 2.0);
}

// The card's layout turns from rows into a column below this width.
constexpr int kNarrowWidth = 640;

// Captions above the address and PIN fields, styled through the "secondary" role property.
QLabel* fieldLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setProperty("role", QStringLiteral("secondary"));
    return l;
}

}  // namespace

// Widgets are created before any connection is made, and send_ is created last; rebuild checks
// send_ to tell whether construction has finished.
SyncCard::SyncCard(AppState& state, PlatformServices& services, QWidget* parent, quint16 receivePort, quint16 sendPort)
    : QFrame(parent), state_(&state), services_(services), server_(state), receivePort_(receivePort), sendPort_(sendPort) {
    setObjectName(QStringLiteral("syncCard"));
    setProperty("role", QStringLiteral("card"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(12);

    title_ = new QLabel(this);
    QFont tf = title_->font();
    tf.setPixelSize(17);
    tf.setWeight(QFont::Bold);
    title_->setFont(tf);
    title_->setWordWrap(true);
    subtitle_ = new QLabel(QStringLiteral("Same Wi-Fi zero-cost transfer: snap photos or create bills on Android and "
                                          "sync straight to your Windows PC."),
                           this);
    subtitle_->setProperty("role", QStringLiteral("secondary"));
    subtitle_->setWordWrap(true);
    column->addWidget(title_);
    column->addWidget(subtitle_);

    // Kept as members so that resizeEvent can later flip their direction.
    receiverRow_ = new QBoxLayout(QBoxLayout::LeftToRight);
    receiverRow_->setSpacing(12);
    receiver_ = new QPushButton(this);
    receiver_->setObjectName(QStringLiteral("syncReceiver"));
    receiver_->setProperty("role", QStringLiteral("filled"));
    receiver_->setMinimumHeight(40);
    box_ = new QLabel(this);
    box_->setObjectName(QStringLiteral("syncReceiverBox"));
    box_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box_->setWordWrap(true);
    box_->setStyleSheet(QStringLiteral("QLabel#syncReceiverBox { background-color: rgba(5,150,105,31); color: #059669; "
                                       "font-weight: 700; border-radius: 10px; padding: 9px 14px; }"));
    receiverRow_->addWidget(receiver_, 0);
    receiverRow_->addWidget(box_, 1);
    column->addLayout(receiverRow_);

    notice_ = new QLabel(this);
    notice_->setObjectName(QStringLiteral("syncNotice"));
    notice_->setProperty("role", QStringLiteral("error"));
    notice_->setWordWrap(true);
    column->addWidget(notice_);

    senderRow_ = new QBoxLayout(QBoxLayout::LeftToRight);
    senderRow_->setSpacing(12);
    auto* addressColumn = new QVBoxLayout;
    addressColumn->setSpacing(4);
    pcAddress_ = new QLineEdit(this);
    pcAddress_->setObjectName(QStringLiteral("syncPcAddress"));
    pcAddress_->setPlaceholderText(QStringLiteral("192.168.1.5"));
    pcAddress_->setFixedWidth(190);
    addressColumn->addWidget(fieldLabel(QStringLiteral("PC IP Address"), this));
    pcAddress_->setAccessibleName(QStringLiteral("PC IP Address"));
    addressColumn->addWidget(pcAddress_);
    auto* pinColumn = new QVBoxLayout;
    pinColumn->setSpacing(4);
    pinField_ = new QLineEdit(this);
    pinField_->setObjectName(QStringLiteral("syncPin"));
    pinField_->setInputMethodHints(Qt::ImhDigitsOnly);
    pinField_->setFixedWidth(130);
    pinColumn->addWidget(fieldLabel(QStringLiteral("6-Digit PIN"), this));
    pinField_->setAccessibleName(QStringLiteral("6-Digit PIN"));
    pinColumn->addWidget(pinField_);
    send_ = new QPushButton(this);
    send_->setObjectName(QStringLiteral("syncSend"));
    send_->setProperty("role", QStringLiteral("outlined"));
    send_->setMinimumHeight(40);
    senderRow_->addLayout(addressColumn);
    senderRow_->addLayout(pinColumn);
    senderRow_->addWidget(send_, 0, Qt::AlignBottom);
    senderRow_->addStretch(1);
    column->addLayout(senderRow_);

    // The toggle runs synchronously and may throw; the lambda turns any std::exception into an
    // error message rather than letting it leave the slot.
    connect(receiver_, &QPushButton::clicked, this, [this] {
        try {
            toggleSyncReceiver();
        } catch (const std::exception& e) {
            say(QString::fromUtf8(e.what()), MessageSink::Tone::error);
        }
    });
    connect(send_, &QPushButton::clicked, this, [this] { startGuarded(sendDataToPc(), services_.messages); });
    // Besides the notice label that rebuild shows, a lockout is also reported once as a message
    // each time the server signals.
    connect(&server_, &SyncServer::stateChanged, this, [this] {
        if (server_.stoppedForWrongPins()) say(QStringLiteral("Receiver stopped after 5 wrong PINs"), MessageSink::Tone::error);
        rebuild();
    });
    connect(&server_, &SyncServer::syncFailed, this, &SyncCard::onSyncFailed);
    connect(&state, &AppState::changed, this, &SyncCard::rebuild);
    rebuild();
}

// Stops the receiver explicitly before the widgets and the rest of the card are torn down.
SyncCard::~SyncCard() { server_.stopSyncServer(); }

void SyncCard::say(const QString& text, MessageSink::Tone tone) {
    if (services_.messages) services_.messages->showMessage(text, tone);
}

void SyncCard::toggleSyncReceiver() {
    if (!server_.running()) {
        const QStringList addresses = listLanAddresses();
        // The callback holds a QPointer, so a sync that arrives after the card is deleted does
        // nothing. lanAddresses_ is set only after the start returns, so a start that throws
        // leaves the old list.
        server_.startSyncServer([self = QPointer<SyncCard>(this)] { if (self) self->onSyncReceived(); }, receivePort_);
        lanAddresses_ = addresses;
    } else {
        server_.stopSyncServer();
    }
    rebuild();
}

void SyncCard::onSyncReceived() {
    // state_ is a QPointer and is null once the AppState has been deleted.
    if (!state_) return;
    // The ledger was replaced: reload, tell the forms, then say so while the card is still here.
    struct Done {
        // Static, with both pointers taken by value, so the coroutine never holds a raw `this`.
        // The card is checked again after the await because it may be gone by then.
        static QCoro::Task<> run(QPointer<AppState> state, QPointer<SyncCard> card) {
            co_await state->afterLedgerReplaced();
            if (card) card->say(QStringLiteral("Phone data & photos synced successfully!"), MessageSink::Tone::success);
        }
    };
    startGuarded(Done::run(state_, this), services_.messages);
}

void SyncCard::onSyncFailed(const QString& reason) {
    say(QStringLiteral("Received sync failed: ") + reason, MessageSink::Tone::error);
}

QCoro::Task<> SyncCard::sendDataToPc() {
    // Guards the card across the co_await; it is checked before any member is touched afterwards.
    QPointer<SyncCard> self(this);
    const QString address = pcAddress_->text().trimmed();
    const QString pin = pinField_->text().trimmed();
    // Checked before the syncing_ guard, so missing input is reported even while a send runs.
    if (address.isEmpty() || pin.isEmpty()) {
        say(QStringLiteral("Enter PC IP Address and 6-digit PIN"), MessageSink::Tone::neutral);
        co_return;
    }
    // syncing_ blocks a second concurrent send; rebuild also disables the button while it is set.
    if (syncing_ || !state_) co_return;
    syncing_ = true;
    rebuild();
    QString failure;
    try {
        // Any std::exception from the send becomes the failure text; an empty text means success.
        auto send = sendSyncPayload(*state_, address, pin, sendPort_);
        co_await std::move(send);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // When the card was deleted during the send, nothing is reported and syncing_ is left alone.
    if (!self) co_return;
    if (failure.isEmpty())
        say(QStringLiteral("Sent all data & photos to PC!"), MessageSink::Tone::success);
    else
        say(QStringLiteral("Sync failed: ") + failure, MessageSink::Tone::error);
    syncing_ = false;
    rebuild();
}

void SyncCard::rebuild() {
    // Also reached through changeEvent while the constructor is still building widgets.
    if (!send_) return;  // still being built
    if (state_) title_->setText(state_->translator().translate(QStringLiteral("wifi_sync_title")));
    const bool on = server_.running();
    const QColor onFilled = activeTheme().filledButtonText;
    receiver_->setText(on ? QStringLiteral("Stop PC Receiver") : QStringLiteral("Start Receiver (PC)"));
    receiver_->setIcon(lineIcon(on ? stopIcon : downloadIcon, onFilled));
    box_->setVisible(on);
    if (on) {
        const QString ips = lanAddresses_.isEmpty() ? QStringLiteral("localhost") : lanAddresses_.join(QStringLiteral(" / "));
        box_->setText(QStringLiteral("IP: ") + ips + QStringLiteral("   •   PIN: ") + server_.pin());
    }
    // Shown only while the receiver is stopped and the server reports that it stopped for wrong
    // PINs.
    notice_->setVisible(!on && server_.stoppedForWrongPins());
    notice_->setText(QStringLiteral("Receiver stopped after 5 wrong PINs"));
    // "&&": a single ampersand in a button's text marks a shortcut letter and is not shown.
    send_->setText(syncing_ ? QStringLiteral("Syncing...") : QStringLiteral("Send Data && Photos to PC"));
    send_->setIcon(lineIcon(sendIcon, activeTheme().outlinedText));
    // A focused button that is disabled hands the focus to the next field of the window (the
    // business name, all of it selected, so the next key would replace it): the card keeps it
    // while the send runs and gives it back to the button afterwards.
    if (syncing_ && send_->hasFocus()) setFocus(Qt::OtherFocusReason);
    // Disabling happens after the focus moves to the card, and focus is restored only when the
    // card itself still holds it.
    send_->setEnabled(!syncing_);
    if (!syncing_ && hasFocus()) send_->setFocus(Qt::OtherFocusReason);
}

void SyncCard::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // Resizes that arrive before the constructor has built the rows are ignored.
    if (!senderRow_) return;
    // For example, a width of 600 is below 640 and gives TopToBottom. Both rows always share one
    // direction, so checking the receiver row is enough.
    const auto direction = event->size().width() < kNarrowWidth ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    if (receiverRow_->direction() != direction) {
        receiverRow_->setDirection(direction);
        senderRow_->setDirection(direction);
    }
}

void SyncCard::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    // Icons are drawn in the theme's colours.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) rebuild();
}

}  // namespace quillet
