/*
 * Builds and refreshes the bill screen's summary card: subtotal and discount rows, the GST
 * segments and interstate switch, the tax split rows, the grand total, the payment chips with the
 * amount and notes fields, and the clear, save, download, share and print buttons. The constructor
 * creates every widget once, and showState reads BillScreenState to rewrite texts, checks,
 * visibility and enabled flags. Toggles and clicks go back into the state, or out through
 * saveRequested, whose int carries a SavePostAction. Width changes go through resizeEvent and
 * setCardWidth into applyWidth and the GST row's direction, which switch rows between side by side
 * and stacked.
 */
#include "app/billing/bill/bill_summary_card.h"

#include "app/billing/bill/bill_screen_glyphs.h"
#include "app/billing/bill/bill_screen_parts.h"
#include "app/billing/bill/bill_screen_state.h"
#include "app/core/records/ledger_words.h"
#include "app/core/shell/choice_toggles.h"
#include "app/core/shell/theme.h"
#include "app/core/shell/toggle_switch.h"
#include "app/core/state/app_state.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>

namespace quillet {

using namespace billparts;

namespace {

// This order fixes the chips' order in chips_, so paymentChip and showState index chips_ by a
// method's position here.
const QStringList& paymentMethods() {
    static const QStringList methods{PaymentMethod::upi, PaymentMethod::cash, PaymentMethod::card,
                                     PaymentMethod::credit};
    return methods;
}

// Draws one spinner frame: a 270-degree arc whose start is -angle (QPainter counts sixteenths of a
// degree), so each 30-degree tickBusy step turns it clockwise. The pixmap is sized in device
// pixels with the ratio set, so its logical size stays 18 by 18.
QPixmap busyRing(const QColor& color, int angle, qreal dpr) {
    QPixmap pm(QSize(18, 18) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(2, 2, 14, 14), -angle * 16, 270 * 16);
    return pm;
}

// A hidden widget that keeps its room in the layout.
void keepRoomWhenHidden(QWidget* w) {
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
}

// The fixed 46 by 46 matches save_'s fixed height of 46 in the same button row.
QToolButton* squareButton(QWidget* parent, const QString& tooltip, const char* name) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(tooltip);
    b->setFixedSize(46, 46);
    b->setIconSize(QSize(20, 20));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// A square button's icon with its own faint disabled form: the style's disabled form keeps a light
// glyph light, so on the dark theme a disabled button looked enabled.
QIcon squareIcon(BillGlyph glyph, const QColor& color, const Theme& theme) {
    QIcon icon = billGlyphIcon(glyph, color, 20);
    // Disabled pixmaps are added at both ratios 1 and 2, so the faint form exists for either
    // screen density.
    for (const qreal dpr : {1.0, 2.0})
        icon.addPixmap(billGlyphPixmap(glyph, withOpacity(theme.textSecondary, 0.45), 20, dpr), QIcon::Disabled);
    return icon;
}

}  // namespace

// Builds the layout top to bottom and sets no texts; the showState call at the end gives every
// label, check and enabled flag its first value.
BillSummaryCard::BillSummaryCard(BillScreenState& state, QWidget* parent) : QFrame(parent), state_(state) {
    setStyleRole(this, "card");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 14, 16, 16);
    outer->setSpacing(10);

    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    titleIcon_ = new QLabel(this);
    titleIcon_->setFixedSize(20, 20);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("summaryTitle"));
    title_->setFont(appFont(15, 800));
    head->addWidget(titleIcon_);
    head->addWidget(title_, 1);
    outer->addLayout(head);
    outer->addWidget(makeDivider(this));

    // Rows grid for subtotal and discount; column 0 stretches, so the values sit at the right
    // edge.
    rowsGrid_ = new QGridLayout;
    rowsGrid_->setHorizontalSpacing(8);
    rowsGrid_->setVerticalSpacing(6);
    rowsGrid_->setColumnStretch(0, 1);
    outer->addLayout(rowsGrid_);

    // GST choice and interstate switch.
    withGst_ = new QPushButton(this);
    withoutGst_ = new QPushButton(this);
    withGst_->setObjectName(QStringLiteral("withGst"));
    withoutGst_->setObjectName(QStringLiteral("withoutGst"));
    // QButtonGroup is exclusive by default, so checking one GST segment unchecks the other.
    auto* gstGroup = new QButtonGroup(this);
    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    for (QPushButton* b : {withGst_, withoutGst_}) {
        b->setCheckable(true);
        b->setProperty("segment", true);
        b->setCursor(Qt::PointingHandCursor);
        gstGroup->addButton(b);
        segments->addWidget(b);
    }
    withGst_->setProperty("segmentSide", QStringLiteral("left"));
    withoutGst_->setProperty("segmentSide", QStringLiteral("right"));
    // Shown only for India GST with GST on (see showState).
    interstate_ = new ToggleSwitch(QString(), this);
    interstate_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    interstate_->setObjectName(QStringLiteral("interstateSwitch"));
    gstRow_ = new QBoxLayout(QBoxLayout::LeftToRight);
    gstRow_->setSpacing(8);
    gstRow_->addLayout(segments);
    gstRow_->addStretch(1);
    gstRow_->addWidget(interstate_);
    outer->addLayout(gstRow_);
    // On their own toggles (a click or assistive technology's Toggle); showState's echo changes nothing.
    chooseOnToggle(withGst_, [this] { return state_.gstOn(); }, [this] { state_.setGstOn(true); });
    chooseOnToggle(withoutGst_, [this] { return !state_.gstOn(); }, [this] { state_.setGstOn(false); });
    // The comparison keeps a switch that already matches the state from writing the same value
    // back.
    connect(interstate_, &ToggleSwitch::toggled, this, [this](bool on) {
        if (on != state_.interstate()) state_.setInterstate(on);
    });

    // A separate grid, so the GST segments sit between the subtotal and discount rows and the tax
    // split.
    taxGrid_ = new QGridLayout;
    taxGrid_->setHorizontalSpacing(8);
    taxGrid_->setVerticalSpacing(6);
    taxGrid_->setColumnStretch(0, 1);
    outer->addLayout(taxGrid_);
    outer->addWidget(makeDivider(this));

    auto* totalRow = new QHBoxLayout;
    totalLabel_ = new QLabel(this);
    totalLabel_->setFont(appFont(17, 800));
    totalValue_ = new QLabel(this);
    totalValue_->setObjectName(QStringLiteral("grandTotal"));
    totalValue_->setFont(appFont(22, 800));
    totalValue_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    totalRow->addWidget(totalLabel_, 1);
    totalRow->addWidget(totalValue_);
    outer->addLayout(totalRow);

    // Payment chips, amount received and notes.
    paymentArea_ = new QWidget(this);
    auto* payment = new QVBoxLayout(paymentArea_);
    payment->setContentsMargins(0, 2, 0, 0);
    payment->setSpacing(10);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(6);
    // Exclusive, so only one chip is checked at a time, like the single payment method in the
    // state.
    chipGroup_ = new QButtonGroup(this);
    for (const QString& method : paymentMethods()) {
        auto* chip = new QPushButton(paymentArea_);
        chip->setObjectName(QStringLiteral("pay_") + method);
        chip->setCheckable(true);
        chip->setProperty("chip", true);
        chip->setCursor(Qt::PointingHandCursor);
        chipGroup_->addButton(chip);
        // Stretch 1 gives the four chips equal widths.
        chips->addWidget(chip, 1);
        chips_.append(chip);
        // Only a new method: the echo of an edited invoice's method must keep its typed amount.
        chooseOnToggle(chip, [this, method] { return state_.paymentMethod() == method; },
                       [this, method] { state_.setPaymentMethod(method); });
    }
    payment->addLayout(chips);
    amount_ = new QLineEdit;
    amount_->setObjectName(QStringLiteral("amountReceived"));
    amount_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    amount_->setFont(appFont(15, 700));
    // The hint only asks an input method for a numeric keyboard and does not restrict typing;
    // unreadable text is caught by BillSummary::amountUnreadable when saving.
    amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    notes_ = new QLineEdit;
    notes_->setObjectName(QStringLiteral("notesField"));
    amountNotesRow_ = new QBoxLayout(QBoxLayout::LeftToRight);
    amountNotesRow_->setSpacing(8);
    // Stretches of 5 and 6 give the notes a little more width side by side; applyWidth sets both
    // to 0 when stacked.
    amountNotesRow_->addWidget(captioned(amount_, &amountCaption_, QString(), paymentArea_), 5);
    amountNotesRow_->addWidget(captioned(notes_, &notesCaption_, QString(), paymentArea_), 6);
    payment->addLayout(amountNotesRow_);
    outer->addWidget(paymentArea_);
    bindField(amount_, state_.amountReceivedField(), [this](const QString& t) { state_.amountTextEdited(t); });
    bindField(notes_, state_.notesField());

    // Buttons.
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    clear_ = squareButton(this, QString(), "clearCart");
    save_ = new QPushButton(this);
    save_->setObjectName(QStringLiteral("saveBill"));
    save_->setFixedHeight(46);
    setStyleRole(save_, "outlined");
    download_ = squareButton(this, QString(), "downloadPdf");
    share_ = squareButton(this, QString(), "sharePdf");
    buttons->addWidget(clear_);
    buttons->addWidget(save_, 1);
    buttons->addWidget(download_);
    buttons->addWidget(share_);
    outer->addLayout(buttons);
    print_ = new QPushButton(this);
    print_->setObjectName(QStringLiteral("printBill"));
    print_->setFixedHeight(46);
    setStyleRole(print_, "filled");
    print_->setIconSize(QSize(18, 18));
    outer->addWidget(print_);
    outer->addStretch(1);

    connect(clear_, &QToolButton::clicked, this, [this] { state_.clearCart(); });
    // Each button emits the same signal; only the SavePostAction, passed as an int, says what
    // follows the save.
    connect(save_, &QPushButton::clicked, this, [this] { emit saveRequested(int(SavePostAction::saveOnly)); });
    connect(print_, &QPushButton::clicked, this, [this] { emit saveRequested(int(SavePostAction::printPdf)); });
    connect(share_, &QToolButton::clicked, this, [this] { emit saveRequested(int(SavePostAction::sharePdf)); });
    connect(download_, &QToolButton::clicked, this, [this] { emit saveRequested(int(SavePostAction::downloadPdf)); });

    // The rows that come and go (discount, the tax split) keep their room while hidden, so the
    // buttons below never move under the pointer: one slot for the discount, two for the taxes
    // (CGST and SGST, or IGST, or the one tax or GST row).
    setRows({{}, {}});
    // Two tax slots exist from the start; showState adds a third only when CGST, SGST and IGST are
    // all positive.
    ensureTaxRows(2);
    // The switch keeps its room too, so hiding it when GST is off leaves the segments where they
    // were.
    keepRoomWhenHidden(interstate_);

    // 60 ms ticks of 30 degrees make a full turn every 12 ticks, that is every 720 ms.
    busyTimer_ = new QTimer(this);
    busyTimer_->setInterval(60);
    connect(busyTimer_, &QTimer::timeout, this, &BillSummaryCard::tickBusy);
    showState();
}

