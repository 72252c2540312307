// Feeds the backup reader mutated payloads for a while: each input is a valid backup of a small
// shop (rows of every table, images) with a few random edits (bytes flipped, cut, repeated or
// spliced; a value swapped for another kind; a deep nest), restored into a temporary ledger as
// a backup file and as a received payload. After each input either the restore succeeded and
// the ledger loads, or it failed and the ledger file and the media folder are byte for byte as
// before. The reader's own JSON parsing is held to nlohmann's: an input the library refuses as
// JSON is never restored, and one it takes is never called "not valid JSON". Meant for the
// sanitizer build; any report or broken rule stops it.
// Run by hand: fuzz_backup_reader [seconds] [seed].

#include "app/backoffice/backup/backup_file.h"
#include "app/core/ledger/ledger_cursor.h"
#include "app/core/ledger/ledger_repository.h"
#include "app/core/state/app_paths.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstring>

using namespace quillet;

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) qFatal("cannot write %s", qPrintable(path));
}

// The ledger file and every file of the media folder, hashed.
QByteArray stateOf(const QString& ledger, const QString& media) {
    QCryptographicHash h(QCryptographicHash::Sha1);
    QFile f(ledger);
    f.open(QIODevice::ReadOnly);
    h.addData(f.readAll());
    QStringList names;
    QDirIterator it(media, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) names << it.next();
    names.sort();
    for (const QString& n : names) {
        QFile m(n);
        m.open(QIODevice::ReadOnly);
        h.addData(n.toUtf8());
        h.addData(m.readAll());
    }
    return h.result();
}

QByteArray seedPayload(const QString& folder) {
    LedgerRepository repo(ledgerPathIn(folder));
    const QString media = mediaFolderIn(folder);
    writeFile(QDir(media).filePath("logo.png"), QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(700, 'L'));
    writeFile(QDir(media).filePath("item.jpg"), QByteArray(2000, '\xff'));
    const auto exec = [&](const QString& sql, const QList<RowValue>& values) {
        LedgerCursor st(repo.database(), sql);
        for (const RowValue& v : values) st.bind(v);
        st.exec();
    };
    exec("UPDATE business_profiles SET name = ?, logo_path = ? WHERE id = 1", {QStringLiteral("দোকান"), QDir(media).filePath("logo.png")});
    exec("INSERT INTO parties (id, name, balance, created_at) VALUES (4, ?, 12.5, '2026-03-01T10:00:00.000')", {QStringLiteral("রহিম")});
    for (int i = 0; i < 3; ++i)
        exec("INSERT INTO items (name, sale_price, image_path, updated_at) VALUES (?, ?, ?, '2026-03-01T10:00:00.000')",
             {QStringLiteral("Item %1").arg(i), 9.5 + i, QDir(media).filePath("item.jpg")});
    exec("INSERT INTO invoices (id, invoice_number, party_id, party_name, issue_date, subtotal, grand_total) "
         "VALUES (21, 'INV-1', 4, 'x', '2026-03-03T11:22:33.123', 10, 11.8)", {});
    exec("INSERT INTO invoice_items (invoice_id, item_id, item_name, qty, unit, unit_price, line_total) "
         "VALUES (21, 1, 'Item 0', 2, 'pcs', 5, 11.8)", {});
    exec("INSERT INTO payments (party_id, invoice_id, amount, paid_at) VALUES (4, 21, 11.8, '2026-03-03T11:22:33.123')", {});
    exec("INSERT INTO expenses (category, title, amount, expense_date) VALUES ('Rent', 'ভাড়া', 1500, '2026-03-01T00:00:00.000')", {});
    return buildSyncPayload(repo, media, 2);
}

// Pieces that are worth putting in: the format's own tokens and the values that have broken it.
const char* const kTokens[] = {"{", "}", "[", "]", ",", ":", "\"", "\\", "\\u0000", "\\ud800", "null", "true", "0", "-1",
                               "1e308", "18446744073709551615", "9223372036854775808", "0.5", "\"abc\"", "\"\"",
                               "\"sale_price\"", "\"media_b64\"", "\"snapshot\"", "\"format\"", "\"quillet_sync_v1\"",
                               "\"quillet_backup_v1\"", "\"items\"", "\"id\"", "\"/a/..\"", "\"/a/\"", "\"QQ==\"", "====",
                               "\xff", "\xc3", "\xe0\x80\x80", "\xf4\x90\x80\x80", "\xed\xa0\x80"};

