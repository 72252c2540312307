#include "app/backoffice/reports/tax_csv.h"

#include "app/core/records/local_date_time.h"
#include "app/core/rules/fixed_decimals.h"

#include <QPointer>
#include <QUrl>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace quillet {

namespace {

// RFC 4180: between double quotes, each double quote doubled.
void appendQuoted(QString& out, const QString& field) {
    out += QLatin1Char('"');
    for (QChar c : field) {
        if (c == QLatin1Char('"')) out += QLatin1Char('"');
        out += c;
    }
    out += QLatin1Char('"');
}

// A spreadsheet runs a cell that begins with one of these as a formula (=HYPERLINK(...)).
bool startsLikeFormula(const QString& field) {
    if (field.isEmpty()) return false;
    const QChar c = field.front();
    return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('@') ||
           c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

// A text cell; one that a spreadsheet would run is written quoted behind an apostrophe, which
// makes it plain text there.
void appendText(QString& out, const QString& field, bool alwaysQuoted) {
    if (startsLikeFormula(field)) {
        appendQuoted(out, QLatin1Char('\'') + field);
        return;
    }
    if (alwaysQuoted) {
        appendQuoted(out, field);
        return;
    }
    for (QChar c : field) {
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            appendQuoted(out, field);
            return;
        }
    }
    out += field;
}

// Writes `digits` decimal digits of v (v >= 0) ending just before `end`; gives the new start.
char* putDigits(char* end, qint64 v, int digits) {
    for (int i = 0; i < digits || v > 0; ++i) {
        *--end = char('0' + v % 10);
        v /= 10;
    }
    return end;
}

void appendDate(QString& out, const QDate& d) {
    char buf[24];
    char* end = buf + sizeof buf;
    char* p = putDigits(end, d.day(), 2);
    *--p = '-';
    p = putDigits(p, d.month(), 2);
    *--p = '-';
    p = putDigits(p, std::abs(d.year()), 4);
    if (d.year() < 0) *--p = '-';
    out += QLatin1StringView(p, end - p);
}

// An amount as formatFixedDecimals(v, 2) writes it (the same rounding of |v| × 100, halves away
// from zero, and "-" only before a figure that is not written as zero), without its temporaries:
// a large export writes eight of them per line.
void appendAmount(QString& out, double v) {
    const double scaled = std::round(std::fabs(v) * 100);
    if (!std::isfinite(v) || !(scaled < 9007199254740992.0)) {
        out += formatFixedDecimals(v, 2);
        return;
    }
    const qint64 units = qint64(scaled);
    char buf[32];
    char* end = buf + sizeof buf;
    char* p = putDigits(end, units % 100, 2);
    *--p = '.';
    p = putDigits(p, units / 100, 1);
    if (v < 0 && units != 0) *--p = '-';
    out += QLatin1StringView(p, end - p);
}

}  // namespace

QString taxCsvText(const QList<Invoice>& documents) {
    QString out;
    out.reserve(64 + documents.size() * 120);
    out += QStringLiteral(
        "Invoice No,Date,Type,Party Name,Party Tax ID,Subtotal,CGST,SGST,IGST,Total Tax,Grand Total,Paid,Balance Due,Status\n");
    for (const Invoice& inv : documents) {
        appendText(out, inv.invoiceNumber, false);
        out += QLatin1Char(',');
        appendDate(out, inv.issueDate.date());
        out += QLatin1Char(',');
        appendText(out, inv.docType, false);
        out += QLatin1Char(',');
        appendText(out, inv.partyName, true);
        out += QLatin1Char(',');
        appendText(out, inv.partyTaxId, true);
        for (double v : {inv.subtotal, inv.cgstTotal, inv.sgstTotal, inv.igstTotal, inv.taxTotal, inv.grandTotal,
                         inv.paidAmount, inv.balanceDue}) {
            out += QLatin1Char(',');
            appendAmount(out, v);
        }
        out += QLatin1Char(',');
        appendText(out, inv.status, false);
        out += QLatin1Char('\n');
    }
    return out;
}

QString taxCsvFileName(const QDate& day) {
    return QStringLiteral("quillet_tax_report_") + day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".csv");
}

QCoro::Task<std::optional<QString>> writeTaxCsv(FileDialogs* dialogs, QWidget* parent, QList<Invoice> documents) {
    if (!dialogs) throw std::runtime_error("No save dialog is available.");
    const QByteArray bytes = taxCsvText(documents).toUtf8();
    const QString name = taxCsvFileName(clock::now().date());
    auto save = dialogs->saveBytes(parent, QStringLiteral("Export Tax CSV Report"), name, bytes);
    const std::optional<QString> chosen = co_await save;
    if (!chosen) co_return std::nullopt;
    const QUrl url(*chosen);
    if (url.scheme() == QLatin1String("file")) co_return url.toLocalFile();
    co_return *chosen;
}

}  // namespace quillet
