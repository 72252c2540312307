/*
 * Builds the recent-invoices card. RecentInvoicesCard holds one DayGroupBox per day. Each box has
 * a clickable DayGroupHeader and, while open, one RecentInvoiceRow per document, each after a thin
 * divider. Data flows down from the card's setData to setGroup, then to each row's setInvoice and
 * setActions. The header, the row buttons and the view-all button call back through the
 * RecentInvoicesActions last given. Boxes and rows are reused by position, and surplus ones are
 * hidden and deleted later. Each row switches between one line and two on resize and drops its
 * button texts when it is too narrow.
 */
#include "app/backoffice/dashboard/cards/dashboard_recent_invoices_card.h"

#include "app/backoffice/dashboard/cards/dashboard_card_parts.h"
#include "app/backoffice/dashboard/dashboard_glyphs.h"
#include "app/core/shell/glyph.h"
#include "app/core/shell/icon_service.h"
#include "app/core/records/ledger_words.h"
#include "app/core/shell/elided_label.h"
#include "app/core/shell/list_pieces.h"
#include "app/core/shell/status_pill.h"
#include "app/core/shell/theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace quillet {

using namespace dashboardparts;

namespace {

// A bold money text whose digits all take the same width, so amounts line up row under row.
class TabularAmount : public QWidget {
public:
    // A fixed horizontal policy makes the widget exactly as wide as sizeHint, the tabular width of
    // its text.
    explicit TabularAmount(QWidget* parent) : QWidget(parent) {
        setFont(appFont(14, 700));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    }
    void setText(const QString& text) {
        // An unchanged text skips the relayout and repaint.
        if (text == text_) return;
        text_ = text;
        // The width depends on the text, so the layout must ask for the size again.
        updateGeometry();
        update();
    }
    const QString& text() const { return text_; }
    QSize sizeHint() const override {
        const QFontMetrics fm(font());
        // Two pixels of slack on the tabular width; the height is one line of the font.
        return {tabularWidth(fm, text_) + 2, fm.height()};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(font());
        p.setPen(activeTheme().text);
        // Right-aligned, so each amount's last digit sits against the right edge and the columns
        // line up.
        drawTabularText(p, rect(), Qt::AlignRight | Qt::AlignVCenter, text_);
    }

private:
    QString text_;
};

// arrange empties both row layouts this way and then adds the same widgets back in their new
// places.
void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) delete item;  // the widgets stay
}

}  // namespace

// ---- RecentInvoiceRow ----------------------------------------------------------------------

RecentInvoiceRow::RecentInvoiceRow(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(4);
    top_ = new QHBoxLayout;
    top_->setSpacing(8);
    column->addLayout(top_);
    // The bottom row has a widget of its own, so the two-line arrangement can be hidden as a
    // whole.
    bottomHost_ = new QWidget(this);
    bottom_ = new QHBoxLayout(bottomHost_);
    bottom_->setContentsMargins(0, 0, 0, 0);
    bottom_->setSpacing(4);
    column->addWidget(bottomHost_);

    texts_ = new QWidget(this);
    auto* textColumn = new QVBoxLayout(texts_);
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(2);
    line1_ = new ElidedLabel(texts_);
    line1_->setFont(appFont(14, 700));
    line2_ = new ElidedLabel(texts_);
    line2_->setFont(appFont(12, 500));
    setStyleRole(line2_, "secondary");
    textColumn->addWidget(line1_);
    textColumn->addWidget(line2_);
    // An Ignored horizontal policy lets the texts shrink below their text width, so the
    // ElidedLabels cut with an ellipsis instead of widening the row.
    texts_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    amount_ = new TabularAmount(this);
    pill_ = new StatusPill({}, {}, this);
    pill_->setObjectName(QStringLiteral("statusPill"));
    edit_ = makeTextButton(this, DashboardGlyph::edit);
    edit_->setObjectName(QStringLiteral("editInvoice"));
    open_ = makeTextButton(this, DashboardGlyph::openInNew);
    open_->setObjectName(QStringLiteral("openInvoice"));
    for (QPushButton* b : {edit_, open_}) b->setStyleSheet(QStringLiteral("padding: 6px 8px;"));

    connect(edit_, &QPushButton::clicked, this, [this] {
        // A copy: the request notifies at once and this row is refilled before it returns.
        const Invoice invoice = invoice_;
        if (onEdit_) onEdit_(invoice);
    });
    connect(open_, &QPushButton::clicked, this, [this] {
        if (onOpen_) onOpen_();
    });
    // arranged_ is still false, so this first call always builds the layout; resizeEvent picks the
    // real arrangement later.
    arrange(true);
}

