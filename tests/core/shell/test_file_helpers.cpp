// Picking files through the FileDialogs interface and copying images into the media folder,
// with real files in a temporary folder and a pinned clock.

#include "shell_fixture.h"
#include "support/small_disk.h"

#include "app/core/records/local_date_time.h"
#include "app/core/shell/file_helpers.h"
#include "app/core/shell/whole_file_writer.h"
#include "app/core/state/app_paths.h"

#include <QDir>
#include <QFile>

using namespace quillet;
using namespace quillet::testing;

namespace {

// A failed QVERIFY or QCOMPARE here returns from this helper only. The failure is still recorded,
// but the calling test carries on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A file that can't be opened gives empty bytes, so a missing file differs from any non-empty
// expectation.
QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// 2026-03-04 10:20:30.123 local time.
const QDateTime kPinned(QDate(2026, 3, 4), QTime(10, 20, 30, 123));

}  // namespace

class TestFileHelpers : public QObject {
    Q_OBJECT

private slots:
    // Each test starts with the clock at kPinned, so the millisecond stamp in stored media names
    // is known in advance. cleanup restores the real clock.
    void init() {
        clock::setNowForTesting([] { return LocalDateTime(kPinned); });
    }
    void cleanup() { clock::setNowForTesting({}); }

    // The extension is taken after the last dot and keeps its case. A name whose only dot is its
    // first character has none, while a name ending in a dot has an empty one.
    void extensionOfName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");  // "<none>" for none
        QTest::newRow("lower") << QStringLiteral("photo.png") << QStringLiteral("png");
        QTest::newRow("case kept") << QStringLiteral("shop.JPG") << QStringLiteral("JPG");
        QTest::newRow("last dot") << QStringLiteral("stock.2024.csv") << QStringLiteral("csv");
        QTest::newRow("none") << QStringLiteral("scan") << QStringLiteral("<none>");
        QTest::newRow("dot file") << QStringLiteral(".profile") << QStringLiteral("<none>");
        QTest::newRow("trailing dot") << QStringLiteral("shot.") << QString();
    }

    void extensionOfName() {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        // Only the name decides the extension; the path is a made-up folder joined to the name.
        const auto ext = fileExtensionOf(PickedFile{name, QStringLiteral("/x/") + name});
        if (extension == QLatin1String("<none>")) {
            QVERIFY(!ext.has_value());
        } else {
            QVERIFY(ext.has_value());
            QCOMPARE(*ext, extension);
        }
    }

    // The first open answers with the written file and the second with nullopt, which means
    // cancelled. The picked name keeps its blank, and reading the pick gives back the written
    // bytes.
    void pickSingleFileGivesNameAndPathOrNone() {
        QTemporaryDir dir;
        ScriptedFileDialogs dialogs;
        const QString path = dir.filePath(QStringLiteral("Stock List.csv"));
        writeFile(path, "Name,Qty\nPen,3\n");
        dialogs.openAnswers = {path, std::nullopt};
        const auto picked =
            test::awaitTask(pickSingleFile(dialogs, nullptr, QStringLiteral("Select .quillet Backup File"), FileFilter::any()));
        QVERIFY(picked);
        QCOMPARE(picked->name, QStringLiteral("Stock List.csv"));
        QCOMPARE(picked->path, path);
        QCOMPARE(test::awaitTask(readPickedFileBytes(*picked)), QByteArray("Name,Qty\nPen,3\n"));
        QVERIFY(!test::awaitTask(pickSingleFile(dialogs, nullptr, QStringLiteral("again"), FileFilter::any())));
        QCOMPARE(dialogs.openTitles.first(), QStringLiteral("Select .quillet Backup File"));
    }

    // A missing file makes readPickedFileBytes throw, and the message must contain the path that
    // failed.
    void readingAMissingFileFails() {
        bool failed = false;
        try {
            test::awaitTask(readPickedFileBytes(PickedFile{QStringLiteral("gone.png"), QStringLiteral("/nonexistent/gone.png")}));
        } catch (const std::exception& e) {
            failed = QString::fromUtf8(e.what()).contains(QStringLiteral("/nonexistent/gone.png"));
        }
        QVERIFY(failed);
    }

    // Stored names are the kind, an underscore, the pinned time in milliseconds since the epoch,
    // and the picked extension in its own case. A missing or empty extension, or one with a blank
    // in it, becomes png.
    void imageIsCopiedIntoTheMediaFolder_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("pickedName");
        QTest::addColumn<QString>("storedName");
        const QString ms = QString::number(kPinned.toMSecsSinceEpoch());
        QTest::newRow("extension keeps its case") << QStringLiteral("seller_logo") << QStringLiteral("Shop.JPG")
                                                  << QStringLiteral("seller_logo_") + ms + QStringLiteral(".JPG");
        QTest::newRow("no extension gives png") << QStringLiteral("item_photo") << QStringLiteral("camera_raw")
                                                << QStringLiteral("item_photo_") + ms + QStringLiteral(".png");
        QTest::newRow("empty extension gives png") << QStringLiteral("logo") << QStringLiteral("logo.")
                                                   << QStringLiteral("logo_") + ms + QStringLiteral(".png");
        QTest::newRow("odd extension gives png") << QStringLiteral("party_logo") << QStringLiteral("x.p ng")
                                                 << QStringLiteral("party_logo_") + ms + QStringLiteral(".png");
    }

    void imageIsCopiedIntoTheMediaFolder() {
        QFETCH(QString, kind);
        QFETCH(QString, pickedName);
        QFETCH(QString, storedName);
        QTemporaryDir source;
        QTemporaryDir data;
        const QString picked = source.filePath(pickedName);
        // The bytes include the picked name, so each row's copy can be told apart by content.
        const QByteArray bytes = QByteArray("\x89PNG fake image bytes ") + pickedName.toUtf8();
        writeFile(picked, bytes);
        ScriptedFileDialogs dialogs;
        dialogs.openAnswers = {picked};

        const auto stored = test::awaitTask(pickImageIntoMedia(dialogs, nullptr, data.path(), kind));
        QVERIFY(stored);
        QCOMPARE(*stored, QDir(mediaFolderIn(data.path())).absoluteFilePath(storedName));
        QCOMPARE(readFile(*stored), bytes);
        // The dialog title names the kind in brackets, and the dialog asks for images only.
        QCOMPARE(dialogs.openTitles, QStringList{QStringLiteral("Select Image (") + kind + QLatin1Char(')')});
        QCOMPARE(dialogs.openKinds, QList<FileFilter::Kind>{FileFilter::Kind::images});
        QVERIFY(QFile::exists(picked));  // the original stays
    }

    // A cancelled pick creates not even the media folder. With the clock pinned, two picks of the
    // same kind get the same stored name, so the second replaces the first and one file remains.
    void sameMillisecondReplacesAndCancelWritesNothing() {
        QTemporaryDir source;
        QTemporaryDir data;
        writeFile(source.filePath(QStringLiteral("a.png")), "first");
        writeFile(source.filePath(QStringLiteral("b.png")), "second");
        ScriptedFileDialogs dialogs;

        dialogs.openAnswers = {std::nullopt};
        QVERIFY(!test::awaitTask(pickImageIntoMedia(dialogs, nullptr, data.path(), QStringLiteral("logo"))));
        QVERIFY(!QDir(mediaFolderIn(data.path())).exists());

        dialogs.openAnswers = {source.filePath(QStringLiteral("a.png")), source.filePath(QStringLiteral("b.png"))};
        const auto first = test::awaitTask(pickImageIntoMedia(dialogs, nullptr, data.path(), QStringLiteral("logo")));
        const auto second = test::awaitTask(pickImageIntoMedia(dialogs, nullptr, data.path(), QStringLiteral("logo")));
        QCOMPARE(*first, *second);
        QCOMPARE(readFile(*second), QByteArray("second"));
        QCOMPARE(QDir(mediaFolderIn(data.path())).entryList(QDir::Files).size(), 1);
    }

    // Every file the program writes goes through one writer: on a real full disk a picture copied
    // into the media folder, a file written in pieces (the backup) and a file written over an
    // older one fail with the system's words; no temporary or short file stays, the older file
    // keeps its bytes.
    void writesOntoAFullDiskFailWithTheReasonAndLeaveNothing() {
        // Makes a 256 KiB disk; the test is skipped when SmallDisk reports why it is unavailable.
        test::SmallDisk disk(256 * 1024);
        if (!disk.unavailable().isEmpty()) QSKIP(qPrintable(disk.unavailable()));
        const QString media = mediaFolderIn(disk.path());
        QVERIFY(QDir().mkpath(media));
        const QString older = disk.filePath(QStringLiteral("old.quillet"));
        // The older file is written while there is still room, so the later overwrite has bytes it
        // must keep.
        writeWholeFile(older, QByteArray(3000, 'o'));
        QVERIFY(disk.fillLeaving(0));
        // Returns true only when the write throws std::runtime_error with the system's "No space
        // left on device". A normal return or another message gives false, and other exception
        // types are not caught here.
        auto failsFull = [](auto write) {
            try {
                write();
            } catch (const std::runtime_error& e) {
                return QString::fromUtf8(e.what()).contains(QStringLiteral("No space left on device"));
            }
            return false;
        };

        QVERIFY(failsFull([&] { test::awaitTask(writeIntoMedia(disk.path(), "logo_1.png", QByteArray(100, 'p'))); }));
        // Hidden files are listed too, so a leftover temporary file would show up.
        QCOMPARE(QDir(media).entryList(QDir::Files | QDir::Hidden), QStringList());

        QVERIFY(failsFull([&] { writeWholeFile(older, QByteArray(10, 'n')); }));
        QCOMPARE(readFile(older), QByteArray(3000, 'o'));

        // Room for a part of it: the short write names its reason too ("Unknown error" before).
        QVERIFY(disk.fillLeaving(16 * 1024));
        const QString streamed = disk.filePath(QStringLiteral("backup.quillet"));
        qint64 pieces = 0;
        QVERIFY(failsFull([&] {
            WholeFileWriter writer(streamed);
            // pieces counts the 1000-byte appends that returned before the throw. With 16 KiB free
            // the failure must come partway: not at the first append and not after all 64, which
            // is 64,000 bytes.
            for (; pieces < 64; ++pieces) writer.append(QByteArray(1000, 'b'));
            writer.commit();
        }));
        QVERIFY(pieces > 0 && pieces < 64);
        // Only the older file remains, so the partly written backup is gone.
        QCOMPARE(disk.files(), QStringList{QStringLiteral("old.quillet")});
    }

    // Kinds containing a parent-folder step or a slash, and an empty kind, throw invalid_argument.
    // This happens before any dialog opens, so no title is recorded.
    void unknownKindIsRefusedBeforeAnyDialog() {
        QTemporaryDir data;
        ScriptedFileDialogs dialogs;
        for (const QString& kind : {QStringLiteral("../logo"), QStringLiteral("logo/x"), QString()}) {
            bool refused = false;
            try {
                test::awaitTask(pickImageIntoMedia(dialogs, nullptr, data.path(), kind));
            } catch (const std::invalid_argument&) {
                refused = true;
            }
            QVERIFY2(refused, qPrintable(kind));
        }
        QVERIFY(dialogs.openTitles.isEmpty());
    }

    // The any() filter gives the single "All files" entry. A custom filter lists each extension in
    // lower and upper case, and the image filter includes *.JPG.
    void nameFiltersOfTheDesktopDialogs() {
        QCOMPARE(nameFiltersFor(FileFilter::any()), QStringList{QStringLiteral("All files (*)")});
        const QString custom = nameFiltersFor(FileFilter::withExtensions(
                                                  {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                                   QStringLiteral("pdf")}))
                                   .constFirst();
        for (const char* p : {"*.png", "*.PNG", "*.jpeg", "*.JPEG", "*.pdf", "*.PDF"})
            QVERIFY2(custom.contains(QLatin1String(p)), qPrintable(custom));
        QVERIFY(nameFiltersFor(FileFilter::imagesOnly()).constFirst().contains(QStringLiteral("*.JPG")));
    }
};

// QTEST_MAIN, unlike the GUI-less main of the rules tests, gives this test a full application
// object.
QTEST_MAIN(TestFileHelpers)
#include "test_file_helpers.moc"
