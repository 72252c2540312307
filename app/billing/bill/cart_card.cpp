/*
 * Shows the bill's cart as a scrolling list of tiles, one per line, and sends each edit made in a
 * tile back to BillScreenState by line index. CartCard::showState reads the cart, adds or removes
 * tiles to match it, and keeps removed tiles hidden for reuse. layOutTiles then picks one form for
 * all tiles: the one-row form, or the two-row narrow form when the card is narrow or any tile's
 * measured one-row width exceeds the viewport. Each tile puts the line's values into its fields
 * under a signal blocker, so the state setters only hear the user's own edits. A resize of the
 * viewport runs the form choice again.
 */
#include "app/billing/bill/cart_card.h"

#include "app/billing/bill/bill_screen_glyphs.h"
#include "app/billing/bill/bill_screen_parts.h"
#include "app/billing/bill/bill_screen_state.h"
#include "app/core/records/ledger_words.h"
#include "app/core/rules/fixed_decimals.h"
#include "app/core/rules/line_tax.h"
#include "app/core/rules/number_input.h"
#include "app/core/shell/display_text.h"
#include "app/core/shell/elided_label.h"
#include "app/core/shell/theme.h"
#include "app/core/state/app_state.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace quillet {

using namespace billparts;

namespace {

// A bold name on at most two lines, the second cut with an ellipsis.
class TwoLineName : public QWidget {
public:
    // Line counts and height hints are measured with this font, so it is set before any measuring.
    explicit TwoLineName(QWidget* parent) : QWidget(parent) {
        setFont(appFont(14, 700));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    void setText(const QString& full) {
        const QString text = cutForDisplay(full);
        // An unchanged text costs no relayout; a changed one may go from one line to two, hence
        // updateGeometry.
        if (text == text_) return;
        text_ = text;
        setToolTip(text);
        updateGeometry();
        update();
    }
    const QString& text() const { return text_; }
    QSize sizeHint() const override {
        const QFontMetrics fm(font());
        // Before the first layout the width is 0, so 200 is assumed to get some hint.
        const int lines = lineCount(width() > 0 ? width() : 200);
        return {160, fm.lineSpacing() * lines};
    }
    QSize minimumSizeHint() const override { return {60, QFontMetrics(font()).lineSpacing()}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return QFontMetrics(font()).lineSpacing() * lineCount(w); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        const QFontMetrics fm(font());
        QTextLayout layout(text_, font());
        layout.beginLayout();
        int y = 0;
        // The first line is drawn as laid out. The second takes all the remaining text, with
        // newlines collapsed, and is elided to the width, so no more than two lines ever show.
        for (int n = 0; n < 2; ++n) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(width());
            const QString part = text_.mid(line.textStart(), n == 0 ? line.textLength() : -1);
            const QString shown = n == 0 ? part : fm.elidedText(part.simplified(), Qt::ElideRight, width());
            p.drawText(QRect(0, y, width(), fm.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, shown.trimmed());
            y += fm.lineSpacing();
        }
        layout.endLayout();
    }

private:
    // A text wider than w always counts as two lines, because paintEvent cuts everything past the
    // second. An empty name still reserves one line so the tile's height stays the same.
    int lineCount(int w) const {
        if (text_.isEmpty()) return 1;
        return QFontMetrics(font()).horizontalAdvance(text_) > w ? 2 : 1;
    }
    QString text_;
};

// The one-row form's fixed parts.
constexpr int kRateWidthOneRow = 78;
constexpr int kTotalWidthOneRow = 88;
constexpr int kRowSpacing = 8;
constexpr int kBodySideMargin = 4;
constexpr int kInfoRowSpacing = 6;
constexpr int kQtySpacing = 4;

// A fixed-size widget (equal minimum and maximum) reports that fixed width, for example 42 for the
// quantity edit; any other widget reports its size hint.
int laidOutWidth(const QWidget* w) {
    return w->minimumWidth() == w->maximumWidth() ? w->minimumWidth() : w->sizeHint().width();
}

QToolButton* iconButton(QWidget* parent, const QString& tooltip) {
    auto* b = new QToolButton(parent);
    b->setToolTip(tooltip);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(30, 30);
    b->setIconSize(QSize(18, 18));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// The stock and tax line under a line's name.
QString infoText(const BillScreenState& state, const CartLine& line) {
    QString stock;
    // The line's own item is used, else an item looked up by the line's name. Services and unknown
    // items show no stock part.
    const std::optional<Item> item = line.item ? line.item : state.findItemForLine(line.name);
    if (item && !item->isService) {
        const QString have = formatFixedDecimals(item->stockQty, 0);
        // An estimate shows the stock as it is. A bill shows the stock before and after this line,
        // floored at 0: for a stock of 10 and qty 3 the text reads "Stock: 10 → 7", and for qty 12
        // it reads "10 → 0".
        if (state.mode() == BillMode::estimate) {
            stock = QStringLiteral("Stock: ") + have + QLatin1Char(' ') + item->unit;
        } else {
            const double left = item->stockQty - line.qty;
            stock = QStringLiteral("Stock: ") + have + QStringLiteral(" → ") + formatFixedDecimals(left > 0 ? left : 0, 0) +
                    QLatin1Char(' ') + item->unit;
        }
    }
    const QString tax = state.gstOn() ? QStringLiteral("GST ") + formatFixedDecimals(line.taxRate, 0) + QLatin1Char('%')
                                      : QStringLiteral("No GST");
    return stock.isEmpty() ? tax : stock + QStringLiteral(" • ") + tax;
}

// The tile showing its line: a text the line already holds, not an edit of it.
void showQuietly(QLineEdit* edit, const QString& text) {
    // The blocker lasts until the function returns, so this setText emits no textChanged and the
    // state's setters are not called back.
    const QSignalBlocker quiet(edit);
    edit->setText(text);
}

}  // namespace

// ---- CartLineTile --------------------------------------------------------------------------

CartLineTile::CartLineTile(BillScreenState& state, QWidget* parent) : QWidget(parent), state_(state) {
    divider_ = makeDivider(this);
    name_ = new TwoLineName(this);
    badge_ = new QLabel(this);
    badge_->setObjectName(QStringLiteral("lineBadge"));
    badge_->setFont(appFont(10.5, 700));
    info_ = new ElidedLabel(this);
    info_->setObjectName(QStringLiteral("lineInfo"));
    info_->setFont(appFont(11.5));
    setStyleRole(info_, "secondary");
    minus_ = iconButton(this, QStringLiteral("Less"));
    minus_->setObjectName(QStringLiteral("lineMinus"));
    plus_ = iconButton(this, QStringLiteral("More"));
    plus_->setObjectName(QStringLiteral("linePlus"));
    remove_ = iconButton(this, QStringLiteral("Remove"));
    remove_->setObjectName(QStringLiteral("lineRemove"));
    qtyEdit_ = new QLineEdit(this);
    qtyEdit_->setObjectName(QStringLiteral("lineQty"));
    qtyEdit_->setFixedWidth(42);
    qtyEdit_->setAlignment(Qt::AlignCenter);
    qtyEdit_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    qtyEdit_->setProperty("cartQty", true);
    unitCombo_ = new QComboBox(this);
    unitCombo_->setObjectName(QStringLiteral("lineUnit"));
    unitCombo_->setProperty("cartUnit", true);
    // Styled before its list exists: the list takes its margins from the style it is made under,
    // the popup its height from the combo's own padding, and a list made under the plain style
    // came out one row short.
    unitCombo_->ensurePolished();
    unitCombo_->addItems(unitChoices());
    unitCombo_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    rateEdit_ = new QLineEdit(this);
    rateEdit_->setObjectName(QStringLiteral("lineRate"));
    rateEdit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rateEdit_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    rateEdit_->setProperty("cartRate", true);
    ratePrefix_ = new QLabel(rateEdit_);
    ratePrefix_->setFont(appFont(12, 600));
    setStyleRole(ratePrefix_, "secondary");
    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("lineTotal"));
    total_->setFont(appFont(14, 800));
    total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The lambdas read index_ when they are clicked, not when they are connected, so a reused tile
    // acts on the line it shows now.
    connect(minus_, &QToolButton::clicked, this, [this] { state_.decrementLine(index_); });
    connect(plus_, &QToolButton::clicked, this, [this] { state_.incrementLine(index_); });
    connect(remove_, &QToolButton::clicked, this, [this] { state_.removeLine(index_); });
    // Any change but the tile's own (under a signal blocker) is the user's: typed, or set through
    // assistive technology, which emits no textEdited.
    connect(qtyEdit_, &QLineEdit::textChanged, this, [this](const QString& t) { state_.setLineQtyText(index_, t); });
    connect(rateEdit_, &QLineEdit::textChanged, this, [this](const QString& t) { state_.setLinePriceText(index_, t); });
    // activated fires only when the user picks an entry, so showUnitChoice setting the combo from
    // the line never writes back.
    connect(unitCombo_, &QComboBox::activated, this,
            [this](int i) { state_.setLineUnit(index_, unitCombo_->itemText(i)); });
    // A text that was not taken (0, letters) gives way to the line's value once the user leaves.
    connect(qtyEdit_, &QLineEdit::editingFinished, this, [this] {
        // The cart may have shrunk since the tile last showed a line, so an index that is now out
        // of range is ignored.
        if (index_ < 0 || index_ >= state_.cart().size()) return;
        const double qty = state_.cart()[index_].qty;
        // Unreadable text parses to -1, which differs from the line's quantity, so leaving the
        // field puts the line's value back. A text that already means the value, such as "1.50"
        // for 1.5, is kept as typed.
        if (parseTypedNumber(qtyEdit_->text().trimmed(), -1) != qty) showQuietly(qtyEdit_, cartQtyText(qty));
    });
    connect(rateEdit_, &QLineEdit::editingFinished, this, [this] {
        if (index_ < 0 || index_ >= state_.cart().size()) return;
        const double price = state_.cart()[index_].unitPrice;
        if (parseTypedNumber(rateEdit_->text().trimmed(), -1) != price) showQuietly(rateEdit_, entryPriceText(price));
    });
}

QString CartLineTile::nameText() const { return static_cast<TwoLineName*>(name_)->text(); }

// Icons are rebuilt only when the theme switches between dark and light; a first call always
// builds them because styledTheme_ starts at -1.
void CartLineTile::restyle() {
    const Theme& t = activeTheme();
    const int key = t.dark ? 1 : 0;
    if (styledTheme_ == key) return;
    styledTheme_ = key;
    minus_->setIcon(billGlyphIcon(BillGlyph::minus, t.text, 18));
    plus_->setIcon(billGlyphIcon(BillGlyph::plus, t.text, 18));
    remove_->setIcon(billGlyphIcon(BillGlyph::close, colors::red, 18));
}

void CartLineTile::arrange(bool narrow) {
    // The layout is rebuilt only on the first call or when the form changes. Deleting the old
    // layout also deletes its child layouts, while the widgets stay children of the tile and are
    // added to the new layout.
    if (arranged_ && narrow == narrow_) return;
    arranged_ = true;
    narrow_ = narrow;
    delete layout();

    // Narrow tiles put the badge above the information line, so that the line keeps its room.
    auto* infoColumn = new QVBoxLayout;
    infoColumn->setSpacing(3);
    infoColumn->addWidget(name_);
    if (narrow) {
        infoColumn->addWidget(badge_, 0, Qt::AlignLeft);
        infoColumn->addWidget(info_);
    } else {
        auto* infoRow = new QHBoxLayout;
        infoRow->setSpacing(kInfoRowSpacing);
        infoRow->addWidget(badge_);
        infoRow->addWidget(info_, 1);
        infoColumn->addLayout(infoRow);
    }

    auto* qtyControls = new QHBoxLayout;
    qtyControls->setSpacing(kQtySpacing);
    qtyControls->addWidget(minus_);
    qtyControls->addWidget(qtyEdit_);
    qtyControls->addWidget(unitCombo_);
    qtyControls->addWidget(plus_);

    // The narrow form gives the rate field 88; oneRowWidthNeeded counts the one-row constant 78
    // whatever width the field has now.
    rateEdit_->setFixedWidth(narrow ? 88 : kRateWidthOneRow);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(divider_);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(kBodySideMargin, 10, kBodySideMargin, 10);
    body->setSpacing(8);
    outer->addLayout(body);
    if (narrow) {
        // Undoes the fixed width that the one-row form set, so the total can take the room next to
        // the name.
        total_->setMinimumWidth(0);
        total_->setMaximumWidth(QWIDGETSIZE_MAX);
        auto* first = new QHBoxLayout;
        first->setSpacing(8);
        first->addLayout(infoColumn, 1);
        first->addWidget(total_, 0, Qt::AlignTop);
        first->addWidget(remove_, 0, Qt::AlignTop);
        auto* second = new QHBoxLayout;
        second->setSpacing(8);
        second->addLayout(qtyControls);
        second->addStretch(1);
        second->addWidget(rateEdit_);
        body->addLayout(first);
        body->addLayout(second);
    } else {
        // A fixed width here lets oneRowWidthNeeded count the total as the constant
        // kTotalWidthOneRow.
        total_->setFixedWidth(kTotalWidthOneRow);
        auto* row = new QHBoxLayout;
        row->setSpacing(kRowSpacing);
        row->addLayout(infoColumn, 1);
        row->addLayout(qtyControls);
        row->addWidget(rateEdit_);
        row->addWidget(total_);
        row->addWidget(remove_);
        body->addLayout(row);
    }
}

// Adds up the one-row form: the side margins, the info column (the wider of badge plus info text
// and the name's minimum), the four quantity controls with three gaps, the rate, the total, the
// remove button, and four gaps between those five row items. A hidden badge adds nothing.
int CartLineTile::oneRowWidthNeeded() const {
    const int info = (badge_->isHidden() ? 0 : laidOutWidth(badge_) + kInfoRowSpacing) + info_->sizeHint().width();
    const int qty = laidOutWidth(minus_) + laidOutWidth(qtyEdit_) + laidOutWidth(unitCombo_) + laidOutWidth(plus_) +
                    3 * kQtySpacing;
    return 2 * kBodySideMargin + qMax(info, name_->minimumSizeHint().width()) + qty + kRateWidthOneRow +
           kTotalWidthOneRow + laidOutWidth(remove_) + 4 * kRowSpacing;
}

void CartLineTile::showLine(int index, const CartLine& line, bool narrow, bool first) {
    // A reused tile that now shows another index or name has to refresh its fields even when the
    // quantity and price happen to match what it showed before.
    const bool otherLine = index != index_ || line.name != shownName_;
    index_ = index;
    arrange(narrow);
    restyle();
    divider_->setVisible(!first);
    static_cast<TwoLineName*>(name_)->setText(line.name);

    // Badge.
    const int kind = !line.item ? 1 : line.scanned ? 2 : 0;
    const int badgeKey = kind;
    if (badgeKey != badgeKey_) {
        badgeKey_ = badgeKey;
        // The look comes from the cart list's style sheet, by the badge property.
        badge_->setText(kind == 1 ? QStringLiteral("New Item • Manual Price") : QStringLiteral("Scanned • Auto Price"));
        badge_->setProperty("badge", kind == 1 ? QStringLiteral("manual") : QStringLiteral("scanned"));
        // The style sheet selects on the badge property, and Qt re-reads a changed property only
        // on a new polish.
        badge_->style()->unpolish(badge_);
        badge_->style()->polish(badge_);
        badge_->setVisible(kind != 0);
    }
    const QString info = infoText(state_, line);
    if (info_->fullText() != info) {
        info_->setFullText(info);
        info_->setToolTip(info);
    }

    // Fields: the value shows unless the user is typing a text that already means it.
    if (otherLine || line.qty != shownQty_) {
        // While the user types a text that already means the line's quantity, such as "2." for 2,
        // the text is left alone so the cursor and what was typed are not overwritten.
        const bool typingIt = qtyEdit_->hasFocus() && parseTypedNumber(qtyEdit_->text().trimmed(), -1) == line.qty;
        if (!typingIt) showQuietly(qtyEdit_, cartQtyText(line.qty));
        shownQty_ = line.qty;
    }
    if (otherLine || line.unitPrice != shownPrice_) {
        const bool typingIt =
            rateEdit_->hasFocus() && parseTypedNumber(rateEdit_->text().trimmed(), -1) == line.unitPrice;
        if (!typingIt) showQuietly(rateEdit_, entryPriceText(line.unitPrice));
        shownPrice_ = line.unitPrice;
    }
    shownName_ = line.name;
    showUnitChoice(unitCombo_, line.unit);

    const QString symbol = state_.app().profile().currencySymbol;
    if (ratePrefix_->text() != symbol) {
        ratePrefix_->setText(symbol);
        ratePrefix_->adjustSize();
        // The symbol label sits inside the rate edit, so the text margin keeps typed digits clear
        // of it; the margin changes only when the symbol does.
        rateEdit_->setTextMargins(ratePrefix_->width() + 2, 0, 0, 0);
    }
    // Centered again on every call, since the edit's height can change with the layout.
    ratePrefix_->move(8, (rateEdit_->height() - ratePrefix_->height()) / 2);

    const bool gst = state_.gstOn();
    // With GST off the total is worked out under no regime and a rate of 0, whatever rate the line
    // holds.
    const LineTaxSplit split = computeLineTax(state_.interstate(), gst ? state_.regime() : TaxRegime::none,
                                              line.taxInclusive, line.qty, gst ? line.taxRate : 0, line.unitPrice,
                                              line.discount);
    setTextIfChanged(total_, state_.app().formatMoney(split.lineTotal));
}

// ---- CartCard ------------------------------------------------------------------------------

CartCard::CartCard(BillScreenState& state, QWidget* parent) : QFrame(parent), state_(state) {
    setStyleRole(this, "card");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 14, 12, 12);
    outer->setSpacing(8);

    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    bagIcon_ = new QLabel(this);
    bagIcon_->setFixedSize(20, 20);
    header_ = new QLabel(this);
    header_->setObjectName(QStringLiteral("cartHeader"));
    header_->setFont(appFont(15, 800));
    hint_ = new QLabel(QStringLiteral("Scroll inside for more items"), this);
    hint_->setFont(appFont(11));
    setStyleRole(hint_, "secondary");
    head->addWidget(bagIcon_);
    head->addWidget(header_);
    head->addStretch(1);
    head->addWidget(hint_);
    outer->addLayout(head);

