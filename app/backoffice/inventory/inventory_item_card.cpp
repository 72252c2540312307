/*
 * Builds and updates one card of the inventory list. The constructor creates the picture label,
 * the name and summary column, and the action row once. setItem rewrites texts and visibility only
 * where they differ. updatePicture picks a photo or an icon badge, keyed on everything the picture
 * depends on. applyLook redraws the icons when the theme's darkness changes, and setNarrow
 * rebuilds only the layout. The buttons emit signals with the card's current item_, and the owner
 * of the card carries out each request.
 */
#include "app/backoffice/inventory/inventory_item_card.h"

#include "app/backoffice/dashboard/dashboard_glyphs.h"
#include "app/backoffice/inventory/inventory_icons.h"
#include "app/backoffice/inventory/inventory_rules.h"
#include "app/core/shell/card_picture.h"
#include "app/core/shell/display_text.h"
#include "app/core/shell/glyph.h"
#include "app/core/shell/list_pieces.h"
#include "app/core/shell/theme.h"
#include "app/core/state/app_state.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillet {

namespace {

// Picture side in pixels. The 22-pixel badge icon drawn at offset 11 is centred in it (11 + 22 +
// 11 = 44).
constexpr int kPicture = 44;

QPixmap photoPixmap(const QString& path, qreal dpr) { return roundedCoverPixmap(path, kPicture, 10, dpr); }

// The badge takes the theme's primary colour: the brand navy of the light theme is all but
// invisible on the dark theme's navy cards.
QPixmap badgePixmap(const Item& item, const Theme& theme, qreal dpr) {
    // Low goods get amber at a 0.15 fill; otherwise the primary colour is used, at 0.22 on the
    // dark theme and 0.12 on the light one. isLowStock is never true for a service, so services
    // always take the primary tone.
    const QColor tone = isLowStock(item) ? colors::amber : theme.primary;
    const double fill = isLowStock(item) ? 0.15 : theme.dark ? 0.22 : 0.12;
    return roundBadgePixmap(kPicture, withOpacity(tone, fill), dpr, [&](QPainter& painter) {
        // Services show the tools icon, goods the box glyph.
        const QPixmap icon = item.isService ? inventoryIconPixmap(InventoryIcon::tools, tone, 22, dpr)
                                            : dashboardGlyphPixmap(DashboardGlyph::box, tone, 22, dpr);
        painter.drawPixmap(QPointF(11, 11), icon);
    });
}

// Auto-raise hides the button frame until hover. The object name lets the button be looked up by
// name.
QToolButton* actionButton(const QString& tip, const QIcon& icon, int size, const char* name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(tip);
    button->setIcon(icon);
    button->setIconSize(QSize(size, size));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { padding: 3px; }"));
    return button;
}

}  // namespace

InventoryItemCard::InventoryItemCard(QWidget* parent) : QFrame(parent) {
    setStyleRole(this, "card");

    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("itemPicture"));
    picture_->setFixedSize(kPicture, kPicture);

    texts_ = new QWidget(this);
    auto* textColumn = new QVBoxLayout(texts_);
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(2);
    name_ = new QLabel(texts_);
    name_->setObjectName(QStringLiteral("itemName"));
    name_->setFont(appFont(15, 700));
    name_->setWordWrap(true);
    summary_ = new QLabel(texts_);
    summary_->setWordWrap(true);
    setTextStyle(summary_, TextStyle::bodySmall, true);
    textColumn->addWidget(name_);
    textColumn->addWidget(summary_);

    actions_ = new QWidget(this);
    auto* actionRow = new QHBoxLayout(actions_);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(2);
    // The buttons start with no icon; applyLook at the end of the constructor sets them.
    minus_ = actionButton(QStringLiteral("-1 Stock"), {}, 20, "stockMinus", actions_);
    stock_ = new QLabel(actions_);
    stock_->setObjectName(QStringLiteral("stockText"));
    stock_->setFont(appFont(14, 700));
    plus_ = actionButton(QStringLiteral("+1 Stock"), {}, 20, "stockPlus", actions_);
    // The card's current item, not the one it was built for: cards are reused across reloads.
    connect(minus_, &QToolButton::clicked, this, [this] {
        // An item without an id has no stored row to nudge, so the click does nothing.
        if (item_.id) emit stockNudged(*item_.id, -1);
    });
    connect(plus_, &QToolButton::clicked, this, [this] {
        if (item_.id) emit stockNudged(*item_.id, 1);
    });
    actionRow->addWidget(minus_);
    actionRow->addWidget(stock_);
    actionRow->addWidget(plus_);
    edit_ = actionButton(QStringLiteral("Edit"), {}, 19, "editItem", actions_);
    delete_ = actionButton(QString(), {}, 20, "deleteItem", actions_);
    connect(edit_, &QToolButton::clicked, this, [this] { emit editRequested(item_); });
    connect(delete_, &QToolButton::clicked, this, [this] { emit deleteRequested(item_); });
    actionRow->addWidget(edit_);
    actionRow->addWidget(delete_);
    // lookDark_ starts at -1, so this first call always sets the icons and draws the picture.
    applyLook();
    // arranged_ starts false, so this call builds the layout even though narrow_ already equals
    // false.
    setNarrow(false);
}

