#include "app/billing/stock_in/stock_csv_import.h"

#include "app/billing/stock_in/stock_in_fields.h"
#include "app/core/rules/number_input.h"
#include "app/core/shell/file_helpers.h"
#include "app/core/shell/platform_services.h"
#include "app/core/state/app_state.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <memory>

#include <stdexcept>

namespace quillet {

namespace {

bool isTrimmable(QChar c) { return c.isSpace() || c == QChar(0xFEFF); }

QString trimWithMark(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmable(text.at(begin))) ++begin;
    while (end > begin && isTrimmable(text.at(end - 1))) --end;
    return text.mid(begin, end - begin);
}

// The file's columns by position, counted from 1 as the format lists them.
enum CsvColumn : int { nameColumn = 1, qtyColumn, unitColumn, salePriceColumn, gstColumn };

// The cell of a column; empty when the line has fewer cells.
QString textCell(const QStringList& cells, CsvColumn column) { return cells.value(column - 1); }

// A number cell; a missing or unreadable one, and for prices and rates a negative one, takes the
// default.
double numberCell(const QStringList& cells, CsvColumn column, double fallback, bool allowNegative) {
    if (cells.size() < column) return fallback;
    const double value = parseTypedNumber(textCell(cells, column), fallback);
    return !allowNegative && value < 0 ? fallback : value;
}

// The items of the open file, read a chunk at a time on the ledger worker inside the import's
// transaction; `progress` gets the share of the file read, in thousandths.
class FileSource {
public:
    FileSource(QString path, LocalDateTime now, std::shared_ptr<std::atomic<int>> progress)
        : path_(std::move(path)), now_(now), progress_(std::move(progress)) {}

    std::optional<Item> next() {
        if (done_) return std::nullopt;
        if (!reader_) open();
        std::optional<Item> item;
        try {
            item = reader_->next();
        } catch (...) {
            reader_.reset();
            file_.reset();
            done_ = true;
            throw;
        }
        if (size_ > 0) progress_->store(int(std::min<qint64>(1000, reader_->bytesRead() * 1000 / size_)));
        if (!item) {
            // Closed here, on the thread that read it.
            reader_.reset();
            file_.reset();
            done_ = true;
        }
        return item;
    }

private:
    void open() {
        // Made, used and dropped on the worker's thread, also when it fails.
        auto file = std::make_unique<QFile>(path_);
        const QString name = QFileInfo(path_).fileName();
        if (!file->open(QIODevice::ReadOnly))
            throw std::runtime_error(QStringLiteral("Could not read %1: %2").arg(name, file->errorString()).toStdString());
        size_ = file->size();
        if (size_ > kStockCsvMaxBytes)
            throw std::runtime_error(QStringLiteral("%1 is too large for a stock list (%2 MB; at most %3 MB).")
                                         .arg(name)
                                         .arg(size_ / (1024 * 1024))
                                         .arg(kStockCsvMaxBytes / (1024 * 1024))
                                         .toStdString());
        file_ = std::move(file);
        reader_ = std::make_unique<StockCsvReader>(*file_, now_);
    }

    QString path_;
    LocalDateTime now_;
    std::shared_ptr<std::atomic<int>> progress_;
    std::unique_ptr<QFile> file_;
    std::unique_ptr<StockCsvReader> reader_;
    qint64 size_ = 0;
    bool done_ = false;
};

// Shows the import's progress on the bill screen while it runs and takes it away when it ends,
// however it ends.
class ProgressShown {
public:
    ProgressShown(StockInFields* state, std::shared_ptr<std::atomic<int>> progress)
        : state_(state), alive_(state->fieldsOwner()), progress_(std::move(progress)) {
        state_->setCsvImportProgress(0.0);
        poll_.setInterval(100);
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            if (alive_) state_->setCsvImportProgress(progress_->load() / 1000.0);
        });
        poll_.start();
    }
    ~ProgressShown() {
        if (alive_) state_->setCsvImportProgress(std::nullopt);
    }
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;

private:
    StockInFields* state_;
    QPointer<QObject> alive_;   // the fields' owner: the panel may go while the file is read
    std::shared_ptr<std::atomic<int>> progress_;
    QTimer poll_;
};

}  // namespace

QString cleanCsvCell(const QString& cell) {
    QString text = trimWithMark(cell);
    text.remove(QLatin1Char('"'));
    return text;
}

QStringList splitStockCsvLine(const QString& line) {
    QStringList cells;
    QString cell;
    bool quoted = false;   // inside a quoted span that opened at the start of the cell
    bool atStart = true;   // nothing but blanks in the cell so far
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"'))
                    cell.append(line.at(++i));  // a doubled quote stays inside the span
                else
                    quoted = false;
            }
            cell.append(c);
        } else if (c == QLatin1Char(',')) {
            cells.append(cell);
            cell.clear();
            atStart = true;
        } else {
            if (c == QLatin1Char('"') && atStart) quoted = true;
            if (!isTrimmable(c)) atStart = false;
            cell.append(c);
        }
    }
    if (quoted) return line.split(QLatin1Char(','));  // an unclosed quote: every comma counts
    cells.append(cell);
    return cells;
}

