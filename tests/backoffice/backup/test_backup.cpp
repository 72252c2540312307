// Backup files: the exact JSON text, round trips between installations, bare snapshots, the
// media names of a restore, and that every failing restore leaves the ledger and the media
// folder as they were.

#include "backup_fixture.h"

#include "app/backoffice/backup/backup_actions.h"
#include "app/backoffice/backup/backup_file.h"
#include "app/core/shell/guarded_task.h"
#include "app/core/state/app_state.h"

#include "support/await_task.h"
#include "support/small_disk.h"

#include <QSignalSpy>
#include <QRegularExpression>
#include <QTest>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <mutex>

using namespace quillet;
using namespace quillet::test;
using nlohmann::ordered_json;

namespace {

// Parses the bytes into an ordered_json, which keeps object keys in the order they were written,
// so the tests below can check key sequences and not only key sets; malformed input makes nlohmann
// throw a parse_error.
ordered_json parsed(const QByteArray& bytes) { return ordered_json::parse(bytes.begin(), bytes.end()); }

// Builds the whole sync payload of the installation in memory and parses it; indent 2 is the
// pretty form the backup file uses, and -1, as used elsewhere in this file, gives the compact
// form.
ordered_json exportOf(Installation& s, int indent = 2) {
    return parsed(buildSyncPayload(*s.repo, s.media(), indent));
}

// A payload with its paths replaced by the bytes they name and without its export time, so that
// payloads of two installations compare.
ordered_json comparable(ordered_json payload) {
    // Taken as a reference before the loop, so each path column can look up the Base64 of the file
    // it names; the media map itself is replaced by an array only after every row has been
    // rewritten.
    ordered_json& media = payload["media_b64"];
    payload["snapshot"].erase("exported_at");
    // The snapshot also holds its "format" string beside the tables; only arrays are tables, so
    // anything else is passed over.
    for (auto& [table, rows] : payload["snapshot"].items()) {
        if (!rows.is_array()) continue;
        for (ordered_json& row : rows)
            for (auto& [column, value] : row.items())
                if (QString::fromStdString(column).endsWith(QLatin1String("_path")) && value.is_string()) {
                    // A path column becomes "file:" plus the image's Base64 when the payload
                    // carries that path, else "no file". For example, item 12's deleted.jpg in the
                    // source and the "" it becomes in a receiver both turn into "no file", so the
                    // two payloads still compare equal. Null paths are not strings and stay null.
                    const std::string path = value.get<std::string>();
                    value = media.contains(path) ? "file:" + media[path].get<std::string>() : "no file";
                }
    }
    // The map's keys are absolute paths of one installation, so only its values are kept, in the
    // map's order; two payloads compare equal only when their images come in the same order.
    ordered_json images = ordered_json::array();
    for (auto& [path, b64] : media.items()) images.push_back(b64);
    payload["media_b64"] = images;
    return payload;
}

// Restores from a file of the data folder, as the restore button does (or, `asPayload`, as a
// received sync is applied).
void restore(Installation& s, const QByteArray& bytes, bool asPayload = false) {
    // The restore functions read from a path, so the bytes go to a fixed name in the data folder
    // first and are removed afterwards, leaving the data folder as the test found it.
    const QString path = QDir(s.data()).filePath("in.quillet");
    writeFile(path, bytes);
    // Both routes take the ledger, the file and the media folder; only the function called differs
    // between a restore from a backup file and applying a received sync.
    if (asPayload) applySyncPayloadFile(*s.repo, path, s.media());
    else restoreBackupFile(*s.repo, path, s.media());
    QFile::remove(path);
}

// Two spaces per level, the same layout buildSyncPayload gives with indent 2, so a test can turn
// an edited document back into file bytes and compare texts directly.
QByteArray dumped(const ordered_json& j) {
    return QByteArray::fromStdString(j.dump(2));
}

}  // namespace

// Each private slot is one test; QtTest calls init before and cleanup after every one of them, and
// runs a _data slot first to give its namesake one run per row.
class TestBackup : public QObject {
    Q_OBJECT
private slots:
    // A fixed clock makes exported_at read "2026-03-04T09:05:00.000" and the suggested export name
    // end in 20260304_0905, so both can be compared as exact text.
    void init() { clock::setNowForTesting([] { return LocalDateTime(QDateTime(QDate(2026, 3, 4), QTime(9, 5))); }); }
    // An empty function gives the clock back to its normal source, so no other test sees the fixed
    // time.
    void cleanup() { clock::setNowForTesting({}); }

    void fileIsTheExactJsonOfTheLedger() {
        Installation shop;
        seedShop(shop);
        const QByteArray text = buildSyncPayload(*shop.repo, shop.media(), 2);
        const ordered_json doc = parsed(text);

        // Byte for byte what nlohmann writes for the same document, two spaces per level.
        QCOMPARE(text, dumped(doc));
        // The prefix shows the order the writer keeps: the payload's format first, then the
        // snapshot with its own format, the export time from the fixed clock, and the profile row
        // with id 1 leading the first table.
        QVERIFY(text.startsWith("{\n  \"format\": \"quillet_sync_v1\",\n  \"snapshot\": {\n    \"format\": \"quillet_backup_v1\",\n"
                                "    \"exported_at\": \"2026-03-04T09:05:00.000\",\n    \"business_profiles\": [\n      {\n        \"id\": 1,"));
        // The compact form of the LAN sync is the same document.
        const QByteArray compact = buildSyncPayload(*shop.repo, shop.media(), -1);
        // The compact form must match nlohmann's own dump with no indent, and after comparable it
        // holds the same document as the pretty form.
        QCOMPARE(compact, QByteArray::fromStdString(parsed(compact).dump()));
        QCOMPARE(dumped(comparable(parsed(compact))), dumped(comparable(doc)));

        QStringList keys;
        for (auto& [k, v] : doc.items()) keys << QString::fromStdString(k);
        QCOMPARE(keys, QStringList({"format", "snapshot", "media_b64"}));
        keys.clear();
        for (auto& [k, v] : doc["snapshot"].items()) keys << QString::fromStdString(k);
        // After format and exported_at, the tables follow in one fixed order; a restore of the
        // reversed order is tested further down.
        QCOMPARE(keys, QStringList({"format", "exported_at", "business_profiles", "parties", "items", "invoices",
                                    "invoice_items", "payments", "expenses"}));
        // Rows carry every column in the table's order.
        for (const QString& table : snapshotTables()) {
            const ordered_json& rows = doc["snapshot"][table.toStdString()];
            QVERIFY(rows.is_array() && !rows.empty());
            keys.clear();
            for (auto& [k, v] : rows[0].items()) keys << QString::fromStdString(k);
            // Every table has at least one seeded row, so rows[0] exists; its keys must be the
            // table's columns in the order tableColumns reports.
            QCOMPARE(keys, shop.repo->tableColumns(table));
        }

        // Integers and reals stay apart; reals read back exactly; texts are UTF-8, not escaped.
        const ordered_json& profile = doc["snapshot"]["business_profiles"][0];
        // custom_page_top_margin is never seeded, so it shows how a column default is written: a
        // whole real keeps its ".0" and stays a float in JSON, while next_invoice_no stays an
        // integer.
        QVERIFY(profile["next_invoice_no"].is_number_integer());
        QVERIFY(profile["custom_page_top_margin"].is_number_float());
        QVERIFY(text.contains("\"custom_page_top_margin\": 115.0\n"));
        // 0.1 + 0.2 is written with all 17 significant digits it needs, so it reads back as the
        // same double, which the bare-snapshot test checks against the ledger.
        QVERIFY(text.contains("\"watermark_opacity\": 0.30000000000000004,"));
        QCOMPARE(doc["snapshot"]["parties"][1]["balance"].get<double>(), -1e-7);
        QVERIFY(text.contains("\"balance\": -1e-07,"));
        // The Bengali text goes out as raw UTF-8 bytes, while the quote, backslash, newline and
        // tab are escaped, as JSON requires.
        QVERIFY(text.contains(QStringLiteral("\"name\": \"দোকান \\\"Ma\\\" \\\\ Store\\n\\t\"").toUtf8()));
        QVERIFY(text.contains("\"address\": \"a\\u0001z\""));
        // The second invoice line was bound with an empty RowValue, and it comes out as JSON null,
        // not 0 or "".
        QVERIFY(doc["snapshot"]["invoice_items"][1]["item_id"].is_null());

        // Each file once, in the order of the path columns; the deleted photo has no entry.
        QStringList media;
        // The keys are full paths; only the file names are compared. The invoice's party logo and
        // the two items sharing a photo add no second entry, and deleted.jpg, which does not
        // exist, adds none at all.
        for (auto& [k, v] : doc["media_b64"].items()) media << QFileInfo(QString::fromStdString(k)).fileName();
        QCOMPARE(media, QStringList({"seller_logo_1.png", "seller_seal_1.png", "seller_sig_1.png", "custom_page_1.png",
                                     "party_1.jpg", "item_1.jpg"}));
        // The logo holds zero bytes, so this checks that the file is read as binary and encoded
        // whole: all 7 bytes, not stopped at the first zero.
        QCOMPARE(QByteArray::fromStdString(doc["media_b64"][shop.mediaFile("seller_logo_1.png").toStdString()].get<std::string>()),
                 QByteArray("LOGO\x00\x01\x02", 7).toBase64());
    }

