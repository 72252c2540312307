#include "app/backoffice/backup/backup_file.h"

#include "app/core/ledger/ledger_cursor.h"
#include "app/core/ledger/ledger_repository.h"
#include "app/core/records/local_date_time.h"
#include "app/core/shell/whole_file_writer.h"
#include "app/core/state/app_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <unordered_map>
#include <vector>

namespace quillet {

using nlohmann::ordered_json;

namespace {

// ---- strict UTF-8 ----

// Checks UTF-8 as Unicode defines it (no overlong forms, no surrogates, nothing past U+10FFFF),
// fed in pieces.
class Utf8Check {
public:
    bool feed(const unsigned char* p, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            const unsigned char c = p[i];
            if (need_ == 0) {
                if (c < 0x80) continue;
                if (c >= 0xC2 && c <= 0xDF) { need_ = 1; lo_ = 0x80; hi_ = 0xBF; }
                else if (c == 0xE0) { need_ = 2; lo_ = 0xA0; hi_ = 0xBF; }
                else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) { need_ = 2; lo_ = 0x80; hi_ = 0xBF; }
                else if (c == 0xED) { need_ = 2; lo_ = 0x80; hi_ = 0x9F; }
                else if (c == 0xF0) { need_ = 3; lo_ = 0x90; hi_ = 0xBF; }
                else if (c >= 0xF1 && c <= 0xF3) { need_ = 3; lo_ = 0x80; hi_ = 0xBF; }
                else if (c == 0xF4) { need_ = 3; lo_ = 0x80; hi_ = 0x8F; }
                else return ok_ = false;
            } else {
                if (c < lo_ || c > hi_) return ok_ = false;
                lo_ = 0x80;
                hi_ = 0xBF;
                --need_;
            }
        }
        return ok_;
    }
    bool finish() const { return ok_ && need_ == 0; }

private:
    int need_ = 0;
    unsigned char lo_ = 0x80, hi_ = 0xBF;
    bool ok_ = true;
};

bool isUtf8(std::string_view s) {
    Utf8Check check;
    return check.feed(reinterpret_cast<const unsigned char*>(s.data()), s.size()) && check.finish();
}

// ---- JSON text, written as it is produced ----

// Writes JSON exactly as nlohmann's dump does (same indentation, separators, escapes and number
// forms), without building the document first: a backup is mostly Base64 that need not sit in
// memory twice.
class JsonTextWriter {
public:
    JsonTextWriter(QByteArray& out, int indent) : out_(out), indent_(indent) {}

    void beginObject() { open('{', false); }
    void endObject() { close('}'); }
    void beginArray() { open('[', true); }
    void endArray() { close(']'); }

    void key(std::string_view k) {
        Level& level = stack_.back();
        if (!level.empty) out_.append(',');
        level.empty = false;
        newline(stack_.size());
        quoted(k);
        out_.append(indent_ >= 0 ? ": " : ":");
        afterKey_ = true;
    }

    void string(std::string_view s) {
        beforeValue();
        quoted(s);
    }
    void quoted(std::string_view s) {
        out_.append('"');
        if (isUtf8(s)) {
            escape(s);
        } else {
            // A stored text that is not UTF-8 is written with replacement characters.
            const QByteArray fixed = QString::fromUtf8(s.data(), qsizetype(s.size())).toUtf8();
            escape(std::string_view(fixed.constData(), size_t(fixed.size())));
        }
        out_.append('"');
    }
    // A text that needs no escaping (Base64).
    void plainString(QByteArrayView s) {
        beforeValue();
        out_.append('"');
        out_.append(s);
        out_.append('"');
    }
    void integer(qint64 v) {
        beforeValue();
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        out_.append(buf, r.ptr - buf);
    }
    void real(double v) {
        beforeValue();
        if (!std::isfinite(v)) {
            out_.append("null");
            return;
        }
        // nlohmann's own shortest form that reads back as the same double ("0.09", "115.0").
        char buf[64];
        char* end = nlohmann::detail::to_chars(buf, buf + sizeof buf, v);
        out_.append(buf, end - buf);
    }
    void null() {
        beforeValue();
        out_.append("null");
    }

private:
    struct Level {
        bool array;
        bool empty;
    };

