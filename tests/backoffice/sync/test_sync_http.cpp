// The LAN sync receiver as HTTP clients meet it, byte by byte on a raw socket to 127.0.0.1: heads
// judged before their bodies, the time limits, keep-alive and closing, HEAD, 100-continue, a
// client that hangs up before the answer; and the sender against receivers that misbehave.

#include "backoffice/sync/sync_fixture.h"

#include "support/small_disk.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>

#include <atomic>
#include <thread>

using namespace quillet;
using namespace quillet::test;

namespace {

struct Response {
    int status = 0;
    QMap<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
};

// A client that writes raw bytes and reads answers off the wire. Every wait runs the event loop,
// so the receiver's own work on this thread goes on meanwhile.
struct RawClient {
    QTcpSocket socket;
    QByteArray in;
    bool closed = false;

    explicit RawClient(quint16 port) {
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this] { in += socket.readAll(); });
        QObject::connect(&socket, &QTcpSocket::disconnected, &socket, [this] { closed = true; });
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (!socket.waitForConnected(30000)) qFatal("no connection");
    }
    void send(const QByteArray& bytes) {
        socket.write(bytes);
        socket.flush();
    }

    // The next whole answer; a HEAD's answer has no body whatever its length says. Nothing when
    // the connection closed first.
    std::optional<Response> next(bool toHead = false) {
        for (;;) {
            const qsizetype end = in.indexOf("\r\n\r\n");
            if (end >= 0) {
                Response r;
                const QList<QByteArray> lines = in.left(end).split('\n');
                r.status = lines[0].split(' ').value(1).toInt();
                for (qsizetype i = 1; i < lines.size(); ++i) {
                    const qsizetype colon = lines[i].indexOf(':');
                    r.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
                }
                const qsizetype length = toHead || r.status == 100 ? 0 : r.headers.value("content-length").toLongLong();
                if (in.size() >= end + 4 + length) {
                    r.body = in.mid(end + 4, length);
                    in.remove(0, end + 4 + length);
                    return r;
                }
            }
            if (closed) return std::nullopt;
            const qsizetype had = in.size();
            if (!QTest::qWaitFor([this, had] { return closed || in.size() > had; }, 60000)) return std::nullopt;
        }
    }
    bool waitClosed() { return QTest::qWaitFor([this] { return closed; }, 60000); }
};

QByteArray head(const QByteArray& firstLine, const QList<QByteArray>& fields) {
    QByteArray out = firstLine + "\r\nHost: 127.0.0.1\r\n";
    for (const QByteArray& f : fields) out += f + "\r\n";
    return out + "\r\n";
}

QByteArray syncHead(const QByteArray& pin, qint64 length, const QList<QByteArray>& more = {}) {
    QList<QByteArray> fields{"Content-Type: application/json; charset=utf-8", "x-quillet-pin: " + pin,
                             "Content-Length: " + QByteArray::number(length)};
    return head("POST /sync HTTP/1.1", fields + more);
}

// One request on a connection of its own, with blocking calls and no event loop (for a thread
// that must not let the receiver's queued work run): the status of the answer, read until the
// receiver closes; 0 when none came.
int blockingStatus(quint16 port, const QByteArray& request) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(quillet::test::kAwaitMs)) return 0;
    socket.write(request);
    socket.waitForBytesWritten(quillet::test::kAwaitMs);
    QByteArray in;
    while (socket.waitForReadyRead(quillet::test::kAwaitMs)) in += socket.readAll();
    in += socket.readAll();
    return in.startsWith("HTTP/1.1 ") ? in.mid(9, 3).toInt() : 0;
}

QByteArray otherPin(const QString& pin) { return pin == "123456" ? "654321" : "123456"; }

// An HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT") within a day of now.
bool isHttpDateOfNow(const QByteArray& text) {
    QDateTime t = QLocale(QLocale::English).toDateTime(QString::fromLatin1(text), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    t.setTimeSpec(Qt::UTC);
    return t.isValid() && qAbs(t.secsTo(QDateTime::currentDateTimeUtc())) < 86400;
}

// The temporary files of received bodies in a data folder.
QStringList incomingFiles(const QString& data) {
    return QDir(data).entryList({QStringLiteral(".incoming_*")}, QDir::Files | QDir::Hidden);
}

QByteArray smallPayload() {
    Installation phone;
    seedShop(phone);
    return buildSyncPayload(*phone.repo, phone.media(), -1);
}

// A receiver of a shop's installation with the given limits, its data folder under `parent`
// when given.
struct Receiver {
    Running pc;
    SyncServer server{*pc.state};
    int synced = 0;
    QString pin;

    explicit Receiver(SyncReceiverLimits limits = loopbackLimits(), const QString& parent = {}) : pc(true, parent) {
        server.setLimits(std::move(limits));
        pin = server.startSyncServer([this] { ++synced; }, 0);
    }
    quint16 port() const { return server.port(); }
};

}  // namespace

