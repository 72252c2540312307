#pragma once

#include "app/core/records/item.h"
#include "app/core/records/local_date_time.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillet {

class StockInFields;
class FileDialogs;

// The stock CSV file: one product a line, the cells Name,Qty,Unit,SalePrice,GST by position, an
// optional header line.
inline constexpr const char* kStockCsvDialogTitle = "Select Stock CSV (Name,Qty,Unit,SalePrice,GST)";
inline constexpr const char* kStockCsvNoRowsText = "No valid CSV rows found. Format: Name,Qty,Unit,SalePrice,GST";
// Only this much of a file is looked at for a NUL byte, the mark of a file that is not text.
inline constexpr qsizetype kStockCsvTextProbeBytes = 8 * 1024;
// A larger file is refused before it is read.
inline constexpr qint64 kStockCsvMaxBytes = 64 * 1024 * 1024;
// The file is read this much at a time.
inline constexpr qsizetype kStockCsvReadChunk = 64 * 1024;

// The cell trimmed at both ends (white space and a byte-order mark), then without any double quote.
QString cleanCsvCell(const QString& cell);

// The cells of one line. A comma ends a cell, except inside a cell that starts with a double quote
// and until that quote closes (so "Rice, Basmati" stays one cell); a quote that never closes
// leaves every comma of the line a separator.
QStringList splitStockCsvLine(const QString& line);

// False when the first 8 KiB of the bytes hold a NUL byte: such a file is not text.
bool looksLikeText(const QByteArray& bytes);

// The items that a stock CSV file's rows make, in file order, stamped `now`, read from a device
// one at a time, a chunk of the file at a time, so that a large file is never held whole. Lines
// end at LF, CR LF or a lone CR; blank lines are dropped before the lines are numbered, and the
// line number gives the SKU "CSV-" + (index + 100). A first line whose first cell contains "name"
// is a header. Malformed UTF-8 reads as replacement characters; a file that is not text gives no
// items.
class StockCsvReader {
public:
    StockCsvReader(QIODevice& device, LocalDateTime now);
    // The next item, none at the end of the file; a read error throws.
    std::optional<Item> next();
    qint64 bytesRead() const { return bytesRead_; }

private:
    bool nextLine(QByteArray& line);
    void refill();

    QIODevice& device_;
    LocalDateTime now_;
    QByteArray buffer_;
    qsizetype pos_ = 0;
    qint64 bytesRead_ = 0;
    qint64 index_ = 0;  // of the next non-blank line
    bool atEnd_ = false;
    bool probed_ = false;
    bool skipLf_ = false;
};

// "Imported / Updated <count> stock item(s)".
QString stockCsvImportedText(int count);

// The "Bulk CSV" button: pick a file, then read, parse and merge its rows into the catalogue in
// one job on the ledger worker and one transaction, showing the progress on the bill screen.
// Reports by a message on the bill screen. A file that cannot be read, or a merge
// that fails, throws (start it with startGuarded so that the error is shown).
QCoro::Task<> importStockCsv(StockInFields* state, FileDialogs* dialogs, QPointer<QWidget> parent);

}  // namespace quillet
