/*
 * Builds the stock-in panel: a form card for adding or topping up a product, and a list card that
 * searches the catalogue and shows one StockInRow per listed item, with refill, edit and delete
 * controls. The panel switches between a side-by-side page from 900 wide and a scrolling single
 * column below that, moving the same two cards between the pages; rows pick their own narrow
 * arrangement from the list viewport's width. Every change to the fields, the app state or the
 * search runs showState, which syncs the combo boxes and, while the panel is visible, rebuilds the
 * list. The list reuses rows by item id and builds only as many rows as ScrollGrowth's budget
 * allows.
 */
#include "app/billing/stock_in/stock_in_panel.h"

#include "app/billing/bill/bill_screen_glyphs.h"
#include "app/billing/bill/bill_screen_parts.h"
#include "app/billing/stock_in/stock_csv_import.h"
#include "app/billing/stock_in/stock_in_actions.h"
#include "app/billing/stock_in/stock_in_edit_dialog.h"
#include "app/billing/stock_in/stock_in_fields.h"
#include "app/billing/stock_in/stock_in_icons.h"
#include "app/core/shell/confirm_dialog.h"
#include "app/core/shell/glyph.h"
#include "app/core/shell/guarded_task.h"
#include "app/core/shell/list_pieces.h"
#include "app/core/shell/platform_services.h"
#include "app/core/shell/display_text.h"
#include "app/core/shell/scroll_growth.h"
#include "app/core/shell/theme.h"
#include "app/core/state/app_state.h"
#include "app/core/shell/record_dialogs.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSet>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quillet {

namespace {

// Panel width from which the two cards stand side by side.
constexpr int kWidePanel = 900;
// List viewport width below which each row puts its name above its controls.
constexpr int kNarrowRow = 540;
// Fixed height of the list card in the single-column page, so the list scrolls inside the card
// while the page scrolls around both cards.
constexpr int kNarrowListHeight = 440;
// Passed to ScrollGrowth as the number of rows added per step.
constexpr int kRowsPerStep = 40;

void setNumeric(QLineEdit* edit) {
    // The whole-text pattern accepts an optional minus, digits and at most one point, including
    // the partial entries "-" and "."; the validator is parented to the edit, so it is destroyed
    // with it.
    static const QRegularExpression pattern(QStringLiteral("-?[0-9]*\\.?[0-9]*"));
    edit->setValidator(new QRegularExpressionValidator(pattern, edit));
}

QLabel* titleLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(appFont(15, 800));
    return label;
}

}  // namespace

// ---- Row --------------------------------------------------------------------------------------

StockInRow::StockInRow(StockInFields& state, const Item& item, QWidget* parent)
    : QWidget(parent), state_(state), item_(item) {
    setObjectName(QStringLiteral("stockRow"));
    divider_ = billparts::makeDivider(this);
    info_ = new QWidget(this);
    auto* infoColumn = new QVBoxLayout(info_);
    infoColumn->setContentsMargins(0, 0, 0, 0);
    infoColumn->setSpacing(2);
    name_ = new QLabel(info_);
    name_->setObjectName(QStringLiteral("stockRowName"));
    name_->setFont(appFont(14, 700));
    name_->setWordWrap(true);
    detail_ = new QLabel(info_);
    detail_->setObjectName(QStringLiteral("stockRowDetail"));
    detail_->setFont(appFont(12));
    detail_->setWordWrap(true);
    setStyleRole(detail_, "secondary");
    infoColumn->addWidget(name_);
    infoColumn->addWidget(detail_);

    // Only a stored item, one with an id, gets the refill field and the add, edit and delete
    // buttons. For an item without an id the row shows only name and detail, and setItem and
    // setNarrow test qty_ and edit_ for this case.
    if (item.id) {
        qty_ = new QLineEdit(this);
        qty_->setObjectName(QStringLiteral("refillQty"));
        qty_->setFixedWidth(76);
        qty_->setAlignment(Qt::AlignCenter);
        qty_->setPlaceholderText(QStringLiteral("+ Qty"));
        qty_->setStyleSheet(QStringLiteral("QLineEdit { padding: 4px 6px; } QLineEdit:focus { padding: 3px 5px; }"));
        setNumeric(qty_);
        // The typed quantity lives in the state's refill field for this id, which addStockToItem
        // reads and clears.
        billparts::bindField(qty_, state_.refillQtyField(*item.id));
        add_ = new QPushButton(QStringLiteral("+ Add Stock"), this);
        add_->setObjectName(QStringLiteral("addStock"));
        setStyleRole(add_, "filled");
        add_->setStyleSheet(QStringLiteral("QPushButton { padding: 7px 14px; }"));
        edit_ = new QToolButton(this);
        edit_->setObjectName(QStringLiteral("editStock"));
        edit_->setToolTip(QStringLiteral("Edit Product"));
        edit_->setIconSize(QSize(19, 19));
        delete_ = new QToolButton(this);
        delete_->setObjectName(QStringLiteral("deleteStock"));
        delete_->setToolTip(QStringLiteral("Delete Product"));
        delete_->setIconSize(QSize(19, 19));
        delete_->setIcon(glyphIcon(Glyph::trash, colors::red, false, 19));
        // Enter in the quantity field does the same as the add button. The row only emits signals;
        // the panel connects them to the actions.
        connect(qty_, &QLineEdit::returnPressed, this, [this] { emit addRequested(item_); });
        connect(add_, &QPushButton::clicked, this, [this] { emit addRequested(item_); });
        connect(edit_, &QToolButton::clicked, this, [this] { emit editRequested(item_); });
        connect(delete_, &QToolButton::clicked, this, [this] { emit deleteRequested(item_); });
    }
    // setItem fills the labels, and setNarrow(false) lays the widgets out for the first time.
    setItem(item);
    setNarrow(false);
}

