// A restored backup and a received LAN sync bring another business profile while the settings page
// is shown: its business fields show that profile, so that its Save keeps it. Driven through the
// program's own window (the composition root), its real restore button with a real backup file,
// and its real receiver started from the sync card, fed by the program's own sender.

#include "program_window_fixture.h"
#include "sync_card_send.h"

#include "app/backoffice/backup/backup_actions.h"
#include "app/backoffice/backup/backup_buttons.h"
#include "app/backoffice/settings/settings_screen.h"
#include "app/backoffice/sync/sync_card.h"
#include "app/backoffice/sync/sync_server.h"
#include "app/core/shell/app_fonts.h"
#include "app/core/shell/theme.h"
#include "app/core/state/app_paths.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace quillet;
using namespace quillet::test;

namespace {

// The port of this test's receiver (the protocol's own port is left alone).
constexpr quint16 kTestSyncPort = 48321;

// Another installation with a profile of its own.
struct OtherShop {
    explicit OtherShop(const QString& name, const QString& prefix) : state(dir.path()) {
        awaitTask(state.initialize());
        BusinessProfile p = state.profile();
        p.name = name;
        p.invoicePrefix = prefix;
        p.phone = QStringLiteral("9830011122");
        p.upiId = QStringLiteral("shop@upi");
        awaitTask(state.completeOnboarding(p, false));
    }
    QTemporaryDir dir;
    AppState state;
};

void setProfileTexts(AppState& state, const QString& name, const QString& prefix) {
    BusinessProfile p = state.profile();
    p.name = name;
    p.invoicePrefix = prefix;
    p.phone = QStringLiteral("9000000000");
    awaitTask(state.saveProfile(p));
}

// The profile row as the ledger file holds it, read over a connection of the test's own.
QStringList storedProfile(const QString& dataFolder) {
    QStringList out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(ledgerPathIn(dataFolder));
        if (!db.open()) return {QStringLiteral("cannot open")};
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT name, invoice_prefix, phone, upi_id FROM business_profiles WHERE id = 1"));
        if (q.next())
            for (int i = 0; i < 4; ++i) out << q.value(i).toString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    return out;
}

}  // namespace

class TestReplacedLedgerSettings : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        registerAppFonts();
        applyTheme(*qApp, lightTheme());
    }

    void settingsShowTheProfileThatReplacedTheLedger_data() {
        QTest::addColumn<bool>("bySync");
        QTest::newRow("restored backup") << false;
        QTest::newRow("received sync") << true;
    }

    void settingsShowTheProfileThatReplacedTheLedger() {
        QFETCH(bool, bySync);
        OtherShop other(QStringLiteral("Ganga Traders"), QStringLiteral("GT-"));
        ProgramWindow program([](AppState& s) { setProfileTexts(s, QStringLiteral("Old Corner Shop"), QStringLiteral("OC-")); },
                              kTestSyncPort);
        program.shell()->switchTab(kSettingsPage);
        auto* settings = program.page<SettingsScreen>(kSettingsPage);
        QVERIFY(settings && settings->isVisible());
        QCOMPARE(settings->fields()[0]->text(), QStringLiteral("Old Corner Shop"));

        if (!bySync) {
            AnsweringFileDialogs exportTo;
            exportTo.saveAnswer = QDir(other.dir.path()).filePath(QStringLiteral("ganga.quillet"));
            QCOMPARE(awaitTask(writeBackupFile(other.state, exportTo, nullptr)).value_or(QString()), *exportTo.saveAnswer);
            program.dialogs.openAnswer = exportTo.saveAnswer;
            auto* backup = settings->findChild<BackupButtons*>();
            QVERIFY(backup);
            QTest::mouseClick(backup->findChild<QPushButton*>(QStringLiteral("backupRestore")), Qt::LeftButton);
            QTRY_COMPARE(program.message(), QStringLiteral("Backup restored successfully"));
        } else {
            SyncCard* card = nullptr;
            sendThroughTheSyncCard(program, other.state, kTestSyncPort, card);
            if (QTest::currentTestFailed()) return;
            QTRY_COMPARE(program.message(), QStringLiteral("Phone data & photos synced successfully!"));
            QTest::mouseClick(card->receiverButton(), Qt::LeftButton);
        }
        QTRY_COMPARE(program.state->profile().name, QStringLiteral("Ganga Traders"));
        QTRY_COMPARE(settings->fields()[0]->text(), QStringLiteral("Ganga Traders"));
        QStringList shown;
        for (QLineEdit* field : settings->fields()) shown << field->text();
        QVERIFY2(shown.contains(QStringLiteral("GT-")) && shown.contains(QStringLiteral("shop@upi")) &&
                     shown.contains(QStringLiteral("9830011122")),
                 qPrintable(shown.join(QStringLiteral(" | "))));

        // Save writes what the page shows: the profile that came in, not the one it replaced.
        QPushButton* save = bySync ? settings->findChild<QPushButton*>(QStringLiteral("settingsSaveDesign")) : settings->findChild<QPushButton*>(QStringLiteral("settingsSave"));
        QTest::mouseClick(save, Qt::LeftButton);
        QTRY_COMPARE(program.message(), program.state->translator().translate(QStringLiteral("save")));
        QCOMPARE(storedProfile(program.dir.path()),
                 (QStringList{QStringLiteral("Ganga Traders"), QStringLiteral("GT-"), QStringLiteral("9830011122"),
                              QStringLiteral("shop@upi")}));
    }
};

QTEST_MAIN(TestReplacedLedgerSettings)
#include "test_replaced_ledger_settings.moc"
