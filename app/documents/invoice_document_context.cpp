#include "app/documents/invoice_document_context.h"

#include "app/core/records/ledger_words.h"
#include "app/core/rules/line_tax.h"
#include "app/core/shell/app_fonts.h"
#include "app/documents/brand_color.h"
#include "app/documents/pdf_image.h"
#include "app/documents/upi_pay_uri.h"

#include <QFile>

#include <algorithm>
#include <mutex>
#include <cmath>
#include <stdexcept>

namespace quillet {

namespace {

// The application's logo is compiled in and never changes, so it is decoded once per process
// (decoding the 1024-pixel image took a third of the time of a whole invoice). A failed read is
// not kept: the next document tries again and fails the same way.
QImage loadAppLogo() {
    static std::mutex mutex;
    static QImage cached;
    const std::lock_guard lock(mutex);
    if (!cached.isNull()) return cached;
    ensureCompiledAssets();
    QFile file(QStringLiteral(":/branding/windows/quillet_win_1024.png"));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("The application logo asset cannot be read");
    const QImage logo = QImage::fromData(file.readAll());
    if (logo.isNull()) throw std::runtime_error("The application logo asset is not an image");
    // The headers draw it at most 40 points wide: 176 pixels print at over 300 dpi, and the
    // writer compresses a thirtieth of the pixels.
    cached = logo.scaled(176, 176, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return cached;
}

QString documentTitle(const Invoice& invoice, const Translator& tr) {
    if (invoice.docType == DocKind::estimate) return tr.translate(QStringLiteral("quotation_title"));
    if (invoice.docType == DocKind::purchase) return tr.translate(QStringLiteral("purchase_title"));
    if (!invoice.taxApplied) return QStringLiteral("CASH MEMO / BILL");
    return tr.translate(QStringLiteral("tax_invoice_title"));
}

}  // namespace

QCoro::Task<InvoiceDocumentContext> makeInvoiceDocumentContext(Invoice invoice, BusinessProfile profile) {
    InvoiceDocumentContext ctx;
    ctx.translator = translatorForUi(profile.invoiceLocale);

    ctx.logoImage = co_await loadPdfImage(profile.logoPath);
    ctx.sealImage = co_await loadPdfImage(profile.sealPath);
    ctx.signatureImage = co_await loadPdfImage(profile.signaturePath);
    ctx.partyLogoImage = co_await loadPdfImage(invoice.partyLogoPath);

    const QImage appLogo = loadAppLogo();
    if (profile.showHeaderLogo) ctx.headerLogo = ctx.logoImage ? *ctx.logoImage : appLogo;

    ctx.brand = parseBrandColor(profile.brandColorHex);
    ctx.brandTint08 = tintColor(ctx.brand, 0.08);
    ctx.brandTint25 = tintColor(ctx.brand, 0.25);
    ctx.amber = QColor(0xD9, 0x8A, 0x0B);
    ctx.slate = QColor(0x47, 0x55, 0x69);
    ctx.ruleColor = QColor(0xE2, 0xE8, 0xF0);
    ctx.panelColor = QColor(0xF8, 0xFA, 0xFC);
    ctx.brandHex = colorToHex(ctx.brand);

    ctx.templateId = profile.invoiceTemplate;
    if (ctx.templateId == QLatin1String("custom")) ctx.customPageImage = co_await loadPdfImage(profile.customPagePath);

    ctx.isEstimate = invoice.docType == DocKind::estimate;
    const bool isPurchase = invoice.docType == DocKind::purchase;
    ctx.gstShown = invoice.taxApplied && invoice.taxTotal > 0;
    ctx.title = documentTitle(invoice, ctx.translator);

    ctx.upiAmount = invoice.balanceDue > 0 ? invoice.balanceDue : invoice.grandTotal;
    const bool wantsPayment = invoice.paymentMethod == PaymentMethod::upi || isStillDue(invoice.balanceDue);
    if (!ctx.isEstimate && !isPurchase && wantsPayment && profile.countryCode.toUpper() == QLatin1String("IN") &&
        !profile.upiId.trimmed().isEmpty())
        ctx.upiLink = buildUpiPayUri(invoice.invoiceNumber, profile.name, profile.upiId, ctx.upiAmount);

    ctx.invoice = std::move(invoice);
    ctx.profile = std::move(profile);
    co_return ctx;
}

QMarginsF invoicePageMargins(const BusinessProfile& profile) {
    const QString& t = profile.invoiceTemplate;
    if (t == QLatin1String("custom")) {
        // A number that is not a number (a damaged restore) falls back to the stored default.
        const double top = std::isfinite(profile.customPageTopMargin) ? profile.customPageTopMargin : 115.0;
        return QMarginsF(30, std::clamp(top, 24.0, 260.0), 30, 36);
    }
    if (t == QLatin1String("nordic")) return QMarginsF(40, 26, 28, 26);
    if (t == QLatin1String("royal")) return QMarginsF(34, 34, 34, 34);
    return QMarginsF(28, 28, 28, 28);
}

}  // namespace quillet
