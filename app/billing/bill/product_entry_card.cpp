/*
 * Builds the bill screen's entry card: a customer row, a product row with the Scan toggle and an
 * optional Voice toggle, and a quantity / unit / price row that ends in the add button. Each field
 * is bound to its BillScreenState field, so typing goes into the state and then rebuilds that
 * field's floating suggestion list from the state's text. Enter in the product field submits it,
 * while Enter in quantity or price, or the add button, adds the typed product; a successful add
 * puts the focus back on the product field. showState repaints captions, scanner look, unit and
 * theme icons from the state. setPanelWidth and resizeEvent switch the add button and the customer
 * row between their wide and narrow forms.
 */
#include "app/billing/bill/product_entry_card.h"

#include "app/billing/bill/bill_screen_glyphs.h"
#include "app/billing/bill/bill_screen_parts.h"
#include "app/billing/bill/bill_screen_state.h"
#include "app/billing/bill/bill_suggestion_list.h"
#include "app/billing/voice/tool_toggle_button.h"
#include "app/core/records/ledger_words.h"
#include "app/core/shell/theme.h"
#include "app/core/state/app_state.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

namespace quillet {

using namespace billparts;

namespace {
// The product caption outside scanner mode; showState swaps it for the scanner caption below while
// scanner mode is on.
const QString kProductCaption = QStringLiteral("Product Name / Barcode");
const QString kScannerCaption = QStringLiteral("Scanner Ready • Scan Barcode / SKU");
}  // namespace

ProductEntryCard::ProductEntryCard(BillScreenState& state, QWidget* overlayHost, QWidget* parent)
    : QFrame(parent), state_(state) {
    setStyleRole(this, "card");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 14, 16, 16);
    outer->setSpacing(12);

    // Customer row.
    customerEdit_ = new QLineEdit;
    customerEdit_->setObjectName(QStringLiteral("customerField"));
    customerEdit_->setPlaceholderText(QStringLiteral("Walk-in Cash or type customer..."));
    phoneEdit_ = new QLineEdit;
    phoneEdit_->setObjectName(QStringLiteral("phoneField"));
    phoneEdit_->setPlaceholderText(QStringLiteral("Optional (e.g. 98765 43210)"));
    phoneEdit_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    customerRow_ = new QBoxLayout(QBoxLayout::LeftToRight);
    customerRow_->setSpacing(10);
    // The 7 : 5 stretch gives the name the larger share of the row; applyCustomerRowWidth sets
    // these same values when the row goes back to side by side.
    customerRow_->addWidget(captioned(customerEdit_, &customerCaption_, QString(), this), 7);
    customerRow_->addWidget(captioned(phoneEdit_, &phoneCaption_, QString(), this), 5);
    outer->addLayout(customerRow_);

    // Product row.
    productEdit_ = new QLineEdit;
    productEdit_->setObjectName(QStringLiteral("productField"));
    productEdit_->setPlaceholderText(QStringLiteral("Type name, or use Voice / Scan..."));
    productEdit_->setFont(appFont(15, 600));
    productEdit_->setMinimumHeight(46);
    scanButton_ = new ToolToggleButton(BillGlyph::scanner, QStringLiteral("Scan"),
                                       QStringLiteral("USB Hand Scanner Mode"), this);
    scanButton_->setObjectName(QStringLiteral("scanToggle"));
    productRow_ = new QHBoxLayout;
    productRow_->setSpacing(8);
    productRow_->addWidget(captioned(productEdit_, &productCaption_, kProductCaption, this), 1);
    // AlignBottom lines the toggle up with the bottom edge of the captioned field rather than with
    // the caption's top.
    productRow_->addWidget(scanButton_, 0, Qt::AlignBottom);
    outer->addLayout(productRow_);