QString RecentInvoiceRow::timeText(const LocalDateTime& when) {
    if (!when.isValid()) return {};
    // The English locale keeps "AM"/"PM" the same whatever the system locale. An invalid date
    // gives an empty time, leaving line two starting with the dot.
    return QLocale(QLocale::English).toString(when.dateTime().time(), QStringLiteral("hh:mm AP"));
}

void RecentInvoiceRow::setInvoice(const Invoice& invoice, const RecentInvoicesTexts& texts, const Translator& tr,
                                  const dashboardchart::MoneyFormatter& formatMoney) {
    invoice_ = invoice;
    const QString dot = QStringLiteral(" • ");
    line1_->setFullText(invoice.invoiceNumber + dot + invoice.partyName);
    // Estimates show texts.estimateMode in place of a payment method.
    const QString method =
        invoice.docType == DocKind::estimate ? texts.estimateMode : tr.translate(invoice.paymentMethod);
    line2_->setFullText(timeText(invoice.issueDate) + dot + method);
    // amount_ always holds the TabularAmount made in the constructor, which this cast relies on.
    static_cast<TabularAmount*>(amount_)->setText(formatMoney ? formatMoney(invoice.grandTotal) : QString());
    pill_->setStatus(invoice.status, tr.translate(invoice.status));
    editText_ = texts.editInvoice;
    openText_ = texts.invoices;
    edit_->setToolTip(texts.editInvoice);
    open_->setToolTip(texts.invoices);
    // The glyphs are set again on every refresh so they take the active theme's primary colour.
    setTextButtonGlyph(edit_, DashboardGlyph::edit);
    setTextButtonGlyph(open_, DashboardGlyph::openInNew);
    // New button texts change the width needed, so compact mode is decided again for the current
    // width.
    fitButtons(width());
}

QSize RecentInvoiceRow::minimumSizeHint() const {
    // The buttons fall back to their icons, so a narrow phone-sized page still fits the row.
    return {220, QWidget::minimumSizeHint().height()};
}

void RecentInvoiceRow::fitButtons(int width) {
    const auto fullWidth = [](QPushButton* b, const QString& text) {
        const QFontMetrics fm(b->font());
        // Estimated full width of a button: its text, its icon and fixed allowances for spacing
        // and padding.
        return fm.horizontalAdvance(text) + b->iconSize().width() + 8 + 16 + 6;
    };
    const int tail = pill_->sizeHint().width() + fullWidth(edit_, editText_) + fullWidth(open_, openText_) + 2 * 8;
    // On one line, the row needs the tail plus the 28 px of side margins, 120 for the texts and
    // the amount. On two lines only the bottom row matters. For example, with a pill of 80 and
    // buttons of 90 each, the tail is 276, and a two-line row narrower than 304 drops its button
    // texts.
    const int needed = oneLine_ ? tail + 28 + 120 + amount_->sizeHint().width() : tail + 28;
    // A width of zero (not laid out yet) never counts as compact.
    const bool compact = width > 0 && width < needed;
    // Returns only when both the mode and the texts shown already match, so a changed editText_ or
    // openText_ is still applied.
    if (compact == compact_ && edit_->text() == (compact ? QString() : editText_) &&
        open_->text() == (compact ? QString() : openText_))
        return;
    compact_ = compact;
    edit_->setText(compact ? QString() : editText_);
    open_->setText(compact ? QString() : openText_);
}