void StockInRow::setItem(const Item& item) {
    item_ = item;
    billparts::setTextIfChanged(name_, cutForDisplay(item.name));
    // The formatter goes through the app state when it is called, so the detail uses the current
    // money format.
    billparts::setTextIfChanged(
        detail_, cutForDisplay(stockRowDetailText(item, [this](double v) { return state_.app().formatMoney(v); })));
    // The edit icon is redrawn on each setItem, so showLook, which calls setItem on every keyed
    // row, carries a theme change into the rows.
    if (edit_) edit_->setIcon(billGlyphIcon(BillGlyph::edit, activeTheme().textSecondary, 19));
    if (qty_) qty_->setAccessibleName(QStringLiteral("Quantity to add: ") + cutForDisplay(item.name));
}

// The first row hides its divider so that the list does not start with a line.
void StockInRow::setFirst(bool first) { divider_->setVisible(!first); }

void StockInRow::setNarrow(bool narrow) {
    // The layout is rebuilt only when the arrangement changes, apart from the first call.
    if (arranged_ && narrow == narrow_) return;
    arranged_ = true;
    narrow_ = narrow;
    delete layout();  // the widgets stay; only their arrangement changes
    // A widget cannot take a new layout while it still has one, so the old layout is deleted
    // first.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(divider_);
    column->addSpacing(10);
    if (!qty_) {
        column->addWidget(info_);
    } else {
        // The shorter label frees width in the narrow arrangement.
        add_->setText(narrow ? QStringLiteral("+ Add") : QStringLiteral("+ Add Stock"));
        auto* controls = new QHBoxLayout;
        controls->setSpacing(0);
        // Wide: name and detail take the stretch on the left, with the controls on the same line.
        // Narrow: name and detail get their own line above, and the stretch after the add button
        // pushes edit and delete to the right end.
        if (!narrow) {
            controls->addWidget(info_, 1);
            controls->addSpacing(10);
        } else {
            column->addWidget(info_);
            column->addSpacing(8);
        }
        controls->addWidget(qty_);
        controls->addSpacing(8);
        controls->addWidget(add_);
        if (narrow)
            controls->addStretch(1);
        else
            controls->addSpacing(2);
        controls->addWidget(edit_);
        controls->addWidget(delete_);
        column->addLayout(controls);
    }
    column->addSpacing(10);
}

// ---- Panel ------------------------------------------------------------------------------------

