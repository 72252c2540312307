/*
 * Builds the history filter bar twice: a wide form in two wrapping rows and a narrow form stacked
 * vertically. Both forms are bound to the same InvoiceHistoryState, and only the one that fits the
 * width is shown. Search text and status chips go straight into the state through setters, while
 * drop-down picks and Clear start state tasks through startGuarded with the message sink.
 * showState copies the state back into both forms with signals blocked, so a refresh never feeds
 * back into the state, and it restyles theme-coloured parts only when the dark setting changes.
 * resizeEvent switches forms at kNarrowBelow and carries search focus and cursor across; the
 * accessors return the controls of whichever form is shown.
 */
#include "app/billing/invoice_history/invoice_history_filter_bar.h"

#include "app/core/shell/accessible_names.h"
#include "app/core/shell/list_pieces.h"
#include "app/core/shell/flow_layout.h"
#include "app/billing/invoice_history/invoice_history_icons.h"
#include "app/billing/invoice_history/invoice_history_rules.h"
#include "app/billing/invoice_history/invoice_history_state.h"
#include "app/core/records/ledger_words.h"
#include "app/core/rules/period_choice.h"
#include "app/core/shell/choice_chip.h"
#include "app/core/shell/choice_toggles.h"
#include "app/core/shell/glyph.h"
#include "app/core/shell/guarded_task.h"
#include "app/core/shell/theme.h"
#include "app/core/state/app_state.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>


namespace quillet {

namespace {

// The small spinning ring (18 × 18, stroke 2) that stands in the badge's place while a period loads.
class BusySpinner : public QWidget {
public:
    // The timer fires every 40 ms and moves the arc 24 degrees, so one full turn takes 15 ticks,
    // which is 600 ms.
    explicit BusySpinner(QWidget* parent) : QWidget(parent) {
        setFixedSize(18, 18);
        timer_.setInterval(40);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            angle_ = (angle_ + 24) % 360;
            update();
        });
    }

protected:
    // The timer runs only while the spinner is visible, so the badge page of the stack costs no
    // repaints.
    void showEvent(QShowEvent*) override { timer_.start(); }
    void hideEvent(QHideEvent*) override { timer_.stop(); }
    void paintEvent(QPaintEvent*) override {
        const Theme& t = activeTheme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(t.dark ? t.secondary : t.primary, 2, Qt::SolidLine, Qt::RoundCap));
        // Qt arc angles are in sixteenths of a degree. The 270-degree arc leaves a 90-degree gap,
        // and the negative start makes it turn clockwise as angle_ grows. The 16 × 16 rect is
        // inset by 1 so the 2-pixel pen stays inside 18 × 18.
        p.drawArc(QRectF(1, 1, 16, 16), -angle_ * 16, 270 * 16);
    }

private:
    QTimer timer_;
    int angle_ = 0;
};

// The accent is tinted to 16 % opacity in dark themes and 9 % in light ones. HexArgb keeps that
// alpha in the style-sheet colour.
QString badgeStyle(const Theme& t) {
    const QColor accent = t.dark ? t.secondary : t.primary;
    return QStringLiteral("QLabel { background-color: %1; color: %2; border-radius: 12px; padding: 5px 12px; }")
        .arg(withOpacity(accent, t.dark ? 0.16 : 0.09).name(QColor::HexArgb), (t.dark ? t.text : colors::navy).name());
}

}  // namespace

// narrow_ starts false, so the wide form shows until the first resize picks a form. The narrow
// host is hidden here, and showState fills both forms at once.
InvoiceHistoryFilterBar::InvoiceHistoryFilterBar(InvoiceHistoryState& state, MessageSink* messages, QWidget* parent)
    : QWidget(parent), state_(state), messages_(messages) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    wideForm_ = buildControls(false);
    narrowForm_ = buildControls(true);
    column->addWidget(wideForm_.host);
    column->addWidget(narrowForm_.host);
    bindControls(wideForm_);
    bindControls(narrowForm_);
    narrowForm_.host->hide();
    showState();
}

