// How long the documents take to build, each beside a floor measured in the same run: one
// QPdfWriter page that draws the same texts in the same fonts with no layout at all.
//
//   bench_documents [runs]

#include "app/core/records/business_profile.h"
#include "app/core/records/invoice.h"
#include "app/core/rules/line_tax.h"
#include "app/documents/invoice_designs.h"
#include "app/documents/invoice_pdf.h"
#include "app/documents/pdf_amount_row.h"
#include "app/documents/pdf_theme.h"
#include "app/documents/thermal_receipt.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <vector>

using namespace quillet;

namespace {

BusinessProfile shop() {
    BusinessProfile p;
    p.name = QStringLiteral("Sharma General Store");
    p.taxId = QStringLiteral("19ABCDE1234F1Z5");
    p.address = QStringLiteral("12 Park Street, Kolkata 700016");
    p.phone = QStringLiteral("+91 98300 12345");
    p.upiId = QStringLiteral("sharma.store@okaxis");
    return p;
}

Invoice invoiceOf(int lineCount) {
    Invoice inv;
    inv.invoiceNumber = QStringLiteral("INV-1001");
    inv.partyName = QStringLiteral("Anita Roy");
    inv.partyPhone = QStringLiteral("98311 22334");
    inv.issueDate = LocalDateTime(QDateTime(QDate(2024, 3, 9), QTime(15, 42)));
    inv.paymentMethod = QStringLiteral("upi");
    for (int i = 0; i < lineCount; ++i) {
        InvoiceLine l;
        l.itemName = QStringLiteral("Product number %1").arg(i + 1);
        l.hsnSac = QStringLiteral("1006");
        l.qty = 1 + i % 3;
        l.unitPrice = 40 + 7 * (i % 11);
        l.taxRate = i % 2 ? 5 : 18;
        const LineTaxSplit t = computeLineTax(false, TaxRegime::indiaGst, false, l.qty, l.taxRate, l.unitPrice);
        l.cgstAmount = t.cgst;
        l.sgstAmount = t.sgst;
        l.taxAmount = t.taxAmount;
        l.lineTotal = t.lineTotal;
        inv.lines.append(l);
        inv.subtotal += t.taxableValue;
        inv.taxTotal += t.taxAmount;
        inv.cgstTotal += t.cgst;
        inv.sgstTotal += t.sgst;
        inv.grandTotal += t.lineTotal;
    }
    inv.paidAmount = inv.grandTotal / 2;
    inv.balanceDue = inv.grandTotal - inv.paidAmount;
    inv.status = QStringLiteral("partial");
    return inv;
}

struct Settled {
    bool done = false;
    QEventLoop loop;
};

template <typename T>
QCoro::Task<> settle(QCoro::Task<T> task, T* out, Settled* state) {
    try {
        *out = co_await std::move(task);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_documents: %s\n", e.what());
        std::exit(1);
    }
    state->done = true;
    state->loop.quit();
}

// Runs a document task to its end (the builders wait on nothing outside).
template <typename T>
T run(QCoro::Task<T> task) {
    Settled state;
    T out{};
    QCoro::Task<> runner = settle(std::move(task), &out, &state);
    if (!state.done) state.loop.exec();
    return out;
}

// The median of `runs` timings in milliseconds.
double medianMs(int runs, const std::function<void()>& work) {
    work();  // warm the caches (fonts, glyphs) as a second document would find them
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct StyledText {
    QString text;
    PdfTextStyle style;
};

// The texts an A4 invoice prints, each in its style.
QList<StyledText> invoiceTexts(const Invoice& inv, const BusinessProfile& p) {
    InvoiceDocumentContext ctx;
    ctx.invoice = inv;
    ctx.profile = p;
    ctx.gstShown = true;
    QList<StyledText> texts{{p.name, {18, true}},
                            {QStringLiteral("Tax ID / GSTIN: ") + p.taxId, {9.5}},
                            {p.address, {9}},
                            {p.phone, {9}},
                            {QStringLiteral("TAX INVOICE"), {9.5, true}},
                            {inv.invoiceNumber, {13, true}},
                            {invoiceDateText(inv.issueDate), {8.8}},
                            {QStringLiteral("BILL TO"), {8.5, true}},
                            {inv.partyName, {12, true}},
                            {inv.partyPhone, {9.2}},
                            {QStringLiteral("STATUS: PARTIAL"), {10, true}},
                            {QStringLiteral("Payment: UPI"), {9.2}}};
    for (const QString& h : invoiceTableHeader(ctx)) texts.append({h, {9.5, true}});
    for (const InvoiceLine& l : inv.lines)
        for (const QString& c : invoiceLineCells(ctx, l)) texts.append({c, {9.5}});
    for (const QString& t : {QStringLiteral("Subtotal"), formatPdfMoney(p, inv.subtotal), QStringLiteral("CGST"),
                             formatPdfMoney(p, inv.cgstTotal), QStringLiteral("SGST"), formatPdfMoney(p, inv.sgstTotal),
                             QStringLiteral("Amount Received"), formatPdfMoney(p, inv.paidAmount)})
        texts.append({t, {9.2}});
    texts.append({QStringLiteral("Grand Total"), {10.5, true}});
    texts.append({formatPdfMoney(p, inv.grandTotal), {11, true}});
    texts.append({QStringLiteral("Balance Due"), {10.5, true}});
    texts.append({formatPdfMoney(p, inv.balanceDue), {10.5, true}});
    texts.append({QStringLiteral("Scan with any UPI App to Pay"), {9, true}});
    texts.append({p.upiId, {8.5}});
    texts.append({QStringLiteral("For ") + p.name, {8.8, true}});
    texts.append({QStringLiteral("Authorized Signatory"), {8.5, true}});
    texts.append({QStringLiteral("Thank you for your business!  •  Generated by Quillet"), {9}});
    return texts;
}

QList<StyledText> receiptTexts(const Invoice& inv, const BusinessProfile& p) {
    QList<StyledText> texts{{p.name, {12, true}},
                            {QStringLiteral("GST/Tax: ") + p.taxId, {8}},
                            {inv.invoiceNumber, {8.5, true}},
                            {QStringLiteral("09/03/24 15:42"), {8}},
                            {QStringLiteral("Party: ") + inv.partyName, {8.5}}};
    for (const InvoiceLine& l : inv.lines) {
        texts.append({l.itemName + QStringLiteral(" (1 pcs)"), {8.5}});
        texts.append({formatPdfMoney(p, l.lineTotal), {8.5}});
    }
    for (const QString& t : {QStringLiteral("Tax"), formatPdfMoney(p, inv.taxTotal), QStringLiteral("Paid"),
                             formatPdfMoney(p, inv.paidAmount)})
        texts.append({t, {9.2}});
    for (const QString& t : {QStringLiteral("TOTAL"), formatPdfMoney(p, inv.grandTotal), QStringLiteral("Balance Due"),
                             formatPdfMoney(p, inv.balanceDue)})
        texts.append({t, {10.5, true}});
    texts.append({QStringLiteral("Thank You! • Quillet POS"), {8}});
    return texts;
}

// The floor: one page, the same texts and fonts, each drawn at the next line, nothing measured.
QByteArray floorPdf(const PdfTheme& theme, const QList<StyledText>& texts, QSizeF page) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(kPdfResolution);
    writer.setPageLayout(QPageLayout(QPageSize(page, QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    double y = 20;
    for (const StyledText& t : texts) {
        painter.setFont(theme.font(t.style));
        painter.setPen(t.style.color);
        painter.drawText(QPointF(20, y), t.text);
        y += 4;
    }
    painter.end();
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 15;

    const PdfTheme theme = run(loadPdfTheme());
    const BusinessProfile profile = shop();
    const QSizeF a4(595, 842);

    std::printf("%-34s %10s %10s %7s\n", "document", "build ms", "floor ms", "ratio");
    auto row = [&](const char* name, double build, double floor) {
        std::printf("%-34s %10.2f %10.2f %6.2fx\n", name, build, floor, build / floor);
    };
    for (int lines : {10, 200}) {
        const Invoice inv = invoiceOf(lines);
        const QList<StyledText> texts = invoiceTexts(inv, profile);
        const double build = medianMs(runs, [&] { run(buildInvoicePdf(inv, profile)); });
        const double floor = medianMs(runs, [&] { floorPdf(theme, texts, a4); });
        const QByteArray name = QStringLiteral("A4 invoice, %1 lines").arg(lines).toUtf8();
        row(name.constData(), build, floor);
    }
    {
        const Invoice inv = invoiceOf(10);
        const QList<StyledText> texts = receiptTexts(inv, profile);
        const double build = medianMs(runs, [&] { run(buildThermalReceiptPdf(inv, profile)); });
        const double floor = medianMs(runs, [&] { floorPdf(theme, texts, QSizeF(226.77, 340)); });
        row("80 mm receipt, 10 lines", build, floor);
    }
    return 0;
}