StockInPanel::StockInPanel(StockInFields& state, FileDialogs* fileDialogs, VoiceSearch voiceSearch, QWidget* parent)
    : QWidget(parent), state_(state), fileDialogs_(fileDialogs), voiceSearch_(std::move(voiceSearch)) {
    setObjectName(QStringLiteral("stockInPanel"));
    // Two pages in a stacked layout; applyWidth moves the cards between them and chooses which
    // page is shown.
    pages_ = new QStackedLayout(this);

    widePage_ = new QWidget(this);
    auto* wideRow = new QHBoxLayout(widePage_);
    wideRow->setContentsMargins(16, 16, 16, 16);
    wideRow->setSpacing(16);

    narrowPage_ = new QScrollArea(this);
    narrowPage_->setWidgetResizable(true);
    narrowPage_->setFrameShape(QFrame::NoFrame);
    narrowPage_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* narrowContent = new QWidget;
    narrowColumn_ = new QVBoxLayout(narrowContent);
    narrowColumn_->setContentsMargins(12, 12, 12, 88);
    narrowColumn_->setSpacing(12);
    narrowPage_->setWidget(narrowContent);

    pages_->addWidget(widePage_);
    pages_->addWidget(narrowPage_);

    // Both cards are built before anything that uses them: setFocusProxy needs search_, applyWidth
    // needs the two cards, and showState needs the combo boxes, the clear action and the voice
    // button.
    buildForm();
    buildList();
    // The panel given the focus (the bill page shown in Stock In) puts it in the search, where a
    // scan only filters the list.
    setFocusProxy(search_);

    // Three sources redraw the panel: the fields' owner, the app state (whose items and profile
    // the panel reads) and the search field.
    state_.onFieldsChanged(this, [this] { showState(); });
    connect(&state_.app(), &AppState::changed, this, &StockInPanel::showState);
    connect(&state_.stockSearchField(), &BillScreenField::changed, this, &StockInPanel::showState);

    // A first arrangement at an assumed width of 1000 (the wide page) places the cards before the
    // panel has its real size; the first resizeEvent then corrects it.
    applyWidth(1000);
    showState();
}

void StockInPanel::buildForm() {
    formCard_ = billparts::makeCard(this, 18, 12);
    formCard_->setObjectName(QStringLiteral("stockFormCard"));
    // The cast assumes that makeCard gave the card a QVBoxLayout.
    auto* column = static_cast<QVBoxLayout*>(formCard_->layout());

    auto* header = new QHBoxLayout;
    header->addWidget(titleLabel(QStringLiteral("+ Add New Product to Stock"), formCard_), 1);
    csv_ = new QPushButton(QStringLiteral("Bulk CSV"), formCard_);
    csv_->setObjectName(QStringLiteral("bulkCsv"));
    setStyleRole(csv_, "text");
    header->addWidget(csv_);
    column->addLayout(header);

    // While an import runs: how much of the file is read; "Bulk CSV" waits until it is done.
    importProgress_ = new QProgressBar(formCard_);
    importProgress_->setObjectName(QStringLiteral("csvImportProgress"));
    // The state's progress runs from 0 to 1 and is scaled by 1000 below, so a progress of 0.4567
    // sets the value 456, and %p% shows 45%.
    importProgress_->setRange(0, 1000);
    importProgress_->setFormat(QStringLiteral("Importing CSV… %p%"));
    importProgress_->setFixedHeight(22);
    importProgress_->hide();
    column->addWidget(importProgress_);
    // The bar is shown and Bulk CSV is disabled exactly while the state holds a progress value.
    // importStockCsv's ProgressShown sets it to 0 when the import starts and clears it when the
    // import ends, so this button cannot start a second import in the meantime.
    state_.onCsvImportProgressChanged(this, [this] {
        const std::optional<double>& progress = state_.csvImportProgress();
        importProgress_->setVisible(progress.has_value());
        if (progress) importProgress_->setValue(int(*progress * 1000));
        csv_->setEnabled(!progress);
    });

    name_ = new QLineEdit;
    name_->setObjectName(QStringLiteral("stockName"));
    name_->setPlaceholderText(QStringLiteral("e.g. Basmati Rice / Sugar / Oil"));
    name_->setFont(appFont(15, 600));
    billparts::bindField(name_, state_.newProductNameField());
    column->addWidget(billparts::captioned(name_, nullptr, QStringLiteral("Product Name"), formCard_));

    qty_ = new QLineEdit;
    qty_->setObjectName(QStringLiteral("stockQty"));
    setNumeric(qty_);
    billparts::bindField(qty_, state_.addQtyField());
    unit_ = new QComboBox;
    unit_->setObjectName(QStringLiteral("stockUnit"));
    // The unit box gets no index here; showState sets it from the state's unit.
    for (const QString& unit : unitChoices()) buildTextMenuItem(unit_, unit);
    price_ = new QLineEdit;
    price_->setObjectName(QStringLiteral("stockPrice"));
    setNumeric(price_);
    billparts::bindField(price_, state_.salePriceField());
    auto* numbers = new QHBoxLayout;
    numbers->setSpacing(8);
    // Quantity, unit and price share the row in the ratio 3:3:4.
    numbers->addWidget(billparts::captioned(qty_, nullptr, QStringLiteral("Add Qty"), formCard_), 3);
    numbers->addWidget(billparts::captioned(unit_, nullptr, QStringLiteral("Unit"), formCard_), 3);
    numbers->addWidget(billparts::captioned(price_, &currencyCaption_, QStringLiteral("Sale Price"), formCard_), 4);
    column->addLayout(numbers);

    tax_ = new QComboBox;
    tax_->setObjectName(QStringLiteral("stockTax"));
    for (double rate : stockTaxChoices()) tax_->addItem(stockTaxChoiceText(rate), rate);
    save_ = new QPushButton(QStringLiteral("Save Product to Stock"), formCard_);
    save_->setObjectName(QStringLiteral("saveStock"));
    setStyleRole(save_, "filled");
    save_->setFixedHeight(48);
    auto* saveRow = new QHBoxLayout;
    saveRow->setSpacing(12);
    saveRow->addWidget(billparts::captioned(tax_, nullptr, QStringLiteral("GST / Tax %"), formCard_), 1);
    saveRow->addWidget(save_, 2, Qt::AlignBottom);
    column->addLayout(saveRow);
    column->addStretch(1);

    // The button and Enter in any of the three text fields start the same save; startGuarded shows
    // a thrown error through the panel's message sink.
    auto runSave = [this] { startGuarded(quickStockIn(&state_), state_.messages()); };
    connect(save_, &QPushButton::clicked, this, runSave);
    for (QLineEdit* edit : {name_, qty_, price_}) connect(edit, &QLineEdit::returnPressed, this, runSave);
    connect(csv_, &QPushButton::clicked, this,
            [this] { startGuarded(importStockCsv(&state_, fileDialogs_, window()), state_.messages()); });
    // activated fires only when the user picks an entry, not on showState's setCurrentIndex, so
    // syncing a box from the state does not write back to it. An index out of range gives an empty
    // unit.
    connect(unit_, &QComboBox::activated, this, [this](int index) { state_.setStockInUnit(unitChoices().value(index)); });
    connect(tax_, &QComboBox::activated, this,
            [this](int index) { state_.setStockInTaxRate(stockTaxChoices().value(index, 5.0)); });
}

