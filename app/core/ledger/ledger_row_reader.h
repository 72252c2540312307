#pragma once

#include "app/core/ledger/ledger_cursor.h"
#include "app/core/records/business_profile.h"
#include "app/core/records/expense.h"
#include "app/core/records/invoice.h"
#include "app/core/records/invoice_line.h"
#include "app/core/records/item.h"
#include "app/core/records/party.h"

#include <QHash>
#include <QList>

#include <memory>
#include <optional>
#include <vector>

namespace quillet {

// Local midnights by day, so that reading a stored date costs one local-time conversion.
class DayMidnights {
public:
    // Milliseconds since the epoch of local midnight of `day`, or none when Qt finds none or the
    // day is not 24 hours long (a clock change: its times must be read from their wall-clock
    // fields, not as an offset from midnight).
    std::optional<qint64> of(const QDate& day);

private:
    QHash<qint64, std::optional<qint64>> byJulianDay_;
};

// What the records read from a stored date text: its date and time, or now when unreadable.
// Equal to the records' own reading; the common stored shape takes a shortcut.
LocalDateTime readStoredDate(const QString& text, DayMidnights& midnights);

// Reads the rows of a "SELECT *" into records. The result's columns are matched to the record's
// column names once per statement (an upgraded table has its added columns last); every row is
// then read by index, field by field from the record's description, with the rules of the
// record's fromMap: defaults for a missing column or none, RowTypeError on a value of the wrong
// kind. Beyond them the reader reads a party's balance to the paisa.
template <typename Record>
class RowReader {
public:
    explicit RowReader(LedgerCursor& cursor) : c_(cursor) {
        const QStringList& cols = Record::columns();
        at_.reserve(size_t(cols.size()));
        for (const QString& col : cols) at_.push_back(c_.columnIndex(col));
    }

    // The current row.
    Record read();
    // The current row as the row map that the record's fromMap reads.
    RowMap rowMap() const {
        const QStringList& cols = Record::columns();
        RowMap m;
        m.reserve(cols.size());
        for (qsizetype i = 0; i < cols.size(); ++i)
            if (at_[size_t(i)] >= 0) m.append(cols[i], c_.value(at_[size_t(i)]));
        return m;
    }
    // Every remaining row.
    QList<Record> readAll() {
        QList<Record> out;
        while (c_.next()) out.append(read());
        return out;
    }

private:
    LedgerCursor& c_;
    std::vector<int> at_;
    DayMidnights midnights_;
};

// read() is made in ledger_row_reader.cpp for these records.
extern template Item RowReader<Item>::read();
extern template Party RowReader<Party>::read();
extern template Expense RowReader<Expense>::read();
extern template Invoice RowReader<Invoice>::read();
extern template InvoiceLine RowReader<InvoiceLine>::read();
extern template BusinessProfile RowReader<BusinessProfile>::read();

}  // namespace quillet
