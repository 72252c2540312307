#include "app/billing/bill/bill_screen.h"

#include "app/billing/bill/bill_mode_bar.h"
#include "app/billing/bill/bill_screen_documents.h"
#include "app/billing/bill/bill_screen_parts.h"
#include "app/billing/bill/bill_summary_card.h"
#include "app/billing/bill/cart_card.h"
#include "app/billing/bill/product_entry_card.h"
#include "app/core/records/ledger_words.h"
#include "app/core/shell/guarded_task.h"
#include "app/core/shell/theme.h"
#include "app/core/state/app_state.h"

#include <QKeySequence>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillet {

namespace {
QScrollArea* verticalScroll(QWidget* parent) {
    auto* s = new QScrollArea(parent);
    // Not a stop of its own in the Tab order: it scrolls to the field that Tab reaches inside it.
    s->setFocusPolicy(Qt::NoFocus);
    s->setWidgetResizable(true);
    s->setFrameShape(QFrame::NoFrame);
    s->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return s;
}
// The widgets under `root` that Tab stops at, in the order the window's focus chain has them.
QList<QWidget*> tabStopsIn(QWidget* root) {
    QList<QWidget*> stops;
    for (QWidget* w = root->nextInFocusChain(); w && w != root; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && root->isAncestorOf(w)) stops << w;
    return stops;
}

}  // namespace

BillScreen::BillScreen(AppState& app, const PlatformServices& services, std::function<void()> onSaved, QWidget* parent)
    : QWidget(parent), app_(app), services_(services), onSaved_(std::move(onSaved)) {
    setObjectName(QStringLiteral("billScreen"));
    state_ = new BillScreenState(app, services.messages, this);
    ownDocuments_ = std::make_unique<BillScreenDocuments>(this, app, services);
    state_->setDocumentSteps(ownDocuments_.get());

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->setSizeConstraint(QLayout::SetNoConstraint);
    modeBar_ = new BillModeBar(*state_, this);
    outer->addWidget(modeBar_);
    body_ = new QStackedWidget(this);
    outer->addWidget(body_, 1);

    salePanel_ = new QStackedWidget;
    salePanel_->setObjectName(QStringLiteral("salePanel"));
    body_->addWidget(salePanel_);
    stockInHost_ = new QWidget;
    stockInHost_->setObjectName(QStringLiteral("stockInHost"));
    auto* stockLayout = new QVBoxLayout(stockInHost_);
    stockLayout->setContentsMargins(0, 0, 0, 0);
    body_->addWidget(stockInHost_);

    // Two columns: entry and cart on the left (the cart takes the height), the summary in its own
    // scroll on the right.
    wideHost_ = new QWidget;
    auto* row = new QHBoxLayout(wideHost_);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(14);
    leftColumn_ = new QVBoxLayout;
    leftColumn_->setSpacing(14);
    row->addLayout(leftColumn_, 62);
    summaryScroll_ = verticalScroll(wideHost_);
    auto* summaryHost = new QWidget;
    summaryColumn_ = new QVBoxLayout(summaryHost);
    summaryColumn_->setContentsMargins(0, 0, 4, 0);
    summaryScroll_->setWidget(summaryHost);
    row->addWidget(summaryScroll_, 38);
    salePanel_->addWidget(wideHost_);

    // One column: everything in one scroll.
    narrowScroll_ = verticalScroll(nullptr);
    auto* narrowContent = new QWidget;
    narrowColumn_ = new QVBoxLayout(narrowContent);
    narrowColumn_->setContentsMargins(12, 12, 12, 24);
    narrowColumn_->setSpacing(12);
    narrowScroll_->setWidget(narrowContent);
    salePanel_->addWidget(narrowScroll_);

    entry_ = new ProductEntryCard(*state_, this);
    cart_ = new CartCard(*state_);
    cart_->setObjectName(QStringLiteral("cartCard"));
    summary_ = new BillSummaryCard(*state_);
    summary_->setObjectName(QStringLiteral("summaryCard"));

    connect(state_, &BillScreenState::changed, this, &BillScreen::showState);
    connect(&app_, &AppState::changed, this, &BillScreen::showState);
    connect(state_, &BillScreenState::productFocusRequested, entry_, &ProductEntryCard::focusProduct);
    connect(state_, &BillScreenState::saved, this, [this] {
        if (onSaved_) onSaved_();
    });
    connect(summary_, &BillSummaryCard::saveRequested, this, [this](int action) { requestSave(SavePostAction(action)); });

    // A click on a control that takes no focus (a cart line's +/-, a suggestion row, the page's
    // background) lands here rather than on the shell, and the focus proxy hands it to the entry:
    // the cashier's next keys and scans stay on the bill.
    setFocusPolicy(Qt::ClickFocus);
    placeFocusProxy();

    // For the whole window while this is the shell's current page (a window shortcut acts only
    // while its widget is shown), wherever the focus is: in the sidebar, on the shell after a
    // page change. The overlay guard holds them back while a dialog is open over the window.
    const auto windowKey = [this](QKeyCombination key, SavePostAction action) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, action] {
            if (isVisible() && isSalePanelShown()) requestSave(action);
        });
    };
    windowKey(Qt::CTRL | Qt::Key_S, SavePostAction::saveOnly);
    windowKey(Qt::CTRL | Qt::Key_P, SavePostAction::printPdf);

    applyWidth(1000);
    state_->start();
    showState();
}

BillScreen::~BillScreen() = default;

