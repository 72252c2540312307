#pragma once

// A sync into the program's window as a shop does it: the receiver started on the settings page's
// sync card, the PIN read off its green box, another installation's ledger sent to it.

#include "program_window_fixture.h"

#include "app/backoffice/settings/settings_screen.h"
#include "app/backoffice/sync/sync_card.h"
#include "app/backoffice/sync/sync_server.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace quillet::test {

// Sends `sender`'s ledger to the window's receiver on `port` and sets `card` to the sync card;
// the receiver is left running (its button on `card` stops it). Fails the test when the send did.
inline void sendThroughTheSyncCard(ProgramWindow& program, AppState& sender, quint16 port, SyncCard*& card) {
    program.shell()->switchTab(kSettingsPage);
    card = program.page<SettingsScreen>(kSettingsPage)->findChild<SyncCard*>();
    QVERIFY(card);
    QTest::mouseClick(card->receiverButton(), Qt::LeftButton);
    QTRY_VERIFY(card->receiverBox()->isVisible());
    const QRegularExpressionMatch pin = QRegularExpression(QStringLiteral("PIN: (\\d{6})")).match(card->receiverBox()->text());
    QVERIFY(pin.hasMatch());
    QString failure;
    try {
        awaitTask(sendSyncPayload(sender, QStringLiteral("127.0.0.1"), pin.captured(1), port));
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    QCOMPARE(failure, QString());
}

}  // namespace quillet::test
