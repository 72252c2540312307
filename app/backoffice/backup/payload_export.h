#pragma once

// The payload's text as the export writes it: its head, the rows of a table and the images.

#include "app/backoffice/backup/json_text_writer.h"
#include "app/core/ledger/ledger_cursor.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// Writes rows of one table at a time into an open array of the payload text, and gathers the
// paths their images are under.
class RowText {
public:
    explicit RowText(JsonTextWriter& w) : w_(w) {}

    // The table whose rows come next; its array is open.
    void prepare(const QString& table, const QStringList& columns);
    // `row` gives kind(i), integer(i), real(i) and utf8(i) for each column, in table order.
    template <class Row>
    void add(const Row& row) {
        w_.beginObject();
        for (size_t i = 0, n = keys_.size(); i < n; ++i) {
            if (keyTexts_[i].empty()) w_.key(keys_[i]);
            else w_.preparedKey(keyTexts_[i]);
            const int at = int(i);
            switch (row.kind(at)) {
            case RowValue::Kind::Null: w_.null(); break;
            case RowValue::Kind::Integer: w_.integer(row.integer(at)); break;
            case RowValue::Kind::Real: w_.real(row.real(at)); break;
            case RowValue::Kind::Text: w_.string(row.utf8(at)); break;
            }
        }
        w_.endObject();
        w_.maybeSpill();
        for (int i : paths_) {
            // A none counts as the empty text, which names no file.
            if (i < 0 || row.kind(i) != RowValue::Kind::Text) continue;
            const std::string_view text = row.utf8(i);
            const QString path = QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed();
            if (!path.isEmpty() && !seen_.contains(path)) {
                seen_.insert(path);
                mediaPaths.append(path);
            }
        }
    }

    QStringList mediaPaths;  // trimmed, each once, in the order met

private:
    JsonTextWriter& w_;
    std::vector<std::string> keys_;
    std::vector<std::string> keyTexts_;  // each key's text, made once per table
    std::vector<int> paths_;
    QSet<QString> seen_;
};

// The payload's text up to its first table: the snapshot object is open.
void beginPayload(JsonTextWriter& w);

// Base64 of `n` bytes into the (n + 2) / 3 * 4 bytes at `out`, padded as the standard has it.
void encodeBase64(const char* in, qint64 n, char* out);

// Whether addMediaFile would read the file: one inside the media folder that exists.
bool isExportedMedia(const QString& path, const QString& mediaFolder);
// Adds one image to media_b64, its Base64 text made piece by piece straight into the payload:
// only a file inside the media folder is read; a path that names no file is skipped; a file that
// cannot be read fails the export.
void addMediaFile(JsonTextWriter& w, const QString& path, const QString& mediaFolder);

}  // namespace quillet
