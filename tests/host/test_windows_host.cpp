// The Windows-only host code, compile-checked with mingw-w64 on every run: the C++ compiles
// without warnings, the resource script compiles as UTF-8, everything links into a 64-bit GUI
// executable, and the compiled resources hold what Windows reads: icon group 101 with seven
// 32-bit images, the manifest, and the version block with its em-dash file description.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// Builds the Windows host code with the mingw-w64 cross tools and checks the results byte by byte.
// The host source is compiled to an object, and the resource script is compiled twice, as a COFF
// object to link and as a .res file to read; both objects are linked with a test driver into an
// executable whose PE header is checked for its 64-bit magic and subsystem. parseRes splits the
// .res file into typed resources, and walkVersion descends the version resource's nested entries
// to collect its string table name and key-value pairs. The icon group, its icons, the manifest
// and the version strings are then compared with fixed values.
const QString kHostWindows = QStringLiteral(QUILLET_SOURCE_DIR "/host/windows");

QString tool(const char* name) {
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    // Looked up on PATH; qFatal stops the whole run when a tool is missing, since none of the
    // checks can be made without it.
    if (path.isEmpty()) qFatal("%s is missing: run scripts/deps.sh", name);
    return path;
}

void run(const QString& program, const QStringList& args) {
    QProcess p;
    // Errors and warnings can come on either stream; merging them lets one read collect both for
    // the failure message and the warning check.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    QVERIFY2(p.waitForFinished(-1), qPrintable(program));  // as long as the compiler needs
    const QByteArray out = p.readAll();
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
             qPrintable(program + QLatin1Char(' ') + args.join(QLatin1Char(' ')) + QLatin1Char('\n') + out));
    // -Werror catches warnings of the compiler; windres warns without failing.
    QVERIFY2(!out.contains("warning"), out.constData());
}

struct Resource {
    int type = 0;  // numeric type, 0 when named
    int id = 0;    // numeric name, 0 when named
    // The resource's own bytes, without its header.
    QByteArray data;
};

// Little-endian reads at a byte offset, as the PE and resource formats store numbers; the offset
// plus 2 or 4 bytes must lie within the data.
quint16 u16(const QByteArray& d, qsizetype at) { return qFromLittleEndian<quint16>(d.constData() + at); }
quint32 u32(const QByteArray& d, qsizetype at) { return qFromLittleEndian<quint32>(d.constData() + at); }

// A .res file: a sequence of headers (sizes, type, name, flags) each followed by its data.
QList<Resource> parseRes(const QByteArray& d) {
    QList<Resource> out;
    qsizetype at = 0;
    // Eight bytes are needed for the two size fields; a shorter tail ends the walk.
    while (at + 8 <= d.size()) {
        const quint32 dataSize = u32(d, at);
        const quint32 headerSize = u32(d, at + 4);
        qsizetype p = at + 8;
        // Type and name are each either 0xFFFF followed by a 16-bit number, or a zero-terminated
        // UTF-16 string, which is skipped and leaves the value at 0.
        auto ordinalOrName = [&](int& value) {
            if (u16(d, p) == 0xFFFF) {
                value = u16(d, p + 2);
                p += 4;
            } else {
                value = 0;
                while (u16(d, p) != 0) p += 2;
                p += 2;
            }
        };
        Resource r;
        ordinalOrName(r.type);
        ordinalOrName(r.id);
        // Data starts headerSize bytes after the entry's start, whatever padding follows the name
        // in the header.
        r.data = d.mid(at + headerSize, dataSize);
        // Entries with no data are dropped, such as the empty header that opens a .res file.
        if (dataSize > 0) out.append(r);
        at += headerSize + dataSize;
        // Each entry starts on a 4-byte boundary: an end at 45 is rounded up to 48, and one at 48
        // stays.
        at = (at + 3) & ~qsizetype(3);
    }
    return out;
}

