/*
 * Builds and refreshes one history row: the constructor lays out the title, subtitle and status
 * pill above an action area that holds the money figures and eight buttons, and wires each button
 * to emit actionRequested with its own HistoryTileAction. setInvoice can be called again on the
 * same tile to show another document, so each visibility, enabled state and text it touches is set
 * on every call, not just switched on. applyLook re-colours icons and tonal styles only when the
 * theme's darkness differs from the last one applied. Resize events flip the action area between
 * one row and a stacked column at a fixed width threshold.
 */
#include "app/billing/invoice_history/invoice_history_tile.h"

#include "app/billing/bill/bill_screen_glyphs.h"
#include "app/core/shell/flow_layout.h"
#include "app/billing/invoice_history/invoice_history_icons.h"
#include "app/billing/invoice_history/invoice_history_rules.h"
#include "app/core/records/ledger_words.h"
#include "app/core/shell/elided_label.h"
#include "app/core/shell/glyph.h"
#include "app/core/shell/list_pieces.h"
#include "app/core/shell/status_pill.h"
#include "app/core/shell/theme.h"
#include "app/core/state/app_state.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>

namespace quillet {

namespace {

// Shared setup for the six icon-only buttons, so they all get the same size and auto-raise look.
QToolButton* iconButton(QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIconSize(QSize(20, 20));
    button->setFixedSize(32, 34);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoRaise(true);
    return button;
}

QPushButton* tonalButton(QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(18, 18));
    return button;
}

// A translucent fill of the accent for the two text buttons, a little stronger on hover; the dark
// theme uses its secondary colour as the accent and higher opacities.
QString tonalStyle(const Theme& t) {
    const QColor accent = t.dark ? t.secondary : t.primary;
    return QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; border-radius: 12px;"
                          " padding: 7px 14px; font-weight: 700; }"
                          " QPushButton:hover { background-color: %3; }")
        .arg(withOpacity(accent, t.dark ? 0.16 : 0.10).name(QColor::HexArgb), accent.name(),
             withOpacity(accent, t.dark ? 0.26 : 0.18).name(QColor::HexArgb));
}

}  // namespace

InvoiceHistoryTile::InvoiceHistoryTile(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(buildThinDivider(this));

    auto* column = new QVBoxLayout;
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(0);
    outer->addLayout(column);

    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    title_ = new ElidedLabel(this);
    title_->setObjectName(QStringLiteral("invoiceTitle"));
    title_->setFont(appFont(15, 700));
    subtitle_ = new ElidedLabel(this);
    subtitle_->setObjectName(QStringLiteral("invoiceSubtitle"));
    setTextStyle(subtitle_, TextStyle::bodySmall, true);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    top->addLayout(texts, 1);
    pill_ = new StatusPill({}, {}, this);
    pill_->setObjectName(QStringLiteral("statusPill"));
    top->addWidget(pill_, 0, Qt::AlignTop);
    column->addLayout(top);
    column->addSpacing(10);

    // Kept as a member so arrange() can change its direction later; it starts left to right, which
    // matches oneRow_ starting true.
    actionArea_ = new QBoxLayout(QBoxLayout::LeftToRight);
    actionArea_->setSpacing(8);
    auto* figures = new QWidget(this);
    auto* figureFlow = new FlowLayout(figures, 16, 2);
    total_ = new QLabel(figures);
    total_->setObjectName(QStringLiteral("invoiceTotal"));
    total_->setFont(appFont(14, 700));
    balance_ = new QLabel(figures);
    balance_->setObjectName(QStringLiteral("invoiceBalance"));
    balance_->setFont(appFont(14, 700));
    balance_->setStyleSheet(QStringLiteral("color: #DC2626;"));
    figureFlow->addWidget(total_);
    figureFlow->addWidget(balance_);
    figures->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto* buttons = new QWidget(this);
    auto* buttonFlow = new FlowLayout(buttons, 2, 2, true);
    convert_ = tonalButton(buttons);
    recordPayment_ = tonalButton(buttons);
    edit_ = iconButton(buttons);
    download_ = iconButton(buttons);
    share_ = iconButton(buttons);
    print_ = iconButton(buttons);
    thermal_ = iconButton(buttons);
    thermal_->setToolTip(QStringLiteral("80mm Thermal Receipt"));
    remove_ = iconButton(buttons);
    // The pairs fix both the order in which the buttons flow and the action each one reports, in
    // the order of HistoryTileAction.
    const std::pair<QAbstractButton*, HistoryTileAction> order[] = {
        {convert_, HistoryTileAction::convert}, {recordPayment_, HistoryTileAction::recordPayment},
        {edit_, HistoryTileAction::edit},       {download_, HistoryTileAction::download},
        {share_, HistoryTileAction::share},     {print_, HistoryTileAction::print},
        {thermal_, HistoryTileAction::printThermal}, {remove_, HistoryTileAction::remove},
    };
    for (const auto& [button, action] : order) {
        buttonFlow->addWidget(button);
        // A structured binding cannot be captured by a lambda before C++20, so the action is first
        // copied into a plain local.
        const HistoryTileAction a = action;
        connect(button, &QAbstractButton::clicked, this, [this, a] { emit actionRequested(a); });
    }
    // Stored so that arrange() can reset this widget's alignment when the direction changes.
    figures_ = figures;
    actionArea_->addWidget(figures, 1, Qt::AlignVCenter);
    actionArea_->addWidget(buttons, 0);
    column->addLayout(actionArea_);
    // Sets the first icons and styles; lookDark_ starts at -1, so this call always applies them.
    applyLook();
}