class TestSyncHttp : public QObject {
    Q_OBJECT
private slots:
    void headsAreJudgedBeforeTheirBodies_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("free");  // the data folder's free bytes
        // With the right PIN in place of "PIN"; a declared body is never sent. The receiver takes
        // at most 1 MiB, and at most half the free space. A refused sync with the right PIN is
        // also told to the receiver's window, in the answer's words.
        const qint64 plenty = qint64(1) << 40;
        QTest::newRow("wrong PIN") << syncHead("000000", 1 << 30) << 403 << QByteArray("Invalid Pairing PIN") << plenty;
        QTest::newRow("no PIN") << head("POST /sync HTTP/1.1", {"Content-Length: 1073741824"}) << 403
                                << QByteArray("Invalid Pairing PIN") << plenty;
        QTest::newRow("no length") << head("POST /sync HTTP/1.1", {"x-quillet-pin: PIN"}) << 411 << QByteArray("Length Required") << plenty;
        QTest::newRow("chunked") << head("POST /sync HTTP/1.1", {"x-quillet-pin: PIN", "Transfer-Encoding: chunked"}) << 411
                                 << QByteArray("Length Required") << plenty;
        QTest::newRow("over the limit") << syncHead("PIN", (qint64(1) << 20) + 1) << 413 << QByteArray("Payload Too Large") << plenty;
        QTest::newRow("over half the free space")
            << syncHead("PIN", 600 * 1024) << 507
            << QByteArray("Not enough free disk space on the receiver: the sync needs 1.2 MB (twice its size), 1.0 MB is free")
            << qint64(1 << 20);
        // The length is judged against the limit before the disk.
        QTest::newRow("over the limit and the free space") << syncHead("PIN", (qint64(1) << 20) + 1) << 413
                                                           << QByteArray("Payload Too Large") << qint64(1 << 20);
        QTest::newRow("malformed request line") << QByteArray("GARBAGE\r\n\r\n") << 400 << QByteArray("Bad Request") << plenty;
        QTest::newRow("unknown version") << QByteArray("GET / HTTP/7.5\r\n\r\n") << 400 << QByteArray("Bad Request") << plenty;
        QTest::newRow("bad length") << head("POST /sync HTTP/1.1", {"x-quillet-pin: PIN", "Content-Length: 12x"}) << 400
                                    << QByteArray("Bad Request") << plenty;
        QTest::newRow("head over 64 KiB") << head("GET / HTTP/1.1", {"X-Long: " + QByteArray(70000, 'a')}) << 400
                                          << QByteArray("Bad Request") << plenty;
        QList<QByteArray> shortFields;
        for (int i = 0; i < 200; ++i) shortFields << "X-" + QByteArray::number(i) + ": " + QByteArray(400, 'b');
        QTest::newRow("head of many short fields over 64 KiB") << head("GET / HTTP/1.1", shortFields) << 400
                                                               << QByteArray("Bad Request") << plenty;
    }
    void headsAreJudgedBeforeTheirBodies() {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        QFETCH(QByteArray, text);
        QFETCH(qint64, free);
        SyncReceiverLimits limits = loopbackLimits();
        limits.maxBody = 1 << 20;
        limits.freeBytes = [free](const std::string&) { return std::uint64_t(free); };
        Receiver receiver(limits);
        const QStringList rows = receiver.pc.dump();
        QSignalSpy failed(&receiver.server, &SyncServer::syncFailed);
        // (A head that cannot be read is no sync, whatever PIN it holds.)
        const bool rightPin = request.contains("x-quillet-pin: PIN") && status != 400;

        RawClient client(receiver.port());
        client.send(request.replace("x-quillet-pin: PIN", "x-quillet-pin: " + receiver.pin.toUtf8()));
        const auto answer = client.next();
        QVERIFY(answer);
        QCOMPARE(answer->status, status);
        QCOMPARE(answer->body, text);
        QCOMPARE(answer->headers.value("content-type"), QByteArray("text/plain; charset=utf-8"));
        QVERIFY2(isHttpDateOfNow(answer->headers.value("date")), answer->headers.value("date").constData());
        // The connection ends with the answer: what it declared never came in.
        QVERIFY(client.waitClosed());
        QVERIFY(client.in.isEmpty());
        QVERIFY(receiver.server.running());
        QCOMPARE(receiver.pc.dump(), rows);
        QCOMPARE(incomingFiles(receiver.pc.files.data()), QStringList());
        QCOMPARE(receiver.synced, 0);
        // (The news is sent before the connection closes.)
        if (rightPin) {
            if (failed.isEmpty()) QVERIFY(failed.wait(quillet::test::kAwaitMs));
            QCOMPARE(failed.count(), 1);
            QCOMPARE(failed[0][0].toString(), QString::fromUtf8(text));
        } else {
            QCOMPARE(failed.count(), 0);
        }
    }

    void aWrongPinIsAnsweredWhileTheBodyIsStillComing() {
        // A gigabyte is announced and sent as fast as the receiver takes it. Had it read the body
        // before answering, the answer could only come after the whole gigabyte.
        Receiver receiver;
        RawClient client(receiver.port());
        const qint64 declared = qint64(1) << 30;
        client.send(syncHead("111111" == receiver.pin ? "222222" : "111111", declared));
        const QByteArray chunk(256 * 1024, 'x');
        qint64 sent = 0;
        QObject::connect(&client.socket, &QTcpSocket::bytesWritten, &client.socket, [&] {
            if (client.in.isEmpty() && !client.closed && client.socket.bytesToWrite() < chunk.size() && sent < declared) {
                client.socket.write(chunk);
                sent += chunk.size();
            }
        });
        client.socket.write(chunk);
        sent += chunk.size();
        const auto answer = client.next();
        QVERIFY(answer);
        QCOMPARE(answer->status, 403);
        QCOMPARE(answer->body, QByteArray("Invalid Pairing PIN"));
        QVERIFY2(sent < declared / 16, qPrintable(QString::number(sent)));
        QVERIFY(client.waitClosed());

        // A client library that reads the answer only once it has sent everything (such as
        // QNetworkAccessManager, the sender's) gets it all the same.
        const Answer a = request("POST", receiver.port(), "/sync", QByteArray(64 << 20, '{'), QByteArray("1"));
        QCOMPARE(a.status, 403);
        QCOMPARE(a.body, QByteArray("Invalid Pairing PIN"));
    }

    // A refused client that never stops sending: its body is drained for the idle limit, then the
    // connection is cut, however fast the bytes come. The sender runs on a thread of its own with
    // large blocking writes, so that the receiver always has data waiting.
    void aRefusedBodyIsDrainedNoLongerThanTheIdleLimit() {
        SyncReceiverLimits limits = loopbackLimits();
        limits.idleMs = 300;
        Receiver receiver(limits);
        const quint16 port = receiver.port();
        const QByteArray refused = syncHead(otherPin(receiver.pin), qint64(1) << 50);
        std::atomic<qint64> sent{0};
        bool cut = false;
        std::thread flood([&] {
            // Plain blocking writes of 4 MiB each: far fewer calls than the receiver's reads take.
            boost::asio::io_context io;
            boost::asio::ip::tcp::socket socket(io);
            boost::system::error_code ec;
            socket.connect({boost::asio::ip::make_address("127.0.0.1"), port}, ec);
            if (ec) return;
            boost::asio::write(socket, boost::asio::buffer(refused.constData(), size_t(refused.size())), ec);
            const std::string chunk(4 << 20, 'x');
            QElapsedTimer bound;
            bound.start();
            while (!ec && bound.elapsed() < quillet::test::kAwaitMs) {
                boost::asio::write(socket, boost::asio::buffer(chunk), ec);
                if (!ec) sent += qint64(chunk.size());
            }
            cut = bool(ec);
        });
        flood.join();
        QVERIFY2(cut, qPrintable(QStringLiteral("still draining after %1 MiB").arg(sent / (1 << 20))));
        QTRY_COMPARE(receiver.server.openConnections(), 0);
        QVERIFY(receiver.server.running());
    }

    void timeLimits_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("headMs");
        QTest::addColumn<int>("idleMs");
        QTest::addColumn<int>("status");  // 0: closed without a word
        QTest::newRow("head not complete") << QByteArray("POST /sync HTTP/1.1\r\nHost: x\r\n") << 100 << 600000 << 408;
        QTest::newRow("idle connection") << QByteArray() << 600000 << 100 << 0;
        QTest::newRow("idle after an answer") << head("GET / HTTP/1.1", {}) << 600000 << 100 << 200;
        QTest::newRow("body stalls") << syncHead("PIN", 1000) + "{\"format\":" << 600000 << 100 << 408;
    }
    void timeLimits() {
        QFETCH(QByteArray, request);
        QFETCH(int, headMs);
        QFETCH(int, idleMs);
        QFETCH(int, status);
        SyncReceiverLimits limits = loopbackLimits();
        limits.headMs = headMs;
        limits.idleMs = idleMs;
        Receiver receiver(limits);
        const QStringList rows = receiver.pc.dump();
        RawClient client(receiver.port());
        client.send(request.replace("x-quillet-pin: PIN", "x-quillet-pin: " + receiver.pin.toUtf8()));
        if (status != 0) {
            const auto answer = client.next();
            QVERIFY(answer);
            QCOMPARE(answer->status, status);
            if (status == 408) QCOMPARE(answer->body, QByteArray("Request Timeout"));
        }
        QVERIFY(client.waitClosed());
        QVERIFY(client.in.isEmpty());
        QCOMPARE(receiver.pc.dump(), rows);
        QTRY_COMPARE(incomingFiles(receiver.pc.files.data()), QStringList());
    }

    void keepAliveHeadAndClosing() {
        Receiver receiver;
        const QByteArray payload = smallPayload();
        {
            // HEAD, GET and a sync on one connection, and the same GET asking to close it.
            RawClient client(receiver.port());
            client.send(head("HEAD / HTTP/1.1", {}));
            auto a = client.next(true);
            QVERIFY(a);
            QCOMPARE(a->status, 200);
            QCOMPARE(a->headers.value("content-length"), QByteArray("24"));
            client.send(head("GET / HTTP/1.1", {}));
            a = client.next();  // the HEAD's answer had no body, or this would not parse
            QVERIFY(a);
            QCOMPARE(a->body, QByteArray("Quillet Local Sync Ready"));
            client.send(syncHead(receiver.pin.toUtf8(), payload.size()) + payload);
            a = client.next();
            QVERIFY(a);
            QCOMPARE(a->status, 200);
            QCOMPARE(a->body, QByteArray("SYNC_OK"));
            QVERIFY(a->headers.value("connection").toLower() != "close");
            client.send(head("GET / HTTP/1.1", {"Connection: close"}));
            a = client.next();
            QVERIFY(a);
            QCOMPARE(a->body, QByteArray("Quillet Local Sync Ready"));
            QCOMPARE(a->headers.value("connection").toLower(), QByteArray("close"));
            QVERIFY(client.waitClosed());
            QVERIFY(client.in.isEmpty());
        }
        QTRY_COMPARE(receiver.synced, 1);
        for (const QByteArray& connection : {QByteArray(), QByteArray("Connection: keep-alive")}) {
            // HTTP/1.0 is closed after the answer, whatever it asks.
            RawClient client(receiver.port());
            client.send(head("GET / HTTP/1.0", connection.isEmpty() ? QList<QByteArray>{} : QList<QByteArray>{connection}));
            const auto a = client.next();
            QVERIFY(a);
            QCOMPARE(a->status, 200);
            QVERIFY(client.waitClosed());
        }
        {
            // A request with a body that is not read closes its connection after the answer.
            RawClient client(receiver.port());
            client.send(head("POST /other HTTP/1.1", {"Content-Length: 5"}) + "hello");
            const auto a = client.next();
            QVERIFY(a);
            QCOMPARE(a->body, QByteArray("Quillet Local Sync Ready"));
            QVERIFY(client.waitClosed());
        }
    }

    void continueOnlyOnceThePinPassed() {
        Receiver receiver;
        const QByteArray payload = smallPayload();
        {
            RawClient client(receiver.port());
            client.send(syncHead("000000" == receiver.pin ? "111111" : "000000", payload.size(), {"Expect: 100-continue"}));
            const auto a = client.next();
            QVERIFY(a);
            QCOMPARE(a->status, 403);
            QVERIFY(client.waitClosed());
        }
        RawClient client(receiver.port());
        client.send(syncHead(receiver.pin.toUtf8(), payload.size(), {"Expect: 100-continue"}));
        auto a = client.next();
        QVERIFY(a);
        QCOMPARE(a->status, 100);
        client.send(payload);
        a = client.next();
        QVERIFY(a);
        QCOMPARE(a->status, 200);
        QCOMPARE(a->body, QByteArray("SYNC_OK"));
        QTRY_COMPARE(receiver.synced, 1);
    }

    void theBodyStreamsIntoATemporaryFile() {
        Receiver receiver;
        const QByteArray payload = smallPayload();
        RawClient client(receiver.port());
        const qsizetype half = payload.size() / 2;
        client.send(syncHead(receiver.pin.toUtf8(), payload.size()) + payload.left(half));
        // The first half is on the disk before the rest is sent.
        const QString data = receiver.pc.files.data();
        QTRY_VERIFY_WITH_TIMEOUT(incomingFiles(data).size() == 1 &&
                                     QFileInfo(QDir(data).filePath(incomingFiles(data)[0])).size() == half,
                                 quillet::test::kAwaitMs);
        client.send(payload.mid(half));
        const auto a = client.next();
        QVERIFY(a);
        QCOMPARE(a->body, QByteArray("SYNC_OK"));
        QCOMPARE(incomingFiles(data), QStringList());
        QTRY_COMPARE(receiver.synced, 1);
    }

    void stoppingDropsAPayloadOnTheWay() {
        // Stopped while a body streams in: the connection goes, the partial file goes, the ledger
        // stays; a start after it serves again.
        Receiver receiver;
        const QStringList rows = receiver.pc.dump();
        const QByteArray payload = smallPayload();
        RawClient client(receiver.port());
        client.send(syncHead(receiver.pin.toUtf8(), payload.size()) + payload.left(payload.size() / 2));
        const QString data = receiver.pc.files.data();
        QTRY_VERIFY_WITH_TIMEOUT(incomingFiles(data).size() == 1, quillet::test::kAwaitMs);
        receiver.server.stopSyncServer();
        QCOMPARE(incomingFiles(data), QStringList());
        QVERIFY(client.waitClosed());
        QVERIFY(client.in.isEmpty());
        QCOMPARE(receiver.pc.dump(), rows);
        receiver.server.startSyncServer({}, 0);
        QCOMPARE(request("GET", receiver.server.port(), "/").status, 200);
    }

    void aClientThatHangsUpStillGetsItsSync() {
        // The ledger worker is held until the receiver has seen the client go: the answer then
        // has nobody to go to. The sync completes all the same, and nothing breaks.
        Running phone(true);
        Receiver receiver;
        QSemaphore gate;
        auto held = receiver.pc.state->worker().run([&gate](LedgerRepository&) { gate.acquire(); });
        const QByteArray payload = buildSyncPayload(*Installation().repo, QString(), -1);
        {
            RawClient client(receiver.port());
            client.send(syncHead(receiver.pin.toUtf8(), payload.size()) + payload);
            QTRY_VERIFY_WITH_TIMEOUT(incomingFiles(receiver.pc.files.data()).size() == 1, quillet::test::kAwaitMs);
            client.socket.disconnectFromHost();
            QTRY_COMPARE_WITH_TIMEOUT(receiver.server.openConnections(), 0, quillet::test::kAwaitMs);
        }
        // Our own sender, whose answer limit runs out while the receiver is still busy.
        const QString late = failureOf(sendSyncPayload(*phone.state, "127.0.0.1", receiver.pin, receiver.port(), {6000, 50}));
        QCOMPARE(late, QStringLiteral("No answer within 0.05 seconds"));
        gate.release();
        QTRY_COMPARE_WITH_TIMEOUT(receiver.synced, 2, quillet::test::kAwaitMs);
        // The empty ledger came first, the phone's last.
        QCOMPARE(receiver.pc.dump(), phone.dump());
        QCOMPARE(incomingFiles(receiver.pc.files.data()), QStringList());
        QVERIFY(receiver.server.running());
        // It still answers the next one.
        QCOMPARE(request("GET", receiver.port(), "/").status, 200);
    }

    // A full house of silent connections gives way: a newcomer closes the one that has waited
    // longest for a request. Connections receiving a body are never closed for it: a newcomer
    // then waits until one of them has its answer.
    void silentConnectionsGiveWayBusyOnesDoNot() {
        SyncReceiverLimits limits = loopbackLimits();
        limits.maxConnections = 2;
        // Only a newcomer closes a silent connection here, never its idle limit.
        limits.idleMs = 10 * quillet::test::kAwaitMs;
        Receiver receiver(limits);
        RawClient first(receiver.port());
        QTRY_COMPARE(receiver.server.openConnections(), 1);
        RawClient second(receiver.port());
        QTRY_COMPARE(receiver.server.openConnections(), 2);
        RawClient third(receiver.port());
        third.send(head("GET / HTTP/1.1", {}));
        const auto a = third.next();
        QVERIFY(a);
        QCOMPARE(a->status, 200);
        QVERIFY(first.waitClosed());
        QVERIFY(!second.closed);

        // Two bodies under way fill the house (second and third, silent, give way to them).
        const QByteArray pin = receiver.pin.toUtf8();
        const QByteArray payload = "{\"format\":\"not ours\"}";
        RawClient busy1(receiver.port());
        busy1.send(syncHead(pin, payload.size()) + payload.left(5));
        QVERIFY(second.waitClosed());
        RawClient busy2(receiver.port());
        busy2.send(syncHead(pin, payload.size()) + payload.left(5));
        QVERIFY(third.waitClosed());
        RawClient late(receiver.port());
        late.send(head("GET / HTTP/1.1", {}));
        // The first body completes and is answered; only then is there room for the newcomer,
        // and neither body was cut off for it.
        busy1.send(payload.mid(5));
        const auto refused = busy1.next();
        QVERIFY(refused);
        QCOMPARE(refused->status, 500);
        const auto served = late.next();
        QVERIFY(served);
        QCOMPARE(served->status, 200);
        QVERIFY(!busy2.closed);
        busy2.send(payload.mid(5));
        const auto second500 = busy2.next();
        QVERIFY(second500);
        QCOMPARE(second500->status, 500);
        // A newcomer was taken only once the connection that made room for it had gone.
        QCOMPARE(receiver.server.peakConnections(), 2);
    }

    // A request that has arrived while the house was full gets an answer, never a reset. The
    // listener's thread is held (in its wrong-PIN news) while a newcomer connects and a silent
    // connection sends its request; when it runs again, either that request is answered and its
    // connection then makes room, or it was asked to leave first and its request is answered 503
    // with Retry-After. Either way the newcomer is served, and no more than two are ever open.
    void aRequestThatHasArrivedIsAnsweredWhenTheHouseIsFull() {
        QTemporaryDir folder;
        SyncReceiverLimits limits = loopbackLimits();
        limits.maxConnections = 2;
        limits.idleMs = 10 * quillet::test::kAwaitMs;
        QSemaphore entered, gate;
        SyncListener::Handlers handlers;
        handlers.wrongPin = [&](int) {
            entered.release();
            gate.acquire();
        };
        SyncListener listener("123456", QFile::encodeName(folder.path()).toStdString(), 0, limits, handlers);
        RawClient silent(listener.port());
        QTRY_COMPARE(listener.openConnections(), 1);
        RawClient refused(listener.port());
        refused.send(syncHead("000000", 0));
        QVERIFY(entered.tryAcquire(1, quillet::test::kAwaitMs));
        RawClient newcomer(listener.port());
        newcomer.send(head("GET / HTTP/1.1", {}));
        silent.send(head("GET / HTTP/1.1", {}));
        gate.release();

        const auto first = silent.next();
        QVERIFY2(first, "the request that had arrived was cut off");
        if (first->status == 503) {
            QCOMPARE(first->headers.value("retry-after"), QByteArray("2"));
            QCOMPARE(first->body, QByteArray("The receiver is busy with other connections: try again in a moment"));
            QVERIFY(silent.waitClosed());
        } else {
            QCOMPARE(first->status, 200);
        }
        silent.socket.disconnectFromHost();
        const auto served = newcomer.next();
        QVERIFY(served);
        QCOMPARE(served->status, 200);
        QCOMPARE(refused.next()->status, 403);
        QCOMPARE(listener.peakConnections(), 2);
    }

    // The data folder on a real small disk (tmpfs). A body that would take more than half the
    // room left is refused by its head. One that passes can still fill the disk: while its rows
    // are applied (their indexed names take the ledger more room than their text takes in the
    // body), or while it streams in because another program took the room meanwhile. Each is
    // answered with its reason, which the receiver's window is told too; the ledger, the media
    // folder and the data folder stay as they were, the received part of the body gone.
    void aDiskTooSmallForTheSyncChangesNothing_data() {
        QTest::addColumn<QString>("when");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("refused by its head") << "head" << 507 << "Not enough free disk space on the receiver: the sync needs ";
        QTest::newRow("the rows fill it while applied") << "apply" << 500 << "Sync Error: items row ";
        QTest::newRow("another program fills it while the body comes")
            << "body" << 500 << "Sync Error: The received data could not be stored: No space left on device";
    }
    void aDiskTooSmallForTheSyncChangesNothing() {
        QFETCH(QString, when);
        QFETCH(int, status);
        QFETCH(QString, text);
        SmallDisk disk(32 << 20);
        if (!disk.unavailable().isEmpty()) QSKIP(qPrintable(disk.unavailable()));
        Installation phone;
        seedShop(phone);
        phone.exec("BEGIN");
        for (int i = 0; i < 1000; ++i)
            phone.exec("INSERT INTO items (name, barcode, sale_price, updated_at) VALUES (?, ?, 1, '2026-03-01T10:00:00.000')",
                       {QString::number(i) + QString(1500, QLatin1Char('n')), QString::number(i) + QString(1500, QLatin1Char('b'))});
        phone.exec("COMMIT");
        const QByteArray payload = buildSyncPayload(*phone.repo, phone.media(), -1);
        Receiver receiver(loopbackLimits(), disk.path());
        const QString data = receiver.pc.files.data();
        const QStringList rows = receiver.pc.dump();
        const QByteArray ledger = receiver.pc.ledgerBytes();
        const auto media = folderState(receiver.pc.files.media());
        QSignalSpy failed(&receiver.server, &SyncServer::syncFailed);

        RawClient client(receiver.port());
        const QByteArray start = syncHead(receiver.pin.toUtf8(), payload.size());
        if (when == "head") {
            QVERIFY(disk.fillLeaving(2 * payload.size() - 64 * 1024));
            client.send(start + payload);
        } else if (when == "apply") {
            // Room for the body and as much again, as the head asks, and a little more.
            QVERIFY(disk.fillLeaving(2 * payload.size() + 64 * 1024));
            client.send(start + payload);
        } else {
            const qsizetype half = payload.size() / 2;
            client.send(start + payload.left(half));
            QTRY_VERIFY_WITH_TIMEOUT(incomingFiles(data).size() == 1 &&
                                         QFileInfo(QDir(data).filePath(incomingFiles(data)[0])).size() == half,
                                     quillet::test::kAwaitMs);
            QVERIFY(disk.fillLeaving(0));
            client.send(payload.mid(half));
        }
        const auto a = client.next();
        QVERIFY(a);
        QCOMPARE(a->status, status);
        QVERIFY2(a->body.startsWith(text.toUtf8()), a->body.constData());
        if (when == "apply") QVERIFY2(a->body.contains("database or disk is full"), a->body.constData());
        if (when == "head") {
            const QByteArray needs = QLocale::c().formattedDataSize(2 * payload.size(), 1, QLocale::DataSizeTraditionalFormat).toUtf8();
            QVERIFY2(a->body.contains("needs " + needs + " (twice its size), ") && a->body.endsWith(" MB is free"), a->body.constData());
        }
        if (failed.isEmpty()) QVERIFY(failed.wait(quillet::test::kAwaitMs));
        QCOMPARE(failed.count(), 1);
        QCOMPARE(QStringLiteral("Sync Error: ").repeated(a->body.startsWith("Sync Error: ")) + failed[0][0].toString(),
                 QString::fromUtf8(a->body));
        // Looked at before anything reads the ledger again (a read would play a journal back).
        QCOMPARE(receiver.pc.ledgerBytes(), ledger);
        QCOMPARE(QDir(data).entryList(QDir::Files | QDir::Hidden), QStringList({"quillet_ledger.db"}));
        QCOMPARE(folderState(receiver.pc.files.media()), media);
        QCOMPARE(receiver.pc.dump(), rows);
        QCOMPARE(receiver.synced, 0);
        QVERIFY(receiver.server.running());
    }

    void fiveWrongPinsStopTheReceiver() {
        // Five at once, on five connections: the last answer is still sent, then the receiver
        // stops, and a sixth try meets no receiver.
        Receiver receiver;
        QSignalSpy changed(&receiver.server, &SyncServer::stateChanged);
        std::vector<std::unique_ptr<RawClient>> clients;
        const QByteArray wrong = receiver.pin == "123456" ? "654321" : "123456";
        for (int i = 0; i < kMaxWrongPins; ++i) {
            clients.push_back(std::make_unique<RawClient>(receiver.port()));
            clients.back()->send(syncHead(wrong, 10));
        }
        for (auto& c : clients) {
            const auto a = c->next();
            QVERIFY(a);
            QCOMPARE(a->status, 403);
        }
        if (changed.isEmpty()) QVERIFY(changed.wait(quillet::test::kAwaitMs));
        QVERIFY(!receiver.server.running());
        QVERIFY(receiver.server.stoppedForWrongPins());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(request("GET", receiver.port(), "/").error, QNetworkReply::ConnectionRefusedError);
    }

    // The listener itself refuses every PIN after the fifth wrong one, before the receiver's stop
    // has run: the requests go out from a thread of their own while this one, where the stop
    // would run, waits for them.
    void afterFiveWrongPinsTheListenerRefusesTheRightOne() {
        Receiver receiver;
        const quint16 port = receiver.port();
        const QByteArray wrong = syncHead(otherPin(receiver.pin), 0);
        const QByteArray right = head("POST /sync HTTP/1.1", {"x-quillet-pin: " + receiver.pin.toUtf8()});
        QList<int> statuses;
        std::thread client([&] {
            for (int i = 0; i < kMaxWrongPins; ++i) statuses << blockingStatus(port, wrong);
            statuses << blockingStatus(port, right);
        });
        client.join();
        QVERIFY(receiver.server.running());  // its stop has not run yet
        QCOMPARE(statuses, QList<int>({403, 403, 403, 403, 403, 403}));
        QTRY_VERIFY(!receiver.server.running());
        QVERIFY(receiver.server.stoppedForWrongPins());
        QCOMPARE(receiver.synced, 0);
    }

    void theSenderReadsACappedAnswerInTime_data() {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QByteArray>("endless");  // written again and again while the sender reads
        QTest::addColumn<QString>("failure");
        QTest::newRow("endless body") << QByteArray("HTTP/1.1 403 Forbidden\r\nContent-Length: 100000000000\r\n\r\n")
                                      << QByteArray(4096, 'z') << QStringLiteral("Sync rejected (403): ") + QString(16384, 'z') + QChar(0x2026);
        QTest::newRow("endless headers") << QByteArray("HTTP/1.1 200 OK\r\n") << QByteArray("X-More: ") + QByteArray(4000, 'h') + "\r\n"
                                         << QString();
        QTest::newRow("slow body") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nSYNC") << QByteArray()
                                   << QStringLiteral("No answer within 0.3 seconds");
    }
    void theSenderReadsACappedAnswerInTime() {
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, endless);
        QFETCH(QString, failure);
        Running phone(false);
        QTcpServer hostile;
        QVERIFY(hostile.listen(QHostAddress::LocalHost, 0));
        std::vector<std::unique_ptr<QTcpSocket>> held;
        qint64 written = 0;
        connect(&hostile, &QTcpServer::newConnection, this, [&] {
            QTcpSocket* s = hostile.nextPendingConnection();
            held.emplace_back(s);
            // It answers once the request's head is in, and then never stops.
            connect(s, &QTcpSocket::readyRead, s, [s, &start, &endless, &written] {
                s->readAll();
                if (s->property("answered").toBool()) return;
                s->setProperty("answered", true);
                s->write(start);
                if (!endless.isEmpty()) s->write(endless);
            });
            connect(s, &QTcpSocket::bytesWritten, s, [s, &endless, &written](qint64 n) {
                written += n;
                if (!endless.isEmpty() && s->bytesToWrite() < 65536 && written < (qint64(1) << 31)) s->write(endless);
            });
        });
        const QString got = failureOf(sendSyncPayload(*phone.state, "127.0.0.1", "123456", hostile.serverPort(), {6000, 300}));
        if (failure.isEmpty())
            QVERIFY2(!got.isEmpty(), "endless headers must fail the send");
        else
            QCOMPARE(got, failure);
        // It stopped reading long before the receiver would have stopped writing.
        QVERIFY2(written < (qint64(1) << 31), qPrintable(QString::number(written)));
    }
};

QTEST_MAIN(TestSyncHttp)
#include "test_sync_http.moc"