    void payloadReadInPartsIsTheSameText() {
        // Rows with gaps in their ids, a far rowid and an empty table, read in parts of every size:
        // the text is the one the backup writer makes in a single pass.
        Installation shop;
        seedShop(shop);
        // Ids 100, 103, …, 217 in steps of 3; every seventh row (i = 0, 7, 14, 21, 28, 35) shares
        // item_1.jpg and the others have an empty path.
        for (int i = 0; i < 40; ++i)
            shop.exec(QStringLiteral("INSERT INTO items (id, name, sale_price, image_path, updated_at) VALUES (?, ?, ?, ?, ?)"),
                      {qint64(100 + 3 * i), QStringLiteral("Bulk %1").arg(i), 1.5 * i,
                       i % 7 == 0 ? shop.mediaFile(QStringLiteral("item_1.jpg")) : QString(),
                       QStringLiteral("2026-03-01T10:00:00.000")});
        // Id 2^62 lies far past every other rowid, so parts planned over rowid ranges must still
        // reach it.
        shop.exec(QStringLiteral("INSERT INTO items (id, name, sale_price, updated_at) VALUES (?, ?, ?, ?)"),
                  {qint64(1) << 62, QStringLiteral("Far"), 1.0, QStringLiteral("2026-03-01T10:00:00.000")});
        // Ids 130 to 160 cover i = 10 to 20, so 11 rows go and leave a gap in the middle of the
        // bulk rows.
        shop.exec(QStringLiteral("DELETE FROM items WHERE id BETWEEN 130 AND 160"));
        shop.exec(QStringLiteral("DELETE FROM expenses"));

        const QString copy = QDir(shop.data()).filePath("copy.db");
        const QString file = QDir(shop.data()).filePath("one-pass.quillet");
        // The one-pass export reads a copy of the ledger file, not the live repository; its output
        // is the reference text for every part size below.
        shop.repo->copyTo(copy);
        exportBackupFile(copy, shop.media(), file);
        const QByteArray onePass = readFile(file);
        QVERIFY(onePass.contains("\"name\": \"Far\""));

        // One cell per part, small and uneven sizes, and the library's own part size: each must
        // give exactly the one-pass text, pretty and compact alike.
        for (const qint64 cells : {qint64(1), qint64(7), qint64(60), kPayloadCellsPerPart}) {
            QCOMPARE(buildSyncPayload(*shop.repo, shop.media(), 2, cells), onePass);
            const QByteArray compact = buildSyncPayload(*shop.repo, shop.media(), -1, cells);
            QCOMPARE(compact, QByteArray::fromStdString(parsed(onePass).dump()));
        }
        // A sink that fails (a full disk) stops the parts still waiting for their turn, and its
        // fault is the one told.
        int given = 0;
        try {
            // This overload hands each piece of text to a sink instead of gathering it; with one
            // cell per part the fifth piece throws, and the test expects the sink is never called
            // again after that.
            buildSyncPayload(*shop.repo, shop.media(), 2, [&given](const char*, qint64) {
                if (++given == 5) throw std::runtime_error("the disk is full");
            }, 1);
            QFAIL("the build went on past its sink's fault");
        } catch (const std::runtime_error& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("the disk is full"));
        }
        QCOMPARE(given, 5);
        // Parts of one value each: every table but the empty one in many parts.
        QVERIFY(shop.repo->planSnapshotParts(1).size() > size_t(snapshotTables().size()) + 20);