QPushButton* BillSummaryCard::paymentChip(const QString& method) const {
    // chips_ was built in paymentMethods() order, so the same index applies; an unknown method
    // gives -1 and a null result.
    const int i = int(paymentMethods().indexOf(method));
    return i >= 0 ? chips_.at(i) : nullptr;
}

QStringList BillSummaryCard::rowTexts() const {
    QStringList out;
    // isVisibleTo(this) skips the hidden slots that only hold room, and it works even while the
    // card itself is hidden.
    for (const QList<Row>* list : {&rows_, &taxRows_})
        for (const Row& r : *list)
            if (r.label->isVisibleTo(this)) out << r.label->text() + QStringLiteral(": ") + r.value->text();
    out << totalLabel_->text() + QStringLiteral(": ") + totalValue_->text();
    return out;
}

void BillSummaryCard::restyle() {
    const Theme& t = activeTheme();
    // Only light against dark is tracked, so the sheet and icons are rebuilt when that flips and
    // not on other theme changes.
    const int key = t.dark ? 1 : 0;
    if (styledTheme_ == key) return;
    styledTheme_ = key;
    const QString primary = t.primary.name();
    const QString tint = withOpacity(t.primary, t.dark ? 0.24 : 0.10).name(QColor::HexArgb);
    // %1 is the checked text and border colour (secondary on dark, primary on light) and %2 the
    // faint primary tint. The segment sides drop their inner radii, so the two GST buttons read as
    // one control.
    setStyleSheet(QStringLiteral(
                      "QPushButton[chip=\"true\"] { border-radius: 10px; padding: 7px 6px; font-weight: 600; }"
                      "QPushButton[chip=\"true\"]:checked { background-color: %2; border: 2px solid %1; color: %1; }"
                      "QPushButton[segment=\"true\"] { padding: 7px 14px; font-weight: 600; }"
                      "QPushButton[segmentSide=\"left\"] { border-top-right-radius: 0; border-bottom-right-radius: 0; }"
                      "QPushButton[segmentSide=\"right\"] { border-top-left-radius: 0; border-bottom-left-radius: 0; "
                      "border-left: none; }"
                      "QPushButton[segment=\"true\"]:checked { background-color: %2; color: %1; }")
                      .arg(t.dark ? t.secondary.name() : primary, tint));
    // The icons have the theme colours drawn into them, so they are redone together with the
    // sheet.
    titleIcon_->setPixmap(billGlyphPixmap(BillGlyph::calculator, t.primary, 20, devicePixelRatioF()));
    clear_->setIcon(squareIcon(BillGlyph::clearCart, t.error, t));
    download_->setIcon(squareIcon(BillGlyph::download, t.text, t));
    share_->setIcon(squareIcon(BillGlyph::share, t.text, t));
    const QString square = QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 12px; background: %2; }"
                                          "QToolButton:disabled { background: transparent; }")
                               .arg(t.border.name(), t.surface.name());
    for (QToolButton* b : {clear_, download_, share_}) b->setStyleSheet(square);
}