void StockInPanel::buildList() {
    listCard_ = billparts::makeCard(this, 18, 0);
    listCard_->setObjectName(QStringLiteral("stockListCard"));
    auto* column = static_cast<QVBoxLayout*>(listCard_->layout());

    auto* header = new QHBoxLayout;
    header->addWidget(titleLabel(QStringLiteral("Search & Refill Existing Stock"), listCard_), 1);
    count_ = new QLabel(listCard_);
    count_->setObjectName(QStringLiteral("stockCount"));
    count_->setFont(appFont(12));
    setStyleRole(count_, "secondary");
    header->addWidget(count_);
    column->addLayout(header);
    column->addSpacing(10);

    auto* searchRow = new QHBoxLayout;
    searchRow->setSpacing(8);
    search_ = new QLineEdit(listCard_);
    search_->setObjectName(QStringLiteral("stockSearch"));
    search_->setPlaceholderText(QStringLiteral("Search stock by name or SKU..."));
    search_->setAccessibleName(search_->placeholderText());
    billparts::bindField(search_, state_.stockSearchField());
    // The clear action sits at the trailing end of the search field; showState shows it only while
    // the search has text.
    clearSearch_ = new QAction(search_);
    clearSearch_->setToolTip(QStringLiteral("Clear"));
    search_->addAction(clearSearch_, QLineEdit::TrailingPosition);
    // Clearing the state's field fires its changed signal, which runs showState.
    connect(clearSearch_, &QAction::triggered, this, [this] { state_.stockSearchField().clear(); });
    searchRow->addWidget(search_, 1);
    voice_ = new QToolButton(listCard_);
    voice_->setObjectName(QStringLiteral("stockVoice"));
    voice_->setFixedSize(44, 44);
    voice_->setIconSize(QSize(22, 22));
    searchRow->addWidget(voice_);
    column->addLayout(searchRow);
    connect(voice_, &QToolButton::clicked, this, [this] {
        // With an empty voiceSearch_ the button does nothing.
        if (voiceSearch_) startGuarded(voiceSearch_(window()), state_.messages());
    });

    column->addSpacing(10);
    column->addWidget(billparts::makeDivider(listCard_));

    auto* scroll = rowsScroll_ = new QScrollArea(listCard_);
    scroll->setObjectName(QStringLiteral("stockRows"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rows' arrangement follows the width the list has, not the rows' own width (which the
    // wide arrangement would hold above the breakpoint).
    scroll->viewport()->installEventFilter(this);
    rowsHost_ = new QWidget;
    rowsLayout_ = new QVBoxLayout(rowsHost_);
    rowsLayout_->setContentsMargins(0, 0, 4, 0);
    rowsLayout_->setSpacing(0);
    // The empty label and the stretch stay after the rows, because showList inserts rows from
    // index 0.
    empty_ = new QLabel(QStringLiteral("No stock items match. Add a product on the left!"), rowsHost_);
    empty_->setObjectName(QStringLiteral("stockEmpty"));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setWordWrap(true);
    empty_->setContentsMargins(0, 40, 0, 40);
    setStyleRole(empty_, "secondary");
    rowsLayout_->addWidget(empty_);
    rowsLayout_->addStretch(1);
    scroll->setWidget(rowsHost_);
    column->addWidget(scroll, 1);
    // ScrollGrowth calls showList again to build more rows when the list is scrolled to its end.
    growth_ = new ScrollGrowth(scroll, kRowsPerStep, [this] { showList(); }, this);
}

void StockInPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Every resize checks the breakpoint again; applyWidth updates the form's width and then
    // returns early unless the page has to change.
    applyWidth(event->size().width());
}

bool StockInPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == rowsScroll_->viewport() && event->type() == QEvent::Resize) {
        // For example, a viewport 530 wide gives narrow rows and one 540 wide gives wide rows.
        const bool narrow = static_cast<QResizeEvent*>(event)->size().width() < kNarrowRow;
        if (narrow != rowsNarrow_) {
            rowsNarrow_ = narrow;
            // Hidden keyed rows kept in rows_ switch as well, so they have the right arrangement
            // when they are reused.
            for (auto& [id, row] : rows_) row->setNarrow(narrow);
            for (StockInRow* row : unkeyed_) row->setNarrow(narrow);
        }
    }
    // The event is never consumed; the viewport still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void StockInPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Runs the list refresh that showState put off while the panel was hidden.
    if (listDirty_) showList();
}