    // Quantity row: 2 : 3 : 4, then the button.
    qtyEdit_ = new QLineEdit;
    qtyEdit_->setObjectName(QStringLiteral("qtyField"));
    qtyEdit_->setAlignment(Qt::AlignCenter);
    qtyEdit_->setFont(appFont(14, 700));
    qtyEdit_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    unitCombo_ = new QComboBox;
    unitCombo_->setObjectName(QStringLiteral("entryUnit"));
    unitCombo_->addItems(unitChoices());
    priceEdit_ = new QLineEdit;
    priceEdit_->setObjectName(QStringLiteral("priceField"));
    priceEdit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    priceEdit_->setFont(appFont(14, 700));
    priceEdit_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    addButton_ = new QPushButton;
    addButton_->setObjectName(QStringLiteral("addItemButton"));
    setStyleRole(addButton_, "filled");
    addButton_->setFixedHeight(48);
    // The three entry fields share a 40-pixel minimum height, and the add button is fixed at 48.
    for (QWidget* w : {static_cast<QWidget*>(qtyEdit_), static_cast<QWidget*>(unitCombo_),
                       static_cast<QWidget*>(priceEdit_)})
        w->setMinimumHeight(40);
    auto* qtyRow = new QHBoxLayout;
    qtyRow->setSpacing(6);
    qtyRow->addWidget(captioned(qtyEdit_, &qtyCaption_, QString(), this), 2);
    qtyRow->addWidget(captioned(unitCombo_, &unitCaption_, QString(), this), 3);
    qtyRow->addWidget(captioned(priceEdit_, &priceCaption_, QString(), this), 4);
    qtyRow->addSpacing(2);
    qtyRow->addWidget(addButton_, 0, Qt::AlignBottom);
    outer->addLayout(qtyRow);

    // Both lists are given overlayHost rather than this card. Only the customer list opens on
    // focus alone; the product list waits for typing or its own request.
    productSuggestions_ = new BillSuggestionList(productEdit_, overlayHost);
    customerSuggestions_ = new BillSuggestionList(customerEdit_, overlayHost);
    customerSuggestions_->setShowOnFocus(true);

    // Binding.
    bindField(customerEdit_, state_.customerField(), [this](const QString& t) {
        state_.customerTextEdited(t);
        refreshCustomerSuggestions();
    });
    bindField(phoneEdit_, state_.phoneField());
    bindField(productEdit_, state_.productField(), [this](const QString& t) {
        state_.productTextEdited(t);
        refreshProductSuggestions();
    });
    bindField(qtyEdit_, state_.qtyField());
    bindField(priceEdit_, state_.priceField());
    // A text the screen puts in (a chosen suggestion, the clear after an add, voice) closes the lists.
    connect(&state_.productField(), &BillScreenField::replaced, productSuggestions_, &BillSuggestionList::dismiss);
    connect(&state_.customerField(), &BillScreenField::replaced, customerSuggestions_, &BillSuggestionList::dismiss);
    // `wanted` is the list's own request for fresh entries; both refreshes read the current field
    // text from the state.
    connect(productSuggestions_, &BillSuggestionList::wanted, this, &ProductEntryCard::refreshProductSuggestions);
    connect(customerSuggestions_, &BillSuggestionList::wanted, this, &ProductEntryCard::refreshCustomerSuggestions);
    connect(productSuggestions_, &BillSuggestionList::chosen, this,
            [this](const QString& name) { state_.chooseProductSuggestion(name); });
    // A chosen customer is done with: the next key, usually a scan, belongs to the product field.
    // (A chosen product keeps the focus where it is, for its quantity or Enter.)
    connect(customerSuggestions_, &BillSuggestionList::chosen, this, [this](const QString& label) {
        state_.chooseCustomerSuggestion(label);
        focusProduct(false);
    });