bool looksLikeText(const QByteArray& bytes) {
    return !bytes.left(kStockCsvTextProbeBytes).contains('\0');
}

StockCsvReader::StockCsvReader(QIODevice& device, LocalDateTime now) : device_(device), now_(now) {}

bool StockCsvReader::nextLine(QByteArray& line) {
    for (;;) {
        if (skipLf_ && pos_ < buffer_.size()) {
            if (buffer_.at(pos_) == '\n') ++pos_;
            skipLf_ = false;
        }
        const char* data = buffer_.constData();
        for (qsizetype i = pos_; i < buffer_.size(); ++i) {
            const char c = data[i];
            if (c != '\n' && c != '\r') continue;
            line = buffer_.mid(pos_, i - pos_);
            pos_ = i + 1;
            // CR LF is one end of line, also when the chunk ends between the two.
            if (c == '\r') skipLf_ = true;
            return true;
        }
        if (atEnd_) {
            if (pos_ >= buffer_.size()) return false;
            line = buffer_.mid(pos_);
            pos_ = buffer_.size();
            return true;
        }
        refill();
    }
}

void StockCsvReader::refill() {
    QByteArray chunk(kStockCsvReadChunk, Qt::Uninitialized);
    const qint64 got = device_.read(chunk.data(), chunk.size());
    if (got < 0)
        throw std::runtime_error(QStringLiteral("Could not read the stock list: %1").arg(device_.errorString()).toStdString());
    chunk.resize(got);
    if (!probed_) {
        probed_ = true;
        // A NUL byte near the start: not a text file, so no rows at all.
        if (!looksLikeText(chunk)) {
            atEnd_ = true;
            buffer_.clear();
            pos_ = 0;
            return;
        }
    }
    bytesRead_ += got;
    if (got == 0) atEnd_ = true;
    buffer_ = buffer_.mid(pos_) + chunk;
    pos_ = 0;
}

std::optional<Item> StockCsvReader::next() {
    QByteArray raw;
    while (nextLine(raw)) {
        const QString line = QString::fromUtf8(raw);
        // Blank lines are dropped before the lines are numbered.
        if (trimWithMark(line).isEmpty()) continue;
        const qint64 index = index_++;
        QStringList cells = splitStockCsvLine(line);
        for (QString& cell : cells) cell = cleanCsvCell(cell);
        const QString name = textCell(cells, nameColumn);
        if (name.isEmpty()) continue;
        if (index == 0 && name.toLower().contains(QLatin1String("name"))) continue;

        Item item;
        item.name = name;
        item.sku = QStringLiteral("CSV-") + QString::number(index + 100);
        item.isService = false;
        const QString unit = textCell(cells, unitColumn);
        item.unit = !unit.isEmpty() ? unit : QStringLiteral("pcs");
        item.stockQty = numberCell(cells, qtyColumn, 0, true);
        item.salePrice = numberCell(cells, salePriceColumn, 0, false);
        item.purchasePrice = 0;
        item.taxRate = numberCell(cells, gstColumn, 5, false);
        item.taxInclusive = false;
        item.lowStockAlert = 5;
        item.updatedAt = now_;
        return item;
    }
    return std::nullopt;
}

QString stockCsvImportedText(int count) {
    return QStringLiteral("Imported / Updated ") + QString::number(count) + QStringLiteral(" stock item(s)");
}

QCoro::Task<> importStockCsv(StockInFields* state, FileDialogs* dialogs, QPointer<QWidget> parent) {
    const QPointer<QObject> alive(state ? state->fieldsOwner() : nullptr);
    if (!alive || !dialogs) co_return;
    const std::optional<PickedFile> picked =
        co_await pickSingleFile(*dialogs, parent, QString::fromUtf8(kStockCsvDialogTitle), FileFilter::any());
    if (!picked || !alive) co_return;

    // Read, parsed and merged in one job on the ledger worker, the file streamed inside its one
    // transaction; this thread only shows the progress.
    auto progress = std::make_shared<std::atomic<int>>(0);
    auto source = std::make_shared<FileSource>(picked->path, clock::now(), progress);
    int count = 0;
    {
        const ProgressShown shown(state, progress);
        auto job = state->app().importItems([source] { return source->next(); });
        count = co_await job;
    }
    if (!alive) co_return;
    if (count == 0) {
        state->showMessage(QString::fromUtf8(kStockCsvNoRowsText), MessageSink::Tone::error);
        co_return;
    }
    state->showMessage(stockCsvImportedText(count));
}

}  // namespace quillet
