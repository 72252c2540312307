/*
 * Writes the parts of the export payload that need more than single writer calls: each table's key
 * texts, the payload head, and images as Base64. RowText::prepare must run for a table before its
 * rows are added. addMediaFile reads an image piece by piece and encodes each piece straight into
 * room the writer gives, spilling between pieces when a spill is set.
 */
#include "app/backoffice/backup/payload_export.h"

#include "app/backoffice/backup/backup_file.h"
#include "app/backoffice/backup/media_paths.h"
#include "app/core/records/local_date_time.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace quillet {

void RowText::prepare(const QString& table, const QStringList& columns) {
    keys_.clear();
    keyTexts_.clear();
    for (const QString& c : columns) {
        keys_.push_back(c.toStdString());
        // Only the first column gets the form without a leading comma, since it opens each row's
        // object.
        keyTexts_.push_back(w_.keyText(keys_.back(), keyTexts_.empty()));
    }
    paths_.clear();
    if (const PathColumns* p = pathColumnsOf(table))
        for (const char* c : p->columns) paths_.push_back(int(columns.indexOf(QLatin1String(c))));
}

void beginPayload(JsonTextWriter& w) {
    w.beginObject();
    w.key("format");
    w.string(kSyncPayloadFormat);
    w.key("snapshot");
    w.beginObject();
    w.key("format");
    w.string(kSnapshotFormat);
    w.key("exported_at");
    // The snapshot object stays open after exported_at, so the tables follow as its members.
    w.string(clock::now().toIsoText().toStdString());
}

void encodeBase64(const char* in, qint64 n, char* out) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto* p = reinterpret_cast<const unsigned char*>(in);
    qint64 i = 0;
    // Each full group of three bytes becomes four characters: "Man" gives "TWFu".
    for (; i + 3 <= n; i += 3, out += 4) {
        const quint32 v = (quint32(p[i]) << 16) | (quint32(p[i + 1]) << 8) | p[i + 2];
        out[0] = alphabet[v >> 18];
        out[1] = alphabet[(v >> 12) & 63];
        out[2] = alphabet[(v >> 6) & 63];
        out[3] = alphabet[v & 63];
    }
    // One leftover byte gives two characters and "==", two give three and "=": "Ma" gives "TWE=".
    if (i < n) {
        const quint32 v = (quint32(p[i]) << 16) | (i + 1 < n ? quint32(p[i + 1]) << 8 : 0);
        out[0] = alphabet[v >> 18];
        out[1] = alphabet[(v >> 12) & 63];
        out[2] = i + 1 < n ? alphabet[(v >> 6) & 63] : '=';
        out[3] = '=';
    }
}

bool isExportedMedia(const QString& path, const QString& mediaFolder) {
    return isInsideFolder(path, mediaFolder) && QFileInfo(path).isFile();
}

void addMediaFile(JsonTextWriter& w, const QString& path, const QString& mediaFolder) {
    // A path outside the media folder, or one naming no file, adds nothing, not even its key.
    if (!isExportedMedia(path, mediaFolder)) return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Could not read %1: %2").arg(path, f.errorString()).toStdString());
    w.key(path.toStdString());
    w.openPlainString();
    constexpr qint64 kPiece = 3 * 64 * 1024;  // a multiple of 3: no padding inside the text
    QByteArray piece(kPiece, Qt::Uninitialized);
    for (;;) {
        const qint64 n = f.read(piece.data(), kPiece);
        if (n < 0)
            throw std::runtime_error(QStringLiteral("Could not read %1: %2").arg(path, f.errorString()).toStdString());
        if (n == 0) break;
        // room takes exactly the encoded length: a full piece of 196608 bytes takes 262144, a
        // piece of 10 bytes takes (10 + 2) / 3 * 4 = 16.
        encodeBase64(piece.constData(), n, w.room((n + 2) / 3 * 4));
        // Spilling after each piece keeps the writer near a MiB while a large image streams
        // through it.
        w.maybeSpill();
    }
    w.closePlainString();
}

}  // namespace quillet