// Only grows: existing rows are reused, and showState hides those beyond the current count.
void BillSummaryCard::ensureTaxRows(qsizetype count) {
    while (taxRows_.size() < count) {
        Row r{new QLabel(this), new QLabel(this)};
        r.label->setFont(appFont(13.5, 500));
        setStyleRole(r.label, "secondary");
        r.value->setFont(appFont(14, 700));
        r.value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        keepRoomWhenHidden(r.label);
        keepRoomWhenHidden(r.value);
        // Each new row takes the next grid row, so each label stays paired with its value.
        const int at = int(taxRows_.size());
        taxGrid_->addWidget(r.label, at, 0);
        taxGrid_->addWidget(r.value, at, 1);
        taxRows_.append(r);
    }
}

// Grows like ensureTaxRows and also fills the texts. Slots past rows.size() are hidden but not
// removed, and keep their room. Example: showState passes two rows with a discount and one
// without, so the second slot hides.
void BillSummaryCard::setRows(const QList<std::pair<QString, QString>>& rows) {
    while (rows_.size() < rows.size()) {
        Row r{new QLabel(this), new QLabel(this)};
        keepRoomWhenHidden(r.label);
        keepRoomWhenHidden(r.value);
        r.label->setFont(appFont(13.5, 500));
        setStyleRole(r.label, "secondary");
        r.value->setFont(appFont(14, 700));
        r.value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const int at = int(rows_.size());
        rowsGrid_->addWidget(r.label, at, 0);
        rowsGrid_->addWidget(r.value, at, 1);
        rows_.append(r);
    }
    for (int i = 0; i < rows_.size(); ++i) {
        const bool used = i < rows.size();
        rows_[i].label->setVisible(used);
        rows_[i].value->setVisible(used);
        if (used) {
            setTextIfChanged(rows_[i].label, rows[i].first);
            setTextIfChanged(rows_[i].value, rows[i].second);
        }
    }
}