void BillScreen::setStockInPanel(QWidget* panel) {
    if (stockInPanel_) {
        stockInHost_->layout()->removeWidget(stockInPanel_);
        stockInPanel_->deleteLater();
    }
    stockInPanel_ = panel;
    if (panel) stockInHost_->layout()->addWidget(panel);
    placeFocusProxy();
}

void BillScreen::placeFocusProxy() {
    // A click that no control takes goes to the panel shown: the product field, or in Stock In
    // the panel (which hands it to its search).
    QWidget* proxy = state_->mode() == BillMode::purchase && stockInPanel_ ? stockInPanel_
                                                                           : static_cast<QWidget*>(entry_->productEdit());
    if (focusProxy() != proxy) setFocusProxy(proxy);
}

void BillScreen::setVoiceButton(QWidget* button) {
    entry_->setVoiceButton(button);
    tabChainOrdered_ = false;
    orderTabChain();
}

void BillScreen::setDocumentSteps(BillDocumentSteps* steps) {
    state_->setDocumentSteps(steps ? steps : ownDocuments_.get());
}

void BillScreen::requestSave(SavePostAction action) { startGuarded(state_->saveBill(action), services_.messages); }

bool BillScreen::isSalePanelShown() const { return body_->currentWidget() == salePanel_; }

void BillScreen::placeCards(bool twoColumn) {
    if (placed_ && twoColumn == twoColumn_) return;
    // Moving a card between the two arrangements must not drop the keyboard focus.
    QWidget* focused = focusWidget();
    placed_ = true;
    twoColumn_ = twoColumn;
    for (QLayout* l : {static_cast<QLayout*>(leftColumn_), static_cast<QLayout*>(narrowColumn_),
                       static_cast<QLayout*>(summaryColumn_)})
        while (QLayoutItem* item = l->takeAt(0)) delete item;  // the widgets stay
    if (twoColumn) {
        leftColumn_->addWidget(entry_, 0);
        leftColumn_->addWidget(cart_, 1);
        summaryColumn_->addWidget(summary_);
        summaryColumn_->addStretch(1);
        billparts::showStackPage(salePanel_, wideHost_);
        // Used from 920 only, where everything fits: its minimum must not keep a window from
        // narrowing straight to the one-column width.
        wideHost_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    } else {
        narrowColumn_->addWidget(entry_);
        narrowColumn_->addWidget(cart_);
        narrowColumn_->addWidget(summary_);
        narrowColumn_->addStretch(1);
        billparts::showStackPage(salePanel_, narrowScroll_);
    }
    cart_->setFillsHeight(twoColumn);
    tabChainOrdered_ = false;
    orderTabChain();
    if (focused && focused->isVisible()) focused->setFocus(Qt::OtherFocusReason);
}

void BillScreen::orderTabChain() {
    // Tab follows the page from top to bottom: the mode bar, the entry card in its own order
    // (customer, phone, product, Voice, Scan, quantity, unit, price, Add), the cart's lines one by
    // one, then the summary. Cart tiles are made, reused and moved as lines come and go, so the
    // order is set again whenever the tiles change.
    QList<QWidget*> tiles;
    for (QWidget* tile : cart_->tiles()) tiles << tile;
    if (tabChainOrdered_ && tiles == tabChainTiles_) return;
    tabChainOrdered_ = true;
    tabChainTiles_ = tiles;
    QList<QWidget*> chain = tabStopsIn(modeBar_) + tabStopsIn(entry_);
    for (QWidget* tile : tiles) chain += tabStopsIn(tile);
    chain += tabStopsIn(summary_);
    for (qsizetype i = 0; i + 1 < chain.size(); ++i) QWidget::setTabOrder(chain[i], chain[i + 1]);
}

void BillScreen::applyWidth(int width) {
    modeBar_->setAvailableWidth(width);
    placeCards(width >= 920);
    cart_->setNarrow(width < 680);
    entry_->setPanelWidth(width);
    // The summary's width in the arrangement: 38 % of the row, or the whole column.
    summary_->setCardWidth(width >= 920 ? int((width - 42) * 0.38) : width - 24);
}

void BillScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyWidth(event->size().width());
}

void BillScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A screen shown on its own (not through the shell) starts with the cursor in the product field.
    if (isSalePanelShown() && !focusWidget()) entry_->focusProduct(false);
}

void BillScreen::pageSelected() {
    // A bill request taken since the last time (a supplier's bill, the dashboard's Stock In, an
    // edit) chose the mode itself; otherwise the page comes back in the mode it was left in.
    const bool requested = state_->lastRequestSerial() != requestSerialSeen_;
    requestSerialSeen_ = state_->lastRequestSerial();
    if (isSalePanelShown()) {
        entry_->focusProduct(false);
        return;
    }
    // Stock In: the next scan goes to the list's search, where Enter changes nothing, never to
    // the form's name field, whose Enter would save the code as a product over that item's unit
    // and rate.
    if (stockInPanel_) stockInPanel_->setFocus(Qt::OtherFocusReason);
    if (!requested) state_->showMessage(QStringLiteral("Stock In is open — switch to Sale to bill"));
}

void BillScreen::showState() {
    const bool purchase = state_->mode() == BillMode::purchase;
    billparts::showStackPage(body_, purchase ? stockInHost_ : static_cast<QWidget*>(salePanel_));
    placeFocusProxy();
    modeBar_->showState();
    entry_->showState();
    cart_->showState();
    summary_->showState();
    orderTabChain();
}

}  // namespace quillet