    body_ = new QStackedWidget(this);
    auto* empty = new QWidget;
    auto* emptyLayout = new QVBoxLayout(empty);
    emptyLayout->setContentsMargins(0, 24, 0, 24);
    emptyLayout->addStretch(1);
    emptyIcon_ = new QLabel(empty);
    emptyIcon_->setAlignment(Qt::AlignCenter);
    emptyText_ = new QLabel(empty);
    emptyText_->setAlignment(Qt::AlignCenter);
    emptyText_->setWordWrap(true);
    setStyleRole(emptyText_, "secondary");
    emptyLayout->addWidget(emptyIcon_);
    emptyLayout->addWidget(emptyText_);
    emptyLayout->addStretch(1);
    body_->addWidget(empty);

    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("cartScroll"));
    scroll_->setFocusPolicy(Qt::NoFocus);  // Tab goes through the lines; the list scrolls to them
    scroll_->setWidgetResizable(true);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setFrameShape(QFrame::NoFrame);
    list_ = new QWidget;
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(0, 0, 6, 0);
    listLayout_->setSpacing(0);
    listLayout_->addStretch(1);
    scroll_->setWidget(list_);
    scroll_->viewport()->installEventFilter(this);
    body_->addWidget(scroll_);
    outer->addWidget(body_, 1);
    showState();
}