void StockInPanel::applyWidth(int width) {
    const bool wide = width >= kWidePanel;
    // On the wide page the form takes 42% of the panel width, at most 440: 1000 wide gives 420,
    // and 1100 wide would give 462, so 440. This runs before the early return, so every wide
    // resize updates it.
    if (wide) formCard_->setFixedWidth(std::min(int(0.42 * width), 440));
    if (placed_ && wide == wide_) return;
    // Moving a card from one arrangement to the other must not drop the keyboard focus.
    QWidget* focused = focusWidget();
    placed_ = true;
    wide_ = wide;
    if (wide) {
        narrowColumn_->removeWidget(formCard_);
        narrowColumn_->removeWidget(listCard_);
        auto* row = static_cast<QHBoxLayout*>(widePage_->layout());
        formCard_->setParent(widePage_);
        listCard_->setParent(widePage_);
        row->addWidget(formCard_);
        row->addWidget(listCard_, 1);
        // The list card drops the fixed height that the single-column page gave it.
        listCard_->setMinimumHeight(0);
        listCard_->setMaximumHeight(QWIDGETSIZE_MAX);
        pages_->setCurrentWidget(widePage_);
    } else {
        widePage_->layout()->removeWidget(formCard_);
        widePage_->layout()->removeWidget(listCard_);
        // The form card drops the fixed width that the wide page gave it.
        formCard_->setMinimumWidth(0);
        formCard_->setMaximumWidth(QWIDGETSIZE_MAX);
        QWidget* content = narrowPage_->widget();
        formCard_->setParent(content);
        listCard_->setParent(content);
        narrowColumn_->addWidget(formCard_);
        narrowColumn_->addWidget(listCard_);
        // In one column the list gets a fixed height, so it scrolls inside itself while the outer
        // scroll area scrolls the page.
        listCard_->setFixedHeight(kNarrowListHeight);
        pages_->setCurrentWidget(narrowPage_);
    }
    // setParent hides a widget, so both cards must be shown again after the move.
    formCard_->show();
    listCard_->show();
    if (focused) focused->setFocus(Qt::OtherFocusReason);
}

