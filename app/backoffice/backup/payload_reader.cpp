/*
 * Turns the JSON reader's events for a backup file or sync payload into checked rows on the pipe
 * and images on disk. A stack of frames tracks which object or array is open, and `slot_` records
 * what the value after the last top or snapshot key means. Each cell is checked against its column
 * before the row goes to `rows_`. Under "media_b64", each key gets a fresh "sync_" file name and
 * diverts the input, so the Base64 text that follows goes into that file. run() feeds every event
 * and then finish() decides which of the two forms the file was.
 */
#include "app/backoffice/backup/payload_reader.h"

#include "app/backoffice/backup/backup_file.h"
#include "app/backoffice/backup/incoming_media.h"
#include "app/backoffice/backup/json_events.h"
#include "app/backoffice/backup/media_paths.h"
#include "app/backoffice/backup/payload_input.h"
#include "app/core/records/local_date_time.h"

#include <QFile>

#include <limits>
#include <stdexcept>

namespace quillet {

// The records' own form passes without the full parse.
bool isDateText(const std::string& s) {
    // A record saved without its date stores an empty text, which reads back as no date.
    if (s.empty()) return true;
    // The fixed form is 23 characters, and each 'd' must be a digit. "2026-03-04T09:05:00.000"
    // passes here without building a QString.
    static constexpr char pattern[] = "dddd-dd-ddTdd:dd:dd.ddd";
    if (s.size() == sizeof pattern - 1) {
        bool plain = true;
        for (size_t i = 0; i < s.size() && plain; ++i)
            plain = pattern[i] == 'd' ? (s[i] >= '0' && s[i] <= '9') : s[i] == pattern[i];
        if (plain) return true;
    }
    // Any other length or a non-digit falls through to the full parse, so other readable forms are
    // still accepted.
    return parseStoredDateOrNull(QString::fromStdString(s)).has_value();
}

bool PayloadReader::number_integer(Json::number_integer_t v) {
    integer_ = v;
    return scalar(Scalar::Integer);
}

bool PayloadReader::number_unsigned(Json::number_unsigned_t v) {
    // A value above qint64's maximum, such as 2^63, becomes TooLarge, and cell() then refuses it
    // for the row and column.
    if (v > Json::number_unsigned_t(std::numeric_limits<qint64>::max())) return scalar(Scalar::TooLarge);
    integer_ = qint64(v);
    return scalar(Scalar::Integer);
}

bool PayloadReader::number_float(Json::number_float_t v, const Json::string_t&) {
    real_ = v;
    return scalar(Scalar::Real);
}

bool PayloadReader::string(Json::string_t& v) {
    // Only a pointer is kept; cell() takes the text by swap, so a long text is not copied.
    text_ = &v;
    return scalar(Scalar::Text);
}

bool PayloadReader::start_object(std::size_t) {
    // The first object opened is the top one, with its own set of keys for the duplicate check.
    if (frames_.empty()) {
        frames_.push_back(Frame::Top);
        keys_.emplace_back();
        return true;
    }
    switch (frames_.back()) {
    case Frame::Top:
        // Inside the top object, an object is allowed only as the value of "snapshot" or
        // "media_b64".
        if (slot_ == Slot::Snapshot) {
            snapshotSeen_ = true;
            frames_.push_back(Frame::Snapshot);
        } else if (slot_ == Slot::Media) {
            mediaSeen_ = true;
            frames_.push_back(Frame::Media);
        } else {
            misplaced("an object");
        }
        break;
    case Frame::Snapshot: misplaced("an object"); break;
    case Frame::Rows:
        // `row_` counts every element of the array, so rows number from 1. The slot from
        // beginRow() has `present` cleared and `cells` only grown, so no column from an earlier
        // row stays listed.
        ++row_;
        row_in_ = &rows_.beginRow();
        row_in_->table = table_;
        row_in_->row = row_;
        row_in_->present.clear();
        if (row_in_->cells.size() < tables_[size_t(table_)].columns.size())
            row_in_->cells.resize(tables_[size_t(table_)].columns.size());
        frames_.push_back(Frame::Row);
        break;
    case Frame::Row: cellFault("an object, which is not a number, a text or null"); break;
    case Frame::Media: throw std::runtime_error("The backup holds an image that is not Base64 text");
    }
    slot_ = Slot::None;
    keys_.emplace_back();
    return true;
}

bool PayloadReader::end_object() {
    const Frame f = frames_.back();
    frames_.pop_back();
    keys_.pop_back();
    if (f == Frame::Row) {
        rows_.endRow();
        row_in_ = nullptr;
    }
    // The format is checked only when the snapshot closes because its key may come after the
    // tables. Rows already sent to the pipe are then abandoned by the throw.
    if (f == Frame::Snapshot && snapshotFormat_ != kSnapshotFormat) throw BackupFormatError();
    return true;
}

bool PayloadReader::start_array(std::size_t) {
    if (frames_.empty()) throw std::runtime_error("The backup does not hold a JSON object");
    switch (frames_.back()) {
    case Frame::Top:
    case Frame::Snapshot:
        // An array is allowed only as a table's value, at the top or inside the snapshot.
        if (slot_ != Slot::Table) misplaced("an array");
        frames_.push_back(Frame::Rows);
        row_ = 0;
        // Without this, marks in `givenInRow_` left from the previous array would match this
        // array's row numbers and report columns as "given twice".
        givenTable_ = -1;  // the row counts start again
        break;
    case Frame::Rows:
        throw std::runtime_error(QStringLiteral("%1 row %2 is an array, not a row").arg(tableName(), QString::number(row_ + 1)).toStdString());
    case Frame::Row: cellFault("an array, which is not a number, a text or null"); break;
    case Frame::Media: throw std::runtime_error("The backup holds an image that is not Base64 text");
    }
    slot_ = Slot::None;
    return true;
}

bool PayloadReader::end_array() {
    frames_.pop_back();
    return true;
}

bool PayloadReader::key(Json::string_t& k) {
    const Frame f = frames_.back();
    if (f == Frame::Row) {
        columnKey(k);
        return true;
    }
    // Every key of the top object and the snapshot once: a second one would have to overrule
    // rows already written.
    if (!keys_.back().insert(k).second)
        throw std::runtime_error(QStringLiteral("The backup holds \"%1\" twice").arg(QString::fromStdString(k)).toStdString());
    // Media keys name image paths. They pass the duplicate check above but none of the names
    // below.
    if (f == Frame::Media) {
        imageKey(k);
        return true;
    }
    if (k == "format") {
        slot_ = Slot::Format;
    } else if (k == "exported_at") {
        slot_ = Slot::Ignored;
    } else if (f == Frame::Top && k == "snapshot") {
        slot_ = Slot::Snapshot;
    } else if (f == Frame::Top && k == "media_b64") {
        slot_ = Slot::Media;
    } else {
        table_ = tableIndex(k);
        if (table_ < 0)
            throw std::runtime_error(
                QStringLiteral("The backup holds a table \"%1\" that the ledger does not have").arg(QString::fromStdString(k)).toStdString());
        // Tables at the top belong to the backup-file form; finish() refuses them in a sync
        // payload.
        if (f == Frame::Top) bareTables_ = true;
        slot_ = Slot::Table;
    }
    return true;
}

void PayloadReader::finish() {
    // A top format equal to kSyncPayloadFormat, or a caller that asked for a payload, requires the
    // snapshot form. Anything else must be the backup form: kSnapshotFormat at the top, with
    // neither a snapshot nor a media object.
    if (topFormat_ == kSyncPayloadFormat || payloadOnly_) {
        if (!snapshotSeen_) throw std::runtime_error("The sync payload holds no snapshot object");
        if (bareTables_) throw std::runtime_error("The sync payload holds tables outside its snapshot");
    } else if (topFormat_ != kSnapshotFormat || snapshotSeen_ || mediaSeen_) {
        throw BackupFormatError();
    }
}

bool PayloadReader::scalar(Scalar kind) {
    if (frames_.empty()) throw std::runtime_error("The backup does not hold a JSON object");
    switch (frames_.back()) {
    case Frame::Top:
    case Frame::Snapshot:
        if (slot_ == Slot::Format) {
            std::string& format = frames_.back() == Frame::Top ? topFormat_ : snapshotFormat_;
            format = kind == Scalar::Text ? *text_ : std::string("\x01");  // a non-text never matches
        } else if (slot_ == Slot::Snapshot) {
            // A scalar given as the value of "snapshot" means the payload has no snapshot object.
            throw std::runtime_error("The sync payload holds no snapshot object");
        }
        // A table that is not an array stays empty; a media entry that is not an object
        // holds no image.
        slot_ = Slot::None;
        break;
    case Frame::Rows: ++row_; break;  // an element that is not an object is skipped
    case Frame::Row: cell(kind); break;
    case Frame::Media: break;  // the empty text in place of the image just written
    }
    return true;
}

void PayloadReader::cell(Scalar kind) {
    const SnapshotColumn& column = tables_[size_t(table_)].columns[size_t(column_)];
    SnapshotCell& c = row_in_->cells[size_t(column_)];
    switch (kind) {
    case Scalar::Null:
        if (column.notNull) cellFault("null, but the column must hold a value");
        c.kind = RowValue::Kind::Null;
        return;
    // cellFault() never returns, so these cases need no break.
    case Scalar::Bool: cellFault("true or false, which is not a number, a text or null");
    case Scalar::TooLarge: cellFault("a number too large for the ledger");
    case Scalar::Integer:
        // Whole numbers go into number and flag columns as integers. Flags take only 0 or 1, so 2
        // faults.
        if (column.kind == ColumnKind::Text || column.kind == ColumnKind::DateText) cellFault("a number where a text belongs");
        if (column.kind == ColumnKind::Flag && integer_ != 0 && integer_ != 1)
            cellFault(QStringLiteral("%1 where a flag (0 or 1) belongs").arg(integer_));
        c.kind = RowValue::Kind::Integer;
        c.integer = integer_;
        return;
    case Scalar::Real:
        if (column.kind == ColumnKind::Text || column.kind == ColumnKind::DateText) cellFault("a number where a text belongs");
        // A fraction fits only a Number column; 2.5 into a flag or a whole-number column faults.
        if (column.kind != ColumnKind::Number) cellFault("a fraction where a whole number belongs");
        c.kind = RowValue::Kind::Real;
        c.real = real_;
        return;
    case Scalar::Text:
        if (column.kind != ColumnKind::Text && column.kind != ColumnKind::DateText) cellFault("a text where a number belongs");
        if (column.kind == ColumnKind::DateText && !isDateText(*text_))
            cellFault(QStringLiteral("\"%1\", which is not a date").arg(QString::fromStdString(text_->substr(0, 40))));
        c.kind = RowValue::Kind::Text;
        // The swap leaves the cell's previous text in the reader's string instead of copying the
        // new one.
        c.text.swap(*text_);
        return;
    }
}

void PayloadReader::columnKey(const std::string& k) {
    const SnapshotTable& t = tables_[size_t(table_)];
    std::vector<int>& present = row_in_->present;
    // Rows list their columns in the table's order: the next one is the likely one.
    const size_t next = present.empty() ? 0 : size_t(present.back()) + 1;
    // Usually the key is the column after the last one given. If `present` ends with 3 and the key
    // is column 4's name, no search is needed.
    column_ = next < t.columns.size() && t.columns[next].utf8Name == k ? int(next) : t.columnIndex(k);
    if (column_ < 0)
        throw std::runtime_error(QStringLiteral("The table %1 has no column \"%2\" (row %3)")
                                     .arg(t.name, QString::fromStdString(k), QString::number(row_))
                                     .toStdString());
    // The marks are sized per table, so they are reset whenever the table changes.
    if (givenTable_ != table_) {
        givenInRow_.assign(t.columns.size(), 0);
        givenTable_ = table_;
    }
    // Each mark holds the row number in which that column was last given, so marks never need
    // clearing between rows. Rows start at 1, so the initial 0 never matches.
    if (givenInRow_[size_t(column_)] == row_) cellFault("given twice");
    givenInRow_[size_t(column_)] = row_;
    present.push_back(column_);
}

void PayloadReader::imageKey(const std::string& key) {
    const QString old = QString::fromStdString(key).trimmed();
    QString name = newNames_.value(old);
    if (name.isEmpty()) {
        // Keys that trim to the same old path reuse the name found above. A new name that
        // collides, ignoring case, takes a counter, so a second "sync_a.png" becomes
        // "sync_2_a.png".
        const QString component = receivedMediaName(old).mid(5);  // without "sync_"
        name = QStringLiteral("sync_") + component;
        for (int n = 2; usedNames_.contains(name.toLower()); ++n) name = QStringLiteral("sync_%1_").arg(n) + component;
        // The length is checked on the encoded name before any file is opened.
        if (QFile::encodeName(name).size() > kNameMax)
            throw std::runtime_error(
                QStringLiteral("The backup holds an image whose name is longer than the file system allows: \"%1\"").arg(old).toStdString());
        usedNames_.insert(name.toLower());
        newNames_.insert(old, name);
    }
    media_.open(name);
    // The image is opened before the input is diverted, so the Base64 text that follows lands in
    // it. The reader then sees an empty text, which scalar() ignores.
    input_.divertImage(media_, name);
}

int PayloadReader::tableIndex(std::string_view name) const {
    for (size_t i = 0; i < tables_.size(); ++i)
        if (tables_[i].utf8Name == name) return int(i);
    return -1;
}

void PayloadReader::misplaced(const char* what) const {
    throw std::runtime_error(QStringLiteral("The backup holds %1 where its format has none").arg(QLatin1String(what)).toStdString());
}

void PayloadReader::cellFault(const QString& what) const {
    const SnapshotTable& t = tables_[size_t(table_)];
    throw std::runtime_error(QStringLiteral("%1 row %2, column \"%3\": %4")
                                 .arg(t.name, QString::number(row_), t.columns[size_t(column_)].name, what)
                                 .toStdString());
}

void PayloadReader::run() {
    try {
        // A syntax error is rewrapped with the wording run()'s callers expect. finish() runs only
        // after every event has passed.
        JsonEvents<PayloadInput, PayloadReader>(input_, *this).run();
    } catch (const JsonSyntaxError& e) {
        throw std::runtime_error(std::string("The backup is not valid JSON: ") + e.what());
    }
    finish();
}

}  // namespace quillet