    // The product list closes first, then the raw field text goes to the state, which decides what
    // Enter means for that text.
    connect(productEdit_, &QLineEdit::returnPressed, this, [this] {
        productSuggestions_->dismiss();
        state_.submitProductField(productEdit_->text());
    });
    // acceptLineFeedAsEnter goes on exactly the three fields whose returnPressed starts an action
    // below.
    for (QLineEdit* edit : {productEdit_, qtyEdit_, priceEdit_}) acceptLineFeedAsEnter(edit);
    connect(qtyEdit_, &QLineEdit::returnPressed, this, &ProductEntryCard::addFromEntry);
    connect(priceEdit_, &QLineEdit::returnPressed, this, &ProductEntryCard::addFromEntry);
    connect(addButton_, &QPushButton::clicked, this, &ProductEntryCard::addFromEntry);
    // Enter walks the customer row forward (name to phone, phone to product) without adding
    // anything.
    connect(customerEdit_, &QLineEdit::returnPressed, phoneEdit_, [this] { phoneEdit_->setFocus(Qt::TabFocusReason); });
    connect(phoneEdit_, &QLineEdit::returnPressed, productEdit_, [this] { focusProduct(false); });
    // QComboBox::activated fires only on a user's choice, not on showUnitChoice's programmatic
    // selection, so showState setting the combo never writes back into the state.
    connect(unitCombo_, &QComboBox::activated, this, [this](int index) { state_.setEntryUnit(unitCombo_->itemText(index)); });
    connect(scanButton_, &ToolToggleButton::tapped, this, [this] { state_.enableScannerMode(); });

    // The tab order follows the visual order; setVoiceButton later splices the Voice toggle in
    // between the product field and Scan.
    setTabOrder(customerEdit_, phoneEdit_);
    setTabOrder(phoneEdit_, productEdit_);
    setTabOrder(productEdit_, scanButton_);
    setTabOrder(scanButton_, qtyEdit_);
    setTabOrder(qtyEdit_, unitCombo_);
    setTabOrder(unitCombo_, priceEdit_);
    setTabOrder(priceEdit_, addButton_);

    // With a width of 1000 the add button takes its labelled form; the icon is still null at this
    // point, so the early return in setPanelWidth does not skip this first call.
    setPanelWidth(1000);
    showState();
}

void ProductEntryCard::setVoiceButton(QWidget* button) {
    // A previous voice toggle is taken out of the row and deleted later; passing null just removes
    // it.
    if (voiceButton_) {
        productRow_->removeWidget(voiceButton_);
        voiceButton_->deleteLater();
    }
    voiceButton_ = button;
    if (!button) return;
    button->setParent(this);
    // Index 1 puts the toggle right after the captioned product field and before Scan, which moves
    // to index 2.
    productRow_->insertWidget(1, button, 0, Qt::AlignBottom);
    setTabOrder(productEdit_, button);
    setTabOrder(button, scanButton_);
    button->show();
}

void ProductEntryCard::focusProduct(bool selectAll) {
    productEdit_->setFocus(Qt::OtherFocusReason);
    // selectAll lets the next typing or scan replace the whole text; otherwise the cursor goes to
    // the end so that typing extends it.
    if (selectAll)
        productEdit_->selectAll();
    else
        productEdit_->setCursorPosition(int(productEdit_->text().size()));
}

void ProductEntryCard::addFromEntry() {
    productSuggestions_->dismiss();
    // The focus moves only when addTypedProduct reports an add; otherwise it stays in whichever
    // field was used.
    if (state_.addTypedProduct()) focusProduct(false);
}

void ProductEntryCard::refreshProductSuggestions() {
    productSuggestions_->setSuggestions(state_.productSuggestions(state_.productField().text()));
}

void ProductEntryCard::refreshCustomerSuggestions() {
    customerSuggestions_->setSuggestions(state_.customerSuggestions(state_.customerField().text()));
}

void ProductEntryCard::setPanelWidth(int width) {
    // The threshold is 460: a width of 500 gives "Add Item" with its icon, while 400 gives a
    // 48-pixel icon-only button with the label moved to the tooltip.
    const bool withLabel = width >= 460;
    // Repeated calls with an unchanged form do nothing; the null-icon test lets the first call
    // through even though addWithLabel_ starts as true.
    if (withLabel == addWithLabel_ && !addButton_->icon().isNull()) return;
    addWithLabel_ = withLabel;
    const QColor ink = activeTheme().filledButtonText;
    addButton_->setIcon(billGlyphIcon(BillGlyph::plus, ink, 20));
    addButton_->setIconSize(QSize(20, 20));
    if (withLabel) {
        addButton_->setText(QStringLiteral("Add Item"));
        addButton_->setToolTip(QString());
        // These undo the icon-only form's setFixedWidth(48), which had set both the minimum and
        // the maximum width.
        addButton_->setMinimumWidth(0);
        addButton_->setMaximumWidth(QWIDGETSIZE_MAX);
        addButton_->setStyleSheet(QString());
    } else {
        addButton_->setText(QString());
        addButton_->setToolTip(QStringLiteral("Add Item"));
        addButton_->setFixedWidth(48);
        addButton_->setStyleSheet(QStringLiteral("padding: 0px;"));
    }
}