    void open(char c, bool array) {
        beforeValue();
        out_.append(c);
        stack_.push_back({array, true});
    }
    void close(char c) {
        const bool wasEmpty = stack_.back().empty;
        stack_.pop_back();
        if (!wasEmpty) newline(stack_.size());
        out_.append(c);
    }
    void beforeValue() {
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        if (stack_.empty()) return;
        Level& level = stack_.back();
        if (!level.empty) out_.append(',');
        level.empty = false;
        newline(stack_.size());
    }
    void newline(size_t depth) {
        if (indent_ < 0) return;
        out_.append('\n');
        out_.append(qsizetype(depth) * indent_, ' ');
    }
    void escape(std::string_view s) {
        static const char hex[] = "0123456789abcdef";
        size_t run = 0;  // start of the bytes not yet copied
        for (size_t i = 0; i < s.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(s[i]);
            if (c >= 0x20 && c != '"' && c != '\\') continue;
            out_.append(s.data() + run, qsizetype(i - run));
            run = i + 1;
            switch (c) {
            case '"': out_.append("\\\""); break;
            case '\\': out_.append("\\\\"); break;
            case '\b': out_.append("\\b"); break;
            case '\f': out_.append("\\f"); break;
            case '\n': out_.append("\\n"); break;
            case '\r': out_.append("\\r"); break;
            case '\t': out_.append("\\t"); break;
            default: {
                const char u[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
                out_.append(u, 6);
            }
            }
        }
        out_.append(s.data() + run, qsizetype(s.size() - run));
    }

    QByteArray& out_;
    int indent_;
    std::vector<Level> stack_;
    bool afterKey_ = false;
};

// ---- the path columns ----

struct PathColumns {
    const char* table;
    std::vector<const char*> columns;
};

// The columns that name image files (the letterhead is media like the logo), in the order a
// payload gathers their files.
const std::vector<PathColumns>& pathColumns() {
    static const std::vector<PathColumns> p = {
        {"business_profiles", {"logo_path", "seal_path", "signature_path", "custom_page_path"}},
        {"parties", {"logo_path"}},
        {"items", {"image_path"}},
        {"invoices", {"party_logo_path"}},
    };
    return p;
}

const PathColumns* pathColumnsOf(const QString& table) {
    for (const PathColumns& p : pathColumns())
        if (table == QLatin1String(p.table)) return &p;
    return nullptr;
}

Qt::CaseSensitivity fileNameCase() {
#ifdef Q_OS_WIN
    return Qt::CaseInsensitive;
#else
    return Qt::CaseSensitive;
#endif
}

// ---- export ----

// Streams the ledger's rows into the payload text and gathers the paths its images are under.
class PayloadSink : public SnapshotSink {
public:
    explicit PayloadSink(JsonTextWriter& w) : w_(w) {}

    void beginTable(const QString& table, const QStringList& columns) override {
        keys_.clear();
        for (const QString& c : columns) keys_.push_back(c.toStdString());
        paths_.clear();
        if (const PathColumns* p = pathColumnsOf(table))
            for (const char* c : p->columns) paths_.push_back(int(columns.indexOf(QLatin1String(c))));
        w_.key(table.toStdString());
        w_.beginArray();
    }
    void addRow(const LedgerCursor& row) override {
        w_.beginObject();
        for (int i = 0, n = int(keys_.size()); i < n; ++i) {
            w_.key(keys_[size_t(i)]);
            switch (row.kind(i)) {
            case RowValue::Kind::Null: w_.null(); break;
            case RowValue::Kind::Integer: w_.integer(row.integer(i)); break;
            case RowValue::Kind::Real: w_.real(row.real(i)); break;
            case RowValue::Kind::Text: w_.string(row.utf8(i)); break;
            }
        }
        w_.endObject();
        for (int i : paths_) {
            // A none counts as the empty text, which names no file.
            if (i < 0 || row.kind(i) != RowValue::Kind::Text) continue;
            const QString path = row.text(i).trimmed();
            if (!path.isEmpty() && !seen_.contains(path)) {
                seen_.insert(path);
                mediaPaths.append(path);
            }
        }
    }
    void endTable() override { w_.endArray(); }

