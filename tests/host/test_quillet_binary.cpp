// The real quillet executable on a private data folder (XDG_DATA_HOME): a first start creates
// the ledger and shows the window, SIGTERM closes it like its close button (exit 0); a ledger
// that cannot be read is named on standard error, left untouched, and the program ends with 1.

#include <QDir>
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
        QTest::qWait(500);
        QCOMPARE(quillet.state(), QProcess::Running);

        quillet.terminate();  // SIGTERM
        QVERIFY(quillet.waitForFinished(-1));
        QCOMPARE(quillet.exitStatus(), QProcess::NormalExit);
        QCOMPARE(quillet.exitCode(), 0);
        QVERIFY2(quillet.readAllStandardError().indexOf("could not start") < 0, "start-up reported a failure");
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
        QTest::qWait(200);
        err += quillet.readAllStandardError();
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
};

QTEST_GUILESS_MAIN(TestQuilletBinary)
#include "test_quillet_binary.moc"