void InventoryItemCard::setItem(const Item& item, const AppState& app) {
    item_ = item;
    // Each text is compared before it is set, so reloading an unchanged item leaves the labels
    // untouched.
    const Translator text = app.translator();
    const QString name = cutForDisplay(item.name);
    if (name_->text() != name) name_->setText(name);
    const QString summary = cutForDisplay(
        itemSummaryLine(item, text.translate(QStringLiteral("sale_price")), app.formatMoney(item.salePrice)));
    if (summary_->text() != summary) summary_->setText(summary);

    // The stock controls need both a good and an id, because nudges are emitted by id.
    hasStock_ = !item.isService && item.id.has_value();
    minus_->setVisible(hasStock_);
    stock_->setVisible(hasStock_);
    plus_->setVisible(hasStock_);
    if (hasStock_) {
        const QString stock = cutForDisplay(itemStockText(item));
        if (stock_->text() != stock) stock_->setText(stock);
        // Low stock turns the count red; an empty style sheet restores the default colour.
        const QString colour = isLowStock(item) ? QStringLiteral("color: %1;").arg(colors::red.name()) : QString();
        if (stock_->styleSheet() != colour) stock_->setStyleSheet(colour);
    }
    const QString deleteTip = text.translate(QStringLiteral("delete"));
    if (delete_->toolTip() != deleteTip) delete_->setToolTip(deleteTip);
    // An item without an id cannot be deleted, so its button is disabled but stays visible.
    delete_->setEnabled(item.id.has_value());
    updatePicture();
}

void InventoryItemCard::updatePicture() {
    // The file is looked up again only when the path or the badge's look changed.
    const QString path = item_.imagePath.trimmed();
    // The key joins the trimmed path with the service flag, low flag, pixel ratio and theme
    // darkness. For example, "a.jpg" on a service that is not low, at ratio 2 on the dark theme,
    // gives "a.jpg\n1021". A change in any part reloads the picture.
    const QString key = path + QLatin1Char('\n') + QString::number(int(item_.isService)) +
                        QString::number(int(isLowStock(item_))) + QString::number(devicePixelRatioF()) +
                        QString::number(int(activeTheme().dark));
    if (key == pictureKey_) return;
    pictureKey_ = key;
    const qreal dpr = devicePixelRatioF();
    QPixmap photo;
    // Only an existing regular file goes to the photo loader; an empty path, a missing path or a
    // directory goes straight to the badge.
    if (!path.isEmpty() && QFileInfo(path).isFile()) photo = photoPixmap(path, dpr);
    // A missing or unreadable file shows the icon badge.
    showsPhoto_ = !photo.isNull();
    picture_->setPixmap(showsPhoto_ ? photo : badgePixmap(item_, activeTheme(), dpr));
}

void InventoryItemCard::applyLook() {
    const Theme& theme = activeTheme();
    // The icons are redrawn only when the darkness flips; a restyle that keeps the same darkness
    // keeps the old icons.
    if (lookDark_ == int(theme.dark)) return;
    lookDark_ = int(theme.dark);
    minus_->setIcon(inventoryIcon(InventoryIcon::minusCircle, theme.textSecondary, 20));
    plus_->setIcon(inventoryIcon(InventoryIcon::plusCircle, theme.textSecondary, 20));
    edit_->setIcon(dashboardGlyphIcon(DashboardGlyph::edit, theme.textSecondary, 19));
    delete_->setIcon(glyphIcon(Glyph::trash, theme.error, false, 20));
    // The badge colours depend on the theme, and the key includes the darkness, so the picture is
    // redrawn here too.
    updatePicture();
}

void InventoryItemCard::setNarrow(bool narrow) {
    // Returns early when the form is unchanged, except on the very first call.
    if (arranged_ && narrow == narrow_) return;
    arranged_ = true;
    narrow_ = narrow;
    // Only the arrangement changes; the widgets stay (a layout owns none of them).
    for (QObject* child : children()) {
        // Only the narrow form has a divider. The old one is scheduled for deletion before the
        // layout is rebuilt, so at most one is ever active.
        if (child->objectName() == QLatin1String("cardDivider")) child->deleteLater();
    }
    // Deleting the layout leaves its widgets as children of the card, so they are re-added below
    // rather than rebuilt.
    delete layout();
    auto* head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(0);
    head->addWidget(picture_, 0, Qt::AlignVCenter);
    head->addSpacing(12);
    head->addWidget(texts_, 1);
    // In the wide form the head row alone is the card's layout and carries the 14-pixel padding
    // itself.
    if (!narrow) {
        head->addSpacing(8);
        head->addWidget(actions_, 0, Qt::AlignVCenter);
        head->setContentsMargins(14, 14, 14, 14);
        setLayout(head);
        return;
    }
    // Passing this installs the column on the card, which works because the old layout was deleted
    // above; head becomes a child layout.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(0);
    column->addLayout(head);
    column->addSpacing(8);
    QFrame* divider = buildThinDivider(this);
    divider->setObjectName(QStringLiteral("cardDivider"));
    column->addWidget(divider);
    column->addSpacing(4);
    column->addWidget(actions_, 0, Qt::AlignRight);
}

}  // namespace quillet
