// The LAN sync between two installations in one process: a real receiver on 127.0.0.1 and a real
// sender, the PIN rules, hostile payloads, the time limit of the answer, and the card.

#include "backoffice/sync/sync_fixture.h"

#include "app/backoffice/backup/backup_file.h"
#include "app/backoffice/sync/sync_card.h"
#include "app/backoffice/sync/sync_server.h"
#include "app/core/state/app_paths.h"
#include "app/core/shell/theme.h"
#include "app/core/state/app_state.h"

#include "support/await_task.h"
#include "support/small_disk.h"

#include <qcoro/qcorofuture.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QDir>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace quillet;
using namespace quillet::test;

namespace {

// The one message shown that starts with `prefix`, or nothing.
QString startingWith(const Messages& messages, const QString& prefix) {
    for (const QString& text : messages.texts)
        if (text.startsWith(prefix)) return text;
    return {};
}

// The files a send or a receive left in `data` while under way.
QStringList temporaryFilesIn(const QString& data) {
    return QDir(data).entryList({QString::fromLatin1(kTemporaryFilePrefix) + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
}

}  // namespace

class TestSync : public QObject {
    Q_OBJECT
private slots:
    void rightPinReplacesTheReceiversLedger() {
        Running phone(true), pc(false);
        SyncServer receiver(*pc.state);
        receiver.setLimits(loopbackLimits());
        int synced = 0;
        const QString pin = receiver.startSyncServer([&] { ++synced; }, 0);
        QVERIFY(QRegularExpression("^[1-9][0-9]{5}$").match(pin).hasMatch());
        QSignalSpy replaced(pc.state.get(), &AppState::ledgerReplaced);

        QCOMPARE(failureOf(sendSyncPayload(*phone.state, "127.0.0.1", pin, receiver.port())), QString());
        QCOMPARE(synced, 1);
        QCOMPARE(pc.dump(), phone.dump());
        // The payload the sender wrote to send it went with the send.
        QCOMPARE(temporaryFilesIn(phone.files.data()), QStringList());
        // The images and the letterhead came along, under the receiver's own media folder.
        QCOMPARE(readFile(pc.files.mediaFile("sync_custom_page_1.png")), QByteArray("LETTERHEAD"));
        QCOMPARE(readFile(pc.files.mediaFile("sync_item_1.jpg")), QByteArray(3000, 'i'));
        // onSynced was the caller's own; the state reloads when asked to.
        awaitTask(pc.state->afterLedgerReplaced());
        QCOMPARE(replaced.count(), 1);
        QCOMPARE(pc.state->profile().customPagePath, pc.files.mediaFile("sync_custom_page_1.png"));
        QCOMPARE(pc.state->parties().size(), 2);
    }

    void aLargeLedgerGoesInPiecesAndArrivesWhole() {
        // Rows for several parts of one table, and an image wider than a block of the sender's
        // text: the pieces go out in order and the receiver gets the very ledger.
        Running phone(true), pc(false);
        QByteArray photo(3 * 1024 * 1024 + 5, Qt::Uninitialized);
        for (qsizetype i = 0; i < photo.size(); ++i) photo[i] = char((i * 131) >> 3);
        writeFile(phone.files.mediaFile(QStringLiteral("big.jpg")), photo);
        awaitTask([](AppState& s, QString path) -> QCoro::Task<> {
            auto job = s.worker().run([path](LedgerRepository& r) {
                r.inTransaction([&] {
                    LedgerStatement::run(r.database(),
                                         QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000) "
                                                        "INSERT INTO invoice_items (invoice_id, item_name, qty, unit, unit_price, line_total) "
                                                        "SELECT 21, 'Line ' || i, i * 0.5, 'pcs', 1.25, i * 0.625 FROM n"));
                    LedgerStatement::run(r.database(), QStringLiteral("UPDATE items SET image_path = '%1' WHERE id = 12").arg(path));
                });
            });
            co_await job;
        }(*phone.state, phone.files.mediaFile(QStringLiteral("big.jpg"))));

        SyncServer receiver(*pc.state);
        receiver.setLimits(loopbackLimits());
        const QString pin = receiver.startSyncServer({}, 0);
        QCOMPARE(failureOf(sendSyncPayload(*phone.state, "127.0.0.1", pin, receiver.port())), QString());
        const QStringList rows = phone.dump();
        QVERIFY(rows.size() > 60000);
        QCOMPARE(pc.dump(), rows);
        QCOMPARE(readFile(pc.files.mediaFile(QStringLiteral("sync_big.jpg"))), photo);
        QCOMPARE(readFile(pc.files.mediaFile(QStringLiteral("sync_item_1.jpg"))), QByteArray(3000, 'i'));
    }