// Both forms get the same set of controls; only their layout differs. Each chip carries its filter
// in the "statusFilter" property, which bindControls and showControls read back.
InvoiceHistoryFilterBar::Controls InvoiceHistoryFilterBar::buildControls(bool narrow) {
    Controls c;
    c.host = new QWidget(this);
    c.search = new QLineEdit(c.host);
    c.search->setClearButtonEnabled(true);
    // This leading action is the one showState re-colours through actions().first() when the theme
    // changes.
    c.search->addAction(glyphIcon(Glyph::search, activeTheme().textSecondary, false, 18), QLineEdit::LeadingPosition);
    for (const QString& filter : historyStatusFilters()) {
        auto* chip = new ChoiceChip(QString(), c.host);
        chip->setProperty("statusFilter", filter);
        c.chips.append(chip);
    }
    c.year = new QComboBox(c.host);
    c.month = new QComboBox(c.host);
    c.month->setMaxVisibleItems(13);  // "Month" and the twelve months, open without scrolling
    c.week = new QComboBox(c.host);
    c.customDates = new QPushButton(c.host);
    setStyleRole(c.customDates, "outlined");
    c.clear = new QPushButton(QStringLiteral("Clear"), c.host);
    setStyleRole(c.clear, "text");
    // Page 0 of the stack is the badge and page 1 the spinner; showControls picks the page from
    // state_.loading().
    c.badgeStack = new QStackedWidget(c.host);
    c.badge = new QLabel(c.badgeStack);
    c.badge->setFont(appFont(12.5, 700));
    auto* spinnerHost = new QWidget(c.badgeStack);
    auto* spinnerRow = new QHBoxLayout(spinnerHost);
    spinnerRow->setContentsMargins(8, 0, 8, 0);
    c.spinner = new BusySpinner(spinnerHost);
    spinnerRow->addWidget(c.spinner);
    c.badgeStack->addWidget(c.badge);
    c.badgeStack->addWidget(spinnerHost);
    // The policy is Fixed because showControls sets the stack's exact size for each page.
    c.badgeStack->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    if (narrow) {
        auto* column = new QVBoxLayout(c.host);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        column->addWidget(c.search);
        // The chips sit in a strip that scrolls sideways instead of wrapping, so the narrow form
        // keeps a single chip row.
        c.chipScroll = new QScrollArea(c.host);
        c.chipScroll->setWidgetResizable(true);
        c.chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        c.chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        c.chipScroll->setFrameShape(QFrame::NoFrame);
        auto* strip = new QWidget;
        auto* chipRow = new QHBoxLayout(strip);
        chipRow->setContentsMargins(0, 0, 0, 0);
        chipRow->setSpacing(6);
        for (ChoiceChip* chip : c.chips) chipRow->addWidget(chip);
        chipRow->addStretch(1);
        c.chipScroll->setWidget(strip);
        // The strip's height plus room for the sideways scroll bar.
        c.chipScroll->setFixedHeight(c.chips.first()->sizeHint().height() + 12);
        column->addWidget(c.chipScroll);
        auto* boxes = new QHBoxLayout;
        boxes->setSpacing(6);
        // With an Ignored horizontal policy, the boxes' contents no longer drive their width, so
        // the 3 : 4 : 4 stretch splits the row. For example, 340 px less 12 px of spacing gives
        // about 89, 119 and 119 px, never below 60 px each.
        for (QComboBox* box : {c.year, c.month, c.week}) {
            box->setMinimumWidth(60);
            box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        }
        boxes->addWidget(c.year, 3);
        boxes->addWidget(c.month, 4);
        boxes->addWidget(c.week, 4);
        column->addLayout(boxes);
        auto* last = new QHBoxLayout;
        last->setSpacing(6);
        // Ignored lets a long custom-range label be cut instead of widening the row; stretch 1
        // gives the button whatever Clear and the badge leave.
        c.customDates->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        last->addWidget(c.customDates, 1);
        last->addWidget(c.clear);
        last->addWidget(c.badgeStack);
        column->addLayout(last);
    } else {
        auto* column = new QVBoxLayout(c.host);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        auto* first = new FlowLayout(nullptr, 8, 8);
        c.search->setFixedWidth(260);
        first->addWidget(c.search);
        for (ChoiceChip* chip : c.chips) first->addWidget(chip);
        column->addLayout(first);
        auto* second = new FlowLayout(nullptr, 10, 8);
        c.year->setFixedWidth(130);
        c.month->setFixedWidth(155);
        c.week->setFixedWidth(190);
        second->addWidget(c.year);
        second->addWidget(c.month);
        second->addWidget(c.week);
        second->addWidget(c.customDates);
        second->addWidget(c.clear);
        second->addWidget(c.badgeStack);
        column->addLayout(second);
    }
    // Tab in reading order (the narrow form moves the chips into their strip after the others
    // were made, which would put them last).
    QList<QWidget*> order{c.search};
    for (ChoiceChip* chip : c.chips) order.append(chip);
    order << c.year << c.month << c.week << c.customDates << c.clear;
    // Each consecutive pair is chained, so Tab runs search, chips, year, month, week, dates,
    // Clear. The badge is left out of the order.
    for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    return c;
}

