#pragma once

#include "app/core/records/business_profile.h"
#include "app/core/records/invoice.h"
#include "app/core/text/translator.h"

#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillet {

// Everything an A4 invoice is drawn from, worked out once per document.
struct InvoiceDocumentContext {
    Invoice invoice;
    BusinessProfile profile;
    Translator translator;  // of the profile's invoice language
    std::optional<QImage> logoImage;
    std::optional<QImage> sealImage;
    std::optional<QImage> signatureImage;
    std::optional<QImage> partyLogoImage;
    std::optional<QImage> headerLogo;  // none when the header logo is switched off
    QColor brand;
    QColor brandTint08;
    QColor brandTint25;
    QColor amber;
    QColor slate;
    QColor ruleColor;
    QColor panelColor;
    QString brandHex;
    QString templateId;  // `template`: wave, nordic, royal, gstpro, custom or any other text
    std::optional<QImage> customPageImage;
    bool isEstimate = false;
    bool gstShown = false;
    QString title;
    double upiAmount = 0;
    QString upiLink;

    // The invoice language's text of a UI text key.
    QString tr(const char* key) const { return translator.translate(QString::fromLatin1(key)); }
};

// Steps 2 to 9 of building an invoice: the translator, the images (the application's logo stands
// in for a missing business logo in the header), the colours, the title and the UPI link.
// Throws only when the application's logo asset cannot be read.
QCoro::Task<InvoiceDocumentContext> makeInvoiceDocumentContext(Invoice invoice, BusinessProfile profile);

// The page margins of a design, in points (left, top, right, bottom).
QMarginsF invoicePageMargins(const BusinessProfile& profile);

}  // namespace quillet