    void otherRequestsAndWrongPins() {
        Running phone(true), pc(false);
        SyncServer receiver(*pc.state);
        receiver.setLimits(loopbackLimits());
        const QString oldPin = receiver.startSyncServer({}, 0);
        const QString pin = receiver.startSyncServer({}, 0);
        const quint16 port = receiver.port();
        const QStringList before = pc.dump();

        for (const auto& [method, path] : {std::pair{"GET", "/"}, {"GET", "/sync"}, {"PUT", "/sync"}, {"POST", "/other"}}) {
            const Answer a = request(method, port, path, "{}", pin.toUtf8());
            QCOMPARE(a.status, 200);
            QCOMPARE(a.body, QByteArray("Quillet Local Sync Ready"));
        }

        // Missing, longer, shorter, empty and earlier PINs are wrong; the fifth wrong one stops the
        // receiver. (HTTP itself drops blanks around a header's value.)
        const QByteArray payload = buildSyncPayload(*Installation().repo, QString(), -1);
        QSignalSpy changed(&receiver, &SyncServer::stateChanged);
        const std::optional<QByteArray> wrong[] = {std::nullopt, pin.toUtf8() + "7", oldPin == pin ? "1" : oldPin.toUtf8(),
                                                   "", pin.left(5).toUtf8()};
        for (const auto& p : wrong) {
            QVERIFY(receiver.running());
            const Answer a = request("POST", port, "/sync", payload, p);
            QCOMPARE(a.status, 403);
            QCOMPARE(a.body, QByteArray("Invalid Pairing PIN"));
        }
        // The listener answers the fifth refusal, then hands the stop to the receiver's thread:
        // the client may hear the answer first.
        if (changed.isEmpty()) QVERIFY(changed.wait(quillet::test::kAwaitMs));
        QVERIFY(!receiver.running());
        QVERIFY(receiver.stoppedForWrongPins());
        QCOMPARE(changed.count(), 1);
        // The sixth try, even with the right PIN, finds no receiver.
        const QString sixth = failureOf(sendSyncPayload(*phone.state, "127.0.0.1", pin, port));
        QVERIFY2(!sixth.isEmpty() && !sixth.startsWith("Sync rejected"), qPrintable(sixth));
        QCOMPARE(pc.dump(), before);

        // Through the sender, a wrong PIN reads as the receiver's rejection.
        const QString again = receiver.startSyncServer({}, 0);
        QVERIFY(!receiver.stoppedForWrongPins());
        QCOMPARE(failureOf(sendSyncPayload(*phone.state, "127.0.0.1", again == "123456" ? "654321" : "123456", receiver.port())),
                 QStringLiteral("Sync rejected (403): Invalid Pairing PIN"));
        QCOMPARE(pc.dump(), before);
        QCOMPARE(temporaryFilesIn(phone.files.data()), QStringList());
    }

    void aSenderWithAFullDiskSaysSoAndLeavesNothing() {
        // The payload is written beside the sender's ledger before it goes: a full disk there
        // fails the send with the system's words, and the receiver never hears of it.
        SmallDisk disk(8 << 20);
        if (!disk.unavailable().isEmpty()) QSKIP(qPrintable(disk.unavailable()));
        Running phone(true, disk.path()), pc(false);
        SyncServer receiver(*pc.state);
        receiver.setLimits(loopbackLimits());
        const QString pin = receiver.startSyncServer({}, 0);
        const QStringList before = pc.dump();
        QVERIFY(disk.fillLeaving(0));
        const QString failure = failureOf(sendSyncPayload(*phone.state, "127.0.0.1", pin, receiver.port()));
        QVERIFY2(failure.startsWith("Could not write ") && failure.contains("No space left on device"), qPrintable(failure));
        QCOMPARE(temporaryFilesIn(phone.files.data()), QStringList());
        QCOMPARE(pc.dump(), before);
        QVERIFY(receiver.running());
    }

