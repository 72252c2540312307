/*
 * Keeps the on-disk record of image renames that a ledger replacement still owes, and ties it to
 * the ledger through a random token. recordPendingImageNames writes and syncs the record before
 * the commit, and storeImageNamesToken puts its token into that same transaction.
 * placePendingImages does the renames afterwards. At start-up, finishPendingImageNames reads the
 * record back and asks the ledger whether it holds that token: if it does, the renames are
 * finished; otherwise the record is dropped.
 */
#include "app/core/state/pending_image_names.h"

#include "app/core/ledger/ledger_repository.h"
#include "app/core/ledger/ledger_statement.h"
#include "app/core/state/disk_writes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QtGlobal>

#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace quillet {

namespace {

// The ledger's one row of the newest replacement that recorded image names.
constexpr const char* kTokenTable = "image_names_token";

// The parsed record: its token and the renames, in the order they were written.
struct Record {
    QString token;
    std::vector<PendingImageName> names;
};

// A record cut short by a kill, or any other text, is none: the commit comes only after the
// whole record is on the disk.
std::optional<Record> readRecord(const QString& mediaFolder) {
    QFile f(pendingImageNamesPathIn(mediaFolder));
    // No file, or one that cannot be opened, gives no record.
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    if (!doc.isObject()) return std::nullopt;
    const QJsonObject o = doc.object();
    Record r;
    r.token = o.value(QLatin1String("token")).toString();
    const QJsonValue names = o.value(QLatin1String("names"));
    // A record without a token or a names array is not a whole record and counts as none.
    if (r.token.isEmpty() || !names.isArray()) return std::nullopt;
    for (const QJsonValue& v : names.toArray()) {
        const QJsonObject n = v.toObject();
        // A missing or non-string field reads as empty, and the check below then refuses the whole
        // record.
        PendingImageName name{n.value(QLatin1String("temp")).toString(), n.value(QLatin1String("final")).toString()};
        // Names only: a record never leads outside its folder.
        for (const QString& part : {name.temp, name.final})
            if (part.isEmpty() || part.contains(QLatin1Char('/')) || part.contains(QLatin1Char('\\')) ||
                part == QLatin1String(".") || part == QLatin1String(".."))
                return std::nullopt;
        r.names.push_back(std::move(name));
    }
    return r;
}

// Made by the first replacement that recorded images.
bool hasTokenTable(QSqlDatabase& db) {
    // sqlite_master lists the ledger's tables, so the count is above zero only once the token
    // table has been created.
    LedgerStatement table(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"));
    table.bind(QString::fromLatin1(kTokenTable)).exec();
    return table.next() && table.value(0).toLongLong() > 0;
}

bool ledgerHoldsToken(LedgerRepository& repo, const QString& token) {
    QSqlDatabase& db = repo.database();
    // A ledger that never stored a token cannot hold this one, and checking first avoids querying
    // a table that is not there.
    if (!hasTokenTable(db)) return false;
    LedgerStatement held(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE token = ?").arg(QLatin1String(kTokenTable)));
    held.bind(token).exec();
    return held.next() && held.value(0).toLongLong() > 0;
}

}  // namespace

QString pendingImageNamesPathIn(const QString& mediaFolder) {
    return QDir(mediaFolder).filePath(QStringLiteral(".pending_image_names"));
}

QString recordPendingImageNames(const QString& mediaFolder, const std::vector<PendingImageName>& names) {
    // Two 64-bit draws from the system generator give a 128-bit token, written as 32 hex
    // characters, so a record left by another replacement is very unlikely to carry the same
    // token.
    const quint64 parts[2] = {QRandomGenerator::system()->generate64(), QRandomGenerator::system()->generate64()};
    const QString token = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(parts), sizeof parts).toHex());
    QJsonArray list;
    for (const PendingImageName& n : names)
        list.append(QJsonObject{{QStringLiteral("temp"), n.temp}, {QStringLiteral("final"), n.final}});
    const QByteArray bytes = QJsonDocument(QJsonObject{{QStringLiteral("token"), token}, {QStringLiteral("names"), list}})
                                 .toJson(QJsonDocument::Compact);

