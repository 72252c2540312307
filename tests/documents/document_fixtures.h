#pragma once

// Shared fixtures of the document tests: a shop, invoices of every kind, images drawn here, and
// poppler / zbar / tesseract run over real PDF bytes.

#include "app/core/records/business_profile.h"
#include "app/core/records/invoice.h"
#include "app/core/rules/line_tax.h"

#include <QByteArray>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <cmath>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace quillet::testing {

inline BusinessProfile shopProfile() {
    BusinessProfile p;
    p.name = QStringLiteral("Sharma General Store");
    p.countryCode = QStringLiteral("IN");
    p.currencySymbol = QStringLiteral("₹");
    p.taxRegime = TaxRegime::indiaGst;
    p.taxId = QStringLiteral("19ABCDE1234F1Z5");
    p.address = QStringLiteral("12 Park Street, Kolkata 700016");
    p.phone = QStringLiteral("+91 98300 12345");
    p.upiId = QStringLiteral("sharma.store@okaxis");
    p.signatoryName = QStringLiteral("R. Sharma");
    p.invoiceTemplate = QStringLiteral("wave");
    return p;
}

// One line priced the way the bill screen prices it.
inline InvoiceLine pricedLine(const QString& name, double qty, double price, double rate, bool interstate = false,
                              const QString& unit = QStringLiteral("pcs"), const QString& hsn = QStringLiteral("1006")) {
    const LineTaxSplit t = computeLineTax(interstate, TaxRegime::indiaGst, false, qty, rate, price);
    InvoiceLine l;
    l.itemName = name;
    l.hsnSac = hsn;
    l.qty = qty;
    l.unit = unit;
    l.unitPrice = price;
    l.taxRate = rate;
    l.cgstAmount = t.cgst;
    l.sgstAmount = t.sgst;
    l.igstAmount = t.igst;
    l.taxAmount = t.taxAmount;
    l.lineTotal = t.lineTotal;
    return l;
}

// A sale of `lines` lines with its totals summed from them; paid in full by `method` unless
// `paid` is given.
inline Invoice saleInvoice(int lineCount = 3, const QString& method = QStringLiteral("cash"), bool interstate = false,
                           std::optional<double> paid = std::nullopt) {
    static const char* const names[] = {"Basmati Rice 5kg", "Sunflower Oil 1L", "Toor Dal", "Sugar", "Tea Leaves 500g",
                                        "Detergent Powder", "Wheat Atta 10kg", "Biscuits Family Pack"};
    Invoice inv;
    inv.id = 7;
    inv.invoiceNumber = QStringLiteral("INV-1001");
    inv.partyName = QStringLiteral("Anita Roy");
    inv.partyPhone = QStringLiteral("98311 22334");
    inv.issueDate = LocalDateTime(QDateTime(QDate(2024, 3, 9), QTime(15, 42)));
    inv.isInterstate = interstate;
    inv.paymentMethod = method;
    for (int i = 0; i < lineCount; ++i) {
        const double qty = (i % 3) + 1;
        const double price = 45.5 + 37 * (i % 8);
        const double rate = (i % 2) ? 5 : 18;
        inv.lines.append(pricedLine(QString::fromLatin1(names[i % 8]), qty, price, rate, interstate));
    }
    for (const InvoiceLine& l : inv.lines) {
        inv.subtotal += l.lineTotal - l.taxAmount;
        inv.taxTotal += l.taxAmount;
        inv.cgstTotal += l.cgstAmount;
        inv.sgstTotal += l.sgstAmount;
        inv.igstTotal += l.igstAmount;
        inv.grandTotal += l.lineTotal;
    }
    inv.paidAmount = paid.value_or(inv.grandTotal);
    inv.balanceDue = std::max(0.0, inv.grandTotal - inv.paidAmount);
    inv.status = inv.balanceDue <= 0 ? QStringLiteral("paid") : inv.paidAmount > 0 ? QStringLiteral("partial")
                                                                                    : QStringLiteral("unpaid");
    return inv;
}

inline Invoice estimateInvoice() {
    Invoice inv = saleInvoice(3);
    inv.invoiceNumber = QStringLiteral("EST-2001");
    inv.docType = QStringLiteral("estimate");
    inv.paymentMethod = QStringLiteral("quote");
    inv.paidAmount = 0;
    inv.balanceDue = inv.grandTotal;
    inv.status = QStringLiteral("unpaid");
    return inv;
}

// Images drawn here, saved as PNG files in `dir`.
inline QString writeImage(const QTemporaryDir& dir, const QString& name, const QImage& image) {
    const QString path = dir.filePath(name);
    image.save(path, "PNG");
    return path;
}

inline QImage drawnLogo() {
    QImage img(240, 240, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0xD9, 0x77, 0x06));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(10, 10, 220, 220), 40, 40);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(60, 60, 120, 120));
    p.setBrush(QColor(0x11, 0x2B, 0x75));
    p.drawEllipse(QRectF(90, 90, 60, 60));
    return img;
}

inline QImage drawnSeal() {
    QImage img(200, 200, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xB0, 0x1E, 0x2A), 8));
    p.drawEllipse(QRectF(12, 12, 176, 176));
    p.setPen(QPen(QColor(0xB0, 0x1E, 0x2A), 4));
    p.drawEllipse(QRectF(40, 40, 120, 120));
    p.drawLine(QPointF(55, 100), QPointF(145, 100));
    return img;
}