    QStringList mediaPaths;  // trimmed, each once, in the order met

private:
    JsonTextWriter& w_;
    std::vector<std::string> keys_;
    std::vector<int> paths_;
    QSet<QString> seen_;
};

// Adds one image to media_b64: only a file inside the media folder is read; a path that names no
// file is skipped; a file that cannot be read fails the export.
void addMediaFile(JsonTextWriter& w, const QString& path, const QString& mediaFolder) {
    if (!isInsideFolder(path, mediaFolder)) return;
    const QFileInfo info(path);
    if (!info.isFile()) return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Could not read %1: %2").arg(path, f.errorString()).toStdString());
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw std::runtime_error(QStringLiteral("Could not read %1: %2").arg(path, f.errorString()).toStdString());
    w.key(path.toStdString());
    w.plainString(bytes.toBase64());
}

// ---- restore ----

RowValue rowValueOf(const ordered_json& v, const QString& table, const std::string& key) {
    switch (v.type()) {
    case ordered_json::value_t::null: return RowValue();
    case ordered_json::value_t::string: return RowValue(QString::fromStdString(v.get_ref<const std::string&>()));
    case ordered_json::value_t::number_integer: return RowValue(qint64(v.get<std::int64_t>()));
    case ordered_json::value_t::number_unsigned: {
        const std::uint64_t u = v.get<std::uint64_t>();
        if (u <= std::uint64_t(std::numeric_limits<qint64>::max())) return RowValue(qint64(u));
        break;
    }
    case ordered_json::value_t::number_float: {
        const double d = v.get<double>();
        if (std::isfinite(d)) return RowValue(d);
        break;
    }
    default: break;
    }
    throw std::runtime_error(QStringLiteral("The backup holds a value in %1.%2 that is not a number, a text or null")
                                 .arg(table, QString::fromStdString(key))
                                 .toStdString());
}

// The rows of a parsed snapshot, as the ledger's restore reads them.
class JsonSnapshotSource : public SnapshotSource {
public:
    explicit JsonSnapshotSource(const ordered_json& snapshot) : snapshot_(snapshot) {}

    void forEachRow(const QString& table, const std::function<void(const RowMap&)>& visit) override {
        const auto it = snapshot_.find(table.toStdString());
        if (it == snapshot_.end() || !it->is_array()) return;  // a missing table stays empty
        for (const ordered_json& element : *it) {
            if (!element.is_object()) continue;
            RowMap row;
            row.reserve(qsizetype(element.size()));
            for (const auto& [key, value] : element.items()) row.append(nameOf(key), rowValueOf(value, table, key));
            visit(row);
        }
    }

private:
    const QString& nameOf(const std::string& key) {
        auto it = names_.find(key);
        if (it == names_.end()) it = names_.emplace(key, QString::fromStdString(key)).first;
        return it->second;
    }

    const ordered_json& snapshot_;
    std::unordered_map<std::string, QString> names_;
};

void checkSnapshotFormat(const ordered_json& snapshot) {
    const auto f = snapshot.find("format");
    if (f == snapshot.end() || !f->is_string() || f->get_ref<const std::string&>() != kSnapshotFormat)
        throw BackupFormatError();
}

// Sets every path column of the snapshot's rows to the new path of its image, keeps a path that
// lies inside this media folder, and empties any other: a path from elsewhere must not decide
// what this program opens or what its next backup reads.
void rewritePaths(ordered_json& snapshot, const QHash<QString, QString>& newPaths, const QString& mediaFolder) {
    for (const PathColumns& p : pathColumns()) {
        const auto it = snapshot.find(p.table);
        if (it == snapshot.end() || !it->is_array()) continue;
        for (ordered_json& row : *it) {
            if (!row.is_object()) continue;
            for (const char* column : p.columns) {
                const auto cell = row.find(column);
                if (cell == row.end()) continue;
                const QString old =
                    cell->is_string() ? QString::fromStdString(cell->get_ref<const std::string&>()).trimmed() : QString();
                QString now;
                if (const auto found = newPaths.constFind(old); found != newPaths.constEnd())
                    now = found.value();
                else if (!old.isEmpty() && isInsideFolder(old, mediaFolder))
                    now = old;
                *cell = now.toStdString();
            }
        }
    }
}

// Images written under temporary names, moved into place only once the ledger has committed and
// removed when anything fails first.
class IncomingMedia {
public:
    explicit IncomingMedia(QString folder) : folder_(std::move(folder)) {}
    ~IncomingMedia() {
        for (const Entry& e : entries_)
            if (!e.placed) QFile::remove(e.temp);
    }

    void write(const QString& finalName, const QByteArray& bytes) {
        if (entries_.empty() && !QDir().mkpath(folder_))
            throw std::runtime_error(QStringLiteral("Could not create the media folder %1").arg(folder_).toStdString());
        const QString temp = QDir(folder_).filePath(
            QStringLiteral(".incoming_%1_%2").arg(QRandomGenerator::global()->generate64(), 0, 16).arg(entries_.size()));
        entries_.push_back({temp, QDir(folder_).filePath(finalName), false});
        writeWholeFile(temp, bytes);
    }

