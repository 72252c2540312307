/*
 * Builds the bill screen's mode strip and keeps it in step with BillScreenState. Three checkable
 * segments in an exclusive button group switch the mode, a tip explains the current mode, and an
 * editing banner with a cancel button appears while an invoice is edited. setAvailableWidth
 * chooses between a wide row and a narrow column. arrange then rebuilds the outer layout around
 * the same widgets and the reused banner row, and showState restyles, retranslates and shows or
 * hides them. Segment labels are kept in full and cut to each button's width by elideSegments,
 * which resizeEvent reruns.
 */
#include "app/billing/bill/bill_mode_bar.h"

#include "app/billing/bill/bill_screen_parts.h"
#include "app/billing/bill/bill_screen_state.h"
#include "app/core/records/ledger_words.h"
#include "app/core/shell/choice_toggles.h"
#include "app/core/shell/elided_label.h"
#include "app/core/shell/theme.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

namespace quillet {

using namespace billparts;

namespace {
const QStringList& modes() {
    static const QStringList m{BillMode::sale, BillMode::estimate, BillMode::purchase};
    return m;
}
// Runs in the same order as modes(): segment i switches to modes()[i] and shows the translation of
// modeKeys()[i].
const QStringList& modeKeys() {
    static const QStringList k{QStringLiteral("bill_invoice"), QStringLiteral("estimate_mode"), QStringLiteral("stock_in")};
    return k;
}
QString tipFor(const QString& mode) {
    if (mode == BillMode::purchase)
        return QStringLiteral("Stock In Mode: Add new products, upload CSV, or refill existing stock directly.");
    if (mode == BillMode::estimate)
        return QStringLiteral("Estimate / Quotation Mode: Does NOT deduct Stock or record Payment.");
    return QStringLiteral("Type product name, tap Voice (EN/বাং/हिं), or Scan Barcode.");
}
}  // namespace

BillModeBar::BillModeBar(BillScreenState& state, QWidget* parent) : QFrame(parent), state_(state) {
    setObjectName(QStringLiteral("billModeBar"));
    segmentBox_ = new QWidget(this);
    segmentBox_->setObjectName(QStringLiteral("modeSegments"));
    auto* segLayout = new QHBoxLayout(segmentBox_);
    segLayout->setContentsMargins(3, 3, 3, 3);
    segLayout->setSpacing(2);
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    // Each segment's group id is its index into modes(), and segmentTexts_ gets an empty slot so
    // that its indices follow segments_.
    for (int i = 0; i < modes().size(); ++i) {
        auto* b = new QPushButton(segmentBox_);
        b->setObjectName(QStringLiteral("mode_") + modes().at(i));
        b->setCheckable(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setProperty("modeSegment", true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        group->addButton(b, i);
        segLayout->addWidget(b, 1);
        segments_.append(b);
        segmentTexts_.append(QString());
        const QString mode = modes().at(i);
        // The exclusive group keeps the selection from being emptied.
        chooseOnToggle(b, [this, mode] { return state_.mode() == mode; }, [this, mode] { state_.switchBillMode(mode); });
    }

    // Cut in its own resize, at the width it really has: cut from the bar's resize, it took a
    // width the layout had not yet given it and lost words it had room for.
    tip_ = new ElidedLabel(this);
    tip_->setObjectName(QStringLiteral("modeTip"));
    tip_->setFont(appFont(12));
    setStyleRole(tip_, "secondary");
    // Ignored lets the layout give the tip any width, however long its text.
    tip_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    banner_ = new QFrame(this);
    banner_->setObjectName(QStringLiteral("editingBanner"));
    bannerText_ = new QLabel(banner_);
    bannerText_->setObjectName(QStringLiteral("editingText"));
    bannerText_->setFont(appFont(12, 800));
    auto* boxLayout = new QHBoxLayout(banner_);
    boxLayout->setContentsMargins(12, 7, 12, 7);
    boxLayout->addWidget(bannerText_);
    // Parented to the bar rather than the banner, so that bannerLayout_ can place it beside or
    // under the banner.
    cancelEdit_ = new QPushButton(QStringLiteral("Cancel Edit"), this);
    cancelEdit_->setObjectName(QStringLiteral("cancelEdit"));
    setStyleRole(cancelEdit_, "text");
    connect(cancelEdit_, &QPushButton::clicked, this, [this] { state_.cancelBillEdit(); });
    // Made without a parent so that arrange can lift it out of one outer layout and put it into
    // the next.
    bannerLayout_ = new QBoxLayout(QBoxLayout::LeftToRight);
    bannerLayout_->setSpacing(8);
    bannerLayout_->addWidget(banner_, 0);
    bannerLayout_->addWidget(cancelEdit_, 0, Qt::AlignLeft);
    bannerLayout_->addStretch(1);

    arrange();
    showState();
}

QPushButton* BillModeBar::segment(const QString& mode) const {
    // A mode outside modes() gives null.
    const int i = int(modes().indexOf(mode));
    return i >= 0 ? segments_.at(i) : nullptr;
}

void BillModeBar::setAvailableWidth(int width) {
    const bool wide = width >= 780;
    // Nothing is rebuilt while the width stays on the same side of 780.
    if (wide == wide_ && arranged_) return;
    wide_ = wide;
    arrange();
    showState();
}

void BillModeBar::arrange() {
    arranged_ = true;
    if (QLayout* old = layout()) {
        // Keep the banner's own row; only the outer arrangement changes.
        while (old->count() > 0) {
            QLayoutItem* item = old->takeAt(0);
            // Deleting this item would delete bannerLayout_ itself, which the new layout reuses,
            // so it is only detached. Deleting the other items removes their layout entries, not
            // the widgets, which stay children of the bar.
            if (item->layout() == bannerLayout_) bannerLayout_->setParent(nullptr);
            else delete item;
        }
        // The old layout has to be gone before a new QBoxLayout is installed on this bar.
        delete old;
    }
    auto* outer = new QBoxLayout(wide_ ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
    outer->setContentsMargins(16, 10, 16, 10);
    if (wide_) {
        outer->setSpacing(14);
        segmentBox_->setMinimumWidth(0);
        segmentBox_->setMaximumWidth(QWIDGETSIZE_MAX);
        outer->addWidget(segmentBox_, 0);
        outer->addWidget(tip_, 1);
        // Only while editing does the banner row stretch; showState sets this factor again on each
        // call.
        outer->addLayout(bannerLayout_, state_.editingInvoice() ? 1 : 0);
    } else {
        outer->setSpacing(8);
        segmentBox_->setMinimumWidth(0);
        segmentBox_->setMaximumWidth(QWIDGETSIZE_MAX);
        outer->addWidget(segmentBox_);
        outer->addWidget(tip_);
        outer->addLayout(bannerLayout_);
    }
}

void BillModeBar::elideSegments() {
    for (int i = 0; i < segments_.size(); ++i) {
        QPushButton* b = segments_[i];
        const QFontMetrics fm(b->font());
        // Each label is cut to its button's width less 16, never below 20. A cut label keeps its
        // full text as the tooltip, and an uncut one has no tooltip.
        const QString shown = fm.elidedText(segmentTexts_[i], Qt::ElideRight, qMax(20, b->width() - 16));
        if (b->text() != shown) b->setText(shown);
        b->setToolTip(shown != segmentTexts_[i] ? segmentTexts_[i] : QString());
    }
}

void BillModeBar::showState() {
    const Theme& t = activeTheme();
    // The stylesheet is rebuilt only when the theme turns between light and dark; styledTheme_
    // starts at -1, so the first call always sets it.
    if (styledTheme_ != (t.dark ? 1 : 0)) {
        styledTheme_ = t.dark ? 1 : 0;
        setStyleSheet(
            QStringLiteral("#billModeBar { background-color: %1; border: none; border-bottom: 1px solid %2; }"
                           "#modeSegments { background-color: %3; border: 1px solid %2; border-radius: 12px; }"
                           "QPushButton[modeSegment=\"true\"] { border: none; border-radius: 9px; padding: 7px 8px; "
                           "background: transparent; color: %4; }"
                           "QPushButton[modeSegment=\"true\"]:checked { background-color: %5; color: %6; }"
                           "#editingBanner { background-color: rgba(245,184,46,46); border: 1px solid #D98A0B; "
                           "border-radius: 10px; }")
                .arg(t.surface.name(), t.border.name(), t.background.name(), t.textSecondary.name(),
                     t.filledButton.name(), t.filledButtonText.name()));
    }
    const Translator tr = state_.translator();
    const QFont segFont = appFont(wide_ ? 12.5 : 11.5, 700);
    for (int i = 0; i < segments_.size(); ++i) {
        segments_[i]->setFont(segFont);
        segmentTexts_[i] = tr.translate(modeKeys().at(i));
        // Wide bars give every label its room; narrow ones share the width and cut with "…".
        segments_[i]->setMinimumWidth(wide_ ? QFontMetrics(segFont).horizontalAdvance(segmentTexts_[i]) + 26 : 40);
        // Checks follow the state's mode on each call, so a mode changed elsewhere shows on the
        // segments.
        segments_[i]->setChecked(modes().at(i) == state_.mode());
    }
    elideSegments();

    const bool editing = state_.editingInvoice().has_value();
    // The text is set only while editing; the hidden banner keeps its last text.
    if (editing) setTextIfChanged(bannerText_, QStringLiteral("Editing ") + state_.editingInvoice()->invoiceNumber);
    banner_->setVisible(editing);
    cancelEdit_->setVisible(editing);
    const QString tip = tipFor(state_.mode());
    // tip_ is declared as a QLabel but created as an ElidedLabel, hence the casts; the full text
    // is replaced only when the mode's tip differs.
    if (static_cast<ElidedLabel*>(tip_)->fullText() != tip) static_cast<ElidedLabel*>(tip_)->setFullText(tip);
    tip_->setToolTip(tip);
    // The tip shows only on wide bars with no edit in progress; while editing, the banner takes
    // its place.
    tip_->setVisible(wide_ && !editing);
    // The banner's row takes the room only while it shows: empty, its share cut the tip in half.
    if (auto* outer = qobject_cast<QBoxLayout*>(layout())) outer->setStretchFactor(bannerLayout_, editing ? 1 : 0);
}

void BillModeBar::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    elideSegments();
    // The banner's button goes under the box when both do not fit side by side.
    const int room = wide_ ? width() - 32 - segmentBox_->width() - 14 : width() - 32;
    const int need = banner_->sizeHint().width() + 8 + cancelEdit_->sizeHint().width();
    bannerLayout_->setDirection(room >= need ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    bannerLayout_->setSpacing(room >= need ? 8 : 6);
}

}  // namespace quillet
