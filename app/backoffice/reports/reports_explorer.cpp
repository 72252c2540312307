/*
 * Builds and refreshes the sales history explorer over a ReportsScreenState it only refers to. The
 * constructor creates every widget once and wires them. Chip toggles and drop-down activations
 * call the state through startGuarded, which is handed the message sink. Export and custom dates
 * leave through signals instead. applyWidth moves the three drop-downs between a stretching
 * compact row and a flow of fixed widths when the width crosses kCompactBelow. applyLook redraws
 * theme-coloured icons only when the dark flag changes. Both end in showState, which copies the
 * state's period, sale count, loading flag and row visibility into the widgets.
 */
#include "app/backoffice/reports/reports_explorer.h"

#include "app/backoffice/reports/reports_icons.h"
#include "app/backoffice/reports/reports_screen_state.h"
#include "app/core/shell/list_pieces.h"
#include "app/core/shell/flow_layout.h"
#include "app/billing/invoice_history/invoice_history_icons.h"
#include "app/core/rules/period_choice.h"
#include "app/core/shell/choice_chip.h"
#include "app/core/shell/choice_toggles.h"
#include "app/core/shell/elided_label.h"
#include "app/core/shell/glyph.h"
#include "app/core/shell/guarded_task.h"
#include "app/core/shell/theme.h"
#include "app/core/state/app_state.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace quillet {