QByteArray mutate(QByteArray b, QRandomGenerator& rng) {
    const int edits = 1 + int(rng.bounded(4));
    for (int e = 0; e < edits && !b.isEmpty(); ++e) {
        const qsizetype at = qsizetype(rng.bounded(quint32(b.size())));
        const qsizetype len = std::min<qsizetype>(b.size() - at, 1 + rng.bounded(64));
        switch (rng.bounded(8)) {
        case 0: b[at] = char(b[at] ^ (1 << rng.bounded(8))); break;
        case 1: b.remove(at, len); break;
        case 2: b.insert(at, b.mid(at, len)); break;
        case 3: b.insert(at, kTokens[rng.bounded(int(std::size(kTokens)))]); break;
        case 4: b.truncate(at); break;
        case 5: {
            const qsizetype from = qsizetype(rng.bounded(quint32(b.size())));
            b.insert(at, b.mid(from, len * 4));
            break;
        }
        case 6: {
            const int depth = 1 + int(rng.bounded(rng.bounded(2) ? 8 : 20000));
            b.insert(at, QByteArray(depth, rng.bounded(2) ? '[' : '{'));
            break;
        }
        case 7: {
            // A value of another kind after a key.
            const qsizetype colon = b.indexOf(": ", at);
            if (colon < 0) break;
            const qsizetype end = b.indexOf(',', colon);
            if (end < 0) break;
            b.replace(colon + 2, end - colon - 2, kTokens[rng.bounded(int(std::size(kTokens)))]);
            break;
        }
        }
    }
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 60;
    QRandomGenerator rng(argc > 2 ? quint32(atoi(argv[2])) : 1);
    QTemporaryDir dir;
    const QByteArray valid = seedPayload(dir.filePath("source"));
    const QString data = dir.filePath("target");
    const QString media = mediaFolderIn(data);
    const QString input = dir.filePath("input.quillet");
    LedgerRepository repo(ledgerPathIn(data));
    repo.database();

    QElapsedTimer clock;
    clock.start();
    long inputs = 0, restored = 0, refused = 0;
    while (clock.elapsed() < seconds * 1000LL) {
        const QByteArray bytes = rng.bounded(10) == 0 ? valid : mutate(valid, rng);
        writeFile(input, bytes);
        const QByteArray before = stateOf(repo.databasePath(), media);
        const bool asPayload = rng.bounded(2);
        const bool isJson = nlohmann::json::accept(bytes.begin(), bytes.end());
        const auto broken = [&](const char* rule, const char* what) {
            writeFile(QStringLiteral("/tmp/fuzz_backup_broken.quillet"), bytes);
            std::fprintf(stderr, "%s (%s); the input is in /tmp/fuzz_backup_broken.quillet\n", rule, what);
            return 1;
        };
        try {
            if (asPayload) applySyncPayloadFile(repo, input, media);
            else restoreBackupFile(repo, input, media);
            if (!isJson) return broken("an input that is not JSON was restored", "");
            ++restored;
            // What was committed must load.
            repo.loadBusinessProfile();
            repo.fetchItems();
            repo.fetchParties();
            repo.fetchInvoices();
            repo.fetchExpenses();
            repo.loadDashboardSummary();
        } catch (const std::exception& e) {
            if (isJson && std::strstr(e.what(), "not valid JSON")) return broken("a JSON input was called not JSON", e.what());
            if (stateOf(repo.databasePath(), media) != before) {
                writeFile(dir.filePath("changed.quillet"), bytes);
                std::fprintf(stderr, "a refused input changed the ledger or the media folder: %s\n", e.what());
                QFile::copy(dir.filePath("changed.quillet"), QStringLiteral("/tmp/fuzz_backup_changed.quillet"));
                return 1;
            }
            ++refused;
        }
        ++inputs;
    }
    std::printf("%ld inputs in %d s: %ld restored, %ld refused, none changed anything when refused\n", inputs, seconds,
                restored, refused);
    return 0;
}