void StockInPanel::showState() {
    showLook();
    // A unit or rate that is not among the choices gives -1 and leaves the box as it is; the rate
    // is matched as an exact double.
    const int unitIndex = int(unitChoices().indexOf(state_.stockInUnit()));
    if (unitIndex >= 0 && unit_->currentIndex() != unitIndex) unit_->setCurrentIndex(unitIndex);
    const int taxIndex = int(stockTaxChoices().indexOf(state_.stockInTaxRate()));
    if (taxIndex >= 0 && tax_->currentIndex() != taxIndex) tax_->setCurrentIndex(taxIndex);
    clearSearch_->setVisible(!state_.stockSearchField().isEmpty());
    // A hidden panel only marks the list as stale, so many changes while it is hidden cost a
    // single rebuild in showEvent.
    if (isVisible())
        showList();
    else
        listDirty_ = true;  // done when the panel is shown
}

void StockInPanel::showLook() {
    const Theme& theme = activeTheme();
    const bool listening = state_.listening();
    // The caption follows the profile's currency symbol, for example "Sale Price ($)".
    billparts::setTextIfChanged(currencyCaption_,
                                QStringLiteral("Sale Price (") + state_.app().profile().currencySymbol + QLatin1Char(')'));
    const QString voiceTip = state_.translator().translate(QStringLiteral("voice_speak"));
    if (voice_->toolTip() != voiceTip) voice_->setToolTip(voiceTip);
    // The icons depend on two bits, the dark theme and listening; dark and listening gives 3, for
    // example. They are rebuilt only when this value changes, while the caption and tooltip above
    // are checked on every call.
    const int look = (theme.dark ? 1 : 0) | (listening ? 2 : 0);
    if (iconTheme_ == look) return;
    iconTheme_ = look;
    const QColor tone = listening ? colors::red : theme.primary;
    voice_->setIcon(billGlyphIcon(listening ? BillGlyph::soundWave : BillGlyph::microphone, tone, 22));
    voice_->setStyleSheet(QStringLiteral("QToolButton { background-color: %1; border-radius: 12px; }"
                                         "QToolButton:hover { background-color: %2; }")
                              .arg(withOpacity(tone, 0.12).name(QColor::HexArgb), withOpacity(tone, 0.2).name(QColor::HexArgb)));
    csv_->setIcon(glyphIcon(Glyph::upload, theme.primary, false, 18));
    save_->setIcon(stockInIcon(StockInIcon::save, theme.filledButtonText, 20));
    save_->setIconSize(QSize(20, 20));
    // Every action except the clear action is removed and deleted before the new search icon is
    // added, so the field keeps exactly one leading search icon.
    for (QAction* a : search_->actions())
        if (a != clearSearch_) {
            search_->removeAction(a);
            a->deleteLater();
        }
    search_->addAction(glyphIcon(Glyph::search, theme.textSecondary, false, 18), QLineEdit::LeadingPosition);
    clearSearch_->setIcon(billGlyphIcon(BillGlyph::close, theme.textSecondary, 18));
    // Keyed rows redraw their edit icon through setItem; unkeyed rows have no edit button.
    for (auto& [id, row] : rows_) row->setItem(row->item());
}

