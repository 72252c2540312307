/*
 * Shows a period's sales as a fixed-height, virtualised scrolling list. setSales stores the sales
 * and sizes the widget and the scroll range. layoutRows then places only as many Row widgets as
 * the viewport needs plus two, creating them through makeRow on demand and calling bind only when
 * a row's sale index changes. Scrolling and resizing repeat the layout, and a row index of -1
 * marks a row whose texts must be bound again.
 */
#include "app/backoffice/reports/reports_sales_list.h"

#include "app/backoffice/reports/reports_icons.h"
#include "app/core/shell/elided_label.h"
#include "app/core/shell/theme.h"
#include "app/core/state/app_state.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace quillet {

QString salesRowTitle(const Invoice& invoice) {
    return invoice.invoiceNumber + QStringLiteral(" \u2022 ") + invoice.partyName;
}

QString salesRowSubtitle(const Invoice& invoice) {
    return QLocale(QLocale::English).toString(invoice.issueDate.dateTime(), QStringLiteral("dd MMM yyyy, hh:mm AP")) +
           QStringLiteral(" \u2022 ") + invoice.paymentMethod.toUpper();
}

ReportsSalesList::ReportsSalesList(const AppState& app, QWidget* parent) : QAbstractScrollArea(parent), app_(app) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    // A single step of a third of a row: 62 / 3 gives 20 pixels.
    verticalScrollBar()->setSingleStep(kRowHeight / 3);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Zero until setSales sizes it, so a list with no sales takes no room in the card.
    setFixedHeight(0);
}

ReportsSalesList::Row ReportsSalesList::makeRow() {
    Row r;
    r.host = new QWidget(viewport());
    auto* column = new QVBoxLayout(r.host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(4, 8, 4, 8);
    line->setSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    r.title = new ElidedLabel(r.host);
    r.title->setFont(appFont(13, 700));
    r.subtitle = new ElidedLabel(r.host);
    r.subtitle->setFont(appFont(11.5));
    setStyleRole(r.subtitle, "secondary");
    texts->addWidget(r.title);
    texts->addWidget(r.subtitle);
    line->addLayout(texts, 1);
    r.money = new QLabel(r.host);
    r.money->setFont(appFont(13, 800));
    line->addWidget(r.money);
    r.a4 = new QPushButton(QStringLiteral("A4"), r.host);
    r.a4->setObjectName(QStringLiteral("a4Preview"));
    r.a4->setCursor(Qt::PointingHandCursor);
    r.a4->setIconSize(QSize(16, 16));
    r.a4->setStyleSheet(QStringLiteral("QPushButton { padding: 4px 10px; border-radius: 10px; }"));
    line->addWidget(r.a4);
    column->addLayout(line, 1);
    r.divider = new QFrame(r.host);
    setStyleRole(r.divider, "divider");
    r.divider->setFixedHeight(1);
    column->addWidget(r.divider);
    QPushButton* a4 = r.a4;
    // The index is read at click time from the property bind last set, so a recycled row previews
    // the sale it shows now; the bounds check drops an index that no longer falls inside sales_.
    connect(a4, &QPushButton::clicked, this, [this, a4] {
        const int index = a4->property("saleIndex").toInt();
        if (index >= 0 && index < sales_.size()) emit previewRequested(sales_[index]);
    });
    r.a4->setIcon(reportsIcon(ReportsIcon::pdf, activeTheme().text, 16));
    return r;
}

void ReportsSalesList::bind(Row& row, int index) {
    row.index = index;
    const Invoice& inv = sales_[index];
    row.title->setFullText(salesRowTitle(inv));
    row.subtitle->setFullText(salesRowSubtitle(inv));
    row.money->setText(app_.formatMoney(inv.grandTotal));
    row.a4->setProperty("saleIndex", index);
    // The last sale has no divider, so the list ends without a trailing line.
    row.divider->setVisible(index + 1 < sales_.size());
}

void ReportsSalesList::setSales(const PeriodSales& sales) {
    sales_ = sales;
    // Every row is marked unbound, since the same index may now hold a different sale.
    for (Row& r : rows_) r.index = -1;
    // qint64 keeps the product from overflowing on large lists; 3 sales give 186 pixels, while 10
    // give 620 and are capped at 280.
    setFixedHeight(std::min<qint64>(kMaxHeight, qint64(sales_.size()) * kRowHeight));
    updateRange();
    layoutRows();
}

void ReportsSalesList::applyLook() {
    const QColor icon = activeTheme().text;
    for (Row& r : rows_) {
        r.a4->setIcon(reportsIcon(ReportsIcon::pdf, icon, 16));
        // Unbinding makes the next layout rewrite the texts, so money is formatted afresh.
        r.index = -1;
    }
    layoutRows();
}

void ReportsSalesList::updateRange() {
    QScrollBar* bar = verticalScrollBar();
    const qint64 total = qint64(sales_.size()) * kRowHeight;
    const int page = viewport()->height();
    bar->setPageStep(std::max(1, page));
    // The maximum is content height minus the visible page: 10 sales (620) in a 280-pixel view
    // give 0..340, and a list shorter than the view gives 0.
    bar->setRange(0, int(std::max<qint64>(0, total - page)));
}

void ReportsSalesList::layoutRows() {
    const int offset = verticalScrollBar()->value();
    const int page = viewport()->height();
    const int width = viewport()->width();
    // Example: offset 130 in a 280-pixel view gives first = 2 and visible = 4 + 2 = 6; with 10
    // sales needed is min(6, 8) = 6, so the rows show sales 2 to 7, sale 2 at y = 124 − 130 = −6.
    // The extra two cover rows cut at the top and bottom.
    const int first = offset / kRowHeight;
    const int visible = page / kRowHeight + 2;
    const int needed = std::min<int>(visible, std::max<int>(0, int(sales_.size()) - first));
    while (rows_.size() < needed) rows_.append(makeRow());
    for (int k = 0; k < rows_.size(); ++k) {
        Row& r = rows_[k];
        const int index = first + k;
        if (k >= needed) {
            r.host->hide();
            continue;
        }
        if (r.index != index) bind(r, index);
        r.host->setGeometry(0, index * kRowHeight - offset, width, kRowHeight);
        r.host->show();
    }
}

const ReportsSalesList::Row* ReportsSalesList::rowOf(int index) const {
    // Hidden rows may still carry an old index, so only rows visible in the viewport count.
    for (const Row& r : rows_)
        if (r.index == index && r.host->isVisibleTo(viewport())) return &r;
    return nullptr;
}

QPushButton* ReportsSalesList::previewButtonFor(int index) const {
    const Row* r = rowOf(index);
    return r ? r->a4 : nullptr;
}

QString ReportsSalesList::titleTextFor(int index) const {
    const Row* r = rowOf(index);
    return r ? r->title->fullText() : QString();
}

QString ReportsSalesList::subtitleTextFor(int index) const {
    const Row* r = rowOf(index);
    return r ? r->subtitle->fullText() : QString();
}

void ReportsSalesList::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateRange();
    layoutRows();
}

// The deltas are ignored and the base class never scrolls the viewport; rows are repositioned from
// the scroll bar's value instead.
void ReportsSalesList::scrollContentsBy(int, int) { layoutRows(); }

}  // namespace quillet
