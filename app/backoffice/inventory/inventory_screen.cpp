#include "app/backoffice/inventory/inventory_screen.h"

#include "app/backoffice/inventory/inventory_item_card.h"
#include "app/backoffice/inventory/inventory_item_dialog.h"
#include "app/backoffice/inventory/inventory_screen_state.h"
#include "app/billing/stock_in/stock_in_icons.h"
#include "app/core/shell/confirm_dialog.h"
#include "app/core/shell/glyph.h"
#include "app/core/shell/guarded_task.h"
#include "app/core/shell/platform_services.h"
#include "app/core/shell/theme.h"
#include "app/core/state/app_state.h"
#include "app/core/shell/record_dialogs.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace quillet {

InventoryScreen::InventoryScreen(AppState& app, PlatformServices& services, QWidget* parent)
    : QWidget(parent), app_(app), services_(services), state_(new InventoryScreenState(app, this)) {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 14, 16, 10);
    searchRow->setSpacing(10);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("inventorySearch"));
    search_->setClearButtonEnabled(true);
    add_ = new QPushButton(this);
    add_->setObjectName(QStringLiteral("addItem"));
    setStyleRole(add_, "filled");
    add_->setIconSize(QSize(18, 18));
    searchRow->addWidget(search_, 1);
    searchRow->addWidget(add_);
    page->addLayout(searchRow);

    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    list_ = new QVBoxLayout(content);
    list_->setContentsMargins(16, 6, 16, 92);
    list_->setSpacing(10);
    list_->addStretch(1);
    scroll_->setWidget(content);
    page->addWidget(scroll_, 1);

    connect(search_, &QLineEdit::textChanged, state_, &InventoryScreenState::setSearchText);
    connect(state_, &InventoryScreenState::searchTextChanged, this, &InventoryScreen::rebuildList);
    connect(&app_, &AppState::changed, this, [this] {
        applyTexts();
        rebuildList();
    });
    connect(add_, &QPushButton::clicked, this,
            [this] { startGuarded(openItemDialog(std::nullopt), services_.messages); });

    applyTexts();
    rebuildList();
}

void InventoryScreen::applyTexts() {
    const Translator text = app_.translator();
    const Theme& theme = activeTheme();
    search_->setPlaceholderText(text.translate(QStringLiteral("search_items")));
    const auto actions = search_->actions();
    for (QAction* action : actions) {
        if (action->objectName() == QLatin1String("searchIcon")) search_->removeAction(action);
    }
    QAction* icon = search_->addAction(stockInIcon(StockInIcon::search, theme.textSecondary, 18),
                                       QLineEdit::LeadingPosition);
    icon->setObjectName(QStringLiteral("searchIcon"));
    add_->setIcon(glyphIcon(Glyph::add, theme.filledButtonText, false, 18));
    const int rowWidth = width() - 32;
    add_->setText(rowWidth >= kLongAddLabelMinWidth ? text.translate(QStringLiteral("add_item")) : QStringLiteral("Add"));
}

void InventoryScreen::rebuildList() {
    // The scroll position survives the rebuild: the cards are replaced under the same viewport.
    const int scrolled = scroll_->verticalScrollBar()->value();
    for (InventoryItemCard* card : std::as_const(cards_)) {
        list_->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    cards_.clear();
    const QList<Item> listed = state_->listedItems();
    int at = 0;
    for (const Item& item : listed) {
        auto* card = new InventoryItemCard(item, app_, scroll_->widget());
        connect(card, &InventoryItemCard::stockNudged, this, [this](qint64 id, double delta) {
            startGuarded(state_->nudgeStock(id, delta), services_.messages);
        });
        connect(card, &InventoryItemCard::editRequested, this,
                [this](const Item& edited) { startGuarded(openItemDialog(edited), services_.messages); });
        connect(card, &InventoryItemCard::deleteRequested, this,
                [this](const Item& doomed) { startGuarded(deleteAtOnce(doomed), services_.messages); });
        card->setNarrow(narrowCards());
        list_->insertWidget(at++, card);
        card->show();  // at once, not on the layout's next pass, so no frame shows an empty list
        cards_.append(card);
    }
    scroll_->widget()->adjustSize();
    scroll_->verticalScrollBar()->setValue(scrolled);
}

InventoryItemDialog* InventoryScreen::openDialog() const { return qobject_cast<InventoryItemDialog*>(dialog_); }

QCoro::Task<> InventoryScreen::openItemDialog(std::optional<Item> item) {
    if (dialog_) co_return;  // one dialog at a time
    QPointer<InventoryScreen> guard(this);
    const Translator text = app_.translator();
    const QString title = item ? item->name : text.translate(QStringLiteral("add_item"));
    auto* dialog = new InventoryItemDialog(window(), title, draftForItem(item), text, services_.fileDialogs,
                                           app_.dataFolder(), services_.messages);
    QPointer<InventoryItemDialog> dialogGuard(dialog);
    if (item && item->id) markHoldsRecord(dialog);
    dialog_ = dialog;
    auto answer = awaitDialogTrue(dialog);
    const bool confirmed = co_await answer;
    std::optional<ItemDraft> draft;
    if (dialogGuard) {
        if (confirmed) draft = dialogGuard->values();
        dialogGuard->deleteLater();
    }
    if (!guard) co_return;
    dialog_ = nullptr;
    if (!draft) co_return;
    auto save = state_->saveDraft(*draft, item);
    co_await save;
}

QCoro::Task<> InventoryScreen::deleteAtOnce(Item item) {
    // The catalogue row goes at once; stored invoices keep their lines with the item's name.
    if (!item.id) co_return;
    auto job = state_->deleteItem(*item.id);
    co_await job;
}

bool InventoryScreen::narrowCards() const {
    // The list's side margins (16 + 16) and the card's padding (14 + 14) around its content.
    return scroll_->viewport()->width() - 32 - 28 < InventoryItemCard::kWideMinWidth;
}

void InventoryScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyTexts();
    const bool narrow = narrowCards();
    for (InventoryItemCard* card : std::as_const(cards_)) card->setNarrow(narrow);
}

void InventoryScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A theme switch restyles every widget in one sweep: rebuilding the cards inside that sweep
    // would create and drop widgets under it, so the icons are redrawn once it has finished.
    if ((event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) && !restylePending_) {
        restylePending_ = true;
        QMetaObject::invokeMethod(this, [this] {
            restylePending_ = false;
            applyTexts();
            rebuildList();
        }, Qt::QueuedConnection);
    }
}

}  // namespace quillet