void RecentInvoiceRow::setActions(std::function<void(const Invoice&)> onEdit, std::function<void()> onOpen) {
    onEdit_ = std::move(onEdit);
    onOpen_ = std::move(onOpen);
}

QString RecentInvoiceRow::firstLine() const { return line1_->fullText(); }
QString RecentInvoiceRow::secondLine() const { return line2_->fullText(); }
QString RecentInvoiceRow::amountText() const { return static_cast<TabularAmount*>(amount_)->text(); }

void RecentInvoiceRow::arrange(bool oneLine) {
    // An unchanged arrangement is kept; moving widgets between layouts on every resize would cause
    // needless relayouts.
    if (arranged_ && oneLine == oneLine_) return;
    arranged_ = true;
    oneLine_ = oneLine;
    clearLayout(top_);
    clearLayout(bottom_);
    top_->addWidget(texts_, 1);
    top_->addWidget(amount_, 0, Qt::AlignVCenter);
    QHBoxLayout* tail = top_;
    // In two lines, the stretch pushes the pill and buttons to the right end of the bottom row.
    if (!oneLine) {
        bottom_->addStretch(1);
        tail = bottom_;
    }
    tail->addWidget(pill_, 0, Qt::AlignVCenter);
    tail->addWidget(edit_, 0, Qt::AlignVCenter);
    tail->addWidget(open_, 0, Qt::AlignVCenter);
    bottomHost_->setVisible(!oneLine);
}

void RecentInvoiceRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // arrange runs before fitButtons because the width needed depends on the arrangement just
    // chosen.
    arrange(event->size().width() >= kOneLineMinWidth);
    fitButtons(event->size().width());
}

// ---- DayGroupHeader ------------------------------------------------------------------------

DayGroupHeader::DayGroupHeader(QWidget* parent) : QWidget(parent) {
    setFixedHeight(44);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // TabFocus puts the header in the tab chain; keyPressEvent turns Space and Enter into a click.
    setFocusPolicy(Qt::TabFocus);
}

void DayGroupHeader::setData(const QString& label, int count, const QString& totalText, bool open) {
    label_ = label;
    setAccessibleName(label);  // the day it opens and closes, for screen readers
    count_ = count;
    total_ = totalText;
    open_ = open;
    update();
}

