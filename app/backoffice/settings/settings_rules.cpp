/*
 * Pure rules behind the settings page. They cover the brand swatches and when a swatch is
 * selected, and when the custom page group shows. They convert both sliders between whole steps
 * and stored values, and write the value texts. They also build the fixed sample invoice for the
 * A4 preview. The step converters come in pairs: a step becomes a stored value, and a stored
 * value, clamped to its range, becomes the nearest step.
 */
#include "app/backoffice/settings/settings_rules.h"

#include <algorithm>
#include <cmath>

namespace quillet {

const QStringList& brandColorSwatches() {
    static const QStringList swatches{QStringLiteral("#112B75"), QStringLiteral("#0F766E"), QStringLiteral("#6D28D9"),
                                      QStringLiteral("#9F1239"), QStringLiteral("#B45309"), QStringLiteral("#1E293B")};
    return swatches;
}

// Only the stored side is upper-cased, so "#0f766e" selects the "#0F766E" swatch. The swatch texts
// are already upper-case.
bool swatchSelected(const QString& storedHex, const QString& swatch) { return storedHex.toUpper() == swatch; }

bool showsCustomPageGroup(const BusinessProfile& p) {
    return p.invoiceTemplate == QLatin1String("custom") || !p.customPagePath.isEmpty();
}

// Step 15 gives 24 + 90 = 114. Steps outside 0..36 are clamped, so the value stays within 24..240.
double topMarginForStep(int step) { return 24.0 + 6.0 * std::clamp(step, 0, kTopMarginSteps); }

int topMarginStepFor(double margin) {
    if (std::isnan(margin)) return 0;
    // NaN would make the clamp and lround meaningless, so it maps to step 0. 115 gives (115 - 24)
    // / 6 ≈ 15.17, which rounds to step 15. 300 clamps to 240, which is step 36.
    return int(std::lround((std::clamp(margin, 24.0, 240.0) - 24.0) / 6.0));
}

// Whole hundredths, so a step stores 0.06 and not 0.06000000000000001.
double opacityForStep(int step) { return (4 + 2 * std::clamp(step, 0, kOpacitySteps)) / 100.0; }

int opacityStepFor(double opacity) {
    if (std::isnan(opacity)) return 0;
    // 0.10 gives (0.10 - 0.04) / 0.02 = 3. Values below 0.04 or above 0.22 pin the slider to step
    // 0 or step 9.
    return int(std::lround((std::clamp(opacity, 0.04, 0.22) - 0.04) / 0.02));
}

QString topMarginText(double margin) { return QString::number(std::lround(margin)) + QStringLiteral(" px"); }

// The opacity is shown as a whole percent, so 0.09 is written "9%".
QString opacityText(double opacity) { return QString::number(std::lround(opacity * 100)) + QStringLiteral("%"); }

Invoice sampleInvoiceFor(const BusinessProfile& p, LocalDateTime issued) {
    Invoice inv;
    // The number is the next one the profile would issue, so the preview shows the real prefix.
    inv.invoiceNumber = p.invoicePrefix + QString::number(p.nextInvoiceNo);
    inv.docType = DocKind::sale;
    inv.partyName = QStringLiteral("Sample Customer");
    inv.partyCompanyName = QString();
    inv.partyLogoPath = QString();
    inv.partyTaxId = QString();
    inv.partyPhone = QStringLiteral("+919876543210");
    inv.issueDate = issued;
    inv.isInterstate = false;
    // Tax is marked applied under any regime except none, but the figures below stay the same
    // under every regime.
    inv.taxApplied = p.taxRegime != TaxRegime::none;
    // These totals match the two lines: 5 × 95 + 2 × 165 = 805; the line taxes 23.76 + 16.5 =
    // 40.26, split into halves of 20.13; 805 + 40.26 = 845.26, fully paid.
    inv.subtotal = 805;
    inv.discountTotal = 0;
    inv.taxTotal = 40.26;
    inv.cgstTotal = 20.13;
    inv.sgstTotal = 20.13;
    inv.igstTotal = 0;
    inv.grandTotal = 845.26;
    inv.paidAmount = 845.26;
    inv.balanceDue = 0;
    inv.status = InvoiceStatus::paid;
    // UPI is the payment method only when the profile holds a UPI id.
    inv.paymentMethod = p.upiId.isEmpty() ? QString(PaymentMethod::cash) : QString(PaymentMethod::upi);
    inv.notes = p.defaultTerms.isEmpty() ? QStringLiteral("Thank you for your business!") : p.defaultTerms;

    auto line = [](QString name, QString hsn, double qty, QString unit, double price, double halfTax, double tax,
                   double total) {
        InvoiceLine l;
        l.itemName = std::move(name);
        l.hsnSac = std::move(hsn);
        l.qty = qty;
        l.unit = std::move(unit);
        l.unitPrice = price;
        l.discountAmount = 0;
        l.taxRate = 5;
        l.taxInclusive = false;
        // Each line's tax is split evenly between CGST and SGST, with no IGST, to match the
        // intrastate invoice above.
        l.cgstAmount = halfTax;
        l.sgstAmount = halfTax;
        l.igstAmount = 0;
        l.taxAmount = tax;
        l.lineTotal = total;
        return l;
    };
    inv.lines = {line(QStringLiteral("Basmati Rice Premium"), QStringLiteral("1006"), 5, QStringLiteral("kg"), 95,
                      11.88, 23.76, 498.76),
                 line(QStringLiteral("Mustard Oil 1L"), QStringLiteral("1514"), 2, QStringLiteral("L"), 165, 8.25,
                      16.5, 346.5)};
    return inv;
}

}  // namespace quillet
