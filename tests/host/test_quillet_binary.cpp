// The real quillet executable on a private data folder (XDG_DATA_HOME): a first start creates
// the ledger and shows the window, SIGTERM closes it like its close button (exit 0); a ledger
// that cannot be read, or whose lists cannot, is named on standard error (the ledger left
// untouched) and the program ends with 1.

#include "app/core/ledger/ledger_repository.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kBinary = QStringLiteral(QUILLET_BINARY_DIR "/bin/quillet");

QProcessEnvironment environmentFor(const QTemporaryDir& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

QString ledgerIn(const QTemporaryDir& home) {
    // AppDataLocation on Linux: the data home, then organisation and application.
    return home.filePath(QStringLiteral("Quillet/Quillet/quillet_ledger.db"));
}

int profileRows(const QString& ledger) {
    int rows = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("probe"));
        db.setDatabaseName(ledger);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT COUNT(*) FROM business_profiles")) && q.next()) rows = q.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("probe"));
    return rows;
}

QString lockIn(const QTemporaryDir& home) { return ledgerIn(home) + QStringLiteral(".lock"); }

// The process id written in the data folder's lock file (QLockFile's first line), 0 when none.
qint64 lockHolder(const QTemporaryDir& home) {
    QFile f(lockIn(home));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return f.readLine().trimmed().toLongLong();
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}


// True when the process has the file open (Linux's /proc; elsewhere never known).
bool hasOpen(qint64 pid, const QString& path) {
    const QString wanted = QFileInfo(path).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        if (!wanted.isEmpty() && fd.symLinkTarget() == wanted) return true;
    return false;
}

// Starts quillet on the folder and waits until it holds the folder's lock, or has gone past it
// without (the lock is taken before the ledger is opened), or has ended.
bool startHolding(QProcess& quillet, const QTemporaryDir& home) {
    quillet.setProcessEnvironment(environmentFor(home));
    quillet.start(kBinary, {});
    if (!quillet.waitForStarted()) return false;
    return QTest::qWaitFor(
               [&] {
                   return lockHolder(home) == quillet.processId() || hasOpen(quillet.processId(), ledgerIn(home)) ||
                          quillet.state() != QProcess::Running;
               },
               quillet::test::kAwaitMs) &&
           lockHolder(home) == quillet.processId();
}

// Starts a second quillet on the folder: it must say so in its start-up error dialog (on
// standard error too) and end with 1 once the dialog is closed (SIGTERM), touching nothing.
// Whichever comes first is awaited: that message, the second one opening the ledger that the
// first holds (it went past the lock), or its end; so a lock that lets it in fails at once.
void expectRefused(const QTemporaryDir& home) {
    QProcess second;
    second.setProcessEnvironment(environmentFor(home));
    second.start(kBinary, {});
    QVERIFY(second.waitForStarted());
    QByteArray err;
    bool openedTheLedger = false;
    QVERIFY(QTest::qWaitFor(
        [&] {
            openedTheLedger = hasOpen(second.processId(), ledgerIn(home));
            return (err += second.readAllStandardError()).contains("Data folder:") || openedTheLedger ||
                   second.state() != QProcess::Running;
        },
        quillet::test::kAwaitMs));
    QVERIFY2(!openedTheLedger, "a second program opened the ledger that the first one holds");
    QVERIFY2(err.contains("Quillet is already running for this data folder."), err.constData());
    QCOMPARE(second.state(), QProcess::Running);  // the dialog waits for the user
    second.terminate();
    QVERIFY(second.waitForFinished(quillet::test::kAwaitMs));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 1);
}

}  // namespace