void ProductEntryCard::applyCustomerRowWidth(int width) {
    // Example: a contents width of 540 minus 32 gives 508, so the fields sit side by side; 520
    // gives 488, so the name is stacked above the phone.
    const bool side = width >= 500;
    if (side == customerSideBySide_) return;
    customerSideBySide_ = side;
    // In the stacked form both stretches drop to 0, so each field keeps its natural height.
    customerRow_->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    customerRow_->setStretch(0, side ? 7 : 0);
    customerRow_->setStretch(1, side ? 5 : 0);
}

void ProductEntryCard::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // The 32 pixels are the outer layout's left and right margins of 16 each.
    applyCustomerRowWidth(contentsRect().width() - 32);
}

void ProductEntryCard::showState() {
    const Translator tr = state_.translator();
    // In estimate mode the customer caption gains " (Quotation)".
    const bool estimate = state_.mode() == BillMode::estimate;
    setTextIfChanged(customerCaption_,
                     tr.translate(QStringLiteral("customer_name")) + (estimate ? QStringLiteral(" (Quotation)") : QString()));
    setTextIfChanged(phoneCaption_, tr.translate(QStringLiteral("phone")));
    setTextIfChanged(qtyCaption_, tr.translate(QStringLiteral("qty_col")));
    setTextIfChanged(unitCaption_, tr.translate(QStringLiteral("unit")));
    // The currency symbol is read from the profile on every call, so a changed currency shows at
    // the next showState.
    setTextIfChanged(priceCaption_, QStringLiteral("Price (") + state_.app().profile().currencySymbol + QLatin1Char(')'));

    const bool scanner = state_.scannerMode();
    setTextIfChanged(productCaption_, scanner ? kScannerCaption : kProductCaption);
    // The style sheets change only when the mode flips, so repeated showState calls do not restyle
    // the field.
    if (scanner != scannerLook_) {
        scannerLook_ = scanner;
        productEdit_->setStyleSheet(scanner ? QStringLiteral("QLineEdit { border: 2px solid #D97706; border-radius: 12px; "
                                                             "padding: 6px 10px; }")
                                            : QString());
        productCaption_->setStyleSheet(scanner ? QStringLiteral("color: #D97706;") : QString());
    }
    const Theme& theme = activeTheme();
    // The toggle's colours are set on every call because the field fill comes from whichever theme
    // is active now.
    scanButton_->setColors(colors::amber, theme.fieldFill, colors::amber);
    scanButton_->setActive(scanner);

    showUnitChoice(unitCombo_, state_.entryUnit());

    // Icons are drawn in the theme's colours: made again when the theme changes.
    if (iconTheme_ != (theme.dark ? 1 : 0)) {
        iconTheme_ = theme.dark ? 1 : 0;
        // The old leading icons are removed and deleted first; without that, each theme change
        // would add one more icon to each field.
        for (QLineEdit* edit : {customerEdit_, phoneEdit_})
            for (QAction* a : edit->actions()) {
                edit->removeAction(a);
                a->deleteLater();
            }
        customerEdit_->addAction(billGlyphIcon(BillGlyph::person, theme.textSecondary, 18), QLineEdit::LeadingPosition);
        phoneEdit_->addAction(billGlyphIcon(BillGlyph::phone, theme.textSecondary, 18), QLineEdit::LeadingPosition);
        // The add icon is redrawn here too, because setPanelWidth redraws it only when the
        // button's form changes.
        addButton_->setIcon(billGlyphIcon(BillGlyph::plus, theme.filledButtonText, 20));
    }
}

}  // namespace quillet