void BillSummaryCard::showState() {
    restyle();
    const Translator tr = state_.translator();
    const AppState& app = state_.app();
    const bool estimate = state_.mode() == BillMode::estimate;
    // India GST shows the CGST, SGST and IGST rows and the interstate switch; other regimes show
    // one tax row.
    const bool india = state_.regime() == TaxRegime::indiaGst;
    // Taken once as a value and used for every row below.
    const CartTotals totals = state_.totals();

    setTextIfChanged(title_, estimate ? QStringLiteral("Estimate Summary") : QStringLiteral("Bill Summary & Payment"));

    QList<std::pair<QString, QString>> rows;
    rows.append({tr.translate(QStringLiteral("subtotal")), app.formatMoney(totals.subtotal)});
    // Only a positive discount gets a row; otherwise its slot stays reserved.
    if (totals.discountTotal > 0)
        rows.append({tr.translate(QStringLiteral("discount")), QStringLiteral("- ") + app.formatMoney(totals.discountTotal)});
    setRows(rows);

    withGst_->setText(tr.translate(QStringLiteral("with_gst")).replace(QLatin1Char('&'), QStringLiteral("&&")));
    withoutGst_->setText(tr.translate(QStringLiteral("without_gst")).replace(QLatin1Char('&'), QStringLiteral("&&")));
    withGst_->setChecked(state_.gstOn());
    withoutGst_->setChecked(!state_.gstOn());
    interstate_->setText(tr.translate(QStringLiteral("interstate_igst")));
    interstate_->setVisible(state_.gstOn() && india);
    interstate_->setChecked(state_.interstate());

    QList<std::pair<QString, QString>> taxes;
    // With GST off, one GST row shows the currency symbol, 0.00 and the translated without_gst
    // text in parentheses.
    if (!state_.gstOn()) {
        taxes.append({QStringLiteral("GST"), app.profile().currencySymbol + QStringLiteral("0.00 (") +
                                                 tr.translate(QStringLiteral("without_gst")) + QLatin1Char(')')});
    } else if (india) {
        // Only positive parts get a row; with all three positive, ensureTaxRows adds a third slot.
        if (totals.cgstTotal > 0) taxes.append({QStringLiteral("CGST"), app.formatMoney(totals.cgstTotal)});
        if (totals.sgstTotal > 0) taxes.append({QStringLiteral("SGST"), app.formatMoney(totals.sgstTotal)});
        if (totals.igstTotal > 0) taxes.append({QStringLiteral("IGST"), app.formatMoney(totals.igstTotal)});
    } else {
        // Other regimes sum the lines' tax amounts into one row, the same sum fillInvoice records
        // as taxTotal.
        double tax = 0;
        for (const InvoiceLine& l : totals.lines) tax += l.taxAmount;
        taxes.append({tr.translate(QStringLiteral("tax")), app.formatMoney(tax)});
    }
    ensureTaxRows(taxes.size());
    for (int i = 0; i < taxRows_.size(); ++i) {
        const bool used = i < taxes.size();
        taxRows_[i].label->setVisible(used);
        taxRows_[i].value->setVisible(used);
        if (used) {
            setTextIfChanged(taxRows_[i].label, taxes[i].first);
            setTextIfChanged(taxRows_[i].value, taxes[i].second);
        }
    }

    setTextIfChanged(totalLabel_, estimate ? QStringLiteral("Estimated Total") : tr.translate(QStringLiteral("grand_total")));
    setTextIfChanged(totalValue_, app.formatMoney(totals.grandTotal));

    // Estimates are saved with the quote method, so the chips, amount and notes are hidden for
    // them.
    paymentArea_->setVisible(!estimate);
    for (int i = 0; i < chips_.size(); ++i) {
        // Each method string also serves as its translation key.
        chips_[i]->setText(tr.translate(paymentMethods().at(i)).replace(QLatin1Char('&'), QStringLiteral("&&")));
        chips_[i]->setChecked(paymentMethods().at(i) == state_.paymentMethod());
    }
    setTextIfChanged(amountCaption_, tr.translate(QStringLiteral("amount_received")));
    setTextIfChanged(notesCaption_, tr.translate(QStringLiteral("invoice_notes")));

    // Clearing needs lines; saving also needs the state not to be busy, so the four save buttons
    // stay disabled while a save runs.
    const bool hasLines = !state_.cart().isEmpty();
    const bool canSave = hasLines && !state_.busy();
    clear_->setEnabled(hasLines);
    clear_->setToolTip(tr.translate(QStringLiteral("clear_cart")));
    download_->setToolTip(tr.translate(QStringLiteral("download_pdf")));
    share_->setToolTip(tr.translate(QStringLiteral("share_pdf")));
    save_->setText(tr.translate(QStringLiteral("save")).replace(QLatin1Char('&'), QStringLiteral("&&")));
    for (QWidget* b : {static_cast<QWidget*>(save_), static_cast<QWidget*>(download_), static_cast<QWidget*>(share_),
                       static_cast<QWidget*>(print_)})
        b->setEnabled(canSave);
    // "&" would be read as a mnemonic marker on a button.
    const QString printText = state_.editingInvoice() ? QStringLiteral("Update & Print")
                              : estimate              ? QStringLiteral("Save & Print Estimate")
                                                      : tr.translate(QStringLiteral("print_pdf"));
    print_->setText(QString(printText).replace(QLatin1Char('&'), QStringLiteral("&&")));
    // While busy, the print button shows the spinning ring; tickBusy draws the first frame at once
    // instead of after the first 60 ms.
    if (state_.busy()) {
        if (!busyTimer_->isActive()) busyTimer_->start();
        tickBusy();
    } else {
        busyTimer_->stop();
        print_->setIcon(billGlyphIcon(BillGlyph::printer, activeTheme().filledButtonText, 18));
    }
    // 32 is the left and right margins of 16 set on the outer layout.
    applyWidth(contentsRect().width() - 32);
    // Applies the last given width again, since new button texts change the width the GST row
    // needs.
    setCardWidth(cardWidth_);
}