class TestQuilletBinary : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(QFile::exists(kBinary), "build the quillet target first"); }

    void firstStartCreatesTheLedgerAndSigtermClosesTheWindow() {
        QTemporaryDir home;
        QProcess quillet;
        quillet.setProcessEnvironment(environmentFor(home));
        quillet.start(kBinary, {});
        QVERIFY(quillet.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ledgerIn(home)), 120000);
        // The default profile is written by the first load, right before the window shows.
        QTRY_VERIFY_WITH_TIMEOUT(profileRows(ledgerIn(home)) == 1, 120000);
        QCOMPARE(quillet.state(), QProcess::Running);

        // The program answers SIGTERM from its event loop: a normal exit 0 says that it ran on
        // into that loop after the first load without failing.
        quillet.terminate();
        QVERIFY(quillet.waitForFinished(-1));
        QCOMPARE(quillet.exitStatus(), QProcess::NormalExit);
        QCOMPARE(quillet.exitCode(), 0);
        QVERIFY2(quillet.readAllStandardError().indexOf("could not start") < 0, "start-up reported a failure");
    }

    void oneProgramPerDataFolder() {
        QTemporaryDir home;
        QProcess first;
        QVERIFY(startHolding(first, home));
        QTRY_VERIFY_WITH_TIMEOUT(profileRows(ledgerIn(home)) == 1, quillet::test::kAwaitMs);  // the first one is up
        const QByteArray ledger = bytesOf(ledgerIn(home));
        const QDateTime modified = QFileInfo(ledgerIn(home)).lastModified();

        expectRefused(home);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(bytesOf(ledgerIn(home)), ledger);
        QCOMPARE(QFileInfo(ledgerIn(home)).lastModified(), modified);
        QVERIFY(!QFile::exists(ledgerIn(home) + QStringLiteral("-journal")));
        QCOMPARE(first.state(), QProcess::Running);
        QCOMPARE(lockHolder(home), first.processId());

        // Once the first one has ended, the next start takes the folder.
        first.terminate();
        QVERIFY(first.waitForFinished(quillet::test::kAwaitMs));
        QCOMPARE(first.exitCode(), 0);
        QProcess next;
        QVERIFY(startHolding(next, home));
        expectRefused(home);

        // A killed program leaves its lock file behind; its process id shows it is stale.
        next.kill();
        QVERIFY(next.waitForFinished(quillet::test::kAwaitMs));
        QVERIFY(QFile::exists(lockIn(home)));
        QProcess afterKill;
        QVERIFY(startHolding(afterKill, home));
        expectRefused(home);
        afterKill.terminate();
        QVERIFY(afterKill.waitForFinished(quillet::test::kAwaitMs));
        QCOMPARE(afterKill.exitCode(), 0);
        QVERIFY2(afterKill.readAllStandardError().indexOf("could not start") < 0, "start-up reported a failure");
    }

    // Another program holds the ledger locked: the start-up error dialog says so, after the one
    // bounded wait (timed in the app state's own test).
    void ledgerInUseByAnotherProgramIsReported() {
        QTemporaryDir home;
        QVERIFY(QDir().mkpath(QFileInfo(ledgerIn(home)).path()));
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(ledgerIn(home));
            QVERIFY(other.open());
            QVERIFY(QSqlQuery(other).exec(QStringLiteral("CREATE TABLE someone_elses (x)")));
            QVERIFY(QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE")));

            QProcess quillet;
            quillet.setProcessEnvironment(environmentFor(home));
            quillet.start(kBinary, {});
            QVERIFY(quillet.waitForStarted());
            QByteArray err;
            QTRY_VERIFY_WITH_TIMEOUT((err += quillet.readAllStandardError()).contains("Error:"), quillet::test::kAwaitMs);
            QTRY_VERIFY_WITH_TIMEOUT((err += quillet.readAllStandardError()).contains("program."), quillet::test::kAwaitMs);
            QVERIFY2(err.contains("Error: The ledger is in use by another program."), err.constData());
            QCOMPARE(quillet.state(), QProcess::Running);
            quillet.terminate();
            QVERIFY(quillet.waitForFinished(quillet::test::kAwaitMs));
            QCOMPARE(quillet.exitCode(), 1);

            QVERIFY(QSqlQuery(other).exec(QStringLiteral("ROLLBACK")));
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
    }

    void unreadableLedgerIsReportedAndLeftAlone() {
        QTemporaryDir home;
        QVERIFY(QDir().mkpath(QFileInfo(ledgerIn(home)).path()));
        const QByteArray garbage = QByteArray("not a ledger, but someone's bytes\n").repeated(300);
        {
            QFile f(ledgerIn(home));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(garbage);
        }
        QProcess quillet;
        quillet.setProcessEnvironment(environmentFor(home));
        quillet.start(kBinary, {});
        QVERIFY(quillet.waitForStarted());
        QByteArray err;
        QTRY_VERIFY_WITH_TIMEOUT((err += quillet.readAllStandardError()).contains("Error:"), 120000);
        QTRY_VERIFY((err += quillet.readAllStandardError()).contains("not a database"));
        QVERIFY2(err.contains("Quillet could not start"), err.constData());
        QVERIFY2(err.contains(QDir::toNativeSeparators(ledgerIn(home)).toLocal8Bit()), err.constData());
        QVERIFY2(err.contains("not a database"), err.constData());
        // The error dialog waits for the user; SIGTERM closes it like its close button.
        QCOMPARE(quillet.state(), QProcess::Running);
        quillet.terminate();
        QVERIFY(quillet.waitForFinished(-1));
        QCOMPARE(quillet.exitStatus(), QProcess::NormalExit);
        QCOMPARE(quillet.exitCode(), 1);
        QFile f(ledgerIn(home));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), garbage);
    }

    // The ledger opens and its profile reads, but an item row does not: the window would wait for
    // the lists for good, so the start ends as for a ledger that cannot be opened.
    void listsThatCannotBeReadEndTheStart() {
        QTemporaryDir home;
        QVERIFY(QDir().mkpath(QFileInfo(ledgerIn(home)).path()));
        {
            quillet::LedgerRepository repo(ledgerIn(home));
            repo.loadBusinessProfile();
        }
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("spoil"));
            db.setDatabaseName(ledgerIn(home));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("INSERT INTO items (name, sale_price, updated_at) "
                                          "VALUES ('Rice', 'forty', '2024-01-01T00:00:00.000+05:30')")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("spoil"));

        QProcess quillet;
        quillet.setProcessEnvironment(environmentFor(home));
        quillet.start(kBinary, {});
        QVERIFY(quillet.waitForStarted());
        QByteArray err;
        QTRY_VERIFY((err += quillet.readAllStandardError()).contains("could not be reloaded"));
        // The failure is reported in the turn that said so: SIGTERM, handled after it, closes
        // the start-up error dialog, and the program ends with 1.
        quillet.terminate();
        QVERIFY(quillet.waitForFinished(-1));
        err += quillet.readAllStandardError();
        QVERIFY2(err.contains("Quillet could not start"), err.constData());
        QVERIFY2(err.contains(QDir::toNativeSeparators(ledgerIn(home)).toLocal8Bit()), err.constData());
        QCOMPARE(quillet.exitStatus(), QProcess::NormalExit);
        QCOMPARE(quillet.exitCode(), 1);
    }
};

QTEST_GUILESS_MAIN(TestQuilletBinary)
#include "test_quillet_binary.moc"