        // A data folder under a name in Bengali: the readers' own connections open it too.
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkdir(QStringLiteral("দোকান")));
        // The data folder is created inside the Bengali-named folder, so the ledger's path holds
        // non-ASCII characters; the payload built in parts must still match the one-pass file.
        Installation named(QDir(root.path()).filePath(QStringLiteral("দোকান")));
        seedShop(named);
        const QString namedCopy = QDir(named.data()).filePath("copy.db"), namedFile = QDir(named.data()).filePath("one-pass.quillet");
        named.repo->copyTo(namedCopy);
        exportBackupFile(namedCopy, named.media(), namedFile);
        QCOMPARE(buildSyncPayload(*named.repo, named.media(), 2, 1), readFile(namedFile));
    }

    void partsAreReadUnderOneReadLock() {
        // While the parts are read, another connection cannot commit: every part sees one ledger.
        Installation shop;
        seedShop(shop);
        // exportSnapshot runs the callback once for each part, here on up to 4 threads, so the
        // counters are atomics.
        const std::vector<SnapshotPart> parts = shop.repo->planSnapshotParts(1);
        std::atomic<int> read{0}, refused{0};
        shop.repo->exportSnapshot(parts, 4, [&](size_t i, int, LedgerCursor& rows) {
            while (rows.next()) {}
            ++read;
            if (i != 0) return;
            // Inside the first part's callback, a second connection takes a write lock and
            // updates; the test expects its COMMIT to return SQLITE_BUSY while the export holds
            // its read, and the rollback then drops the update.
            sqlite3* other = nullptr;
            sqlite3_open_v2(shop.repo->databasePath().toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_exec(other, "BEGIN IMMEDIATE; UPDATE parties SET balance = 0", nullptr, nullptr, nullptr);
            if (sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_BUSY) ++refused;
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        });
        // Every part is still read once after the refused commit, and the count of refusals shows
        // the other connection tried exactly once.
        QCOMPARE(read.load(), int(parts.size()));
        QCOMPARE(refused.load(), 1);
        // The refused update never reached the ledger: the party keeps the 120.5 that seedShop
        // gave it.
        QCOMPARE(exportOf(shop)["snapshot"]["parties"][0]["balance"].get<double>(), 120.5);

        // A part that fails stops the read with its fault.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, shop.repo->exportSnapshot(parts, 4, [](size_t i, int, LedgerCursor&) {
            // A throw from any part's callback must come out of exportSnapshot itself, not be lost
            // on a worker thread.
            if (i == 2) throw std::runtime_error("part 2");
        }));
    }

    // A new installation already holds one profile row, so business_profiles has one row and every
    // other table none.
    void emptyLedgerGivesOneProfileAndNoMedia() {
        Installation fresh;
        const ordered_json doc = exportOf(fresh);
        for (const QString& table : snapshotTables())
            QCOMPARE(doc["snapshot"][table.toStdString()].size(), size_t(table == "business_profiles" ? 1 : 0));
        // An installation with no images still writes media_b64 as an empty object, not null and
        // not an array.
        QVERIFY(doc["media_b64"].is_object() && doc["media_b64"].empty());
    }

    void roundTripToAnotherInstallation() {
        Installation shop;
        seedShop(shop);
        const QByteArray file = buildSyncPayload(*shop.repo, shop.media(), 2);

        Installation pc;
        restore(pc, file);
        const ordered_json again = exportOf(pc);
        // The receiver's own export, made comparable, must equal the source's file: same rows,
        // same images in the same order.
        QCOMPARE(dumped(comparable(again)), dumped(comparable(parsed(file))));

        // Images under "sync_" names in the receiver's own media folder, the letterhead with them;
        // two rows with one photo still share one file; the deleted photo's path becomes "".
        QCOMPARE(pc.cell("SELECT custom_page_path FROM business_profiles").text(), pc.mediaFile("sync_custom_page_1.png"));
        QCOMPARE(readFile(pc.mediaFile("sync_custom_page_1.png")), QByteArray("LETTERHEAD"));
        QCOMPARE(readFile(pc.mediaFile("sync_seller_logo_1.png")), QByteArray("LOGO\x00\x01\x02", 7));
        // Items 10 and 11 shared one photo in the source; after the restore they still name one
        // file, so the image was written only once.
        QCOMPARE(pc.cell("SELECT COUNT(DISTINCT image_path) FROM items WHERE id IN (10, 11)").integer(), qint64(1));
        QCOMPARE(pc.cell("SELECT image_path FROM items WHERE id = 10").text(), pc.mediaFile("sync_item_1.jpg"));
        // Item 12's photo was missing at export, so the file carries no image for it, and the
        // restore writes an empty path rather than the foreign one.
        QCOMPARE(pc.cell("SELECT image_path FROM items WHERE id = 12").text(), QString());
        QCOMPARE(pc.cell("SELECT party_logo_path FROM invoices").text(), pc.mediaFile("sync_party_1.jpg"));
        // Only the images and nothing else were written.
        QCOMPARE(folderState(pc.media()).keys(),
                 QStringList({"sync_custom_page_1.png", "sync_item_1.jpg", "sync_party_1.jpg", "sync_seller_logo_1.png",
                                  "sync_seller_seal_1.png", "sync_seller_sig_1.png"}));

        // Restoring the same file twice gives the same ledger over the same files.
        const QStringList once = pc.dump();
        // A second restore of the same file must reuse the same sync_ names: the rows stay equal
        // and the folder still has six files, not six more.
        restore(pc, file);
        QCOMPARE(pc.dump(), once);
        QCOMPARE(folderState(pc.media()).size(), 6);
    }

    // The file is read a MiB at a time; images that end, begin or lie wholly across those pieces
    // come back byte for byte, and the rows around them too.
    void imagesAcrossTheReadsComeBackWhole() {
        Installation shop;
        // 700 KiB and 1300 KiB images end and begin across 1 MiB boundaries, three tiny ones give
        // Base64 with padding, and 2 MiB + 1 spans several whole reads.
        const QList<int> sizes = {700 * 1024, 1300 * 1024, 1, 2, 3, 400 * 1024, 2 * 1024 * 1024 + 1};
        for (int i = 0; i < sizes.size(); ++i) {
            QByteArray bytes(sizes[i], '\0');
            // Each byte comes from its position and the image's index, so the images differ from
            // one another and a misplaced piece would not compare equal.
            for (int b = 0; b < bytes.size(); ++b) bytes[b] = char((b * 131 + i * 17 + b / 251) & 0xFF);
            const QString path = shop.mediaFile(QStringLiteral("photo_%1.jpg").arg(i));
            writeFile(path, bytes);
            shop.exec(QStringLiteral("INSERT INTO items (id, name, sale_price, stock_qty, image_path, updated_at) VALUES (?, ?, ?, ?, ?, ?)"),
                      {qint64(i + 1), QStringLiteral("Item %1").arg(i), 10.0, 1.0, path, QStringLiteral("2026-03-01T10:00:00.000")});
        }
        const QByteArray file = buildSyncPayload(*shop.repo, shop.media(), 2);
        // The images total 4448 KiB plus 7 bytes; as Base64 that is about 5931 KiB, so the file
        // must exceed 5 MiB and be read in at least six pieces.
        QVERIFY(file.size() > 5 * 1024 * 1024);

        Installation pc;
        restore(pc, file);
        QCOMPARE(dumped(comparable(exportOf(pc))), dumped(comparable(parsed(file))));
        for (int i = 0; i < sizes.size(); ++i)
            QCOMPARE(readFile(pc.mediaFile(QStringLiteral("sync_photo_%1.jpg").arg(i))),
                     readFile(shop.mediaFile(QStringLiteral("photo_%1.jpg").arg(i))));
    }

    void bareSnapshotRestoresWithoutImages() {
        Installation shop;
        seedShop(shop);
        const ordered_json payload = exportOf(shop);
        ordered_json snapshot = payload["snapshot"];
        // A bare snapshot is restored without a media map, so every path has only this
        // installation's media folder to point into.
        snapshot.erase("expenses");  // a missing table empties its table
        // A path inside this installation's media folder stays; one elsewhere becomes "".
        Installation pc;
        writeFile(pc.mediaFile("own.png"), "OWN");
        // parties[1] is Karim, id 9; his logo now names a file inside the receiver's media folder,
        // which the restore keeps.
        snapshot["parties"][1]["logo_path"] = pc.mediaFile("own.png").toStdString();
        // parties[0] is id 4; the ".." climbs out of the media folder to the ledger file, and the
        // restore must turn that path into "".
        snapshot["parties"][0]["logo_path"] = (pc.media() + "/../quillet_ledger.db").toStdString();
        restore(pc, dumped(snapshot));

        QCOMPARE(pc.cell("SELECT COUNT(*) FROM invoice_items").integer(), qint64(2));
        QCOMPARE(pc.cell("SELECT COUNT(*) FROM expenses").integer(), qint64(0));
        QCOMPARE(pc.cell("SELECT name FROM parties WHERE id = 4").text(), QStringLiteral("রহিম"));
        QCOMPARE(pc.cell("SELECT logo_path FROM parties WHERE id = 9").text(), pc.mediaFile("own.png"));
        QCOMPARE(pc.cell("SELECT logo_path FROM parties WHERE id = 4").text(), QString());
        // The profile's logo names a file in the source's media folder, which is not the
        // receiver's, so it becomes "" as well.
        QCOMPARE(pc.cell("SELECT logo_path FROM business_profiles").text(), QString());
        // Nothing is copied for a bare snapshot: own.png is still the only file in the media
        // folder.
        QCOMPARE(folderState(pc.media()).keys(), QStringList({"own.png"}));
        // Reals and the date with six fractional digits go into the ledger exactly as the snapshot
        // wrote them.
        QCOMPARE(pc.cell("SELECT watermark_opacity FROM business_profiles").real(), 0.1 + 0.2);
        QCOMPARE(pc.cell("SELECT balance FROM parties WHERE id = 9").real(), -1e-7);
        QCOMPARE(pc.cell("SELECT issue_date FROM invoices").text(), QStringLiteral("2026-03-03T11:22:33.123456"));
    }

    void receivedNamesAreDistinctAndSafe() {
        Installation pc;
        // A file already stands under the name the first received image will take; the restore
        // must replace it.
        writeFile(pc.mediaFile("sync_logo.png"), "OLD");
        // The first two paths share the name logo.png in different folders, the third is a Windows
        // path to LOGO.png, and the fourth has a name with characters that do not belong in a file
        // name.
        ordered_json payload = ordered_json::parse(R"({"format":"quillet_sync_v1","snapshot":{"format":"quillet_backup_v1",
            "business_profiles":[{"id":1,"name":"A","country_code":"IN","state_code":"WB","currency_code":"INR",
              "currency_symbol":"R","tax_regime":"none","logo_path":"/phone/a/logo.png","seal_path":"/phone/b/logo.png",
              "signature_path":"C:\\Users\\me\\quillet_media\\LOGO.png","custom_page_path":"/x/we:ird*na?me. "}],
            "items":[{"name":"I","sale_price":1,"updated_at":"2026-03-01T10:00:00.000","image_path":"/phone/a/logo.png"}]},
          "media_b64":{"/phone/a/logo.png":"QQ==","/phone/b/logo.png":"Qg==","C:\\Users\\me\\quillet_media\\LOGO.png":"Qw==",
            "/x/we:ird*na?me. ":"RA=="}})");
        restore(pc, dumped(payload), true);
        // The first logo.png gets sync_logo.png, the second sync_2_logo.png; the Windows path is
        // split at its backslashes and, as the third image, gets sync_3_LOGO.png.
        QCOMPARE(pc.cell("SELECT logo_path FROM business_profiles").text(), pc.mediaFile("sync_logo.png"));
        QCOMPARE(pc.cell("SELECT seal_path FROM business_profiles").text(), pc.mediaFile("sync_2_logo.png"));
        QCOMPARE(pc.cell("SELECT signature_path FROM business_profiles").text(), pc.mediaFile("sync_3_LOGO.png"));
        // The test expects "we:ird*na?me. " to become sync_we_ird_na_me_: the colon, star and
        // question mark each become "_", and the trailing ". " becomes one more.
        QCOMPARE(pc.cell("SELECT custom_page_path FROM business_profiles").text(), pc.mediaFile("sync_we_ird_na_me_"));
        // The item names the same foreign path as the profile's logo, so it points at the same
        // received file.
        QCOMPARE(pc.cell("SELECT image_path FROM items").text(), pc.mediaFile("sync_logo.png"));
        QCOMPARE(readFile(pc.mediaFile("sync_logo.png")), QByteArray("A"));  // the older file is replaced
        QCOMPARE(readFile(pc.mediaFile("sync_2_logo.png")), QByteArray("B"));
        QCOMPARE(readFile(pc.mediaFile("sync_3_LOGO.png")), QByteArray("C"));
        QCOMPARE(readFile(pc.mediaFile("sync_we_ird_na_me_")), QByteArray("D"));
        // Four files only: the older sync_logo.png was overwritten, not kept beside the new one.
        QCOMPARE(folderState(pc.media()).size(), 4);
    }

    void exportReadsOnlyTheMediaFolder() {
        Installation shop;
        QTemporaryDir elsewhere;
        // The secret file lies outside the media folder; three paths try to reach it, directly,
        // through a link in the media folder, and through ".." from the media folder.
        writeFile(elsewhere.filePath("secret.txt"), "SECRET");
        QDir().mkpath(shop.media());
        QVERIFY(QFile::link(elsewhere.filePath("secret.txt"), shop.mediaFile("link.png")));
        shop.exec("UPDATE business_profiles SET logo_path = ?, seal_path = ?, signature_path = ?",
                  {elsewhere.filePath("secret.txt"), shop.mediaFile("link.png"),
                   shop.media() + "/../" + QFileInfo(elsewhere.path()).fileName() + "/secret.txt"});
        const QByteArray text = buildSyncPayload(*shop.repo, shop.media(), 2);
        // None of the three is taken into the payload, and its Base64 does not appear anywhere in
        // the text.
        QVERIFY(parsed(text)["media_b64"].empty());
        QVERIFY(!text.contains(QByteArray("SECRET").toBase64()));
    }

    void exportReadsTheTablesAtOneInstant() {
        // Another connection to the same file tries to add a document with a line once the
        // export has begun the invoices' lines: the export must not hold that line.
        Installation shop;
        seedShop(shop);
        const std::vector<SnapshotPart> parts = shop.repo->planSnapshotParts(1);
        // A part's table is an index into snapshotTables, so these indices say which part belongs
        // to which table.
        const int invoices = int(snapshotTables().indexOf("invoices")), lines = int(snapshotTables().indexOf("invoice_items"));
        size_t firstLines = 0;
        while (parts[firstLines].table != lines) ++firstLines;
        const QString path = shop.repo->databasePath();
        std::mutex seen;
        QList<qint64> invoiceIds, lineInvoiceIds;
        for (const int threads : {1, 4}) {
            invoiceIds.clear();
            lineInvoiceIds.clear();
            shop.repo->exportSnapshot(parts, threads, [&](size_t i, int, LedgerCursor& rows) {
                // While the export is already reading invoice lines, another connection commits a
                // new invoice with a line; sqlite3_exec's results are not checked here.
                if (i == firstLines) {
                    sqlite3* other = nullptr;
                    sqlite3_open(path.toUtf8().constData(), &other);
                    sqlite3_exec(other,
                                 "BEGIN; INSERT INTO invoices (id, invoice_number, party_name, issue_date, subtotal, grand_total) "
                                 "VALUES (99, 'LATE', 'x', '2026', 1, 1); INSERT INTO invoice_items (invoice_id, item_name, qty, unit, "
                                 "unit_price, line_total) VALUES (99, 'late', 1, 'pcs', 1, 1); COMMIT;",
                                 nullptr, nullptr, nullptr);
                    sqlite3_close_v2(other);
                }
                while (rows.next()) {
                    // Callbacks may run on several threads at once, so the lists are filled under
                    // the mutex.
                    std::lock_guard lock(seen);
                    if (parts[i].table == invoices) invoiceIds << rows.integer(0);
                    if (parts[i].table == lines) lineInvoiceIds << rows.integer(1);
                }
            });
            // Both with one thread and with four, the export sees only invoice 21 and its two
            // lines, never the invoice or line committed during the read.
            QCOMPARE(invoiceIds, QList<qint64>({21}));
            QCOMPARE(lineInvoiceIds, QList<qint64>({21, 21}));
        }
    }

    // Each row gives a way to spoil the file and a piece of text that the error must contain.
    void failedRestoreChangesNothing_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("error");
        QTest::newRow("not UTF-8") << "utf8" << "not valid UTF-8";
        QTest::newRow("not UTF-8 inside an image") << "utf8image" << "not valid UTF-8";
        // U+D800 written out in three bytes, as CESU-8 does: not UTF-8, though well formed.
        QTest::newRow("an encoded surrogate") << "surrogate" << "not valid UTF-8";
        QTest::newRow("not JSON") << "json" << "not valid JSON";
        QTest::newRow("cut off in the rows") << "cutrows" << "not valid JSON";
        QTest::newRow("cut off in an image") << "cutimage" << "is not valid Base64";
        QTest::newRow("an array") << "array" << "does not hold a JSON object";
        QTest::newRow("bare snapshot, other format") << "bareformat" << "Invalid .quillet backup file";
        QTest::newRow("payload, other snapshot format") << "format" << "Invalid .quillet backup file";
        QTest::newRow("payload without snapshot") << "nosnapshot" << "no snapshot";
        QTest::newRow("unknown table") << "table" << "a table \"coupons\" that the ledger does not have";
        // The column key holds SQL text; the error must quote the whole key and name it as an
        // unknown column.
        QTest::newRow("unknown column") << "column" << "The table items has no column \"name) VALUES ('x'); DROP TABLE items; --\" (row 3)";
        QTest::newRow("column in other case") << "case" << "The table items has no column \"NAME\" (row 3)";
        // A JSON object in nlohmann cannot hold one key twice, so this fault and the doubled table
        // are made in the text, not in the document.
        QTest::newRow("a column twice") << "twice" << "business_profiles row 1, column \"tax_id\": given twice";
        QTest::newRow("a table twice") << "tabletwice" << "holds \"items\" twice";
        QTest::newRow("text for a price") << "price" << "items row 3, column \"sale_price\": a text where a number belongs";
        QTest::newRow("text for a total") << "total" << "invoices row 1, column \"grand_total\": a text where a number belongs";
        QTest::newRow("text for a quantity") << "qty" << "invoice_items row 2, column \"qty\": a text where a number belongs";
        QTest::newRow("number for a name") << "name" << "parties row 1, column \"name\": a number where a text belongs";
        QTest::newRow("fraction for an id") << "fraction" << "invoices row 1, column \"party_id\": a fraction where a whole number belongs";
        QTest::newRow("2 for a flag") << "flag" << "items row 1, column \"is_service\": 2 where a flag (0 or 1) belongs";
        // One past the largest the ledger holds, and the largest unsigned number JSON readers know.
        QTest::newRow("a number past the ledger's range")
            << "toolarge" << "items row 1, column \"stock_qty\": a number too large for the ledger";
        QTest::newRow("the largest unsigned number")
            << "toolarge64" << "invoices row 1, column \"party_id\": a number too large for the ledger";
        QTest::newRow("not a date") << "date" << "expenses row 1, column \"expense_date\": \"yesterday\", which is not a date";
        QTest::newRow("null for a name") << "null" << "parties row 2, column \"name\": null, but the column must hold a value";
        QTest::newRow("a true value") << "bool" << "expenses row 1, column \"amount\": true or false, which is not a number";
        QTest::newRow("an object value") << "object" << "expenses row 1, column \"notes\": an object, which is not a number";
        // Each deep array is 100000 levels; the expected messages name what the array stands in
        // place of: a value, a row, a snapshot entry, or an image.
        QTest::newRow("nested 100000 deep in a value") << "deepvalue" << "items row 1, column \"name\": an array, which is not";
        QTest::newRow("nested 100000 deep as a row") << "deeprow" << "items row 2 is an array, not a row";
        QTest::newRow("nested 100000 deep beside the rows") << "deepsnapshot" << "holds an array where its format has none";
        QTest::newRow("nested 100000 deep as an image") << "deepimage" << "is not Base64 text";
        QTest::newRow("missing NOT NULL value") << "notnull" << "items row 3 cannot be restored: NOT NULL constraint failed: items.name";
        QTest::newRow("duplicate invoice number") << "duplicate" << "invoices row 2 cannot be restored: UNIQUE constraint failed: invoices.invoice_number";
        // Only the constraint's text is required here, with no row number in it.
        QTest::newRow("line of a missing invoice") << "orphan" << "FOREIGN KEY constraint failed";
        QTest::newRow("invalid Base64") << "base64" << "not valid Base64";
        QTest::newRow("image path ending in a slash") << "emptyname" << "without a file name";
        QTest::newRow("image path ending in ..") << "dotdot" << "without a file name";
        QTest::newRow("image name over 255 bytes") << "longname" << "longer than the file system allows";
        QTest::newRow("image name over 255 bytes in UTF-8") << "longutf8" << "longer than the file system allows";
        QTest::newRow("a folder where an image goes") << "folder" << "something that is not a file has that name";
    }
    // Builds one broken file, then tries it on an installation with its own rows and images and on
    // a fresh one, by both restore routes, and checks that nothing changed on either.
    void failedRestoreChangesNothing() {
        QFETCH(QString, fault);
        QFETCH(QString, error);
        Installation source;
        seedShop(source);
        ordered_json doc = exportOf(source);
        ordered_json& snap = doc["snapshot"];
        QByteArray bytes;
        // 100000 opening brackets followed by as many closing ones: valid JSON, nested 100000
        // deep.
        const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
        // Faults made in the text set bytes here; the others edit the document, which is dumped
        // further down.
        if (fault == "utf8") bytes = dumped(doc).replace("Karim", "Kar\xff\xfeim");
        else if (fault == "surrogate") bytes = dumped(doc).replace("Karim", "Kar\xed\xa0\x80im");
        else if (fault == "toolarge") snap["items"][0]["stock_qty"] = std::uint64_t(9223372036854775808ull);
        else if (fault == "toolarge64") snap["invoices"][0]["party_id"] = std::uint64_t(18446744073709551615ull);
        else if (fault == "utf8image") bytes = dumped(doc).replace(QByteArray("SEAL").toBase64(), "\xc0\xafQQ=");
        else if (fault == "json") bytes = dumped(doc).chopped(2);
        else if (fault == "cutrows") bytes = dumped(doc).left(dumped(doc).indexOf("invoice_items") + 40);
        else if (fault == "cutimage") bytes = dumped(doc).left(dumped(doc).indexOf(QByteArray(3000, 'i').toBase64()) + 100);
        else if (fault == "array") bytes = "[" + dumped(doc) + "]";
        else if (fault == "bareformat") { snap["format"] = "quillet_backup_v2"; bytes = dumped(snap); }
        else if (fault == "format") snap["format"] = "quillet_backup_v2";
        else if (fault == "nosnapshot") doc.erase("snapshot");
        else if (fault == "table") snap["coupons"] = ordered_json::array();
        else if (fault == "column") snap["items"][2]["name) VALUES ('x'); DROP TABLE items; --"] = 1;
        else if (fault == "case") snap["items"][2]["NAME"] = "x";
        else if (fault == "twice") bytes = dumped(doc).replace("\"tax_id\": \"\",", "\"tax_id\": \"\", \"tax_id\": \"x\",");
        else if (fault == "tabletwice") bytes = dumped(doc).replace("\"payments\": [", "\"items\": [], \"payments\": [");
        else if (fault == "price") snap["items"][2]["sale_price"] = "abc";
        else if (fault == "total") snap["invoices"][0]["grand_total"] = "236";
        else if (fault == "qty") snap["invoice_items"][1]["qty"] = "0.25";
        else if (fault == "name") snap["parties"][0]["name"] = 5;
        else if (fault == "fraction") snap["invoices"][0]["party_id"] = 4.5;
        else if (fault == "flag") snap["items"][0]["is_service"] = 2;
        else if (fault == "date") snap["expenses"][0]["expense_date"] = "yesterday";
        else if (fault == "null") snap["parties"][1]["name"] = nullptr;
        else if (fault == "bool") snap["expenses"][0]["amount"] = true;
        else if (fault == "object") snap["expenses"][0]["notes"] = ordered_json::object();
        else if (fault == "deepvalue") bytes = dumped(doc).replace("\"name\": \"Item 0\"", "\"name\": " + deep);
        else if (fault == "deeprow") bytes = dumped(doc).replace("\"items\": [", "\"items\": [0, " + deep + ",");
        else if (fault == "deepsnapshot") bytes = dumped(doc).replace("\"exported_at\": \"2026-03-04T09:05:00.000\"", "\"exported_at\": " + deep);
        else if (fault == "deepimage") doc["media_b64"]["/phone/deep.png"] = "DEEP";
        else if (fault == "notnull") snap["items"][2].erase("name");
        else if (fault == "duplicate") {
            // A copy of invoice 21 under id 22 keeps the number INV-1001, so its insert breaks the
            // unique invoice number.
            ordered_json copy = snap["invoices"][0];
            copy["id"] = 22;
            snap["invoices"].push_back(copy);
        }
        else if (fault == "orphan") snap["invoice_items"][0]["invoice_id"] = 999;
        else if (fault == "base64") doc["media_b64"].back() = "not*base64";
        else if (fault == "emptyname") doc["media_b64"]["/phone/photos/"] = "QQ==";
        else if (fault == "dotdot") doc["media_b64"]["/phone/photos/.."] = "QQ==";
        else if (fault == "longname") doc["media_b64"]["/phone/" + std::string(247, 'a') + ".png"] = "QQ==";
        else if (fault == "longutf8") doc["media_b64"][QStringLiteral("/phone/%1.png").arg(QString(84, QChar(0x09A6))).toStdString()] = "QQ==";
        else if (fault == "folder") doc["media_b64"]["/phone/photos/album"] = "QQ==";
        // Document-level faults, and those that edit the document before a text change, are turned
        // into bytes only now.
        if (bytes.isEmpty()) bytes = dumped(doc);
        // The image entry is first written as a plain string, then its quoted text is swapped for
        // the deep array.
        if (fault == "deepimage") bytes.replace("\"DEEP\"", deep);

        // The receiving installation has a ledger and images of its own; a second one has no
        // media folder yet.
        Installation pc;
        // The receiver's own row and files use the names a restore of the shop would write, so any
        // overwrite would show.
        pc.exec("INSERT INTO items (name, sale_price, image_path, updated_at) VALUES ('Own', 5, ?, 't')",
                {pc.mediaFile("sync_item_1.jpg")});
        writeFile(pc.mediaFile("sync_item_1.jpg"), "MINE");
        writeFile(pc.mediaFile("sync_seller_logo_1.png"), "MY LOGO");
        QDir().mkpath(pc.mediaFile("sync_album"));
        // The fresh installation has no media folder; a failed restore must not create one.
        Installation fresh;
        const QStringList rows = pc.dump();
        const auto files = folderState(pc.media());
        // Raw bytes of both ledger files, so a write that changed nothing visible would still be
        // caught.
        const QByteArray ledgerBytes = readFile(pc.repo->databasePath());
        const QByteArray freshBytes = readFile(fresh.repo->databasePath());

        QTemporaryDir elsewhere;
        // The broken file lies outside both data folders, so the check below sees only what the
        // restore itself left there.
        const QString path = elsewhere.filePath("in.quillet");
        writeFile(path, bytes);
        const bool bare = fault == "bareformat";
        for (bool asPayload : {false, true}) {
            // The bare snapshot, with no payload around it, is tried only as a backup file.
            if (asPayload && bare) continue;
            // (The fresh installation has no folder in the way.)
            for (Installation* target : {&pc, fault == "folder" ? &pc : &fresh}) {
                try {
                    if (asPayload) applySyncPayloadFile(*target->repo, path, target->media());
                    else restoreBackupFile(*target->repo, path, target->media());
                    QFAIL("the restore succeeded");
                } catch (const std::exception& e) {
                    QVERIFY2(QString::fromUtf8(e.what()).contains(error), e.what());
                }
            }
            QCOMPARE(pc.dump(), rows);
            QCOMPARE(folderState(pc.media()), files);
            QCOMPARE(readFile(pc.repo->databasePath()), ledgerBytes);
            QVERIFY(QFileInfo(pc.mediaFile("sync_album")).isDir());
            QCOMPARE(readFile(fresh.repo->databasePath()), freshBytes);
            QVERIFY(!QFileInfo::exists(fresh.media()));
            // The data folder holds the ledger and nothing else: no journal and no temporary file
            // left behind.
            QCOMPARE(QDir(pc.data()).entryList(QDir::Files | QDir::Hidden), QStringList({"quillet_ledger.db"}));
        }
    }

    // A backup from elsewhere whose rows, or one of whose images, do not fit the room left on
    // the data folder's disk (a real small tmpfs): the restore says the disk is full, and the
    // ledger, the media folder and the data folder are as they were, no journal and no half an
    // image left. Once there is room, the same file restores: nothing was left half-open.
    void restoreOntoAFullDiskChangesNothing_data() {
        // A thousand names of about 2000 characters come to roughly 2 MB of rows, far more than
        // the 256 KiB left free.
        QTest::addColumn<int>("items");  // of 2000-character names, beside the shop's rows
        QTest::addColumn<int>("imageBytes");
        QTest::addColumn<QString>("error");
        QTest::newRow("the rows do not fit") << 1000 << 0 << "database or disk is full";
        // The image is written while the rows go in: whichever meets the full disk first says so.
        QTest::newRow("an image does not fit") << 0 << (2 << 20) << "No space left on device|database or disk is full";
    }
    void restoreOntoAFullDiskChangesNothing() {
        QFETCH(int, items);
        QFETCH(int, imageBytes);
        QFETCH(QString, error);
        // A 16 MiB file system; where it cannot be made, the test is skipped with the reason
        // given.
        SmallDisk disk(16 << 20);
        if (!disk.unavailable().isEmpty()) QSKIP(qPrintable(disk.unavailable()));
        Installation source;
        seedShop(source);
        // All the bulk rows go in one transaction.
        source.exec("BEGIN");
        for (int i = 0; i < items; ++i)
            source.exec("INSERT INTO items (name, sale_price, updated_at) VALUES (?, 1, '2026-03-01T10:00:00.000')",
                        {QString::number(i) + QString(2000, QLatin1Char('n'))});
        source.exec("COMMIT");
        if (imageBytes > 0) {
            QByteArray photo(imageBytes, Qt::Uninitialized);
            // The image's bytes come from a formula of their position, so it is not a run of one
            // byte.
            for (qsizetype i = 0; i < photo.size(); ++i) photo[i] = char(i * 7919 % 251);
            writeFile(source.mediaFile("big.jpg"), photo);
            // Item 11 is seeded by seedShop, so one existing row names the big image.
            source.exec("UPDATE items SET image_path = ? WHERE id = 11", {source.mediaFile("big.jpg")});
        }
        QTemporaryDir elsewhere;
        const QString file = elsewhere.filePath("big.quillet");
        // The payload file is written outside the small disk and does not take its room.
        writeFile(file, buildSyncPayload(*source.repo, source.media(), 2));

        // Only the receiver's data folder, with its ledger and media, lies on the small disk.
        Installation pc(disk.path());
        pc.exec("INSERT INTO items (name, sale_price, image_path, updated_at) VALUES ('Own', 5, ?, 't')",
                {pc.mediaFile("sync_item_1.jpg")});
        writeFile(pc.mediaFile("sync_item_1.jpg"), "MINE");
        const QStringList rows = pc.dump();
        const auto media = folderState(pc.media());
        const QByteArray ledger = readFile(pc.repo->databasePath());
        // Fills the disk until only 256 KiB stays free, after the receiver's state was recorded.
        QVERIFY(disk.fillLeaving(256 * 1024));

        try {
            restoreBackupFile(*pc.repo, file, pc.media());
            QFAIL("the restore succeeded");
        } catch (const std::exception& e) {
            // The error text is a regular expression, so either of the two messages can satisfy
            // it.
            QVERIFY2(QString::fromUtf8(e.what()).contains(QRegularExpression(error)), e.what());
        }
        // Looked at before anything reads the ledger again (a read would play a journal back).
        QCOMPARE(readFile(pc.repo->databasePath()), ledger);
        QCOMPARE(QDir(pc.data()).entryList(QDir::Files | QDir::Hidden), QStringList({"quillet_ledger.db"}));
        QCOMPARE(folderState(pc.media()), media);
        QCOMPARE(pc.dump(), rows);

        // With the filler gone there is room again, and the same restore must now succeed on the
        // same repository.
        QVERIFY(QFile::remove(disk.filePath(".filler")));
        restoreBackupFile(*pc.repo, file, pc.media());
        // The shop's three items, the bulk items, and no more: the receiver's own row was
        // replaced.
        QCOMPARE(pc.cell("SELECT COUNT(*) FROM items").integer(), qint64(3 + items));
        if (imageBytes > 0) QCOMPARE(QFileInfo(pc.mediaFile("sync_big.jpg")).size(), qint64(imageBytes));
    }

    void restoreTakesTablesInAnyOrder() {
        // Lines before their documents, the profile last: the references are checked at the end.
        Installation shop;
        seedShop(shop);
        const ordered_json snap = exportOf(shop)["snapshot"];
        // Only the format and the tables are copied, in reverse order; exported_at is left out as
        // well.
        ordered_json reversed = ordered_json::object();
        reversed["format"] = snap["format"];
        QStringList tables = snapshotTables();
        std::reverse(tables.begin(), tables.end());
        for (const QString& t : tables) reversed[t.toStdString()] = snap[t.toStdString()];
        Installation pc;
        restore(pc, dumped(reversed));
        // Both lines of invoice 21 came in before their invoice, so references can only have been
        // checked at the end.
        QCOMPARE(pc.cell("SELECT COUNT(*) FROM invoice_items WHERE invoice_id = 21").integer(), qint64(2));
        QCOMPARE(pc.cell("SELECT name FROM business_profiles").text(), QStringLiteral("দোকান \"Ma\" \\ Store\n\t"));
    }

    // A ledger whose clock once stood before 1970 holds dates with a negative remainder
    // ("…01.030-66"): its backup and its sync payload go in, and come out written well.
    void datesOfAClockBeforeTheEpochRestoreWritten_data() {
        // The same dates are tried through a backup file and through a received sync.
        QTest::addColumn<bool>("asPayload");
        QTest::newRow("backup file") << false;
        QTest::newRow("received sync") << true;
    }
    void datesOfAClockBeforeTheEpochRestoreWritten() {
        QFETCH(bool, asPayload);
        Installation shop;
        seedShop(shop);
        shop.exec(QStringLiteral("UPDATE parties SET created_at = '1970-01-01T00:00:01.030-66' WHERE id = 4"));
        shop.exec(QStringLiteral("UPDATE items SET updated_at = '1970-01-01T00:00:01.030-934' WHERE id = 10"));
        shop.exec(QStringLiteral("UPDATE invoices SET issue_date = '1970-01-01T00:00:00.000-999'"));
        shop.exec(QStringLiteral("UPDATE payments SET paid_at = '1970-01-01T00:00:01.030-5'"));
        shop.exec(QStringLiteral("UPDATE expenses SET expense_date = '1970-01-01T00:00:01.030-05'"));
        Installation pc;
        restore(pc, buildSyncPayload(*shop.repo, shop.media(), 2), asPayload);
        // The remainder is subtracted in microseconds: 1.030 s less 66 µs is 1.029934, written
        // with six fractional digits.
        QCOMPARE(pc.cell("SELECT created_at FROM parties WHERE id = 4").text(), QStringLiteral("1970-01-01T00:00:01.029934"));
        // A date without a remainder keeps its own text.
        QCOMPARE(pc.cell("SELECT created_at FROM parties WHERE id = 9").text(), QStringLiteral("2026-03-02T10:00:00.000"));
        // 1.030000 less 934 µs is 1.029066.
        QCOMPARE(pc.cell("SELECT updated_at FROM items WHERE id = 10").text(), QStringLiteral("1970-01-01T00:00:01.029066"));
        // 0 less 999 µs crosses back into the previous day: 1969-12-31T23:59:59.999001.
        QCOMPARE(pc.cell("SELECT issue_date FROM invoices").text(), QStringLiteral("1969-12-31T23:59:59.999001"));
        // "-5" and "-05" both mean 5 µs: 1.030000 less 0.000005 is 1.029995.
        QCOMPARE(pc.cell("SELECT paid_at FROM payments").text(), QStringLiteral("1970-01-01T00:00:01.029995"));
        QCOMPARE(pc.cell("SELECT expense_date FROM expenses").text(), QStringLiteral("1970-01-01T00:00:01.029995"));
    }

    void theFirstFaultInTheFileIsTheOneTold() {
        // The file is read on one thread while its rows go in on another. A row that cannot go
        // in, early in a long file that is broken further on, is the fault told, whether the
        // reading is ahead of the inserts or not; and nothing is changed.
        Installation shop;
        seedShop(shop);
        ordered_json doc = exportOf(shop, -1);
        ordered_json& lines = doc["snapshot"]["invoice_items"];
        const ordered_json first = lines[0];
        // The first line copied as the second row repeats its id, so the insert of row 2 fails.
        lines.insert(lines.begin() + 1, first);  // the same id twice
        // 20000 more lines with fresh ids make the file long enough that reading can run well
        // ahead of the inserts.
        for (int i = 0; i < 20000; ++i) {
            ordered_json more = first;
            more["id"] = 100000 + i;
            lines.push_back(more);
        }
        // Removing the last three bytes leaves the JSON unfinished at its very end.
        const QByteArray bytes = dumped(doc).chopped(3);  // and the file ends early

        Installation pc;
        pc.exec("INSERT INTO items (name, sale_price, updated_at) VALUES ('Own', 5, 't')", {});
        const QByteArray ledgerBytes = readFile(pc.repo->databasePath());
        QTemporaryDir elsewhere;
        const QString path = elsewhere.filePath("in.quillet");
        writeFile(path, bytes);
        // Three rounds, since which thread runs ahead can differ from one round to the next; each
        // must name row 2 and leave the ledger's bytes as they were.
        for (int round = 0; round < 3; ++round) {
            try {
                restoreBackupFile(*pc.repo, path, pc.media());
                QFAIL("the restore succeeded");
            } catch (const std::exception& e) {
                QVERIFY2(QString::fromUtf8(e.what()).startsWith("invoice_items row 2 cannot be restored"), e.what());
            }
            QCOMPARE(readFile(pc.repo->databasePath()), ledgerBytes);
        }
        // The same file with the twice-given row taken out fails at its end.
        lines.erase(lines.begin() + 1);
        writeFile(path, dumped(doc).chopped(3));
        try {
            restoreBackupFile(*pc.repo, path, pc.media());
            QFAIL("the restore succeeded");
        } catch (const std::exception& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains("not valid JSON"), e.what());
        }
        QCOMPARE(readFile(pc.repo->databasePath()), ledgerBytes);
    }

    void startUpRemovesHalfWrittenFiles() {
        // A restore, a received sync or an export killed half-way leaves its temporary files.
        QTemporaryDir dir;
        // Leftovers start with ".incoming_" in the data folder and in the media folder; a photo
        // and a file where ".incoming_" only appears inside the name are set beside them.
        writeFile(QDir(dir.path()).filePath(".incoming_body_1"), "half a payload");
        writeFile(QDir(dir.path()).filePath(".incoming_backup_2.db"), "half a copy");
        writeFile(QDir(mediaFolderIn(dir.path())).filePath(".incoming_3_0"), "half an image");
        writeFile(QDir(mediaFolderIn(dir.path())).filePath("item_1.jpg"), "a photo");
        writeFile(QDir(dir.path()).filePath("notes.incoming_4"), "not ours");
        AppState state(dir.path());
        // Initializing the app state must remove the ".incoming_" files and keep the others.
        awaitTask(state.initialize());
        QCOMPARE(QDir(dir.path()).entryList({".incoming_*"}, QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(folderState(mediaFolderIn(dir.path())).keys(), QStringList({"item_1.jpg"}));
        QVERIFY(QFileInfo::exists(QDir(dir.path()).filePath("notes.incoming_4")));
    }

    void failedExportSaysWhyAndWritesNothing() {
        Installation shop;
        seedShop(shop);
        // The copy is named like a temporary file, the kind start-up removes.
        const QString copy = QDir(shop.data()).filePath(".incoming_copy.db");
        shop.repo->copyTo(copy);
        QTemporaryDir dir;
        // The target's folder does not exist, so the write must fail.
        const QString target = dir.filePath("missing/out.quillet");
        try {
            exportBackupFile(copy, shop.media(), target);
            QFAIL("the export succeeded");
        } catch (const std::exception& e) {
            // The error begins with the target path, followed by the reason.
            QVERIFY2(QString::fromUtf8(e.what()).startsWith("Could not write " + target + ": "), e.what());
        }
        QVERIFY(!QFileInfo::exists(target));
        // The same copy gives the file of the ledger it was taken from.
        const QString good = dir.filePath("out.quillet");
        // The failed export left the copy usable: the same copy now gives the file of the shop's
        // ledger.
        exportBackupFile(copy, shop.media(), good);
        QCOMPARE(dumped(comparable(parsed(readFile(good)))), dumped(comparable(exportOf(shop))));
    }

    // The settings actions through the app state: messages, cancels, errors, and the notice
    // that the ledger was replaced.
    void actionsReportTheirOutcome() {
        Installation shop;
        seedShop(shop);
        const QByteArray file = buildSyncPayload(*shop.repo, shop.media(), 2);
        // The payload is already in memory; dropping the repository closes the shop's ledger
        // before the app state opens its own.
        shop.repo.reset();

        QTemporaryDir pcDir;
        AppState state(pcDir.path());
        awaitTask(state.initialize());
        ScriptedDialogs dialogs;
        Messages messages;
        PlatformServices services;
        services.fileDialogs = &dialogs;
        services.messages = &messages;
        QWidget page;
        QSignalSpy replaced(&state, &AppState::ledgerReplaced);

        // Cancelled: nothing happens, nothing is said.
        awaitTask(restoreBackup(state, services, &page));
        awaitTask(exportBackup(state, services, &page));
        QVERIFY(messages.texts.isEmpty());
        QCOMPARE(replaced.count(), 0);

        // A broken file: its error in the message bar, not the success message.
        const QString broken = QDir(pcDir.path()).filePath("broken.quillet");
        // The file has a format but no snapshot.
        writeFile(broken, "{\"format\": \"quillet_sync_v1\"}");
        dialogs.openAnswer = broken;
        bool finished = false;
        // startGuarded runs the restore and hands its error to the message sink; QTRY_COMPARE
        // waits, since the task can end later.
        startGuarded(restoreBackup(state, services, &page), &messages);
        QTRY_COMPARE(messages.texts.size(), 1);
        QVERIFY(messages.texts[0].contains("no snapshot"));
        QCOMPARE(messages.tones[0], MessageSink::Tone::error);
        QCOMPARE(replaced.count(), 0);

        // A good file: restored, reloaded, announced once, then the success message.
        const QString good = QDir(pcDir.path()).filePath("good.quillet");
        writeFile(good, file);
        dialogs.openAnswer = good;
        // Records, at the moment ledgerReplaced is sent, whether the state already holds the two
        // restored parties.
        QObject::connect(&state, &AppState::ledgerReplaced, &page, [&] { finished = state.parties().size() == 2; });
        awaitTask(restoreBackup(state, services, &page));
        QVERIFY(finished);  // the state had reloaded when the notice came
        QCOMPARE(replaced.count(), 1);
        QCOMPARE(messages.texts.last(), QStringLiteral("Backup restored successfully"));
        // The profile's letterhead now points into the receiver's media folder.
        QCOMPARE(state.profile().customPagePath, QDir(mediaFolderIn(pcDir.path())).filePath("sync_custom_page_1.png"));

        // The export: the suggested name, the title, and the path in the message.
        dialogs.saveAnswer = QDir(pcDir.path()).filePath("out.quillet");
        awaitTask(exportBackup(state, services, &page));
        QCOMPARE(dialogs.savedTitle, QStringLiteral("Save Quillet Backup"));
        // The name is built from the fixed clock: 2026-03-04 at 09:05.
        QCOMPARE(dialogs.savedName, QStringLiteral("quillet_backup_20260304_0905.quillet"));
        QCOMPARE(messages.texts.last(), QString("Backup saved: " + *dialogs.saveAnswer));
        // Only the snapshots are compared, since the two media folders differ.
        QCOMPARE(dumped(comparable(parsed(readFile(*dialogs.saveAnswer)))["snapshot"]),
                 dumped(comparable(parsed(file))["snapshot"]));
        // Nothing of the export is left in the data folder.
        QCOMPARE(QDir(pcDir.path()).entryList({".incoming_*"}, QDir::Files | QDir::Hidden), QStringList());
    }
};

// Creates the Qt application object and runs every test slot of TestBackup.
QTEST_MAIN(TestBackup)
#include "test_backup.moc"