void DayGroupHeader::paintEvent(QPaintEvent*) {
    const Theme& theme = activeTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    // The band: only its top corners are rounded while the group is open.
    const QRectF r = QRectF(rect());
    const double radius = 11;
    QPainterPath band;
    // Open: only the top corners are rounded, and the flat bottom edge joins the rows below it.
    if (open_) {
        band.moveTo(r.left(), r.bottom());
        band.lineTo(r.left(), r.top() + radius);
        // A quadratic curve with the corner as its control point stands for each rounded corner.
        band.quadTo(r.topLeft(), QPointF(r.left() + radius, r.top()));
        band.lineTo(r.right() - radius, r.top());
        band.quadTo(r.topRight(), QPointF(r.right(), r.top() + radius));
        band.lineTo(r.right(), r.bottom());
        band.closeSubpath();
    } else {
        band.addRoundedRect(r, radius, radius);
    }
    p.fillPath(band, withOpacity(brandBlue(), theme.dark ? 0.16 : 0.05));
    // The focus ring follows the same band outline.
    if (hasFocus()) {
        p.setPen(QPen(theme.focusBorder, 1.5));
        p.drawPath(band);
    }

    int x = 12;
    const QRectF chevron(x, (height() - 18) / 2.0, 18, 18);
    // Open and closed chevrons come from two glyph sets: Glyph::chevronDown and the dashboard's
    // chevronRight.
    if (open_)
        icons::draw(p, chevron, [&](int size, qreal dpr) { return glyphPixmap(Glyph::chevronDown, theme.textSecondary, size, false, dpr); });
    else
        paintDashboardGlyph(p, DashboardGlyph::chevronRight, theme.textSecondary, chevron);
    x += 18 + 4;

    const QFont totalFont = appFont(14, 700);
    // The total is placed first against the right edge, 14 px in; the label and badge fit into the
    // room left of it.
    const int totalWidth = tabularWidth(QFontMetrics(totalFont), total_);
    p.setFont(totalFont);
    p.setPen(theme.text);
    drawTabularText(p, QRect(width() - 14 - totalWidth, 0, totalWidth, height()), Qt::AlignRight | Qt::AlignVCenter,
                    total_);

    const QFont badgeFont = appFont(11, 700);
    const QString count = QString::number(count_);
    const int badgeWidth = QFontMetrics(badgeFont).horizontalAdvance(count) + 14;
    const QFont labelFont = appFont(14, 700);
    p.setFont(labelFont);
    // Room for the label: the width less the right margin, the total, a 12 px gap, the badge, an 8
    // px gap and the start x. For example, width 400, total 80, badge 30 and x 34 leave 222.
    const int labelRoom = width() - 14 - totalWidth - 12 - badgeWidth - 8 - x;
    const QString label = elideToWidth(QFontMetrics(labelFont), label_, labelRoom);
    // The drawn width is the elided label's own width, never more than the room and never
    // negative, so the badge follows right after the label.
    const int labelWidth = qMin(QFontMetrics(labelFont).horizontalAdvance(label), qMax(0, labelRoom));
    p.drawText(QRect(x, 0, labelWidth + 2, height()), Qt::AlignLeft | Qt::AlignVCenter, label);
    x += labelWidth + 8;

    const QRectF badge(x, (height() - 20) / 2.0, badgeWidth, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(brandBlue(), theme.dark ? 0.3 : 0.12));
    p.drawRoundedRect(badge, 10, 10);
    p.setFont(badgeFont);
    p.setPen(brandBlue());
    p.drawText(badge, Qt::AlignCenter, count);
}

void DayGroupHeader::mouseReleaseEvent(QMouseEvent* event) {
    // Only a release inside the header counts, so pressing and dragging out cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
    QWidget::mouseReleaseEvent(event);
}

void DayGroupHeader::keyPressEvent(QKeyEvent* event) {
    // Space, Return and Enter act as a click and are consumed; other keys go to QWidget.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- DayGroupBox ---------------------------------------------------------------------------

DayGroupBox::DayGroupBox(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    // The 1 px margin keeps the header and rows inside the border paintEvent draws.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    header_ = new DayGroupHeader(this);
    header_->setObjectName(QStringLiteral("dayHeader"));
    column->addWidget(header_);
    rowsColumn_ = new QVBoxLayout;
    rowsColumn_->setSpacing(0);
    column->addLayout(rowsColumn_);
    connect(header_, &DayGroupHeader::clicked, this, [this] {
        // The callback gets the position and label stored by the last setGroup.
        if (actions_.onToggleGroup) actions_.onToggleGroup(position_, label_);
    });
}

void DayGroupBox::setGroup(int position, const RecentDayGroup& group, bool open, const RecentInvoicesTexts& texts,
                           const Translator& tr, const dashboardchart::MoneyFormatter& formatMoney,
                           const RecentInvoicesActions& actions) {
    position_ = position;
    label_ = group.label;
    actions_ = actions;
    header_->setData(group.label, int(group.documents.size()), formatMoney ? formatMoney(group.salesTotal) : QString(),
                     open);
    // A closed group keeps no rows: they are removed, not just hidden.
    const qsizetype shown = open ? group.documents.size() : 0;
    while (rows_.size() < shown) {
        // Each row comes after a divider; rows_ and dividers_ grow and shrink in pairs.
        auto* divider = buildThinDivider(this);
        auto* row = new RecentInvoiceRow(this);
        rowsColumn_->addWidget(divider);
        rowsColumn_->addWidget(row);
        dividers_.append(divider);
        rows_.append(row);
    }
    while (rows_.size() > shown) {
        // A row and its divider are removed together, hidden at once and deleted later.
        for (QWidget* w : {static_cast<QWidget*>(rows_.takeLast()), dividers_.takeLast()}) {
            rowsColumn_->removeWidget(w);
            w->hide();
            w->deleteLater();
        }
    }
    // Tab goes from the header through the rows in their order (rows made later would come last).
    QWidget* previous = header_;
    // Walks each shown row's focusable children and chains them one after another after the
    // header.
    for (qsizetype i = 0; i < shown; ++i)
        for (QWidget* w : rows_[i]->findChildren<QWidget*>())
            if (w->focusPolicy() & Qt::TabFocus) {
                QWidget::setTabOrder(previous, w);
                previous = w;
            }
    for (qsizetype i = 0; i < shown; ++i) {
        rows_[i]->setInvoice(group.documents[i], texts, tr, formatMoney);
        // Each row's Edit calls actions.onEdit and its Open calls actions.onViewInvoices.
        rows_[i]->setActions(actions.onEdit, actions.onViewInvoices);
    }
}

QList<RecentInvoiceRow*> DayGroupBox::rows() const { return rows_; }

void DayGroupBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(activeTheme().border, 1));
    p.setBrush(Qt::NoBrush);
    // Inset half a pixel so the 1 px border falls on whole pixels and is not clipped at the edges.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

