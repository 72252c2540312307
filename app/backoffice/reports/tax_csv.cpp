#include "app/backoffice/reports/tax_csv.h"

#include "app/core/records/local_date_time.h"
#include "app/core/rules/fixed_decimals.h"

#include <QPointer>
#include <QUrl>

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

void appendPlain(QString& out, const QString& field) {
    for (QChar c : field) {
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            appendQuoted(out, field);
            return;
        }
    }
    out += field;
}

void appendDate(QString& out, const QDate& d) {
    const auto digits = [&out](int v, int width) { out += QString::number(v).rightJustified(width, QLatin1Char('0')); };
    digits(d.year(), 4);
    out += QLatin1Char('-');
    digits(d.month(), 2);
    out += QLatin1Char('-');
    digits(d.day(), 2);
}

}  // namespace

QString taxCsvText(const QList<Invoice>& documents) {
    QString out;
    out.reserve(64 + documents.size() * 120);
    out += QStringLiteral(
        "Invoice No,Date,Type,Party Name,Party Tax ID,Subtotal,CGST,SGST,IGST,Total Tax,Grand Total,Paid,Balance Due,Status\n");
    for (const Invoice& inv : documents) {
        appendPlain(out, inv.invoiceNumber);
        out += QLatin1Char(',');
        appendDate(out, inv.issueDate.date());
        out += QLatin1Char(',');
        appendPlain(out, inv.docType);
        out += QLatin1Char(',');
        appendQuoted(out, inv.partyName);
        out += QLatin1Char(',');
        appendQuoted(out, inv.partyTaxId);
        for (double v : {inv.subtotal, inv.cgstTotal, inv.sgstTotal, inv.igstTotal, inv.taxTotal, inv.grandTotal,
                         inv.paidAmount, inv.balanceDue}) {
            out += QLatin1Char(',');
            out += formatFixedDecimals(v, 2);
        }
        out += QLatin1Char(',');
        appendPlain(out, inv.status);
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