// The lambdas capture the state and sink pointers. Passing `this` as the context disconnects them
// when the bar is destroyed.
void InvoiceHistoryFilterBar::bindControls(Controls& c) {
    InvoiceHistoryState* state = &state_;
    MessageSink* messages = messages_;
    connect(c.search, &QLineEdit::textChanged, this, [state](const QString& text) { state->setSearchText(text); });
    for (ChoiceChip* chip : c.chips) {
        const QString filter = chip->property("statusFilter").toString();
        // showState sets the chips quietly; a toggle of the chosen chip leaves it chosen.
        chooseOnToggle(chip, [state, filter] { return state->statusFilter() == filter; },
                       [state, filter] { state->setStatusFilter(filter); });
    }
    QComboBox* year = c.year;
    QComboBox* month = c.month;
    QComboBox* week = c.week;
    // activated fires only on a user pick, not on setCurrentIndex. This lets showState's
    // setComboEntries refill the boxes without restarting a period change.
    connect(year, &QComboBox::activated, this, [state, messages, year](int index) {
        startGuarded(state->onHistoryYearChanged(comboValueAt(year, index)), messages);
    });
    connect(month, &QComboBox::activated, this, [state, messages, month](int index) {
        startGuarded(state->onHistoryMonthChanged(comboValueAt(month, index)), messages);
    });
    connect(week, &QComboBox::activated, this, [state, messages, week](int index) {
        startGuarded(state->onHistoryWeekChanged(comboValueAt(week, index)), messages);
    });
    connect(c.customDates, &QPushButton::clicked, this, &InvoiceHistoryFilterBar::pickRangeRequested);
    // Clear calls setHistoryFilters with no arguments, through the same guard as the drop-downs.
    connect(c.clear, &QPushButton::clicked, this,
            [state, messages] { startGuarded(state->setHistoryFilters(), messages); });
}

// The first call always styles because lookApplied_ is false. Later calls restyle only when the
// theme's dark flag differs from lookDark_.
void InvoiceHistoryFilterBar::showState() {
    const Theme& t = activeTheme();
    if (!lookApplied_ || lookDark_ != t.dark) {
        lookApplied_ = true;
        lookDark_ = t.dark;
        for (Controls* c : {&wideForm_, &narrowForm_}) {
            c->badge->setStyleSheet(badgeStyle(t));
            c->customDates->setIcon(historyIcon(HistoryIcon::dateRange, t.dark ? t.text : colors::navy, 18));
            const QList<QAction*> actions = c->search->actions();
            if (!actions.isEmpty()) actions.first()->setIcon(glyphIcon(Glyph::search, t.textSecondary, false, 18));
        }
    }
    // The hidden form is refreshed too, so a later form switch shows current values without
    // another showState.
    showControls(wideForm_, false);
    showControls(narrowForm_, true);
}

