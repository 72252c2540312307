/*
 * Draws one labelled figure tile and updates it in place. The constructor builds the
 * label-over-value column and styles it once. set() changes only what differs. A highlight change
 * restyles through applyLook(); a text change resizes the tile.
 */
#include "app/backoffice/reports/reports_stat_tile.h"

#include "app/core/shell/theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillet {

ReportsStatTile::ReportsStatTile(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("statTile"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(4);
    label_ = new QLabel(this);
    label_->setFont(appFont(12, 600));
    value_ = new QLabel(this);
    // The value is drawn larger and bolder than the label, 16.5 against 12.
    value_->setFont(appFont(16.5, 800));
    column->addWidget(label_);
    column->addWidget(value_);
    setMinimumWidth(150);
    // With a fixed size policy the tile keeps its size hint, so set() has to resize it itself when
    // a text changes.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    applyLook();
}

void ReportsStatTile::set(const QString& label, const QString& valueText, bool highlight) {
    bool resized = false;
    if (label_->text() != label) {
        label_->setText(label);
        resized = true;
    }
    if (value_->text() != valueText) {
        value_->setText(valueText);
        resized = true;
    }
    // A theme change does not come through here: a caller must call applyLook() for that.
    if (highlight != highlight_) {
        highlight_ = highlight;
        applyLook();
    }
    // adjustSize() makes the tile fit its new text, and updateGeometry() tells the parent layout
    // the hint has changed.
    if (resized) {
        adjustSize();
        updateGeometry();
    }
}

void ReportsStatTile::applyLook() {
    const Theme& t = activeTheme();
    const QColor border = t.dark ? t.border : QColor(0xE2, 0xE8, 0xF0);
    // The tint keeps its alpha, 0.14 in dark themes and 0.08 in light ones, only because it is
    // written with HexArgb; name() without it would drop the alpha and paint the tint opaque.
    const QColor fill = highlight_ ? withOpacity(t.dark ? QColor(0x8F, 0xB0, 0xFF) : colors::navy, t.dark ? 0.14 : 0.08)
                                   : QColor(Qt::transparent);
    setStyleSheet(QStringLiteral("QFrame#statTile { border: 1px solid %1; border-radius: 12px; background-color: %2; }")
                      .arg(border.name(), fill.name(QColor::HexArgb)));
    const QColor valueColor = highlight_ ? (t.dark ? QColor(0x8F, 0xB0, 0xFF) : colors::blue) : t.text;
    value_->setStyleSheet(QStringLiteral("color: %1;").arg(valueColor.name()));
    label_->setStyleSheet(QStringLiteral("color: %1;").arg(t.textSecondary.name()));
}

QString ReportsStatTile::label() const { return label_->text(); }
QString ReportsStatTile::valueText() const { return value_->text(); }

}  // namespace quillet