// The StringFileInfo pairs of a VS_VERSIONINFO block, by walking its nested entries.
void walkVersion(const QByteArray& d, qsizetype at, qsizetype end, QString table, QMap<QString, QString>& pairs,
                 QStringList& tables) {
    // Each entry has a length, a value length and a type (1 for text, 0 for binary), then a
    // zero-terminated UTF-16 key, padding, the value, padding, and child entries up to its length.
    while (at + 6 <= end) {
        const quint16 length = u16(d, at);
        const quint16 valueLength = u16(d, at + 2);
        const quint16 type = u16(d, at + 4);
        // A zero length would never advance, so it ends the walk.
        if (length == 0) break;
        qsizetype p = at + 6;
        QString key;
        while (u16(d, p) != 0) {
            key += QChar(u16(d, p));
            p += 2;
        }
        p += 2;
        // The value starts at the next 4-byte boundary after the key's terminator.
        p = (p + 3) & ~qsizetype(3);
        // Text value lengths count 16-bit characters and binary ones count bytes: a text value of
        // length 8 takes 16 bytes.
        const qsizetype valueBytes = type == 1 ? valueLength * 2 : valueLength;
        // Only text values inside a string table are kept; the loop stops before the last
        // character, the terminator, so a length of 8 gives 7 characters.
        if (type == 1 && valueLength > 0 && !table.isEmpty()) {
            QString value;
            for (qsizetype i = 0; i + 1 < valueLength; ++i) value += QChar(u16(d, p + 2 * i));
            pairs.insert(key, value);
        }
        const qsizetype children = (p + valueBytes + 3) & ~qsizetype(3);
        // Only an 8-character key met outside any table starts one, such as 040904e4; its children
        // are then walked with that key as their table.
        const bool isTable = key.size() == 8 && table.isEmpty() && key != QLatin1String("VarFileI");
        if (isTable) tables.append(key);
        walkVersion(d, children, at + length, isTable ? key : table, pairs, tables);
        // The next sibling starts after this entry's full length, rounded up to 4 bytes.
        at = (at + length + 3) & ~qsizetype(3);
    }
}

}  // namespace

class TestWindowsHost : public QObject {
    Q_OBJECT

private slots:
    void compilesLinksAndCarriesItsResources() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString gxx = tool("x86_64-w64-mingw32-g++-posix");
        const QString windres = tool("x86_64-w64-mingw32-windres");
        const QString rc = kHostWindows + QStringLiteral("/quillet.rc");
        const QString obj = dir.filePath(QStringLiteral("windows_host.o"));
        const QString resObj = dir.filePath(QStringLiteral("quillet_rc.o"));
        const QString res = dir.filePath(QStringLiteral("quillet.res"));
        const QString exe = dir.filePath(QStringLiteral("quillet_check.exe"));

        // -Werror turns any warning into a failed compile, and -municode builds for a
        // wide-character entry point.
        run(gxx, {QStringLiteral("-std=c++20"), QStringLiteral("-Wall"), QStringLiteral("-Wextra"),
                  QStringLiteral("-Werror"), QStringLiteral("-municode"), QStringLiteral("-c"),
                  kHostWindows + QStringLiteral("/windows_host.cpp"), QStringLiteral("-o"), obj});
        // Code page 65001 reads the script as UTF-8; the same script is compiled here to a COFF
        // object to link, and below to a .res file to inspect.
        run(windres, {QStringLiteral("-c"), QStringLiteral("65001"), QStringLiteral("-I"), kHostWindows,
                      QStringLiteral("-O"), QStringLiteral("coff"), rc, QStringLiteral("-o"), resObj});
        run(windres, {QStringLiteral("-c"), QStringLiteral("65001"), QStringLiteral("-I"), kHostWindows,
                      QStringLiteral("-O"), QStringLiteral("res"), rc, QStringLiteral("-o"), res});
        // -mwindows links for the GUI subsystem that is checked below.
        run(gxx, {QStringLiteral("-std=c++20"), QStringLiteral("-I") + kHostWindows,
                  QStringLiteral(QUILLET_SOURCE_DIR "/tests/host/windows_link_driver.cpp"), obj, resObj,
                  QStringLiteral("-o"), exe, QStringLiteral("-mwindows"), QStringLiteral("-ldwmapi"),
                  QStringLiteral("-lole32"), QStringLiteral("-ladvapi32")});

