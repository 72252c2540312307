// A restore or a received sync killed half-way, in a child process stopped by SIGKILL inside the
// restore's transaction or between its commit and the renames of its images, and the program's
// next start on the same data folder: the ledger that stands names images that are there.

#include "backup_fixture.h"

#include "app/backoffice/backup/backup_file.h"
#include "app/core/state/app_state.h"
#include "app/core/state/pending_image_names.h"

#include "support/await_task.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdio>

using namespace quillet;
using namespace quillet::test;
using nlohmann::ordered_json;

namespace {

constexpr const char* kChildSwitch = "--restore-and-die";

// The child: restores `file` into `data` (a backup, or a received sync payload) and kills itself
// at `where`. Exit code 3 when the seam was never reached.
int restoreAndDie(const QStringList& args) {
    const QString data = args.value(2), file = args.value(3), where = args.value(5);
    const bool sync = args.value(4) == QLatin1String("sync");
    const auto die = [] { std::raise(SIGKILL); };
    setRestoreSeamsForTesting({where == QLatin1String("before") ? die : std::function<void()>(),
                               where == QLatin1String("after") ? die : std::function<void()>()});
    LedgerRepository repo(ledgerPathIn(data));
    try {
        if (sync) applySyncPayloadFile(repo, file, mediaFolderIn(data));
        else restoreBackupFile(repo, file, mediaFolderIn(data));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 3;
}

// Every non-empty value of the six path columns.
QStringList namedPaths(Installation& s) {
    QStringList out;
    for (const char* sql : {"SELECT logo_path FROM business_profiles", "SELECT seal_path FROM business_profiles",
                            "SELECT signature_path FROM business_profiles", "SELECT custom_page_path FROM business_profiles",
                            "SELECT logo_path FROM parties",
                            "SELECT image_path FROM items", "SELECT party_logo_path FROM invoices"}) {
        LedgerCursor st(s.repo->database(), QString::fromLatin1(sql));
        while (st.next())
            if (st.value(0).kind() != RowValue::Kind::Null && !st.value(0).text().isEmpty()) out << st.value(0).text();
    }
    return out;
}

}  // namespace

class TestRestoreKilled : public QObject {
    Q_OBJECT
private slots:
    void killedRestoreThenNextStart_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("meanwhile");
        // After the commit: the new ledger stands and its images take their names at the start.
        QTest::newRow("restore, after the commit") << "restore" << "after" << "";
        QTest::newRow("sync, after the commit") << "sync" << "after" << "";
        // Killed among the renames: some are already done.
        QTest::newRow("restore, among the renames") << "restore" << "after" << "one renamed";
        // Before the commit: the old ledger and its images stay, the new images go.
        QTest::newRow("restore, before the commit") << "restore" << "before" << "";
        QTest::newRow("sync, before the commit") << "sync" << "before" << "";
        // Killed while the record was written: it is cut short, and the commit never came.
        QTest::newRow("restore, record cut short") << "restore" << "before" << "record cut short";
    }
    void killedRestoreThenNextStart() {
        QFETCH(QString, kind);
        QFETCH(QString, where);
        QFETCH(QString, meanwhile);
        const bool committed = where == QLatin1String("after");

        Installation shop;
        seedShop(shop);
        Installation pc;
        // The PC's own ledger: an image under a name the restore replaces, and a photo that the
        // restored rows name without bringing it (the restore keeps such a path).
        writeFile(pc.mediaFile("sync_item_1.jpg"), "MINE");
        writeFile(pc.mediaFile("own_photo.jpg"), "OWN");
        pc.exec("INSERT INTO items (name, sale_price, image_path, updated_at) VALUES ('Own', 5, ?, 't')",
                {pc.mediaFile("sync_item_1.jpg")});
        ordered_json payload = ordered_json::parse(buildSyncPayload(*shop.repo, shop.media(), 2).toStdString());
        payload["snapshot"]["items"][2]["image_path"] = pc.mediaFile("own_photo.jpg").toStdString();
        QTemporaryDir elsewhere;
        const QString file = elsewhere.filePath("in.quillet");
        writeFile(file, QByteArray::fromStdString(payload.dump(2)));
        const QStringList rowsBefore = pc.dump();
        const auto mediaBefore = folderState(pc.media());
        pc.repo.reset();

        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {kChildSwitch, pc.data(), file, kind, where});
        QVERIFY(child.waitForFinished(kAwaitMs));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        // Killed with the images under their temporary names and their record on the disk.
        const QString record = pendingImageNamesPathIn(pc.media());
        QVERIFY(QFileInfo::exists(record));
        const QStringList temps = QDir(pc.media()).entryList({".incoming_*"}, QDir::Files | QDir::Hidden);
        QCOMPARE(temps.size(), 6);
        if (meanwhile == QLatin1String("one renamed")) {
            const std::vector<PendingImageName> names = pendingImageNames(pc.media());
            QCOMPARE(names.size(), size_t(6));
            // sync_item_1.jpg is there already: the rename replaces it, as the restore's would.
            for (const PendingImageName& n : names)
                if (n.final == QLatin1String("sync_item_1.jpg"))
                    QVERIFY(std::rename(QFile::encodeName(pc.mediaFile(n.temp)).constData(),
                                        QFile::encodeName(pc.mediaFile(n.final)).constData()) == 0);
            QCOMPARE(readFile(pc.mediaFile("sync_item_1.jpg")), QByteArray(3000, 'i'));
        } else if (meanwhile == QLatin1String("record cut short")) {
            QFile f(record);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.resize(f.size() / 2));
        }

        // The program's next start.
        {
            AppState state(pc.data());
            awaitTask(state.initialize());
            if (committed) {
                QCOMPARE(state.profile().logoPath, pc.mediaFile("sync_seller_logo_1.png"));
                QCOMPARE(state.items().size(), 3);
            } else {
                QCOMPARE(state.items().size(), 1);
            }
        }
        pc.repo = std::make_unique<LedgerRepository>(ledgerPathIn(pc.data()));
        if (!committed) {
            QCOMPARE(pc.dump(), rowsBefore);
            QCOMPARE(folderState(pc.media()), mediaBefore);
            return;
        }
        // Every image the restored ledger names is there, with the sender's bytes, and neither
        // a temporary file nor the record is left.
        const QStringList named = namedPaths(pc);
        QCOMPARE(named.size(), 9);
        for (const QString& path : named) QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        for (const QString& name : folderState(pc.media()).keys()) QVERIFY2(!name.startsWith('.'), qPrintable(name));
        QCOMPARE(readFile(pc.mediaFile("sync_seller_logo_1.png")), QByteArray("LOGO\x00\x01\x02", 7));
        QCOMPARE(readFile(pc.mediaFile("sync_seller_sig_1.png")), QByteArray("SIGNATURE"));
        QCOMPARE(readFile(pc.mediaFile("sync_party_1.jpg")), QByteArray("PARTY"));
        QCOMPARE(readFile(pc.mediaFile("sync_item_1.jpg")), QByteArray(3000, 'i'));
        QCOMPARE(readFile(pc.mediaFile("own_photo.jpg")), QByteArray("OWN"));
        QCOMPARE(pc.cell("SELECT image_path FROM items WHERE id = 12").text(), pc.mediaFile("own_photo.jpg"));
    }

    void refusedRenameIsFinishedAtTheNextStart_data() {
        QTest::addColumn<bool>("bareRestoreFirst");
        QTest::newRow("the next start") << false;
        // A restore that brings no images replaces that ledger first and keeps a path to the
        // name: the waiting image belongs to a ledger that is gone and never replaces the file.
        QTest::newRow("a bare restore first") << true;
    }
    void refusedRenameIsFinishedAtTheNextStart() {
        // A name taken by a folder between the check and the rename: the ledger is replaced and
        // says which image is not in place; that image waits with its record for the next start.
        QFETCH(bool, bareRestoreFirst);
        Installation shop;
        seedShop(shop);
        Installation pc;
        QTemporaryDir elsewhere;
        const QString file = elsewhere.filePath("in.quillet");
        writeFile(file, buildSyncPayload(*shop.repo, shop.media(), 2));
        const QString blocked = pc.mediaFile("sync_party_1.jpg");
        setRestoreSeamsForTesting({{}, [&] { QDir().mkpath(blocked); }});
        try {
            restoreBackupFile(*pc.repo, file, pc.media());
            setRestoreSeamsForTesting({});
            QFAIL("the restore succeeded");
        } catch (const LedgerReplacedError& e) {
            setRestoreSeamsForTesting({});
            QVERIFY2(QString::fromUtf8(e.what()).contains(blocked), e.what());
        }
        QCOMPARE(pc.cell("SELECT party_logo_path FROM invoices WHERE id = 21").text(), blocked);
        QCOMPARE(readFile(pc.mediaFile("sync_item_1.jpg")), QByteArray(3000, 'i'));
        QCOMPARE(pendingImageNames(pc.media()).size(), size_t(6));
        QCOMPARE(QDir(pc.media()).entryList({".incoming_*"}, QDir::Files | QDir::Hidden).size(), 1);

        if (bareRestoreFirst) {
            ordered_json bare = ordered_json::parse(buildSyncPayload(*pc.repo, pc.media(), 2).toStdString())["snapshot"];
            writeFile(file, QByteArray::fromStdString(bare.dump(2)));
            restoreBackupFile(*pc.repo, file, pc.media());  // the folder still blocks the waiting rename
            QCOMPARE(pc.cell("SELECT party_logo_path FROM invoices WHERE id = 21").text(), blocked);
        }
        QVERIFY(QDir(blocked).removeRecursively());
        if (bareRestoreFirst) writeFile(blocked, "PUT THERE SINCE");
        pc.repo.reset();
        {
            AppState state(pc.data());
            awaitTask(state.initialize());
        }
        QCOMPARE(readFile(blocked), bareRestoreFirst ? QByteArray("PUT THERE SINCE") : QByteArray("PARTY"));
        QVERIFY(!QFileInfo::exists(pendingImageNamesPathIn(pc.media())));
        QCOMPARE(QDir(pc.media()).entryList({".incoming_*"}, QDir::Files | QDir::Hidden), QStringList());
    }

    void unreadableLedgerKeepsTheImagesForTheNextStart() {
        // A start that cannot read the ledger cannot tell whether the commit came: it keeps the
        // record and its files, and a later start that reads the ledger finishes the renames.
        Installation shop;
        seedShop(shop);
        Installation pc;
        QTemporaryDir elsewhere;
        const QString file = elsewhere.filePath("in.quillet");
        writeFile(file, buildSyncPayload(*shop.repo, shop.media(), 2));
        pc.repo.reset();
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {kChildSwitch, pc.data(), file, "restore", "after"});
        QVERIFY(child.waitForFinished(kAwaitMs));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        const QString ledger = ledgerPathIn(pc.data());
        QVERIFY(QFile::rename(ledger, ledger + ".away"));
        QVERIFY(QDir().mkpath(ledger));  // a folder where the ledger should be: no start reads it
        {
            AppState state(pc.data());
            QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(state.initialize()));
        }
        QVERIFY(QFileInfo::exists(pendingImageNamesPathIn(pc.media())));
        QCOMPARE(QDir(pc.media()).entryList({".incoming_*"}, QDir::Files | QDir::Hidden).size(), 6);

        QVERIFY(QDir(ledger).removeRecursively());
        QVERIFY(QFile::rename(ledger + ".away", ledger));
        {
            AppState state(pc.data());
            awaitTask(state.initialize());
        }
        pc.repo = std::make_unique<LedgerRepository>(ledger);
        for (const QString& path : namedPaths(pc)) QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        QCOMPARE(readFile(pc.mediaFile("sync_seller_seal_1.png")), QByteArray("SEAL"));
        QCOMPARE(QDir(pc.media()).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression("^\\.")), QStringList());
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (app.arguments().value(1) == QLatin1String(kChildSwitch)) return restoreAndDie(app.arguments());
    TestRestoreKilled test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_restore_killed.moc"