    // After the commit: every file under its name, replacing an older file of that name.
    void place() {
        QStringList failed;
        for (Entry& e : entries_) {
            std::error_code ec;
            std::filesystem::rename(QFile::encodeName(e.temp).toStdString(), QFile::encodeName(e.final).toStdString(), ec);
            if (ec) {
                failed << QStringLiteral("%1 (%2)").arg(e.final, QString::fromStdString(ec.message()));
                continue;
            }
            e.placed = true;
        }
        if (!failed.isEmpty())
            throw LedgerReplacedError(QStringLiteral("The ledger was restored, but these images could not be put in place: %1")
                                         .arg(failed.join(QStringLiteral(", ")))
                                         .toStdString());
    }

private:
    struct Entry {
        QString temp;
        QString final;
        bool placed;
    };
    QString folder_;
    std::vector<Entry> entries_;
};

}  // namespace

// ---- public ----

bool isInsideFolder(const QString& path, const QString& folder) {
    if (path.isEmpty() || folder.isEmpty() || !QDir::isAbsolutePath(path)) return false;
    const QString root = QDir::cleanPath(QDir(folder).absolutePath());
    const QString cleaned = QDir::cleanPath(path);
    if (!cleaned.startsWith(root + QLatin1Char('/'), fileNameCase())) return false;
    const QFileInfo info(cleaned);
    if (!info.exists()) return true;  // names nothing yet; nothing is opened through it
    // Symbolic links must not lead outside.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    const QString canonical = info.canonicalFilePath();
    return !canonicalRoot.isEmpty() && canonical.startsWith(canonicalRoot + QLatin1Char('/'), fileNameCase());
}

QString receivedMediaName(const QString& oldPath) {
    // Both separators split, as on Windows, where the sending phone's or PC's paths come from.
    const qsizetype cut = std::max(oldPath.lastIndexOf(QLatin1Char('/')), oldPath.lastIndexOf(QLatin1Char('\\')));
    QString component = oldPath.mid(cut + 1);
    if (component.isEmpty() || component == QLatin1String(".") || component == QLatin1String(".."))
        throw std::runtime_error(QStringLiteral("The backup holds an image without a file name: \"%1\"").arg(oldPath).toStdString());
    for (QChar& c : component) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == '<' || u == '>' || u == ':' || u == '"' || u == '|' || u == '?' || u == '*')
            c = QLatin1Char('_');
    }
    // Windows drops trailing dots and blanks from a name.
    for (qsizetype i = component.size() - 1; i >= 0 && (component[i] == QLatin1Char('.') || component[i] == QLatin1Char(' ')); --i)
        component[i] = QLatin1Char('_');
    return QStringLiteral("sync_") + component;
}

QByteArray buildSyncPayload(LedgerRepository& repo, const QString& mediaFolder, int indent) {
    QByteArray out;
    JsonTextWriter w(out, indent);
    w.beginObject();
    w.key("format");
    w.string(kSyncPayloadFormat);
    w.key("snapshot");
    w.beginObject();
    w.key("format");
    w.string(kSnapshotFormat);
    w.key("exported_at");
    w.string(clock::now().toIsoText().toStdString());
    PayloadSink sink(w);
    repo.exportSnapshot(sink);
    w.endObject();
    w.key("media_b64");
    w.beginObject();
    for (const QString& path : sink.mediaPaths) addMediaFile(w, path, mediaFolder);
    w.endObject();
    w.endObject();
    return out;
}

ordered_json parseBackupDocument(QByteArrayView bytes) {
    if (!isUtf8(std::string_view(bytes.data(), size_t(bytes.size()))))
        throw std::runtime_error("The backup is not valid UTF-8 text");
    ordered_json doc;
    try {
        doc = ordered_json::parse(bytes.begin(), bytes.end());
    } catch (const ordered_json::parse_error& e) {
        throw std::runtime_error(std::string("The backup is not valid JSON: ") + e.what());
    }
    if (!doc.is_object()) throw std::runtime_error("The backup does not hold a JSON object");
    return doc;
}

