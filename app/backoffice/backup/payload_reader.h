#pragma once

#include "app/backoffice/backup/row_pipe.h"
#include "app/core/ledger/ledger_snapshot.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

class IncomingMedia;
class PayloadInput;

// Whether a date-time column may hold `s`: the records' own form ("2026-03-04T09:05:00.000")
// or anything else they can read, and the empty text of a record saved without its date.
bool isDateText(const std::string& s);

// One row as read, on its way from the reading thread to the inserts: `present` lists the
// positions of the columns given, `cells` holds a value at each of them.
struct ReadRow {
    int table = -1;
    int row = 0;  // counted from 1 in its array
    std::vector<int> present;
    std::vector<SnapshotCell> cells;
};

// Reads a backup file or a sync payload as the JSON reader meets it and hands each row to the
// inserts. Every name and value is checked as it comes; the first fault throws, naming the
// table, the row (counted from 1 in its array) and the column.
class PayloadReader {
public:
    using Json = nlohmann::ordered_json;

    // `tables` is read only, by the reading thread, while the inserts run on the ledger's.
    PayloadReader(const std::vector<SnapshotTable>& tables, RowPipe<ReadRow>& rows, PayloadInput& input, IncomingMedia& media,
                  bool payloadOnly)
        : tables_(tables), rows_(rows), input_(input), media_(media), payloadOnly_(payloadOnly) {}

    // ---- the JSON reader's events ----
    bool null() { return scalar(Scalar::Null); }
    bool boolean(bool) { return scalar(Scalar::Bool); }
    bool number_integer(Json::number_integer_t v);
    bool number_unsigned(Json::number_unsigned_t v);
    bool number_float(Json::number_float_t v, const Json::string_t&);
    bool string(Json::string_t& v);

    bool start_object(std::size_t);
    bool end_object();
    bool start_array(std::size_t);
    bool end_array();
    bool key(Json::string_t& k);
    // After the last event: which of the two forms the file is.
    void finish();

    // The whole input through the events and finish(): the first fault throws (a text that is
    // not JSON as "The backup is not valid JSON: ..."). Rows go into the pipe as they are read.
    void run();

    // Trimmed old path → the new file name of its image.
    const QHash<QString, QString>& newNames() const { return newNames_; }

private:
    enum class Frame { Top, Snapshot, Rows, Row, Media };
    // What the value after the last key of the top object or the snapshot is.
    enum class Slot { None, Format, Ignored, Snapshot, Media, Table };
    enum class Scalar { Null, Bool, Integer, TooLarge, Real, Text };

    bool scalar(Scalar kind);
    void cell(Scalar kind);
    void columnKey(const std::string& k);
    void imageKey(const std::string& key);
    int tableIndex(std::string_view name) const;
    QString tableName() const { return tables_[size_t(table_)].name; }

    [[noreturn]] void misplaced(const char* what) const;
    [[noreturn]] void cellFault(const QString& what) const;
    [[noreturn]] void cellFault(const char* what) const { cellFault(QString::fromLatin1(what)); }

    const std::vector<SnapshotTable>& tables_;
    RowPipe<ReadRow>& rows_;
    PayloadInput& input_;
    IncomingMedia& media_;
    const bool payloadOnly_;

    std::vector<Frame> frames_;
    std::vector<std::set<std::string>> keys_;  // the keys met in each open object
    Slot slot_ = Slot::None;
    std::string topFormat_, snapshotFormat_;
    bool snapshotSeen_ = false, mediaSeen_ = false, bareTables_ = false;

    int table_ = -1;   // the table being read
    int row_ = 0;      // the row being read, from 1
    int column_ = -1;  // the column whose value comes next
    ReadRow* row_in_ = nullptr;  // the row being read
    int givenTable_ = -1;
    std::vector<int> givenInRow_;  // the row in which each column was last given

    qint64 integer_ = 0;
    double real_ = 0;
    std::string* text_ = nullptr;

    QHash<QString, QString> newNames_;  // trimmed old path → new file name
    QSet<QString> usedNames_;           // in lower case: Windows file names ignore case
};

}  // namespace quillet
