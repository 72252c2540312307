#include "app/billing/stock_in/stock_csv_import.h"

#include "app/billing/stock_in/stock_in_fields.h"
#include "app/core/rules/number_input.h"
#include "app/core/shell/file_helpers.h"
#include "app/core/shell/platform_services.h"
#include "app/core/state/app_state.h"

#include <QFile>
#include <QFileInfo>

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

// The lines of the text: LF, CR LF and a lone CR each end a line.
QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r')) continue;
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) ++i;
        start = i + 1;
    }
    if (start < n) lines.append(text.mid(start));
    return lines;
}

// A number cell; an unreadable one, and for prices and rates a negative one, takes the default.
double numberCell(const QStringList& cells, int position, double fallback, bool allowNegative) {
    if (cells.size() < position) return fallback;
    const double value = parseTypedNumber(cells.at(position - 1), fallback);
    return !allowNegative && value < 0 ? fallback : value;
}

// The file's bytes; a file too large for a stock list is refused before it is read.
QByteArray readStockCsvFile(const QString& path) {
    QFile file(path);
    const QString name = QFileInfo(path).fileName();
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Could not read %1: %2").arg(name, file.errorString()).toStdString());
    if (file.size() > kStockCsvMaxBytes)
        throw std::runtime_error(QStringLiteral("%1 is too large for a stock list (%2 MB; at most %3 MB).")
                                     .arg(name)
                                     .arg(file.size() / (1024 * 1024))
                                     .arg(kStockCsvMaxBytes / (1024 * 1024))
                                     .toStdString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error(QStringLiteral("Could not read %1: %2").arg(name, file.errorString()).toStdString());
    return bytes;
}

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

QList<Item> parseStockCsv(const QByteArray& bytes, const LocalDateTime& now) {
    QList<Item> items;
    if (!looksLikeText(bytes)) return items;

    QStringList lines = splitLines(QString::fromUtf8(bytes));
    lines.removeIf([](const QString& line) { return trimWithMark(line).isEmpty(); });

    for (qsizetype index = 0; index < lines.size(); ++index) {
        QStringList cells = splitStockCsvLine(lines.at(index));
        for (QString& cell : cells) cell = cleanCsvCell(cell);
        const QString& name = cells.first();
        if (name.isEmpty()) continue;
        if (index == 0 && name.toLower().contains(QLatin1String("name"))) continue;

        Item item;
        item.name = name;
        item.sku = QStringLiteral("CSV-") + QString::number(index + 100);
        item.isService = false;
        item.unit = cells.size() >= 3 && !cells.at(2).isEmpty() ? cells.at(2) : QStringLiteral("pcs");
        item.stockQty = numberCell(cells, 2, 0, true);
        item.salePrice = numberCell(cells, 4, 0, false);
        item.purchasePrice = 0;
        item.taxRate = numberCell(cells, 5, 5, false);
        item.taxInclusive = false;
        item.lowStockAlert = 5;
        item.updatedAt = now;
        items.append(std::move(item));
    }
    return items;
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

    const QByteArray bytes = readStockCsvFile(picked->path);
    QList<Item> items = parseStockCsv(bytes, clock::now());
    if (items.isEmpty()) {
        state->showMessage(QString::fromUtf8(kStockCsvNoRowsText), MessageSink::Tone::error);
        co_return;
    }
    AppState& app = state->app();
    const int count = co_await app.importItems(std::move(items));
    if (alive) state->showMessage(stockCsvImportedText(count));
}

}  // namespace quillet
