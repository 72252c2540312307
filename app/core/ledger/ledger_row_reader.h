#pragma once

#include "app/core/ledger/ledger_statement.h"
#include "app/core/records/row_value.h"

#include <QList>
#include <QStringList>

#include <vector>

namespace quillet {

// Reads the rows of a "SELECT *" into records. The result's columns are matched to the record's
// column names once per statement (an upgraded table has its added columns last), then every
// row is read by index into a row map keyed by the record's shared column names, so the
// record's own fromMap rules apply unchanged (defaults, RowTypeError on a wrong kind).
template <typename Record>
class RowReader {
public:
    explicit RowReader(LedgerStatement& st) : st_(st) {
        const QStringList& cols = Record::columns();
        positions_.reserve(size_t(cols.size()));
        for (const QString& c : cols) positions_.push_back(st.columnIndex(c));
    }

    // The current row.
    Record read() const {
        const QStringList& cols = Record::columns();
        RowMap m;
        m.reserve(cols.size());
        for (qsizetype i = 0; i < cols.size(); ++i) {
            const int at = positions_[size_t(i)];
            if (at >= 0) m.append(cols[i], st_.rowValue(at));
        }
        return Record::fromMap(m);
    }

    // Every remaining row.
    QList<Record> readAll() {
        QList<Record> out;
        while (st_.next()) out.append(read());
        return out;
    }

private:
    LedgerStatement& st_;
    std::vector<int> positions_;
};

}  // namespace quillet