        // A 64-bit (PE32+) executable of the graphical subsystem.
        QFile pe(exe);
        QVERIFY(pe.open(QIODevice::ReadOnly));
        const QByteArray image = pe.readAll();
        // Offset 0x3C of the DOS header gives where the PE signature starts.
        const quint32 peAt = u32(image, 0x3C);
        QCOMPARE(image.mid(peAt, 4), QByteArray("PE\0\0", 4));
        // The optional header follows the 4-byte signature and the 20-byte file header; it opens
        // with the magic, 0x20B for PE32+, and holds the subsystem at offset 68.
        const qsizetype optional = peAt + 24;
        QCOMPARE(u16(image, optional), quint16(0x20B));
        QCOMPARE(u16(image, optional + 68), quint16(2));  // IMAGE_SUBSYSTEM_WINDOWS_GUI

        QFile resFile(res);
        QVERIFY(resFile.open(QIODevice::ReadOnly));
        const QList<Resource> resources = parseRes(resFile.readAll());

        // Icon group 101: seven 32-bit images, 16 to 256 pixels, each one present as RT_ICON.
        const auto group = std::find_if(resources.begin(), resources.end(),
                                        [](const Resource& r) { return r.type == 14 && r.id == 101; });
        QVERIFY(group != resources.end());
        const QByteArray& g = group->data;
        // An icon group has a 6-byte header with its count at offset 4, then 14-byte entries:
        // width at 0 (0 meaning 256), bit count at 6 and icon id at 12.
        QCOMPARE(u16(g, 4), quint16(7));
        QList<int> sizes;
        for (int i = 0; i < 7; ++i) {
            const qsizetype e = 6 + 14 * i;
            const int w = quint8(g[e]) == 0 ? 256 : quint8(g[e]);
            sizes.append(w);
            QCOMPARE(u16(g, e + 6), quint16(32));
            const int iconId = u16(g, e + 12);
            const auto icon = std::find_if(resources.begin(), resources.end(),
                                           [&](const Resource& r) { return r.type == 3 && r.id == iconId; });
            QVERIFY(icon != resources.end());
            // The 256-pixel image is stored as PNG, the smaller ones as bitmaps whose header gives
            // width and bit count.
            if (w == 256) {
                QVERIFY(icon->data.startsWith("\x89PNG"));
            } else {
                QCOMPARE(u32(icon->data, 0), quint32(40));          // BITMAPINFOHEADER
                QCOMPARE(int(u32(icon->data, 4)), w);
                QCOMPARE(u16(icon->data, 14), quint16(32));         // bits per pixel
            }
        }
        // The order is checked too: entries must run from 16 up to 256.
        QCOMPARE(sizes, (QList<int>{16, 24, 32, 48, 64, 128, 256}));

        // The manifest (RT_MANIFEST 1).
        const auto manifest = std::find_if(resources.begin(), resources.end(),
                                           [](const Resource& r) { return r.type == 24 && r.id == 1; });
        QVERIFY(manifest != resources.end());
        // The manifest is matched as raw text, so the exact spacing and quoting in it matter.
        QVERIFY(manifest->data.contains("level=\"asInvoker\" uiAccess=\"false\""));
        QVERIFY(manifest->data.contains(">PerMonitorV2</dpiAwareness>"));
        QVERIFY(manifest->data.contains("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"));

        // The version block (RT_VERSION 1), language 0409, code page 04e4.
        const auto version = std::find_if(resources.begin(), resources.end(),
                                          [](const Resource& r) { return r.type == 16 && r.id == 1; });
        QVERIFY(version != resources.end());
        QMap<QString, QString> pairs;
        QStringList tables;
        walkVersion(version->data, 0, version->data.size(), QString(), pairs, tables);
        // Exactly one string table, so no strings under another language or code page.
        QCOMPARE(tables, QStringList{QStringLiteral("040904e4")});
        const QMap<QString, QString> expected{
            {QStringLiteral("CompanyName"), QStringLiteral("Quillet")},
            {QStringLiteral("FileDescription"), QStringLiteral("Quillet — Billing & Inventory")},
            {QStringLiteral("FileVersion"), QStringLiteral("1.0.0+1")},
            {QStringLiteral("InternalName"), QStringLiteral("quillet")},
            {QStringLiteral("OriginalFilename"), QStringLiteral("quillet.exe")},
            {QStringLiteral("ProductName"), QStringLiteral("Quillet")},
            {QStringLiteral("ProductVersion"), QStringLiteral("1.0.0+1")},
        };
        // QMap equality also fails on any extra key in the table.
        QCOMPARE(pairs, expected);
    }
};

QTEST_GUILESS_MAIN(TestWindowsHost)
#include "test_windows_host.moc"