void BillSummaryCard::setCardWidth(int width) {
    cardWidth_ = width;
    // Decided from the width given, not the card's own: side by side, the two would hold the card
    // wider than a narrow window.
    // The switch counts whether shown or not: the row must not change shape when GST is turned off.
    const int need = withGst_->sizeHint().width() + withoutGst_->sizeHint().width() + 16 + interstate_->sizeHint().width();
    gstRow_->setDirection(width - 32 >= qMax(330, need) ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void BillSummaryCard::tickBusy() {
    // Steps by 30 and wraps at 360, so the angle stays between 0 and 330.
    busyAngle_ = (busyAngle_ + 30) % 360;
    print_->setIcon(QIcon(busyRing(activeTheme().filledButtonText, busyAngle_, devicePixelRatioF())));
}

void BillSummaryCard::applyWidth(int width) {
    // The direction and stretches change only when the side-by-side choice flips. Example: a
    // contents width of 420 gives 388 and stacks the fields; 422 gives 390 and puts them side by
    // side.
    const bool side = width >= 390;
    if (side == amountSideBySide_) return;
    amountSideBySide_ = side;
    amountNotesRow_->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    amountNotesRow_->setStretch(0, side ? 5 : 0);
    amountNotesRow_->setStretch(1, side ? 6 : 0);
}

void BillSummaryCard::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // The GST row is not reshaped here; it changes only through setCardWidth.
    applyWidth(contentsRect().width() - 32);
}

}  // namespace quillet