inline QImage drawnSignature() {
    QImage img(300, 110, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path(QPointF(10, 80));
    path.cubicTo(40, 10, 70, 10, 80, 70);
    path.cubicTo(95, 100, 120, 20, 150, 60);
    path.cubicTo(180, 90, 210, 30, 290, 50);
    p.setPen(QPen(QColor(0x1A, 0x23, 0x7E), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(path);
    return img;
}

// ---- reading documents back ----

struct ToolResult {
    int exitCode = -1;
    QByteArray out;
};

// The tools get the time they need: on a loaded machine tesseract may take minutes, and a limit
// here would fail a sound document.
inline ToolResult runTool(const QString& program, const QStringList& args,
                          const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess proc;
    proc.setProcessEnvironment(environment);
    proc.start(program, args);
    if (!proc.waitForFinished(-1)) return {};
    return {proc.exitStatus() == QProcess::NormalExit ? proc.exitCode() : -1, proc.readAllStandardOutput()};
}

// A PDF written to a temporary file so that the poppler tools can read it.
class PdfFile {
public:
    explicit PdfFile(const QByteArray& bytes) {
        path_ = dir_.filePath(QStringLiteral("doc.pdf"));
        QFile f(path_);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    const QString& path() const { return path_; }

    // The text of one page (1-based), or of all pages when 0.
    QString text(int page = 0) const {
        QStringList args{QStringLiteral("-layout")};
        if (page > 0) args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
        args << path_ << QStringLiteral("-");
        return QString::fromUtf8(runTool(QStringLiteral("pdftotext"), args).out);
    }
    // Text with runs of blanks squeezed to one, for matching phrases across the layout's columns.
    QString plainText(int page = 0) const { return text(page).normalized(QString::NormalizationForm_KC).replace(QRegularExpression(QStringLiteral("[ \t]+")), QStringLiteral(" ")); }

    int pageCount() const {
        const QString info = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {path_}).out);
        return QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info).captured(1).toInt();
    }
    QSizeF pageSize(int page = 1) const {
        const QString info = QString::fromUtf8(
            runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                QString::number(page), path_})
                .out);
        const auto m = QRegularExpression(QStringLiteral("Page\\s+%1 size:\\s+([\\d.]+) x ([\\d.]+) pts").arg(page)).match(info);
        return QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    // pdffonts rows: font name and whether it is embedded.
    QList<std::pair<QString, bool>> fonts() const {
        QList<std::pair<QString, bool>> rows;
        const QStringList lines = QString::fromUtf8(runTool(QStringLiteral("pdffonts"), {path_}).out).split(QLatin1Char('\n'));
        for (const QString& line : lines.mid(2)) {
            const QStringList cols = line.simplified().split(QLatin1Char(' '));
            if (cols.size() < 7) continue;
            // name type... encoding emb sub uni object ID: "emb" is the fifth column from the end.
            rows.append({cols.first(), cols[cols.size() - 5] == QLatin1String("yes")});
        }
        return rows;
    }
    // One page rastered to a PNG file; gives its path.
    QString raster(int page, int dpi, bool gray = false) const {
        const QString base = dir_.filePath(QStringLiteral("page%1_%2").arg(page).arg(dpi));
        QStringList args{QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(page),
                         QStringLiteral("-l"), QString::number(page), QStringLiteral("-png"), QStringLiteral("-singlefile")};
        if (gray) args << QStringLiteral("-gray");
        args << path_ << base;
        runTool(QStringLiteral("pdftoppm"), args);
        return base + QStringLiteral(".png");
    }

private:
    QTemporaryDir dir_;
    QString path_;
};

// The texts zbarimg reads from the QR codes of an image.
inline QStringList decodeQrCodes(const QString& png) {
    const ToolResult r = runTool(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"),
                                                             QStringLiteral("-Sdisable"), QStringLiteral("-Sqrcode.enable"), png});
    QStringList codes = QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return codes;
}

// One thread: tesseract's OpenMP threads spin while they wait for each other, and on a machine
// busy with other work a page then takes minutes instead of seconds.
inline QString ocr(const QString& png, const QString& language) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    return QString::fromUtf8(
        runTool(QStringLiteral("tesseract"), {png, QStringLiteral("-"), QStringLiteral("-l"), language}, env).out);
}

// Runs a task to its end in a nested event loop and gives its result, rethrowing what it threw.
// (QCoro::waitFor of QCoro 0.8 never returns when the task throws.)
struct Settled {
    std::exception_ptr error;
    bool done = false;
    QEventLoop loop;
};

template <typename T>
QCoro::Task<> settle(QCoro::Task<T> task, std::optional<T>* out, Settled* state) {
    try {
        out->emplace(co_await std::move(task));
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    state->loop.quit();
}

inline QCoro::Task<> settleVoid(QCoro::Task<> task, Settled* state) {
    try {
        co_await std::move(task);
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    state->loop.quit();
}

template <typename T>
T await(QCoro::Task<T> task) {
    Settled state;
    if constexpr (std::is_void_v<T>) {
        QCoro::Task<> runner = settleVoid(std::move(task), &state);
        if (!state.done) state.loop.exec();
        if (state.error) std::rethrow_exception(state.error);
    } else {
        std::optional<T> out;
        QCoro::Task<> runner = settle(std::move(task), &out, &state);
        if (!state.done) state.loop.exec();
        if (state.error) std::rethrow_exception(state.error);
        return std::move(*out);
    }
}

}  // namespace quillet::testing