void CartCard::setNarrow(bool narrow) {
    if (narrow == narrow_) return;
    narrow_ = narrow;
    showState();
}

bool CartCard::eventFilter(QObject* watched, QEvent* event) {
    // Only a resize that would switch the tiles between the one-row and two-row forms relays them;
    // any other resize is left to the layouts.
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize && tilesNeedTwoRows() != twoRows_)
        layOutTiles();
    return QFrame::eventFilter(watched, event);
}

bool CartCard::tilesNeedTwoRows() const {
    // A narrow card always uses two rows. Otherwise one tile that is too wide switches every tile,
    // so all rows keep the same form.
    if (narrow_) return true;
    const QMargins margins = listLayout_->contentsMargins();
    const int room = scroll_->viewport()->width() - margins.left() - margins.right();
    for (const CartLineTile* tile : tiles_)
        if (tile->oneRowWidthNeeded() > room) return true;
    return false;
}

// The texts are shown first: they decide what the one-row form needs.
void CartCard::layOutTiles() {
    const QList<CartLine>& cart = state_.cart();
    // The first pass fills in texts under the current form. The second pass runs only if those
    // texts changed which form is needed.
    for (int i = 0; i < cart.size(); ++i) tiles_[i]->showLine(i, cart[i], twoRows_, i == 0);
    const bool twoRows = tilesNeedTwoRows();
    if (twoRows != twoRows_) {
        twoRows_ = twoRows;
        for (int i = 0; i < cart.size(); ++i) tiles_[i]->showLine(i, cart[i], twoRows_, i == 0);
    }
    applyBoxHeight();
}