// ---- RecentInvoicesCard --------------------------------------------------------------------

RecentInvoicesCard::RecentInvoicesCard(QWidget* parent) : QFrame(parent) {
    setStyleRole(this, "card");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    title_ = makeTitle(this);
    title_->setObjectName(QStringLiteral("cardTitle"));
    header->addWidget(title_, 1);
    viewAll_ = makeTextButton(this, DashboardGlyph::arrowForward);
    viewAll_->setObjectName(QStringLiteral("viewAll"));
    header->addWidget(viewAll_);
    column->addLayout(header);
    column->addSpacing(10);
    groupsColumn_ = new QVBoxLayout;
    groupsColumn_->setSpacing(10);
    column->addLayout(groupsColumn_);
    emptyBox_ = makeEmptyBox(this, QString(), 24, empty_);
    empty_->setObjectName(QStringLiteral("cardEmpty"));
    column->addWidget(emptyBox_);
    // View all calls through actions_, so it does nothing until setData has given an
    // onViewInvoices.
    connect(viewAll_, &QPushButton::clicked, this, [this] {
        if (actions_.onViewInvoices) actions_.onViewInvoices();
    });
}

void RecentInvoicesCard::setData(const RecentInvoicesTexts& texts, const QList<RecentDayGroup>& groups,
                                 const QList<bool>& open, const Translator& tr,
                                 dashboardchart::MoneyFormatter formatMoney, RecentInvoicesActions actions) {
    // Stored before the boxes are filled, since each box is handed actions_ below.
    actions_ = std::move(actions);
    if (title_->text() != texts.title) title_->setText(texts.title);
    setAccessibleName(texts.title);  // the card's name for screen readers
    if (viewAll_->text() != texts.viewAll) viewAll_->setText(texts.viewAll);
    setTextButtonGlyph(viewAll_, DashboardGlyph::arrowForward);
    // Texts are set only when changed, sparing a relayout on each refresh.
    if (empty_->text() != texts.emptyText) empty_->setText(texts.emptyText);
    // Boxes are reused by position: the tap that led here may still be running inside one.
    keepRows(groups_, groupsColumn_, groups.size(), this);
    for (qsizetype i = 0; i < groups.size(); ++i)
        groups_[i]->setGroup(int(i), groups[i], open.value(i), texts, tr, formatMoney, actions_);
    // The empty message shows only when there are no day groups.
    emptyBox_->setVisible(groups.isEmpty());
}

}  // namespace quillet
