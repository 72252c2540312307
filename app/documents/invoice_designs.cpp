/*
 * Builds an invoice page as a tree of PDF blocks in one of five designs chosen by the stored
 * template id. buildInvoicePageContent stacks header, bill-to panel, items table, payment and
 * totals row, closing row and footer in that order, and each builder reads only the shared
 * InvoiceDocumentContext. The header and some box and table styles branch on the design.
 * buildPageBackground returns a painter callback for the sheet: letterhead image, design frames
 * and watermark. The stamp, signature squiggle and wave are SVG texts with the brand colour
 * escaped into them.
 */
#include "app/documents/invoice_designs.h"

#include "app/core/records/ledger_words.h"
#include "app/core/rules/line_tax.h"
#include "app/core/records/tax_regime.h"
#include "app/core/rules/fixed_decimals.h"
#include "app/documents/pdf_amount_row.h"
#include "app/documents/pdf_table_block.h"

#include <qrcodegen/qrcodegen.hpp>

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillet {

namespace {

// Fixed tones that carry meaning in every design.
const QColor kGreen(0x38, 0x8E, 0x3C);
const QColor kDarkGreen(0x2E, 0x7D, 0x32);
const QColor kLightGreen(0xF0, 0xFD, 0xF4);
const QColor kRed(0xD3, 0x2F, 0x2F);
const QColor kGold(0xFF, 0xE0, 0x82);
const QColor kLightBlue(0xBB, 0xDE, 0xFB);
const QColor kWhite(Qt::white);

// Fields go in PdfTextStyle's order: size, bold, colour, letter spacing; the defaults give regular
// black text with no spacing.
PdfTextStyle style(double size, bool bold = false, QColor color = Qt::black, double letterSpacing = 0) {
    return PdfTextStyle{size, bold, std::move(color), letterSpacing};
}

// Only the alignment is set; every other option keeps its default.
PdfTextOptions aligned(Qt::Alignment align) {
    PdfTextOptions o;
    o.align = align;
    return o;
}

// Sets fillWidth as well as centring; only the footer uses it.
PdfTextOptions centredFull() {
    PdfTextOptions o;
    o.align = Qt::AlignHCenter;
    o.fillWidth = true;
    return o;
}

// QMarginsF takes left, top, right, bottom, so h goes to both sides and v to top and bottom.
QMarginsF pad(double h, double v) { return QMarginsF(h, v, h, v); }

QString money(const InvoiceDocumentContext& ctx, double amount) { return formatPdfMoney(ctx.profile, amount); }

// Upper-cases the stored payment method text for the "Payment:" lines.
QString methodText(const InvoiceDocumentContext& ctx) { return ctx.invoice.paymentMethod.toUpper(); }

// A logo fitted into a square box with a white fill, rounded corners and an inner padding.
PdfBlockPtr logoTile(const QImage& image, double side, double inset, double radius, QColor border = {},
                     double borderWidth = 0) {
    PdfBoxStyle box;
    box.padding = pad(inset, inset);
    box.fill = kWhite;
    box.corners = PdfCorners::all(radius);
    box.width = side;
    box.height = side;
    box.border = border;
    box.borderWidth = borderWidth;
    // The image gets the side less both insets: a 48-point tile with inset 4 holds a 40 × 40
    // image.
    return pdfBox(pdfImage(image, side - 2 * inset, side - 2 * inset), box);
}

void paintQrCode(QPainter& painter, const QString& text, const QRectF& box) {
    // Low error correction keeps the code smallest for a given text, which suits a short payment
    // link.
    const qrcodegen::QrCode qr = qrcodegen::QrCode::encodeText(text.toUtf8().constData(), qrcodegen::QrCode::Ecc::LOW);
    const int n = qr.getSize();
    // Modules are square at width ÷ size, so the box is meant to be square; a 66-point box and a
    // 29-module code give modules of about 2.28 points.
    const double module = box.width() / n;
    // One path of all dark modules, filled at once, so that no seam shows between neighbours.
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    // Each row's adjacent dark modules are joined into one rectangle per run, so the path holds
    // far fewer rectangles than modules.
    for (int y = 0; y < n; ++y) {
        int x = 0;
        while (x < n) {
            if (!qr.getModule(x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < n && qr.getModule(x, y)) ++x;
            path.addRect(QRectF(box.left() + start * module, box.top() + y * module, (x - start) * module, module));
        }
    }
    // With antialiasing off, module edges stay hard and no grey fringe blurs the code for a
    // scanner.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillPath(path, Qt::black);
}

// Shorthand for pdfColumn with start cross alignment unless another one is given.
PdfBlockPtr column(PdfBlocks children, PdfAlign cross = PdfAlign::start) { return pdfColumn(std::move(children), cross); }

// ---- headers ----

PdfBlockPtr waveHeader(const InvoiceDocumentContext& ctx) {
    // Wave design: a brand band with the business in white, gold and light blue on the left, and
    // the title pill, number and date on the right, over a wave strip.
    const BusinessProfile& p = ctx.profile;
    PdfBlocks details{pdfText(p.name, style(18, true, kWhite))};
    if (!p.taxId.isEmpty()) details.append(pdfText(QStringLiteral("Tax ID / GSTIN: ") + p.taxId, style(9.5, false, kGold)));
    if (!p.address.isEmpty()) details.append(pdfText(p.address, style(9, false, kLightBlue)));
    if (!p.phone.isEmpty()) details.append(pdfText(p.phone, style(9, false, kLightBlue)));

    PdfBlocks left;
    // The logo and its 12-point gap come only with a logo, so without one the details start at the
    // band's edge.
    if (ctx.headerLogo) left << logoTile(*ctx.headerLogo, 48, 4, 8) << pdfSpace(12, 0);
    left << flexed(column(details));

    PdfBoxStyle pill;
    pill.padding = pad(10, 3);
    pill.fill = kWhite;
    pill.corners = PdfCorners::all(12);
    // The right column is end-aligned, so the pill, number and date line up at the band's right
    // edge.
    const PdfBlockPtr right = column({pdfBox(pdfText(ctx.title, style(9.5, true, ctx.brand)), pill), pdfSpace(0, 5),
                                      pdfText(ctx.invoice.invoiceNumber, style(13, true, kWhite)),
                                      pdfText(invoiceDateText(ctx.invoice.issueDate), style(8.8, false, kLightBlue))},
                                     PdfAlign::end);

    PdfBoxStyle band;
    band.fill = ctx.brand;
    // Only the top corners are rounded: the wave strip carries on straight below the band's bottom
    // edge.
    band.corners = PdfCorners::top(10);
    band.padding = QMarginsF(18, 18, 18, 14);
    band.fillWidth = true;
    const PdfBlockPtr row = pdfRow({flexed(pdfRow(left, PdfMainAlign::start, PdfAlign::center)), pdfSpace(12, 0), right},
                                   PdfMainAlign::spaceBetween, PdfAlign::start);
    // The wave starts a hair inside the band, so that no seam of paper shows between the two.
    const QByteArray wave = waveSvg(ctx.brandHex);
    // The lambda holds its own copy of the SVG bytes, because the painting happens after this
    // function has returned.
    const PdfBlockPtr waveBlock = pdfPainted(std::nullopt, 18, [wave](QPainter& p, const QRectF& r) {
        paintSvg(p, wave, r.adjusted(0, -0.8, 0, 0), false);
    });
    return pdfColumn({pdfBox(row, band), waveBlock}, PdfAlign::start, true);
}

PdfBlockPtr nordicHeader(const InvoiceDocumentContext& ctx) {
    // Nordic design: title and number with date on the left, business details right-aligned on the
    // right with the logo at the far edge, then a 2-point brand rule.
    const BusinessProfile& p = ctx.profile;
    const PdfBlockPtr left =
        column({pdfText(ctx.title, style(22, true, ctx.brand)), pdfSpace(0, 3),
                pdfText(ctx.invoice.invoiceNumber + QStringLiteral("  •  ") + invoiceDateText(ctx.invoice.issueDate),
                        style(9.5, true, ctx.slate))});
    const PdfTextOptions right = aligned(Qt::AlignRight);
    PdfBlocks details{pdfText(p.name.toUpper(), style(14, true), right)};
    if (!p.taxId.isEmpty())
        details.append(pdfText(QStringLiteral("GSTIN / Tax ID: ") + p.taxId, style(9, false, ctx.slate), right));
    if (!p.phone.isEmpty()) details.append(pdfText(p.phone, style(9, false, ctx.slate), right));
    // Lines appear in the order tax id, phone, address, each only when it is not empty.
    if (!p.address.isEmpty()) details.append(pdfText(p.address, style(8.5, false, ctx.slate), right));
    PdfBlocks rightItems{flexed(column(details, PdfAlign::end))};
    if (ctx.headerLogo) rightItems << pdfSpace(10, 0) << pdfImage(*ctx.headerLogo, 44, 44);

    const PdfBlockPtr row = pdfRow({left, pdfSpace(16, 0), flexed(pdfRow(rightItems, PdfMainAlign::end, PdfAlign::center))},
                                   PdfMainAlign::spaceBetween, PdfAlign::start);
    return pdfColumn({row, pdfSpace(0, 14), pdfRule(2, ctx.brand)}, PdfAlign::start, true);
}

PdfBlockPtr royalHeader(const InvoiceDocumentContext& ctx) {
    // Royal design: everything centred, with the logo in a ring, the upper-cased name in spaced
    // letters, one detail line and a number, title and date row.
    const BusinessProfile& p = ctx.profile;
    const PdfTextOptions centred = aligned(Qt::AlignHCenter);
    PdfBlocks items;
    if (ctx.headerLogo) {
        PdfBoxStyle ring;
        ring.width = 46;
        ring.height = 46;
        ring.padding = pad(4, 4);
        ring.border = ctx.amber;
        ring.borderWidth = 1.5;
        // The ring is 46 points with corner radius 23, half its side, so the box is a circle; a
        // padding of 4 leaves 38 points for the logo.
        ring.corners = PdfCorners::all(23);
        ring.fill = kWhite;
        items << pdfBox(pdfImage(*ctx.headerLogo, 38, 38, true), ring) << pdfSpace(0, 6);
    }
    items << pdfText(p.name.toUpper(), style(18, true, ctx.brand, 1.4), centred) << pdfSpace(0, 2);
    QStringList details;
    if (!p.address.isEmpty()) details << p.address;
    if (!p.phone.isEmpty()) details << p.phone;
    if (!p.taxId.isEmpty()) details << QStringLiteral("GSTIN: ") + p.taxId;
    // The details are joined with bullets; with no address, phone or tax id the joined text is
    // empty.
    items << pdfText(details.join(QStringLiteral("  •  ")), style(9, false, ctx.slate), centred) << pdfSpace(0, 8);

    PdfBoxStyle titleBox;
    titleBox.fill = ctx.brandTint08;
    titleBox.border = ctx.brand;
    titleBox.borderWidth = 0.9;
    titleBox.padding = pad(14, 4);
    // spaceBetween places the number at the left, the boxed title in the middle and the date at
    // the right.
    const PdfBlockPtr dataRow = pdfRow(
        {pdfText(QStringLiteral("No: ") + ctx.invoice.invoiceNumber, style(10, true)),
         pdfBox(pdfText(ctx.title, style(10.5, true, ctx.brand, 1.0)), titleBox),
         pdfText(invoiceDateText(ctx.invoice.issueDate), style(9, false, ctx.slate))},
        PdfMainAlign::spaceBetween, PdfAlign::center);
    items << dataRow << pdfSpace(0, 12) << pdfRule(1.4, ctx.brand);
    return pdfColumn(items, PdfAlign::center, true);
}

PdfBlockPtr gstproHeader(const InvoiceDocumentContext& ctx) {
    // GST-pro design: a bordered two-cell table with the business on the left and the invoice data
    // in a tinted cell on the right.
    const BusinessProfile& p = ctx.profile;
    PdfBlocks details{pdfText(p.name, style(16, true, ctx.brand))};
    if (!p.address.isEmpty()) details.append(pdfText(p.address, style(9, false, ctx.slate)));
    if (!p.phone.isEmpty()) details.append(pdfText(QStringLiteral("Phone: ") + p.phone, style(9, false, ctx.slate)));
    if (!p.taxId.isEmpty()) details.append(pdfText(QStringLiteral("GSTIN: ") + p.taxId, style(9.5, true)));
    PdfBlocks business;
    if (ctx.headerLogo) business << pdfImage(*ctx.headerLogo, 42, 42) << pdfSpace(10, 0);
    business << flexed(column(details));

    PdfBoxStyle leftCell;
    leftCell.padding = pad(12, 12);
    leftCell.fillWidth = true;
    // The right cell copies the left one's padding and fillWidth, then adds the tint and a
    // left-only border that divides the two cells.
    PdfBoxStyle rightCell = leftCell;
    rightCell.fill = ctx.brandTint08;
    rightCell.border = ctx.brand;
    rightCell.borderWidth = 1.2;
    rightCell.borderEdges = edgeLeft;
    // An estimate names its mode in place of a payment method.
    const QString mode = ctx.isEstimate ? QStringLiteral("Mode: Estimate") : QStringLiteral("Payment: ") + methodText(ctx);
    const PdfBlockPtr invoiceData =
        column({pdfText(ctx.title, style(11.5, true, ctx.brand)), pdfSpace(0, 4),
                pdfText(QStringLiteral("Invoice No: ") + ctx.invoice.invoiceNumber, style(10, true)),
                pdfText(QStringLiteral("Date: ") + invoiceDateText(ctx.invoice.issueDate), style(9, false, ctx.slate)),
                pdfText(mode, style(9, false, ctx.slate))});

    PdfBoxStyle table;
    table.border = ctx.brand;
    table.borderWidth = 1.2;
    table.fillWidth = true;
    // The cells are flexed 7 to 5, and stretch alignment gives both the height of the taller one.
    return pdfBox(pdfRow({flexed(pdfBox(pdfRow(business, PdfMainAlign::start, PdfAlign::center), leftCell), 7),
                          flexed(pdfBox(invoiceData, rightCell), 5)},
                         PdfMainAlign::start, PdfAlign::stretch, true),
                  table);
}

PdfBlockPtr customHeader(const InvoiceDocumentContext& ctx) {
    // With a custom page image the left side holds only the title in a brand pill and the right
    // column leaves the title out; without one the left shows name, GSTIN and phone, and the title
    // opens the right column.
    const BusinessProfile& p = ctx.profile;
    const bool hasPage = ctx.customPageImage.has_value();
    PdfBlockPtr left;
    if (hasPage) {
        PdfBoxStyle pill;
        pill.fill = ctx.brand;
        pill.corners = PdfCorners::all(4);
        pill.padding = pad(10, 4);
        left = pdfBox(pdfText(ctx.title, style(10.5, true, kWhite, 0.7)), pill);
    } else {
        PdfBlocks business{pdfText(p.name, style(14, true, ctx.brand))};
        QStringList contact;
        if (!p.taxId.isEmpty()) contact << QStringLiteral("GSTIN: ") + p.taxId;
        if (!p.phone.isEmpty()) contact << QStringLiteral("Ph: ") + p.phone;
        if (!contact.isEmpty()) business.append(pdfText(contact.join(QStringLiteral("  •  ")), style(8.5, false, ctx.slate)));
        left = flexed(column(business));
    }
    const PdfTextOptions right = aligned(Qt::AlignRight);
    PdfBlocks data;
    if (!hasPage) data.append(pdfText(ctx.title, style(10.5, true, ctx.brand), right));
    data.append(pdfText(QStringLiteral("No: ") + ctx.invoice.invoiceNumber + QStringLiteral("   |   Date: ") +
                            invoiceDateText(ctx.invoice.issueDate),
                        style(9.2, true), right));
    data.append(pdfText(ctx.isEstimate ? QStringLiteral("Estimate / Quotation") : QStringLiteral("Payment: ") + methodText(ctx),
                        style(8.5, false, ctx.slate), right));

    PdfBoxStyle box;
    // Alpha 242 of 255, about 95 %, lets a letterhead behind the box show faintly through.
    box.fill = QColor(255, 255, 255, 242);
    box.border = ctx.brand;
    box.borderWidth = 0.9;
    box.corners = PdfCorners::all(6);
    box.padding = pad(12, 8);
    box.fillWidth = true;
    return pdfBox(pdfRow({left, pdfSpace(12, 0), column(data, PdfAlign::end)}, PdfMainAlign::spaceBetween, PdfAlign::center),
                  box);
}

// ---- closing row ----

PdfBlockPtr notesBox(const InvoiceDocumentContext& ctx) {
    PdfBoxStyle box;
    box.padding = pad(10, 10);
    box.fill = ctx.panelColor;
    box.border = ctx.ruleColor;
    box.borderWidth = 1;
    box.corners = PdfCorners::all(6);
    box.fillWidth = true;
    // The label comes from the "invoice_notes" key, followed by a colon and the notes as stored.
    return pdfBox(pdfText(ctx.tr("invoice_notes") + QStringLiteral(": ") + ctx.invoice.notes, style(8.8, false, ctx.slate)),
                  box);
}

PdfBlockPtr closingRow(const InvoiceDocumentContext& ctx) {
    // Null when the profile shows neither seal nor signature.
    const PdfBlockPtr sealAndSignature = buildSealAndSignature(ctx);
    const bool hasNotes = !ctx.invoice.notes.trimmed().isEmpty();
    // Seal and signature sit at the right edge with or without notes beside them.
    if (!hasNotes && sealAndSignature) return pdfRow({sealAndSignature}, PdfMainAlign::end, PdfAlign::end, true);
    // Without notes a flexed empty space takes their place, so the seal and signature still end up
    // at the right edge.
    PdfBlocks children{flexed(hasNotes ? notesBox(ctx) : pdfSpace(0, 0))};
    if (sealAndSignature) {
        if (hasNotes) children.append(pdfSpace(18, 0));
        children.append(sealAndSignature);
    }
    return pdfRow(children, PdfMainAlign::start, PdfAlign::end, true);
}

PdfBlockPtr footer(const InvoiceDocumentContext& ctx) {
    // One centred line of the thank-you text followed by the program name.
    return pdfText(ctx.tr("thank_you") + QStringLiteral("  •  Generated by Quillet"), style(9, false, ctx.slate),
                   centredFull());
}

// Escapes &, <, > and double quotes, so a text can go into SVG attributes and element text.
QString xmlText(const QString& text) { return text.toHtmlEscaped(); }

}  // namespace

// Matching is exact and case-sensitive; "wave", an empty id and any unknown id all give the wave
// design.
InvoiceDesign invoiceDesignOf(const QString& templateId) {
    if (templateId == QLatin1String("nordic")) return InvoiceDesign::nordic;
    if (templateId == QLatin1String("royal")) return InvoiceDesign::royal;
    if (templateId == QLatin1String("gstpro")) return InvoiceDesign::gstpro;
    if (templateId == QLatin1String("custom")) return InvoiceDesign::custom;
    return InvoiceDesign::wave;
}

QString invoiceDateText(const LocalDateTime& issueDate) {
    // The English locale keeps month names and AM/PM in English whatever the interface language;
    // the time is on a 12-hour clock.
    return QLocale(QLocale::English).toString(issueDate.dateTime(), QStringLiteral("dd MMM yyyy, hh:mm AP"));
}

PdfBlockPtr buildInvoiceHeader(const InvoiceDocumentContext& ctx) {
    switch (invoiceDesignOf(ctx.templateId)) {
    case InvoiceDesign::nordic: return nordicHeader(ctx);
    case InvoiceDesign::royal: return royalHeader(ctx);
    case InvoiceDesign::gstpro: return gstproHeader(ctx);
    case InvoiceDesign::custom: return customHeader(ctx);
    // Wave leaves the switch, so it shares the fallback return with any value the switch does not
    // name.
    case InvoiceDesign::wave: break;
    }
    return waveHeader(ctx);
}

PdfBlockPtr buildBillToBlock(const InvoiceDocumentContext& ctx) {
    // A panel with the party on the left and status on the right; wave and GST-pro restyle the
    // box.
    const Invoice& inv = ctx.invoice;
    PdfBoxStyle box;
    box.padding = pad(12, 12);
    box.fillWidth = true;
    box.fill = ctx.panelColor;
    box.border = ctx.ruleColor;
    box.borderWidth = 0.7;
    box.corners = PdfCorners::all(8);
    // This compares the raw id, not invoiceDesignOf, so an unknown id gets the base style here
    // even though it gets the wave header.
    if (ctx.templateId == QLatin1String("wave")) {
        box.fill = ctx.brandTint08;
        box.border = ctx.brandTint25;
    } else if (ctx.templateId == QLatin1String("gstpro")) {
        box.border = ctx.brand;
        box.borderWidth = 1.1;
        box.corners = {};
    }

    const QString company = inv.partyCompanyName.trimmed();
    PdfBlocks party{pdfText(ctx.tr("bill_to").toUpper(), style(8.5, true, ctx.slate)), pdfSpace(0, 3)};
    // A company name leads in brand colour with the person as "Attn:"; otherwise the person's name
    // leads in black.
    if (!company.isEmpty()) {
        party << pdfText(company, style(12.5, true, ctx.brand))
              << pdfText(QStringLiteral("Attn: ") + inv.partyName, style(9.5));
    } else {
        party << pdfText(inv.partyName, style(12, true));
    }
    if (!inv.partyPhone.isEmpty()) party << pdfText(inv.partyPhone, style(9.2, false, ctx.slate));
    if (!inv.partyTaxId.isEmpty()) party << pdfText(QStringLiteral("Tax ID: ") + inv.partyTaxId, style(9.2, false, ctx.slate));

    PdfBlocks left;
    if (ctx.partyLogoImage) left << logoTile(*ctx.partyLogoImage, 38, 3, 6, ctx.ruleColor, 1) << pdfSpace(10, 0);
    left << flexed(column(party));

    // Zero or negative balance shows green, any positive balance amber.
    const QColor statusColor = inv.balanceDue <= 0 ? kGreen : ctx.amber;
    const PdfTextOptions right = aligned(Qt::AlignRight);
    const PdfBlockPtr status = column(
        {pdfText(ctx.isEstimate ? QStringLiteral("QUOTATION ONLY") : QStringLiteral("STATUS: ") + inv.status.toUpper(),
                 style(10, true, statusColor), right),
         pdfSpace(0, 3),
         pdfText(ctx.isEstimate ? QStringLiteral("No Stock Deducted") : QStringLiteral("Payment: ") + methodText(ctx),
                 style(9.2, false, ctx.slate), right)},
        PdfAlign::end);

    return pdfBox(pdfRow({flexed(pdfRow(left, PdfMainAlign::start, PdfAlign::center)), pdfSpace(12, 0), status},
                         PdfMainAlign::spaceBetween, PdfAlign::center),
                  box);
}

QStringList invoiceTableHeader(const InvoiceDocumentContext& ctx) {
    // Five columns, or six when GST is shown; invoiceLineCells and the table's columnShares must
    // keep the same count and order.
    QStringList header{ctx.tr("item_col"), QStringLiteral("HSN"), ctx.tr("qty_col"), ctx.tr("rate_col")};
    if (ctx.gstShown) header << ctx.tr("tax");
    header << ctx.tr("amt_col");
    return header;
}

QStringList invoiceLineCells(const InvoiceDocumentContext& ctx, const InvoiceLine& line) {
    // NaN and infinity count as not whole, so they take the decimal branch.
    auto whole = [](double v) { return std::isfinite(v) && v == std::trunc(v); };
    // A quantity of 3 is written without decimals, 2.5 with two, each followed by a space and the
    // unit.
    QStringList cells{line.itemName, line.hsnSac.isEmpty() ? QStringLiteral("-") : line.hsnSac,
                      formatFixedDecimals(line.qty, whole(line.qty) ? 0 : 2) + QLatin1Char(' ') + line.unit,
                      money(ctx, line.unitPrice)};
    // A rate of 18 is written "18%" and 2.5 is written "2.5%".
    if (ctx.gstShown) cells << formatFixedDecimals(line.taxRate, whole(line.taxRate) ? 0 : 1) + QLatin1Char('%');
    cells << money(ctx, line.lineTotal);
    return cells;
}

PdfBlockPtr buildItemsTable(const InvoiceDocumentContext& ctx) {
    PdfTableStyle table;
    // Six shares with GST and five without, one per header column.
    table.columnShares = ctx.gstShown ? QList<double>{3.4, 1.1, 1.2, 1.5, 1.0, 1.7} : QList<double>{3.8, 1.2, 1.3, 1.6, 1.8};
    table.headerFill = ctx.brand;
    const InvoiceDesign design = invoiceDesignOf(ctx.templateId);
    // Royal and GST-pro get a full brand grid; the other designs get row rules and tinted stripes.
    if (design == InvoiceDesign::royal || design == InvoiceDesign::gstpro) {
        table.gridColor = ctx.brand;
        table.gridWidth = 0.6;
    } else {
        table.rowRuleColor = ctx.ruleColor;
        table.rowRuleWidth = 0.5;
        table.lastRuleWidth = 0.7;
        table.stripeFill = ctx.brandTint08;
    }
    if (design == InvoiceDesign::nordic) {
        // An invalid colour leaves Nordic's header unfilled; its text and rule take the brand
        // colour instead.
        table.headerFill = QColor();
        table.headerText.color = ctx.brand;
        table.headerRuleColor = ctx.brand;
        table.headerRuleWidth = 1.5;
    }
    QList<QStringList> rows;
    for (const InvoiceLine& line : ctx.invoice.lines) rows.append(invoiceLineCells(ctx, line));
    return std::make_shared<PdfTableBlock>(invoiceTableHeader(ctx), rows, table);
}

PdfBlockPtr buildPaymentBlock(const InvoiceDocumentContext& ctx) {
    // Cases are tried in order: estimate notice, settled cash, settled card, then the UPI code;
    // with no UPI link an empty spacer takes the slot.
    const Invoice& inv = ctx.invoice;
    // Settlement goes by isStillDue here, not by the sign test the bill-to status uses.
    const bool settled = !isStillDue(inv.balanceDue);
    PdfBoxStyle box;
    box.corners = PdfCorners::all(8);
    if (ctx.isEstimate) {
        box.fill = ctx.brandTint08;
        box.border = ctx.brand;
        box.borderWidth = 1;
        box.padding = pad(14, 10);
        return pdfBox(column({pdfText(QStringLiteral("ESTIMATE / QUOTATION ONLY"), style(10, true, ctx.brand)), pdfSpace(0, 2),
                              pdfText(QStringLiteral("Price quotation • Valid for 7 days"), style(8.8, false, ctx.slate))}),
                      box);
    }
    if (inv.paymentMethod == PaymentMethod::cash && settled) {
        box.fill = kLightGreen;
        box.border = kGreen;
        box.borderWidth = 1.8;
        box.padding = pad(16, 10);
        return pdfBox(column({pdfText(ctx.tr("cash_paid"), style(12, true, kDarkGreen, 1.0)), pdfSpace(0, 2),
                              pdfText(QStringLiteral("Paid in full (") + money(ctx, inv.paidAmount) + QLatin1Char(')'),
                                      style(8.8, false, kGreen))}),
                      box);
    }
    if (inv.paymentMethod == PaymentMethod::card && settled) {
        box.fill = ctx.brandTint08;
        box.border = ctx.brand;
        box.borderWidth = 1.5;
        box.padding = pad(16, 10);
        return pdfBox(
            column({pdfText(ctx.tr("paid_by_card"), style(11.5, true, ctx.brand, 0.8)), pdfSpace(0, 2),
                    pdfText(QStringLiteral("Card transaction verified (") + money(ctx, inv.paidAmount) + QLatin1Char(')'),
                            style(8.8, false, ctx.slate))}),
            box);
    }
    // A 120-point-wide empty space keeps the slot to the left of the totals.
    if (ctx.upiLink.isEmpty()) return pdfSpace(120, 0);

    box.border = ctx.ruleColor;
    box.borderWidth = 1;
    box.padding = pad(10, 10);
    // The link is copied into the lambda, which paints after this function has returned.
    const QString link = ctx.upiLink;
    const PdfBlockPtr qr = pdfPainted(66, 66, [link](QPainter& p, const QRectF& r) { paintQrCode(p, link, r); });
    return pdfBox(pdfRow({qr, pdfSpace(10, 0),
                          flexed(column({pdfText(ctx.tr("scan_to_pay"), style(9, true)), pdfSpace(0, 2),
                                         pdfText(ctx.profile.upiId, style(8.5, false, ctx.slate)),
                                         pdfText(money(ctx, ctx.upiAmount), style(10.5, true, ctx.brand))}))},
                         PdfMainAlign::start, PdfAlign::center),
                  box);
}

PdfBlockPtr buildTotalsBox(const InvoiceDocumentContext& ctx) {
    // Rows are added in order: subtotal, discount, tax, divider, grand total band, then received
    // and balance.
    const Invoice& inv = ctx.invoice;
    PdfBlocks rows{buildPdfAmountRow(ctx.tr("subtotal"), money(ctx, inv.subtotal))};
    if (inv.discountTotal > 0)
        rows << buildPdfAmountRow(ctx.tr("discount"), QStringLiteral("- ") + money(ctx, inv.discountTotal));
    // An untaxed invoice still shows a zero tax row; India GST shows each of CGST, SGST and IGST
    // only when it is positive; other regimes show one tax row when positive.
    if (!inv.taxApplied) {
        rows << buildPdfAmountRow(QStringLiteral("GST / Tax"), ctx.profile.currencySymbol + QStringLiteral("0.00 (Non-GST)"));
    } else if (ctx.profile.taxRegime == TaxRegime::indiaGst) {
        if (inv.cgstTotal > 0) rows << buildPdfAmountRow(QStringLiteral("CGST"), money(ctx, inv.cgstTotal));
        if (inv.sgstTotal > 0) rows << buildPdfAmountRow(QStringLiteral("SGST"), money(ctx, inv.sgstTotal));
        if (inv.igstTotal > 0) rows << buildPdfAmountRow(QStringLiteral("IGST"), money(ctx, inv.igstTotal));
    } else if (inv.taxTotal > 0) {
        rows << buildPdfAmountRow(ctx.tr("tax"), money(ctx, inv.taxTotal));
    }

    PdfBoxStyle divider;
    divider.padding = QMarginsF(0, 4, 0, 5);
    divider.fillWidth = true;
    rows << pdfBox(pdfRule(0.7, ctx.ruleColor), divider);

    PdfBoxStyle band;
    band.fill = ctx.brand;
    band.corners = PdfCorners::all(4);
    band.padding = pad(8, 6);
    band.fillWidth = true;
    // Estimates get a fixed "Estimated Total" label and no received or balance rows.
    const QString label = ctx.isEstimate ? QStringLiteral("Estimated Total") : ctx.tr("grand_total");
    rows << pdfBox(pdfRow({flexed(pdfText(label, style(10.5, true, kWhite))), pdfSpace(8, 0),
                           pdfText(money(ctx, inv.grandTotal), style(11, true, kWhite))},
                          PdfMainAlign::spaceBetween, PdfAlign::baseline),
                   band);
    if (!ctx.isEstimate) {
        rows << pdfSpace(0, 4) << buildPdfAmountRow(ctx.tr("amount_received"), money(ctx, inv.paidAmount));
        // A balance due is set apart and drawn in red.
        if (inv.balanceDue > 0) rows << buildPdfAmountRow(ctx.tr("balance_due"), money(ctx, inv.balanceDue), true, kRed);
    }

    PdfBoxStyle box;
    // The totals box is 225 points wide; the payment block beside it takes the rest of the row.
    box.width = 225;
    box.padding = pad(12, 12);
    box.fill = ctx.panelColor;
    // GST-pro uses nearly square corners and a brand border, matching its squared bill-to panel.
    if (ctx.templateId == QLatin1String("gstpro")) {
        box.border = ctx.brand;
        box.borderWidth = 1.1;
        box.corners = PdfCorners::all(2);
    } else {
        box.border = ctx.ruleColor;
        box.borderWidth = 0.7;
        box.corners = PdfCorners::all(8);
    }
    return pdfBox(pdfColumn(rows, PdfAlign::stretch, true), box);
}

PdfBlockPtr buildSealAndSignature(const InvoiceDocumentContext& ctx) {
    const BusinessProfile& p = ctx.profile;
    // Returning null lets closingRow leave the seal slot out altogether.
    if (!p.showSeal && !p.showSignature) return nullptr;
    PdfBlocks items;
    if (p.showSeal) {
        // An uploaded seal is used when present; otherwise a stamp is generated from the brand
        // colour and business name at 58 points square.
        items << (ctx.sealImage ? pdfImage(*ctx.sealImage, 58, 58) : pdfSvg(stampSvg(ctx.brandHex, p.name), 58, 58, true, 0.18));
        if (p.showSignature) items << pdfSpace(10, 0);
    }
    if (p.showSignature) {
        // A blank or all-space signatory name falls back to the "auth_signatory" text; any other
        // name is used trimmed.
        const QString signatory = p.signatoryName.trimmed().isEmpty() ? ctx.tr("auth_signatory") : p.signatoryName.trimmed();
        const QColor slate = ctx.slate;
        const PdfTextOptions centred = aligned(Qt::AlignHCenter);
        // The column stacks "For" with the business name, the signature image or a generated
        // squiggle, a 145 × 0.7 point slate line and the signatory.
        items << column({pdfText(QStringLiteral("For ") + p.name, style(8.8, true, ctx.brand), centred), pdfSpace(0, 4),
                         ctx.signatureImage ? pdfImage(*ctx.signatureImage, 100, 38)
                                            : pdfSvg(squiggleSvg(ctx.brandHex), 112, 32, true),
                         pdfSpace(0, 3),
                         pdfPainted(145, 0.7, [slate](QPainter& painter, const QRectF& r) { painter.fillRect(r, slate); }),
                         pdfSpace(0, 3), pdfText(signatory, style(8.5, true, ctx.slate), centred)},
                        PdfAlign::center);
    }
    return pdfRow(items, PdfMainAlign::start, PdfAlign::end);
}

PdfBlocks buildInvoicePageContent(const InvoiceDocumentContext& ctx) {
    // The payment block flexes into the space left over by the 16-point gap and the fixed-width
    // totals box.
    const PdfBlockPtr paymentRow = pdfRow({flexed(buildPaymentBlock(ctx)), pdfSpace(16, 0), buildTotalsBox(ctx)},
                                          PdfMainAlign::spaceBetween, PdfAlign::start);
    // The spacings are 14 points between header, bill-to and table, 16 around the payment row, and
    // 14 before the footer.
    return {buildInvoiceHeader(ctx), pdfSpace(0, 14), buildBillToBlock(ctx), pdfSpace(0, 14), buildItemsTable(ctx),
            pdfSpace(0, 16), paymentRow, pdfSpace(0, 16), closingRow(ctx), pdfSpace(0, 14), footer(ctx)};
}

PdfPageLayer buildPageBackground(const InvoiceDocumentContext& ctx) {
    const InvoiceDesign design = invoiceDesignOf(ctx.templateId);
    std::optional<QImage> page = ctx.customPageImage;
    // Only oversized images are scaled, keeping aspect: a 4960 × 7016 image halves to 2480 × 3508.
    if (page && (page->width() > 2480 || page->height() > 3508))
        page = page->scaled(2480, 3508, Qt::KeepAspectRatio, Qt::SmoothTransformation);  // 300 dpi is enough
    const QColor brand = ctx.brand;
    // Everything the callback needs is copied into it, so it does not depend on ctx once this
    // function has returned.
    const BusinessProfile profile = ctx.profile;
    std::optional<QImage> watermarkLogo;
    // The logo serves as watermark only when the header logo is shown and an image exists;
    // otherwise the boxed business name is the watermark.
    if (profile.showHeaderLogo && ctx.logoImage) watermarkLogo = ctx.logoImage;

    return [design, page, brand, profile, watermarkLogo](QPainter& painter, const PdfLayoutContext& lctx,
                                                          const QRectF& sheet) {
        // Paint order: the letterhead first, then the design's own marks, then the watermark on
        // top.
        if (page) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(sheet, *page);
        }
        // Nordic draws an 18-point brand stripe down the sheet's left edge.
        if (design == InvoiceDesign::nordic) painter.fillRect(QRectF(sheet.left(), sheet.top(), 18, sheet.height()), brand);
        if (design == InvoiceDesign::royal) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(brand, 2.2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            painter.drawRect(sheet.adjusted(14, 14, -14, -14));
            painter.setPen(QPen(brand, 0.9, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            painter.drawRect(sheet.adjusted(17, 17, -17, -17));
        }
        if (!profile.showWatermark) return;
        // NaN or infinite opacity gives 0.09; anything else is held to 0.04–0.22, so 0.5 gives
        // 0.22 and 0.01 gives 0.04.
        const double opacity =
            std::isfinite(profile.watermarkOpacity) ? std::clamp(profile.watermarkOpacity, 0.04, 0.22) : 0.09;
        painter.save();
        painter.setOpacity(opacity);
        painter.translate(sheet.center());
        // The angle is 0.34 radians, about 19.5 degrees, about the sheet's centre.
        painter.rotate(0.34 * 180.0 / std::numbers::pi);
        if (watermarkLogo) {
            // After the translate the origin is the sheet's centre, so this 220-point square is
            // centred on the page.
            paintFittedImage(painter, *watermarkLogo, QRectF(-110, -110, 220, 220));
        } else {
            PdfBoxStyle frame;
            frame.padding = pad(26, 14);
            frame.border = brand;
            frame.borderWidth = 2.5;
            frame.borderEdges = edgeTop | edgeBottom;
            PdfTextOptions centred;
            centred.align = Qt::AlignHCenter;
            const PdfBlockPtr mark = pdfBox(pdfText(profile.name.toUpper(), style(32, true, brand, 3), centred), frame);
            // The mark is laid out at most 80 % of the sheet's width and then shifted by half its
            // size so its middle sits on the centre.
            const QSizeF size = mark->layout(lctx, sheet.width() * 0.8);
            mark->paint(painter, QPointF(-size.width() / 2, -size.height() / 2));
        }
        // Restoring undoes the opacity, translation and rotation before the page content is
        // painted.
        painter.restore();
    };
}

QString stampName(const QString& businessName) {
    // An empty or blank name gives "QUILLET".
    QString name = businessName.trimmed();
    if (name.isEmpty()) return QStringLiteral("QUILLET");
    name = name.toUpper();
    // "Ram & Sons Traders" becomes "RAM AND SONS TRADERS", which the 14-unit cut then shortens to
    // "RAM AND SONS T".
    name.replace(QLatin1Char('&'), QStringLiteral("AND"));
    name.remove(QLatin1Char('<'));
    name.remove(QLatin1Char('>'));
    // Control characters are not allowed in an SVG document at all.
    name.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    qsizetype cut = std::min<qsizetype>(name.size(), 14);
    // Stepping back one unit keeps a surrogate pair whole, instead of leaving half a character at
    // the end.
    if (cut < name.size() && cut > 0 && name[cut - 1].isHighSurrogate()) --cut;
    return name.left(cut);
}

QByteArray stampSvg(const QString& brandHex, const QString& businessName) {
    // A long name in the wide base face would run over the rings: such a name is narrowed about
    // the stamp's centre line to the inner ring's width.
    const QString name = stampName(businessName);
    QFont font(QStringLiteral("Plus Jakarta Sans"));
    font.setPixelSize(8);
    font.setBold(true);
    // The advance is measured at the SVG text's own 8-pixel bold size, in the viewBox's units.
    const double width = QFontMetricsF(font).horizontalAdvance(name);
    constexpr double room = 52;
    QString squeeze;
    if (width > room) {
        // The factor is s·x + 48(1 − s), which keeps x = 48 in place: a 78-wide name gives s ≈
        // 0.6667 and a shift of 16.
        const double s = room / width;
        squeeze = QStringLiteral(" transform=\"matrix(%1 0 0 1 %2 0)\"").arg(s, 0, 'f', 4).arg(48 * (1 - s), 0, 'f', 4);
    }
    // %1 is the colour, %2 the name and %3 the optional squeeze; the 96-unit viewBox is drawn at
    // 58 × 58.
    const QString svg = QStringLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"58\" height=\"58\" viewBox=\"0 0 96 96\">"
        "<circle cx=\"48\" cy=\"48\" r=\"42\" fill=\"none\" stroke=\"%1\" stroke-width=\"2.2\" stroke-dasharray=\"3 2\"/>"
        "<circle cx=\"48\" cy=\"48\" r=\"32\" fill=\"none\" stroke=\"%1\" stroke-width=\"1.2\"/>"
        "<text x=\"48\" y=\"43\" font-size=\"8\" font-weight=\"bold\" text-anchor=\"middle\" fill=\"%1\" "
        "font-family=\"Plus Jakarta Sans, Noto Sans Bengali, Noto Sans Devanagari\"%3>%2</text>"
        "<text x=\"48\" y=\"55\" font-size=\"7\" font-weight=\"bold\" text-anchor=\"middle\" fill=\"%1\" "
        "font-family=\"Plus Jakarta Sans\">AUTHORIZED</text>"
        "</svg>");
    // The stamp name holds no markup characters any more; escaping keeps the document well formed
    // whatever the colour text is.
    return svg.arg(xmlText(brandHex), xmlText(name), squeeze).toUtf8();
}

QByteArray squiggleSvg(const QString& brandHex) {
    // One stroked brand-colour path on a 180 × 48 viewBox with round caps, standing in for a
    // handwritten signature.
    return QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"118\" height=\"32\" viewBox=\"0 0 180 48\">"
               "<path d=\"M12,35 C22,10 38,8 34,32 C31,42 48,18 62,24 C74,28 78,16 90,25 C102,32 118,14 134,26 "
               "C144,32 156,22 168,24\" fill=\"none\" stroke=\"%1\" stroke-width=\"2.3\" stroke-linecap=\"round\"/>"
               "</svg>")
        .arg(xmlText(brandHex))
        .toUtf8();
}

QByteArray waveSvg(const QString& brandHex) {
    // A brand-filled shape whose top edge is straight and whose bottom curves between heights 10
    // and 20; the wave header paints it just under the band.
    return QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"540\" height=\"24\" viewBox=\"0 0 540 24\">"
               "<path d=\"M0,0 L540,0 L540,10 C380,28 160,0 0,20 Z\" fill=\"%1\"/>"
               "</svg>")
        .arg(xmlText(brandHex))
        .toUtf8();
}

}  // namespace quillet