void InvoiceHistoryFilterBar::showControls(Controls& c, bool narrow) {
    const AppState& app = state_.app();
    const Translator tr = app.translator();

    c.search->setPlaceholderText(tr.translate(QStringLiteral("search_invoices")));
    c.search->setAccessibleName(c.search->placeholderText());  // a search field has no other caption
    nameFieldIcons(c.search);
    // Text is set only when it differs, so a refresh while typing keeps the cursor. The blocker
    // stops textChanged from writing the same text back into the state.
    if (c.search->text() != state_.searchText()) {
        const QSignalBlocker quiet(c.search);
        c.search->setText(state_.searchText());
    }

    for (ChoiceChip* chip : c.chips) {
        const QString filter = chip->property("statusFilter").toString();
        QString label;
        // "all" gets a fixed label and the estimate kind uses the "estimate_mode" key; any other
        // filter is translated by its own name.
        if (filter == QLatin1String("all")) label = QStringLiteral("All");
        else if (filter == DocKind::estimate) label = tr.translate(QStringLiteral("estimate_mode"));
        else label = tr.translate(filter);
        // A chip's width follows its text, so its geometry is renewed only when the label actually
        // changes.
        if (chip->text() != label) {
            chip->setText(label);
            chip->updateGeometry();
        }
        // Blocked so a checked state set from the state does not run the chooseOnToggle handlers
        // bound in bindControls.
        const QSignalBlocker quiet(chip);
        chip->setChecked(filter == state_.statusFilter());
    }

    const bool ranged = state_.period().customRange().has_value();
    // The narrow flag goes to periodDropDowns, so the two forms may list different entry texts for
    // the same period.
    const PeriodDropDowns boxes = periodDropDowns(state_.period(), app.years(), narrow);
    setComboEntries(c.year, boxes.years, boxes.year);
    setComboEntries(c.month, boxes.months, boxes.month);
    setComboEntries(c.week, boxes.weeks, boxes.week);
    c.week->setEnabled(boxes.weekEnabled);

    // With a custom range, the button shows the period label and repeats it as a tooltip, since
    // the narrow form may cut it; otherwise the tooltip is cleared.
    const QString dates = ranged ? state_.periodLabel() : QStringLiteral("Custom Dates");
    if (c.customDates->text() != dates) c.customDates->setText(dates);
    c.customDates->setToolTip(ranged ? dates : QString());
    c.clear->setVisible(state_.period().hasPeriod());

    const QString badge = historyBadgeText(state_.badge(), app);
    if (c.badge->text() != badge) c.badge->setText(badge);
    // While loading, the stack is 34 px wide at the badge's height, so the spinner page keeps the
    // row height steady; otherwise it takes the badge's own size hint.
    c.badgeStack->setCurrentIndex(state_.loading() ? 1 : 0);
    c.badgeStack->setFixedSize(state_.loading() ? QSize(34, c.badge->sizeHint().height())
                                                : c.badge->sizeHint());
}

// Each accessor goes through shown(), so after a form switch it returns the other form's widget.
QLineEdit* InvoiceHistoryFilterBar::searchEdit() const { return shown().search; }
const QList<ChoiceChip*>& InvoiceHistoryFilterBar::chips() const { return shown().chips; }
QComboBox* InvoiceHistoryFilterBar::yearBox() const { return shown().year; }
QComboBox* InvoiceHistoryFilterBar::monthBox() const { return shown().month; }
QComboBox* InvoiceHistoryFilterBar::weekBox() const { return shown().week; }
QPushButton* InvoiceHistoryFilterBar::customDatesButton() const { return shown().customDates; }
QPushButton* InvoiceHistoryFilterBar::clearButton() const { return shown().clear; }
QLabel* InvoiceHistoryFilterBar::badgeLabel() const { return shown().badge; }

// The minimum is 280 px wide with the narrow form's height, because a narrower bar always shows
// the narrow form.
QSize InvoiceHistoryFilterBar::minimumSizeHint() const {
    // The narrow form's minimum: the wide one is used only where it fits.
    return {280, narrowForm_.host->minimumSizeHint().height()};
}

void InvoiceHistoryFilterBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyWidth(event->size().width());
}

// Returns early when the form for this width is already current and its host is not hidden. For
// example, width 900 with narrow_ false and the wide host shown changes nothing, while width 500
// swaps to the narrow form.
void InvoiceHistoryFilterBar::applyWidth(int width) {
    const bool narrow = width < kNarrowBelow;
    if (narrow == narrow_ && (narrow ? !narrowForm_.host->isHidden() : !wideForm_.host->isHidden())) return;
    Controls& from = narrow_ ? narrowForm_ : wideForm_;
    Controls& to = narrow ? narrowForm_ : wideForm_;
    // Typing goes on in the other form's field where it stopped.
    const bool typing = from.search->hasFocus();
    const int cursor = from.search->cursorPosition();
    narrow_ = narrow;
    from.host->hide();
    to.host->show();
    if (typing) {
        to.search->setFocus();
        to.search->setCursorPosition(cursor);
    }
    // The two forms differ in height, so the parent layout is told the hints changed.
    updateGeometry();
}

}  // namespace quillet