ordered_json readBackupFile(const QString& path) {
    const std::string name = QFile::encodeName(path).toStdString();
    {
        std::ifstream in(name, std::ios::binary);
        if (!in) throw std::runtime_error(QStringLiteral("Could not open %1").arg(path).toStdString());
        Utf8Check check;
        std::vector<char> chunk(1 << 20);
        while (in) {
            in.read(chunk.data(), std::streamsize(chunk.size()));
            if (!check.feed(reinterpret_cast<const unsigned char*>(chunk.data()), size_t(in.gcount())))
                throw std::runtime_error("The backup is not valid UTF-8 text");
        }
        if (in.bad()) throw std::runtime_error(QStringLiteral("Could not read %1").arg(path).toStdString());
        if (!check.finish()) throw std::runtime_error("The backup is not valid UTF-8 text");
    }
    std::ifstream in(name, std::ios::binary);
    if (!in) throw std::runtime_error(QStringLiteral("Could not open %1").arg(path).toStdString());
    ordered_json doc;
    try {
        doc = ordered_json::parse(in);
    } catch (const ordered_json::parse_error& e) {
        throw std::runtime_error(std::string("The backup is not valid JSON: ") + e.what());
    }
    if (!doc.is_object()) throw std::runtime_error("The backup does not hold a JSON object");
    return doc;
}

void restoreBackupDocument(LedgerRepository& repo, ordered_json& document, const QString& mediaFolder) {
    const auto f = document.find("format");
    if (f != document.end() && f->is_string() && f->get_ref<const std::string&>() == kSyncPayloadFormat)
        applySyncPayload(repo, document, mediaFolder);
    else
        restoreSnapshot(repo, document, mediaFolder);
}

void restoreBackupFile(LedgerRepository& repo, const QString& path, const QString& mediaFolder) {
    ordered_json document = readBackupFile(path);
    restoreBackupDocument(repo, document, mediaFolder);
}

void applySyncPayloadFile(LedgerRepository& repo, const QString& path, const QString& mediaFolder) {
    ordered_json payload = readBackupFile(path);
    applySyncPayload(repo, payload, mediaFolder);
}

void restoreSnapshot(LedgerRepository& repo, ordered_json& snapshot, const QString& mediaFolder) {
    checkSnapshotFormat(snapshot);
    rewritePaths(snapshot, {}, mediaFolder);
    JsonSnapshotSource source(snapshot);
    repo.replaceAllTables(source);
}

void applySyncPayload(LedgerRepository& repo, ordered_json& payload, const QString& mediaFolder) {
    const auto s = payload.find("snapshot");
    if (s == payload.end() || !s->is_object()) throw std::runtime_error("The sync payload holds no snapshot object");
    ordered_json& snapshot = *s;
    checkSnapshotFormat(snapshot);

    // Every name is decided, and every row checked, before the first file is written.
    static const ordered_json kNoMedia = ordered_json::object();
    const auto m = payload.find("media_b64");
    const ordered_json& media = (m != payload.end() && m->is_object()) ? *m : kNoMedia;
    struct Planned {
        const std::string* base64;
        QString name;
    };
    std::vector<Planned> planned;
    QHash<QString, QString> newPaths;
    QSet<QString> usedNames;  // in lower case: Windows file names ignore case
    for (const auto& [oldPath, base64] : media.items()) {
        const QString old = QString::fromStdString(oldPath).trimmed();
        if (!base64.is_string())
            throw std::runtime_error(QStringLiteral("The image for %1 is not Base64 text").arg(old).toStdString());
        const QString component = receivedMediaName(old).mid(5);  // without "sync_"
        QString name = QStringLiteral("sync_") + component;
        for (int n = 2; usedNames.contains(name.toLower()); ++n) name = QStringLiteral("sync_%1_").arg(n) + component;
        usedNames.insert(name.toLower());
        planned.push_back({&base64.get_ref<const std::string&>(), name});
        newPaths.insert(old, QDir(mediaFolder).filePath(name));
    }
    rewritePaths(snapshot, newPaths, mediaFolder);
    JsonSnapshotSource source(snapshot);
    repo.checkSnapshotColumns(source);

    IncomingMedia incoming(mediaFolder);
    for (const Planned& p : planned) {
        const auto decoded = QByteArray::fromBase64Encoding(
            QByteArray::fromRawData(p.base64->data(), qsizetype(p.base64->size())),
            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw std::runtime_error(QStringLiteral("The image %1 is not valid Base64").arg(p.name).toStdString());
        incoming.write(p.name, *decoded);
    }
    repo.replaceAllTables(source);
    incoming.place();
}

}  // namespace quillet