    const QString path = pendingImageNamesPathIn(mediaFolder);
    QFile f(path);
    // Truncate drops any older record, so the file holds only this replacement's renames.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) || !writeFully(f, bytes.constData(), bytes.size()))
        throwWriteFailure(path, f.errorString());
    f.close();
    // The record's bytes are synced first, then the folder so that its entry survives a crash;
    // only after both may the ledger commit with the token.
    if (const int err = syncPathToDisk(path, false)) throwWriteFailure(path, err);
    if (const int err = syncPathToDisk(mediaFolder, true)) throwWriteFailure(mediaFolder, err);
    return token;
}

void storeImageNamesToken(QSqlDatabase& db, const QString& token) {
    const QString table = QString::fromLatin1(kTokenTable);
    // The table is created on first use, and emptying it before the insert leaves exactly one row,
    // the newest token.
    LedgerStatement::run(db, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (token TEXT NOT NULL)").arg(table));
    LedgerStatement::run(db, QStringLiteral("DELETE FROM %1").arg(table));
    LedgerStatement(db, QStringLiteral("INSERT INTO %1 (token) VALUES (?)").arg(table)).bind(token).exec();
}

void forgetImageNamesToken(QSqlDatabase& db) {
    // Without the table there is no token to forget.
    if (hasTokenTable(db))
        LedgerStatement::run(db, QStringLiteral("DELETE FROM %1").arg(QLatin1String(kTokenTable)));
}

QStringList placePendingImages(const QString& mediaFolder, const std::vector<PendingImageName>& names) {
    const QDir dir(mediaFolder);
    QStringList failed;
    for (const PendingImageName& n : names) {
        const QString temp = dir.filePath(n.temp);
        const QString final = dir.filePath(n.final);
        // Gone: renamed before a kill.
        if (!QFileInfo::exists(temp)) continue;
        std::error_code ec;
        // Failures are collected rather than thrown, so the remaining renames still run and each
        // failed one is reported with the system's message.
        std::filesystem::rename(QFile::encodeName(temp).toStdString(), QFile::encodeName(final).toStdString(), ec);
        if (ec) failed << QStringLiteral("%1 (%2)").arg(final, QString::fromStdString(ec.message()));
    }
    // The new names on the disk before the record that would redo them goes.
    if (const int err = syncPathToDisk(mediaFolder, true))
        failed << QStringLiteral("%1 (%2)").arg(mediaFolder, QString::fromLocal8Bit(std::strerror(err)));
    // The record goes only when every rename and the folder sync succeeded; otherwise it stays so
    // that the next start redoes the renames still owed.
    if (failed.isEmpty()) QFile::remove(pendingImageNamesPathIn(mediaFolder));
    return failed;
}

void dropPendingImageNames(const QString& mediaFolder) { QFile::remove(pendingImageNamesPathIn(mediaFolder)); }

void finishPendingImageNames(LedgerRepository& repo, const QString& mediaFolder) {
    // With no record file there is nothing to finish, and the ledger is not read at all.
    if (!QFileInfo::exists(pendingImageNamesPathIn(mediaFolder))) return;
    const std::optional<Record> record = readRecord(mediaFolder);
    // A record that did not parse stays uncommitted and is dropped below.
    bool committed = false;
    if (record) {
        try {
            committed = ledgerHoldsToken(repo, record->token);
        } catch (const std::exception& e) {
            // The start's own read reports the ledger; the record waits for a start that reads it.
            qWarning("The images of the last restore wait for a readable ledger: %s", e.what());
            return;
        }
    }
    // Either the record was unreadable or the ledger lacks its token, so the replacement never
    // committed and its renames must not run.
    if (!committed) {
        dropPendingImageNames(mediaFolder);
        return;
    }
    // Reached only when committed is true, which needs a parsed record.
    const QStringList failed = placePendingImages(mediaFolder, record->names);
    if (!failed.isEmpty())
        qWarning("The images of the last restore could not all be put in place: %s", qPrintable(failed.join(QStringLiteral(", "))));
}

std::vector<PendingImageName> pendingImageNames(const QString& mediaFolder) {
    // Reads the record without consulting the ledger; a missing or malformed record gives an empty
    // list.
    std::optional<Record> record = readRecord(mediaFolder);
    return record ? std::move(record->names) : std::vector<PendingImageName>();
}

}  // namespace quillet