void InvoiceHistoryTile::setInvoice(const Invoice& invoice, const AppState& app) {
    // Kept as a copy so invoice() returns the document this tile currently shows.
    invoice_ = invoice;
    const Translator tr = app.translator();
    const bool estimate = invoice.docType == DocKind::estimate;

    title_->setFullText(invoiceTileTitle(invoice));
    subtitle_->setFullText(invoiceTileSubtitle(invoice, tr));
    pill_->setStatus(invoice.status, tr.translate(invoice.status));

    total_->setText(tr.translate(QStringLiteral("grand_total")) + QStringLiteral(": ") + app.formatMoney(invoice.grandTotal));
    // The balance label is hidden, not just left as it was, when nothing is owed, so a reused tile
    // never keeps the previous document's balance.
    const bool owing = invoice.balanceDue > 0;
    if (owing)
        balance_->setText(tr.translate(QStringLiteral("balance_due")) + QStringLiteral(": ") +
                          app.formatMoney(invoice.balanceDue));
    balance_->setVisible(owing);

    convert_->setText(tr.translate(QStringLiteral("convert_to_invoice")));
    // Converting needs a stored document, so an estimate without an id shows no convert button.
    convert_->setVisible(estimate && invoice.id.has_value());
    recordPayment_->setText(tr.translate(QStringLiteral("record_payment")));
    // Payment is offered only on an invoice with a balance above 0; an estimate never shows it.
    recordPayment_->setVisible(!estimate && owing);
    edit_->setToolTip(tr.translate(QStringLiteral("edit_invoice")));
    download_->setToolTip(tr.translate(QStringLiteral("download_pdf")));
    share_->setToolTip(tr.translate(QStringLiteral("share_pdf")));
    print_->setToolTip(tr.translate(QStringLiteral("print_pdf")));
    remove_->setToolTip(tr.translate(QStringLiteral("delete")));
    // A document without an id can't be deleted; the disabled trash pixmaps added in applyLook
    // then show the red at 40% opacity.
    remove_->setEnabled(invoice.id.has_value());
    // Lets a reused tile catch up with a theme change that happened while it was not refreshed; it
    // costs nothing when the theme is unchanged.
    applyLook();
}

void InvoiceHistoryTile::applyLook() {
    const Theme& t = activeTheme();
    // int(t.dark) is 0 or 1, so after the first call only a real light and dark switch rebuilds
    // the style sheets and icons.
    if (lookDark_ == int(t.dark)) return;
    lookDark_ = int(t.dark);
    const QString tonal = tonalStyle(t);
    convert_->setStyleSheet(tonal);
    recordPayment_->setStyleSheet(tonal);
    convert_->setIcon(historyIcon(HistoryIcon::swap, t.dark ? t.secondary : t.primary, 18));
    edit_->setIcon(billGlyphIcon(BillGlyph::edit, t.text, 20));
    // The brand blue is too dark to read on the dark surface; the dark theme's blue stands in.
    download_->setIcon(billGlyphIcon(BillGlyph::download, t.dark ? t.primary : colors::blue, 20));
    share_->setIcon(billGlyphIcon(BillGlyph::share, colors::green, 20));
    print_->setIcon(billGlyphIcon(BillGlyph::printer, t.text, 20));
    thermal_->setIcon(historyIcon(HistoryIcon::thermalReceipt, t.text, 20));
    // A disabled delete (a document without id) shows the red at half strength.
    QIcon trash;
    // Normal and Disabled pixmaps are added separately, so QIcon draws the faded red when remove_
    // is disabled.
    trash.addPixmap(glyphPixmap(Glyph::trash, colors::red, 20, false, 1.0), QIcon::Normal);
    trash.addPixmap(glyphPixmap(Glyph::trash, colors::red, 20, false, 2.0), QIcon::Normal);
    trash.addPixmap(glyphPixmap(Glyph::trash, withOpacity(colors::red, 0.4), 20, false, 1.0), QIcon::Disabled);
    trash.addPixmap(glyphPixmap(Glyph::trash, withOpacity(colors::red, 0.4), 20, false, 2.0), QIcon::Disabled);
    remove_->setIcon(trash);
}

QWidget* InvoiceHistoryTile::actionButton(HistoryTileAction action) const {
    switch (action) {
    case HistoryTileAction::convert: return convert_;
    case HistoryTileAction::recordPayment: return recordPayment_;
    case HistoryTileAction::edit: return edit_;
    case HistoryTileAction::download: return download_;
    case HistoryTileAction::share: return share_;
    case HistoryTileAction::print: return print_;
    case HistoryTileAction::printThermal: return thermal_;
    case HistoryTileAction::remove: return remove_;
    }
    // Reached only for a value outside the enum; every listed action returns its button.
    return nullptr;
}

void InvoiceHistoryTile::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The new width decides the layout; arrange() returns early when the row mode stays the same.
    arrange(event->size().width());
}

void InvoiceHistoryTile::arrange(int width) {
    // The action area is the tile's width less its side paddings.
    const bool oneRow = width - 32 >= kOneRowFrom;
    if (oneRow == oneRow_) return;
    oneRow_ = oneRow;
    actionArea_->setDirection(oneRow ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // In the stacked mode the vertical centring is cleared, so the figures sit at their normal
    // place above the buttons.
    actionArea_->setAlignment(figures_, oneRow ? Qt::AlignVCenter : Qt::Alignment());
}

}  // namespace quillet