    void badPayloadsChangeNothing_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("not UTF-8") << QByteArray("{\"format\":\"quillet_sync_v1\",\"x\":\"\xc3\x28\"}") << "not valid UTF-8";
        QTest::newRow("not JSON") << QByteArray("{\"format\":") << "not valid JSON";
        QTest::newRow("unknown column")
            << QByteArray("{\"format\":\"quillet_sync_v1\",\"snapshot\":{\"format\":\"quillet_backup_v1\",\"items\":"
                          "[{\"name\":\"x\",\"sale_price\":1,\"updated_at\":\"2026-03-01T10:00:00.000\",\"evil\":1}]},"
                          "\"media_b64\":{\"/p/sync_item_1.jpg\":\"QQ==\"}}")
            << "has no column \"evil\"";
        QTest::newRow("text for a price")
            << QByteArray("{\"format\":\"quillet_sync_v1\",\"snapshot\":{\"format\":\"quillet_backup_v1\",\"items\":"
                          "[{\"name\":\"x\",\"sale_price\":\"abc\",\"updated_at\":\"2026-03-01T10:00:00.000\"}]},"
                          "\"media_b64\":{\"/p/sync_item_1.jpg\":\"QQ==\"}}")
            << "items row 1, column \"sale_price\": a text where a number belongs";
        // A shop's real payload, spoilt in one place each.
        Installation phone;
        seedShop(phone);
        const QByteArray full = buildSyncPayload(*phone.repo, phone.media(), -1);
        const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
        const qsizetype exported = full.indexOf("\"exported_at\":\"") + 14;
        QTest::newRow("cut off in the rows") << full.left(full.indexOf("\"invoice_items\"") + 40) << "not valid JSON";
        QTest::newRow("cut off in an image's Base64")
            << full.left(full.indexOf(QByteArray(3000, 'i').toBase64()) + 100) << "is not valid Base64";
        QTest::newRow("nested 100000 deep inside the snapshot")
            << QByteArray(full).replace(exported, full.indexOf('"', exported + 1) + 1 - exported, deep)
            << "holds an array where its format has none";
        QTest::newRow("image name over 255 bytes")
            << QByteArray(full).replace("\"media_b64\":{", "\"media_b64\":{\"/phone/" + QByteArray(247, 'a') + ".png\":\"QQ==\",")
            << "longer than the file system allows";
        QTest::newRow("text for a total") << QByteArray(full).replace("\"grand_total\":236.0", "\"grand_total\":\"236\"")
                                          << "invoices row 1, column \"grand_total\": a text where a number belongs";
        QTest::newRow("text for a quantity") << QByteArray(full).replace("\"qty\":0.25", "\"qty\":\"0.25\"")
                                             << "invoice_items row 2, column \"qty\": a text where a number belongs";
    }
    void badPayloadsChangeNothing() {
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        Running pc(true);
        SyncServer receiver(*pc.state);
        receiver.setLimits(loopbackLimits());
        int synced = 0;
        const QString pin = receiver.startSyncServer([&] { ++synced; }, 0);
        const QStringList rows = pc.dump();
        const auto media = folderState(pc.files.media());
        const QByteArray ledger = pc.ledgerBytes();

        const Answer a = request("POST", receiver.port(), "/sync", body, pin.toUtf8());
        QCOMPARE(a.status, 500);
        QVERIFY2(a.body.startsWith("Sync Error: ") && QString::fromUtf8(a.body).contains(error), a.body.constData());
        QCOMPARE(pc.dump(), rows);
        QCOMPARE(folderState(pc.files.media()), media);
        QCOMPARE(pc.ledgerBytes(), ledger);
        QCOMPARE(synced, 0);
        // The received body and any image begun are gone with the answer.
        QCOMPARE(QDir(pc.files.data()).entryList(QDir::Files | QDir::Hidden), QStringList({"quillet_ledger.db"}));
    }

    void foreignPathsAreConfinedToTheMediaFolder() {
        Running pc(false);
        QTemporaryDir outside;
        const QString victim = QDir(outside.path()).filePath("victim.png");
        writeFile(victim, "UNTOUCHED");
        SyncServer receiver(*pc.state);
        receiver.setLimits(loopbackLimits());
        const QString pin = receiver.startSyncServer({}, 0);
        const QByteArray body = QStringLiteral(
            "{\"format\":\"quillet_sync_v1\",\"snapshot\":{\"format\":\"quillet_backup_v1\",\"items\":["
            "{\"name\":\"a\",\"sale_price\":1,\"updated_at\":\"2026-03-01T10:00:00.000\",\"image_path\":\"%1\"},"
            "{\"name\":\"b\",\"sale_price\":1,\"updated_at\":\"2026-03-01T10:00:00.000\",\"image_path\":\"../../x/../evil.png\"}]},"
            "\"media_b64\":{\"../../x/../evil.png\":\"RVZJTA==\"}}").arg(victim).toUtf8();
        const Answer a = request("POST", receiver.port(), "/sync", body, pin.toUtf8());
        QCOMPARE(a.status, 200);
        QCOMPARE(a.body, QByteArray("SYNC_OK"));
        const QStringList paths = awaitTask([](AppState& s) -> QCoro::Task<QStringList> {
            auto job = s.worker().run([](LedgerRepository& r) {
                QStringList out;
                LedgerCursor st(r.database(), QStringLiteral("SELECT image_path FROM items ORDER BY name"));
                while (st.next()) out << st.text(0);
                return out;
            });
            co_return co_await job;
        }(*pc.state));
        QCOMPARE(paths, QStringList({QString(), pc.files.mediaFile("sync_evil.png")}));
        QCOMPARE(readFile(victim), QByteArray("UNTOUCHED"));
        QCOMPARE(folderState(outside.path()).size(), 1);
        QCOMPARE(folderState(pc.files.media()).keys(), QStringList({"sync_evil.png"}));
        QVERIFY(!QFileInfo::exists(QDir(pc.files.data()).filePath("../evil.png")));
        QVERIFY(!QFileInfo::exists(QDir(pc.files.data()).filePath("../../evil.png")));
        // The reload that the applied sync started ends before the state goes.
        awaitTask(pc.state->settled());
    }

    void aReceiverThatDoesNotAnswerFailsTheSend() {
        // It accepts and reads, and never answers: the limit from "request sent" to the answer's
        // headers ends the send.
        Running phone(false);
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        QList<QTcpSocket*> held;
        connect(&silent, &QTcpServer::newConnection, this, [&] { held << silent.nextPendingConnection(); });
        const QString failure =
            failureOf(sendSyncPayload(*phone.state, "127.0.0.1", "123456", silent.serverPort(), {6000, 50}));
        QCOMPARE(failure, QStringLiteral("No answer within 0.05 seconds"));
        QVERIFY(!held.isEmpty());
    }

    // A sync that the receiver refuses or cannot apply: the sender's card shows the receiver's
    // words after "Sync failed: ", and the receiver's own card says why too, in red. The ledger
    // stays as it was.
    void theReceiversCardSaysWhyAReceivedSyncFailed_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reason");  // the start of what the receiver's card says after its prefix
        QTest::newRow("broken payload") << "payload" << 500 << "The backup is not valid JSON";
        QTest::newRow("no room on the disk") << "disk" << 507 << "Not enough free disk space on the receiver: the sync needs ";
    }
    void theReceiversCardSaysWhyAReceivedSyncFailed() {
        QFETCH(QString, fault);
        QFETCH(int, status);
        QFETCH(QString, reason);
        Running pc(true), phone(true);
        Messages messages;
        PlatformServices services;
        services.messages = &messages;
        SyncCard receiver(*pc.state, services, nullptr, 0);
        SyncReceiverLimits limits = loopbackLimits();
        if (fault == "disk") limits.freeBytes = [](const std::string&) { return std::uint64_t(1000); };
        receiver.syncServer().setLimits(limits);
        receiver.toggleSyncReceiver();
        const QStringList rows = pc.dump();
        QSignalSpy replaced(pc.state.get(), &AppState::ledgerReplaced);
        // The card hears of it first (it connected before this spy did).
        QSignalSpy failed(&receiver.syncServer(), &SyncServer::syncFailed);

        QString senderSaid;
        if (fault == "payload") {
            // With the right PIN: what a broken sender, or curl, posts.
            const Answer a = request("POST", receiver.syncServer().port(), "/sync", "{\"format\":", receiver.syncServer().pin().toUtf8());
            QCOMPARE(a.status, status);
            senderSaid = QString::fromUtf8(a.body);
        } else {
            SyncCard sender(*phone.state, services, nullptr, 0, receiver.syncServer().port());
            sender.pcAddressField()->setText("127.0.0.1");
            sender.pinField()->setText(receiver.syncServer().pin());
            QTest::mouseClick(sender.sendButton(), Qt::LeftButton);
            QTRY_VERIFY(!sender.syncing());
            senderSaid = startingWith(messages, QStringLiteral("Sync failed: "));
            QVERIFY2(senderSaid.startsWith(QStringLiteral("Sync failed: Sync rejected (%1): %2").arg(status).arg(reason)),
                     qPrintable(senderSaid));
        }
        const QString prefix = QStringLiteral("Received sync failed: ");
        if (failed.isEmpty()) QVERIFY(failed.wait(quillet::test::kAwaitMs));
        const QString said = startingWith(messages, prefix);
        QVERIFY2(said.startsWith(prefix + reason), qPrintable(said));
        QCOMPARE(messages.tones[messages.texts.indexOf(said)], MessageSink::Tone::error);
        QCOMPARE(messages.texts.filter(prefix).size(), 1);
        // The same words on both sides.
        QVERIFY2(senderSaid.endsWith(said.mid(prefix.size())), qPrintable(senderSaid + " / " + said));
        if (fault == "disk") QVERIFY2(said.endsWith(" (twice its size), 1000 bytes is free"), qPrintable(said));
        QCOMPARE(pc.dump(), rows);
        QCOMPARE(replaced.count(), 0);
        QVERIFY(!messages.texts.contains(QStringLiteral("Phone data & photos synced successfully!")));
        QVERIFY(receiver.syncServer().running());
    }

    void deletingTheCardStopsTheReceiver() {
        Running pc(false);
        PlatformServices services;
        auto* card = new SyncCard(*pc.state, services, nullptr, 0);
        card->syncServer().setLimits(loopbackLimits());
        card->toggleSyncReceiver();
        const quint16 port = card->syncServer().port();
        QCOMPARE(request("GET", port, "/").status, 200);
        delete card;
        QCOMPARE(request("GET", port, "/").error, QNetworkReply::ConnectionRefusedError);
    }

    void cardReceivesAndSends() {
        Running pc(true);
        Messages messages;
        PlatformServices services;
        services.messages = &messages;
        SyncCard card(*pc.state, services, nullptr, 0);
        card.syncServer().setLimits(loopbackLimits());
        card.resize(900, 300);
        card.show();
        QVERIFY(!card.receiverBox()->isVisible());
        QCOMPARE(card.receiverButton()->text(), QStringLiteral("Start Receiver (PC)"));

        QTest::mouseClick(card.receiverButton(), Qt::LeftButton);
        QVERIFY(card.syncServer().running());
        QCOMPARE(card.receiverButton()->text(), QStringLiteral("Stop PC Receiver"));
        const QString pin = card.syncServer().pin();
        QVERIFY(card.receiverBox()->isVisible());
        QVERIFY(QRegularExpression("^IP: .+   •   PIN: " + pin + "$").match(card.receiverBox()->text()).hasMatch());
        const QStringList lan = listLanAddresses();
        QVERIFY(card.receiverBox()->text().startsWith("IP: " + (lan.isEmpty() ? QString("localhost") : lan.join(" / "))));

        // Empty fields: a hint and no send.
        QTest::mouseClick(card.sendButton(), Qt::LeftButton);
        QCOMPARE(messages.texts.last(), QStringLiteral("Enter PC IP Address and 6-digit PIN"));

        // Sending to itself, the PIN typed with blanks around it: trimmed and accepted.
        card.pcAddressField()->setText(" 127.0.0.1 ");
        card.pinField()->setText("  " + pin + " ");
        QSignalSpy replaced(pc.state.get(), &AppState::ledgerReplaced);
        // The sender's port is the protocol's; this card sends to its own receiver instead.
        SyncCard sender(*pc.state, services, nullptr, 0, card.syncServer().port());
        sender.pcAddressField()->setText(card.pcAddressField()->text());
        sender.pinField()->setText(card.pinField()->text());
        QTest::mouseClick(sender.sendButton(), Qt::LeftButton);
        QCOMPARE(sender.sendButton()->text(), QStringLiteral("Syncing..."));
        QVERIFY(!sender.sendButton()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!sender.syncing(), quillet::test::kAwaitMs);
        QVERIFY(messages.texts.contains(QStringLiteral("Sent all data & photos to PC!")));
        QTRY_VERIFY_WITH_TIMEOUT(messages.texts.contains(QStringLiteral("Phone data & photos synced successfully!")), quillet::test::kAwaitMs);
        QCOMPARE(replaced.count(), 1);
        // The label shows one ampersand: doubled in the text, as a button's shortcut marks need.
        QCOMPARE(sender.sendButton()->text(), QStringLiteral("Send Data && Photos to PC"));

        // A failing send says why, in red.
        sender.pinField()->setText("000000");
        QTest::mouseClick(sender.sendButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!sender.syncing(), quillet::test::kAwaitMs);
        QCOMPARE(messages.texts.last(), QStringLiteral("Sync failed: Sync rejected (403): Invalid Pairing PIN"));
        QCOMPARE(messages.tones.last(), MessageSink::Tone::error);

        // Five wrong PINs in all: the card says the receiver stopped.
        QSignalSpy stopped(&card.syncServer(), &SyncServer::stateChanged);
        for (int i = 0; i < 4; ++i) request("POST", card.syncServer().port(), "/sync", "{}", QByteArray("1"));
        if (stopped.isEmpty()) QVERIFY(stopped.wait(quillet::test::kAwaitMs));
        QVERIFY(!card.syncServer().running());
        QVERIFY(card.noticeLabel()->isVisible());
        QCOMPARE(card.noticeLabel()->text(), QStringLiteral("Receiver stopped after 5 wrong PINs"));
        QCOMPARE(card.receiverButton()->text(), QStringLiteral("Start Receiver (PC)"));
        QTest::mouseClick(card.receiverButton(), Qt::LeftButton);
        QVERIFY(card.syncServer().running());
        QVERIFY(!card.noticeLabel()->isVisible());

        // Pictures of the card stopped, receiving and sending, in both themes and widths.
        const QString shots = qEnvironmentVariable("QUILLET_SHOT_DIR");
        if (!shots.isEmpty()) {
            for (bool dark : {false, true}) {
                applyTheme(*qApp, themeFor(dark));
                for (int width : {1000, 420}) {
                    const QString tag = QStringLiteral("%1_%2").arg(dark ? "dark" : "light").arg(width);
                    card.resize(width, card.heightForWidth(width) > 0 ? card.heightForWidth(width) : 320);
                    card.adjustSize();
                    card.resize(width, card.sizeHint().height());
                    QCoreApplication::processEvents();
                    card.grab().save(shots + "/sync_receiving_" + tag + ".png");
                    sender.resize(width, sender.sizeHint().height());
                    QTest::mouseClick(sender.sendButton(), Qt::LeftButton);
                    sender.grab().save(shots + "/sync_sending_" + tag + ".png");
                    QTRY_VERIFY_WITH_TIMEOUT(!sender.syncing(), quillet::test::kAwaitMs);
                    sender.grab().save(shots + "/sync_stopped_" + tag + ".png");
                }
            }
        }
    }
};

QTEST_MAIN(TestSync)
#include "test_sync.moc"