namespace {

// Text forms for the identity strings: a flag as "true" or "false", an unset number as "null", so
// year 2025 with no month gives "2025" and "null".
QString hasRangeText(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
QString orNull(std::optional<int> v) { return v ? QString::number(*v) : QStringLiteral("null"); }

// A fixed-height spacer; applyWidth later switches its height between the compact and wide values.
QWidget* gap(QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setFixedHeight(12);
    return w;
}

}  // namespace

ReportsExplorer::ReportsExplorer(ReportsScreenState& state, MessageSink* messages, QWidget* parent)
    : QWidget(parent), state_(state), messages_(messages) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    icon_ = new QLabel(this);
    header->addWidget(icon_, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    title_ = new QLabel(this);
    caption_ = new QLabel(QStringLiteral("Filter by year, month, week, or custom date range."), this);
    caption_->setFont(appFont(12));
    setStyleRole(caption_, "secondary");
    titles->addWidget(title_);
    titles->addWidget(caption_);
    header->addLayout(titles, 1);
    export_ = new QPushButton(this);
    export_->setObjectName(QStringLiteral("exportCsv"));
    setStyleRole(export_, "filled");
    export_->setCursor(Qt::PointingHandCursor);
    export_->setIconSize(QSize(18, 18));
    header->addWidget(export_, 0, Qt::AlignTop);
    column->addLayout(header);

    gapAfterHeader_ = gap(this);
    column->addWidget(gapAfterHeader_);

    auto* chipRow = new FlowLayout(nullptr, 6, 6);
    all_ = new ChoiceChip(QStringLiteral("All"), this);
    all_->setObjectName(QStringLiteral("allChip"));
    today_ = new ChoiceChip(QStringLiteral("Today"), this);
    today_->setObjectName(QStringLiteral("todayChip"));
    customDates_ = new QPushButton(this);
    customDates_->setObjectName(QStringLiteral("customDates"));
    setStyleRole(customDates_, "outlined");
    customDates_->setCursor(Qt::PointingHandCursor);
    customDates_->setStyleSheet(QStringLiteral("QPushButton { padding: 5px 12px; border-radius: 10px; }"));
    chipRow->addWidget(all_);
    chipRow->addWidget(today_);
    chipRow->addWidget(customDates_);
    column->addLayout(chipRow);

    gapAfterChips_ = gap(this);
    column->addWidget(gapAfterChips_);

    year_ = new QComboBox(this);
    year_->setObjectName(QStringLiteral("reportYear"));
    month_ = new QComboBox(this);
    month_->setObjectName(QStringLiteral("reportMonth"));
    month_->setMaxVisibleItems(13);  // "Month" and the twelve months, open without scrolling
    week_ = new QComboBox(this);
    week_->setObjectName(QStringLiteral("reportWeek"));
    compactBoxes_ = new QWidget(this);
    compactRow_ = new QHBoxLayout(compactBoxes_);
    compactRow_->setContentsMargins(0, 0, 0, 0);
    compactRow_->setSpacing(6);
    wideBoxes_ = new QWidget(this);
    // Both containers sit in the column; applyWidth shows one of them at a time, and the three
    // drop-downs live in whichever is shown.
    wideFlow_ = new FlowLayout(wideBoxes_, 10, 8);
    column->addWidget(compactBoxes_);
    column->addWidget(wideBoxes_);

    progressGap_ = new QWidget(this);
    progressGap_->setFixedHeight(6);
    column->addWidget(progressGap_);
    progress_ = new QProgressBar(this);
    // A range of 0 to 0 makes the bar an indeterminate busy indicator, since no progress amount is
    // known while a period loads.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(2);
    column->addWidget(progress_);

    gapAfterBoxes_ = gap(this);
    column->addWidget(gapAfterBoxes_);

    strip_ = new QFrame(this);
    strip_->setObjectName(QStringLiteral("summaryStrip"));
    auto* stripRow = new QHBoxLayout(strip_);
    stripRow->setContentsMargins(12, 8, 8, 8);
    stripRow->setSpacing(6);
    stripIcon_ = new QLabel(strip_);
    stripRow->addWidget(stripIcon_);
    summary_ = new ElidedLabel(strip_);
    summary_->setFont(appFont(13, 700));
    stripRow->addWidget(summary_, 1);
    view_ = new QPushButton(strip_);
    view_->setObjectName(QStringLiteral("viewRows"));
    setStyleRole(view_, "text");
    view_->setCursor(Qt::PointingHandCursor);
    view_->setLayoutDirection(Qt::RightToLeft);  // the arrow after the text
    view_->setIconSize(QSize(16, 16));
    stripRow->addWidget(view_);
    column->addWidget(strip_);

    // The lambdas capture the state as a pointer and the boxes as plain pointers rather than the
    // members; with this widget as their context they are disconnected when it is destroyed.
    ReportsScreenState* s = &state_;
    connect(export_, &QPushButton::clicked, this, &ReportsExplorer::exportRequested);
    connect(customDates_, &QPushButton::clicked, this, &ReportsExplorer::pickRangeRequested);
    // On their toggles (showState sets them quietly); a toggle of the chosen chip leaves it chosen.
    chooseOnToggle(all_, [s] { return !s->period().hasPeriod(); }, [this, s, messages] {
        // All asks the state for filters with no arguments; showState then re-checks both chips
        // from the state's period rather than from the click.
        startGuarded(s->setReportFilters(), messages);
        showState();
    });
    chooseOnToggle(today_, [s] { return s->period().isToday(); }, [this, s, messages] {
        // Today is sent as a custom range taken from PeriodChoice::today(), with year, month and
        // week unset; the chip's predicate recognises it again through isToday.
        startGuarded(s->setReportFilters(std::nullopt, std::nullopt, std::nullopt, PeriodChoice::today().customRange()), messages);
        showState();
    });
    QComboBox* year = year_;
    QComboBox* month = month_;
    QComboBox* week = week_;
    // activated fires only on a user's choice, not when showState refills the entries, so
    // refreshing never re-enters these handlers; comboValueAt maps the index to the entry's value.
    connect(year, &QComboBox::activated, this,
            [s, messages, year](int i) { startGuarded(s->onYearChosen(comboValueAt(year, i)), messages); });
    connect(month, &QComboBox::activated, this,
            [s, messages, month](int i) { startGuarded(s->onMonthChosen(comboValueAt(month, i)), messages); });
    connect(week, &QComboBox::activated, this,
            [s, messages, week](int i) { startGuarded(s->onWeekChosen(comboValueAt(week, i)), messages); });
    // The state itself is the receiver; whether the sales rows show lives there and comes back
    // through showState.
    connect(view_, &QPushButton::clicked, s, &ReportsScreenState::toggleShowRows);

    // laidOut_ is still false, so this first call always lays out, even at width 0, which counts
    // as compact.
    applyWidth(width());
    showState();
}

void ReportsExplorer::applyWidth(int width) {
    // Only crossing the threshold re-lays out: resizing from 400 to 500 keeps compact true, so the
    // second call returns at once.
    const bool compact = width < kCompactBelow;
    if (laidOut_ && compact == compact_) return;
    laidOut_ = true;
    compact_ = compact;
    // A box is taken out of both layouts because on the first call it is in neither; removing a
    // widget a layout does not hold does nothing.
    for (QComboBox* box : {year_, month_, week_}) {
        compactRow_->removeWidget(box);
        wideFlow_->removeWidget(box);
    }
    if (compact) {
        for (QComboBox* box : {year_, month_, week_}) {
            // setParent hides a widget, which is why every box is shown again after both branches.
            box->setParent(compactBoxes_);
            box->setMinimumWidth(60);
            box->setMaximumWidth(QWIDGETSIZE_MAX);
            // An ignored horizontal policy lets the stretch factors 3:4:4 split the row whatever
            // the entries' widths; resetting the maximum undoes the fixed width set in wide mode.
            box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        }
        compactRow_->addWidget(year_, 3);
        compactRow_->addWidget(month_, 4);
        compactRow_->addWidget(week_, 4);
    } else {
        // Fixed widths for year, month and week in that order, read by i++ in the same order as
        // the loop.
        const int widths[] = {135, 155, 195};
        int i = 0;
        for (QComboBox* box : {year_, month_, week_}) {
            box->setParent(wideBoxes_);
            box->setFixedWidth(widths[i++]);
            box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            wideFlow_->addWidget(box);
        }
    }
    for (QComboBox* box : {year_, month_, week_}) box->show();
    compactBoxes_->setVisible(compact);
    wideBoxes_->setVisible(!compact);
    title_->setText(compact ? QStringLiteral("Sales History") : QStringLiteral("Sales History Explorer"));
    title_->setFont(appFont(compact ? 15 : 16, 800));
    caption_->setVisible(!compact);
    gapAfterHeader_->setFixedHeight(compact ? 8 : 12);
    gapAfterChips_->setFixedHeight(compact ? 8 : 10);
    gapAfterBoxes_->setFixedHeight(compact ? 8 : 12);
    lookDark_ = -1;  // the icon's size follows the form
    showState();
}

void ReportsExplorer::applyLook() {
    const Theme& t = activeTheme();
    // lookDark_ holds the last dark flag as 0 or 1, or -1 to force a redraw; when it matches the
    // theme the icons already fit.
    if (lookDark_ == int(t.dark)) return;
    lookDark_ = int(t.dark);
    const QColor blue = t.dark ? QColor(0x8F, 0xB0, 0xFF) : colors::blue;
    // The calendar icon follows the layout, 19 pixels compact and 22 wide, so applyWidth resets
    // lookDark_ to reach this point.
    const int size = compact_ ? 19 : 22;
    icon_->setPixmap(reportsIconPixmap(ReportsIcon::calendar, blue, size, devicePixelRatioF()));
    icon_->setFixedSize(size, size);
    export_->setIcon(reportsIcon(ReportsIcon::download, t.filledButtonText, 18));
    customDates_->setIcon(historyIcon(HistoryIcon::dateRange, t.dark ? t.text : colors::navy, 18));
    stripIcon_->setPixmap(reportsIconPixmap(ReportsIcon::filter, blue, 18, devicePixelRatioF()));
    strip_->setStyleSheet(QStringLiteral("QFrame#summaryStrip { background-color: %1; border-radius: 10px; }")
                              .arg(withOpacity(t.dark ? QColor(0x8F, 0xB0, 0xFF) : colors::navy, t.dark ? 0.14 : 0.08)
                                       .name(QColor::HexArgb)));
    view_->setProperty("arrowFor", QVariant());  // redraw the arrow below
}

void ReportsExplorer::showState() {
    applyLook();
    const AppState& app = state_.app();
    const Translator tr = app.translator();
    // n counts the period's sales only, so a period with 12 sales and 3 estimates shows "Export
    // CSV (12)" and "12 bills".
    const int n = int(state_.periodSales().size());
    // The compact text is fixed English; the wide one uses the translated "export_csv" text
    // followed by the count.
    const QString exportText = compact_ ? QStringLiteral("Export CSV (%1)").arg(n)
                                        : tr.translate(QStringLiteral("export_csv")) + QStringLiteral(" (%1)").arg(n);
    if (export_->text() != exportText) export_->setText(exportText);
    // The export writes what has been read: not while a period is still being read.
    export_->setEnabled(!state_.loading());

    const bool ranged = state_.period().customRange().has_value();
    {
        // The blockers keep setChecked from emitting toggles, which would otherwise run the chip
        // handlers and start new filter tasks just from showing the state.
        const QSignalBlocker a(all_), b(today_);
        all_->setChecked(!state_.period().hasPeriod());
        today_->setChecked(state_.period().isToday());
    }
    // With a custom range the button shows the period's own label; otherwise it shows the
    // placeholder.
    const QString dates = ranged ? state_.periodLabel() : QStringLiteral("Custom Dates");
    if (customDates_->text() != dates) customDates_->setText(dates);

    // periodDropDowns derives each box's entries and chosen value from the period and the years
    // the app knows, in the compact or wide wording.
    const PeriodDropDowns boxes = periodDropDowns(state_.period(), app.years(), compact_);
    setComboEntries(year_, boxes.years, boxes.year);
    setComboEntries(month_, boxes.months, boxes.month);
    setComboEntries(week_, boxes.weeks, boxes.week);
    week_->setEnabled(boxes.weekEnabled);
    // The identity of each drop-down's current filters, as the invoice history names its own.
    year_->setProperty("identity", QStringLiteral("rep_yr_") + orNull(state_.period().year()) + QLatin1Char('_') + hasRangeText(ranged));
    month_->setProperty("identity", QStringLiteral("rep_mo_") + orNull(state_.period().year()) + QLatin1Char('_') +
                                        orNull(state_.period().month()) + QLatin1Char('_') + hasRangeText(ranged));
    week_->setProperty("identity", QStringLiteral("rep_wk_") + orNull(state_.period().year()) + QLatin1Char('_') +
                                       orNull(state_.period().month()) + QLatin1Char('_') + orNull(state_.period().week()) +
                                       QLatin1Char('_') + hasRangeText(ranged));

    // The gap and the bar appear and disappear together, so the layout below moves by their
    // combined height only while loading.
    progressGap_->setVisible(state_.loading());
    progress_->setVisible(state_.loading());

    summary_->setFullText(state_.periodLabel() + QStringLiteral(" \u2022 %1 bills").arg(n));
    // With no sales there are no rows to open, so the button is hidden.
    view_->setVisible(n > 0);
    const bool open = state_.showRows();
    const QString viewText = open ? QStringLiteral("Hide") : QStringLiteral("View (%1)").arg(n);
    if (view_->text() != viewText) view_->setText(viewText);
    // The key joins the open flag and lookDark_, which applyLook has just made 0 or 1, e.g. "10"
    // for open in a light theme; the icon is rebuilt only when the key changes.
    const QString arrowKey = QString::number(int(open)) + QString::number(lookDark_);
    if (view_->property("arrowFor").toString() != arrowKey) {
        view_->setProperty("arrowFor", arrowKey);
        const Theme& t = activeTheme();
        const QColor arrow = t.dark ? t.secondary : t.primary;
        view_->setIcon(open ? reportsIcon(ReportsIcon::arrowUp, arrow, 16) : glyphIcon(Glyph::chevronDown, arrow, false, 16));
    }
}

QString ReportsExplorer::summaryText() const { return summary_->fullText(); }

void ReportsExplorer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Every resize passes through applyWidth, which returns early unless the compact threshold is
    // crossed.
    applyWidth(event->size().width());
}

void ReportsExplorer::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) {
        // The refresh is queued for the event loop, so it runs after the current style or palette
        // change has been handled.
        QTimer::singleShot(0, this, [this] { showState(); });
    }
}

}  // namespace quillet