void CartCard::setFillsHeight(bool fills) {
    if (fills == fills_) return;
    fills_ = fills;
    applyBoxHeight();
}

void CartCard::applyBoxHeight() {
    // Filling the height, or an empty cart, lifts every height limit. Otherwise up to 3 lines take
    // their content height capped at 330, and more lines take 330 and scroll: two tiles of 70 give
    // 140, and five lines give 330.
    if (fills_ || state_.cart().isEmpty()) {
        scroll_->setMinimumHeight(0);
        scroll_->setMaximumHeight(QWIDGETSIZE_MAX);
        body_->setMaximumHeight(QWIDGETSIZE_MAX);
        return;
    }
    int content = 0;
    // Before the viewport is laid out its width may be near 0, so heights are measured for at
    // least 200.
    const int width = qMax(scroll_->viewport()->width(), 200);
    for (CartLineTile* tile : tiles_)
        content += tile->hasHeightForWidth() ? tile->heightForWidth(width) : tile->sizeHint().height();
    const int height = state_.cart().size() <= 3 ? qMin(content, 330) : 330;
    scroll_->setFixedHeight(height);
    body_->setMaximumHeight(height);
}

void CartCard::showState() {
    const Theme& theme = activeTheme();
    // The shared sheet and the pixmaps are rebuilt only when the theme flips between dark and
    // light; iconTheme_ holds which one was used last.
    if (iconTheme_ != (theme.dark ? 1 : 0)) {
        iconTheme_ = theme.dark ? 1 : 0;
        // One sheet for every tile: a sheet per widget makes each new tile slow to build.
        list_->setStyleSheet(
            QStringLiteral("QLineEdit[cartQty=\"true\"] { padding: 4px 2px; border-radius: 8px; }"
                           "QLineEdit[cartRate=\"true\"] { padding: 4px 6px; border-radius: 8px; }"
                           "QComboBox[cartUnit=\"true\"] { padding: 3px 4px 3px 8px; border-radius: 8px; }"
                           "QLabel[badge=\"manual\"] { color: %1; background-color: rgba(217,119,6,%3); border-radius: 6px; "
                           "padding: 1px 6px; }"
                           "QLabel[badge=\"scanned\"] { color: %2; background-color: rgba(5,150,105,%3); border-radius: 6px; "
                           "padding: 1px 6px; }")
                .arg(theme.dark ? QStringLiteral("#FBBF24") : QStringLiteral("#B45309"),
                     theme.dark ? QStringLiteral("#34D399") : QStringLiteral("#047857"),
                     theme.dark ? QStringLiteral("60") : QStringLiteral("36")));
        bagIcon_->setPixmap(billGlyphPixmap(BillGlyph::shoppingBag, theme.primary == colors::navy ? colors::navy : theme.primary,
                                            20, devicePixelRatioF()));
        emptyIcon_->setPixmap(billGlyphPixmap(BillGlyph::receiptLong, withOpacity(theme.textSecondary, 0.7), 44,
                                              devicePixelRatioF()));
    }
    const QList<CartLine>& cart = state_.cart();
    setTextIfChanged(header_, QStringLiteral("Bill Items (") + QString::number(cart.size()) + QLatin1Char(')'));
    hint_->setVisible(!cart.isEmpty());
    setTextIfChanged(emptyText_, state_.translator().translate(QStringLiteral("cart_empty")));
    // Page 0 is the empty message and page 1 is the scrolling list.
    body_->setCurrentIndex(cart.isEmpty() ? 0 : 1);

    // Tiles of removed lines wait hidden for the next line: building one is the slow part.
    while (tiles_.size() < cart.size()) {
        CartLineTile* tile = spare_.isEmpty() ? new CartLineTile(state_, list_) : spare_.takeLast();
        // Inserting at the tile count keeps every tile above the trailing stretch that listLayout_
        // was given at construction.
        listLayout_->insertWidget(int(tiles_.size()), tile);
        tile->show();
        tiles_.append(tile);
    }
    while (tiles_.size() > cart.size()) {
        CartLineTile* tile = tiles_.takeLast();
        listLayout_->removeWidget(tile);
        tile->hide();
        // At most 64 tiles are kept as spares; any beyond that are deleted once control returns to
        // the event loop.
        if (spare_.size() < 64)
            spare_.append(tile);
        else
            tile->deleteLater();
    }
    // Runs on every showState, so a change in the cart's contents with no change in its size still
    // reaches the tiles.
    layOutTiles();
}

}  // namespace quillet