void StockInPanel::showList() {
    listDirty_ = false;
    // The count shows every listed item, including those past the build budget.
    const QList<Item> listed = listedStockItems(state_.app().items(), state_.stockSearchField().text());
    billparts::setTextIfChanged(count_, QString::number(listed.size()) + QStringLiteral(" product(s)"));

    // Rows are kept per item id, so a row being typed in keeps its focus across reloads. Only the
    // first rows are built, more as the list is scrolled to its end.
    growth_->resetFor(state_.stockSearchField().text().trimmed().toLower());
    // For example, 130 matches and a budget of 40 build 40 rows, and setMoreToBuild(true) at the
    // end lets scrolling raise the budget.
    const qsizetype shown = std::min<qsizetype>(listed.size(), growth_->budget());
    QList<StockInRow*> order;
    order.reserve(shown);
    // Rows without an id cannot be matched across reloads, so they are all rebuilt each time.
    for (StockInRow* row : unkeyed_) row->deleteLater();
    unkeyed_.clear();
    // Keyed rows whose item has left the catalogue are deleted. Rows of items that only fall out
    // of the search stay in rows_, hidden, for reuse.
    QSet<qint64> present;
    present.reserve(state_.app().items().size());
    for (const Item& item : state_.app().items())
        if (item.id) present.insert(*item.id);
    for (auto it = rows_.begin(); it != rows_.end();) {
        if (!present.contains(it->first)) {
            rowsLayout_->removeWidget(it->second);
            it->second->deleteLater();
            listed_.removeAll(it->second);
            it = rows_.erase(it);
        } else {
            ++it;
        }
    }
    for (qsizetype i = 0; i < shown; ++i) {
        const Item& item = listed[i];
        // An existing row is refreshed in place and keeps its focus and its typed quantity.
        StockInRow* row = nullptr;
        if (item.id) {
            auto found = rows_.find(*item.id);
            if (found != rows_.end()) {
                row = found->second;
                row->setItem(item);
            }
        }
        if (!row) {
            row = new StockInRow(state_, item, rowsHost_);
            // A new row takes the list's current arrangement, because the event filter only
            // switches rows that exist when the width changes.
            row->setNarrow(rowsNarrow_);
            connect(row, &StockInRow::addRequested, this,
                    [this](const Item& it) { startGuarded(addStockToItem(&state_, it), state_.messages()); });
            connect(row, &StockInRow::editRequested, this,
                    [this](const Item& it) { startGuarded(editStockProduct(it), state_.messages()); });
            connect(row, &StockInRow::deleteRequested, this,
                    [this](const Item& it) { startGuarded(deleteStockProduct(it), state_.messages()); });
            if (item.id)
                rows_[*item.id] = row;
            else
                unkeyed_.append(row);
        }
        order.append(row);
    }

    // Not QList's ==: for two empty lists of which one has storage, it calls memcmp on a null pointer.
    if (!std::ranges::equal(order, listed_)) {
        // Rows dropped from the order are taken out of the layout and hidden, not deleted.
        const QSet<StockInRow*> staying(order.cbegin(), order.cend());
        for (StockInRow* row : listed_)
            if (!staying.contains(row)) {
                rowsLayout_->removeWidget(row);
                row->hide();
            }
        for (qsizetype i = 0; i < order.size(); ++i) {
            // A row is moved only when it is out of place, so rows already at their index are left
            // as they are.
            if (rowsLayout_->indexOf(order[i]) != int(i)) {
                rowsLayout_->removeWidget(order[i]);
                rowsLayout_->insertWidget(int(i), order[i]);
            }
            // Set on every listed row, so a row that stops being first gets its divider back.
            order[i]->setFirst(i == 0);
            order[i]->show();
        }
        listed_ = order;
    }
    // The empty message shows exactly when no row is listed.
    empty_->setVisible(listed_.isEmpty());
    // There are more rows to build when the matches outnumber the rows built.
    growth_->setMoreToBuild(listed.size() > shown);
}

QCoro::Task<> StockInPanel::editStockProduct(Item item) {
    if (!item.id) co_return;
    // The fields' owner is checked after the dialog answers, before anything is saved.
    QPointer<QObject> state(state_.fieldsOwner());
    auto* dialog = new StockInEditDialog(window(), stockEditFromItem(item), state_.app().profile().currencySymbol);
    markHoldsRecord(dialog);
    // The answer carries the dialog's values; when there is no answer the edit ends without
    // saving.
    auto answer = awaitDialogAnswer(dialog, [](StockInEditDialog& d) { return d.values(); });
    const std::optional<StockProductEdit> edit = co_await answer;
    if (!edit || !state) co_return;
    // saveStockProductEdit checks the owner again after its own await.
    co_await saveStockProductEdit(&state_, item, *edit);
}

QCoro::Task<> StockInPanel::deleteStockProduct(Item item) {
    if (!item.id) co_return;
    QPointer<QObject> state(state_.fieldsOwner());
    const bool confirmed = co_await askConfirmation(
        window(), item.id, QStringLiteral("Delete Product"),
        QStringLiteral("Delete \"") + item.name + QStringLiteral("\" from stock catalog?"), QStringLiteral("Delete"),
        QStringLiteral("Cancel"), true);
    // Nothing is deleted unless the user confirmed and the fields' owner still exists.
    if (!confirmed || !state) co_return;
    co_await deleteConfirmedStockProduct(&state_, item);
}

}  // namespace quillet
