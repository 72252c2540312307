/*
 * Keeps a one-line label's shown text in step with its width. setFullText stores the whole text
 * and a copy already capped by cutForDisplay, then elides the capped copy to the current content
 * width. Each resize and font change elides that copy again. The size hints also measure only the
 * capped copy, so a layout never measures a huge stored text.
 */
#include "app/core/shell/elided_label.h"

#include "app/core/shell/display_text.h"

#include <QEvent>
#include <QFontMetrics>

namespace quillet {

QString elideToWidth(const QFontMetrics& metrics, const QString& full, int width) {
    const QString text = cutForDisplay(full);
    if (metrics.horizontalAdvance(text) <= width) return text;
    return metrics.elidedText(text, Qt::ElideRight, width);
}

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    // Ignored horizontally so a layout may give the label less than its text's width; elide then
    // cuts the text to whatever width it gets.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setWordWrap(false);
}

void ElidedLabel::setFullText(const QString& text) {
    full_ = text;
    cut_ = cutForDisplay(text);
    setToolTip(QString());
    elide();
    updateGeometry();
}

QSize ElidedLabel::minimumSizeHint() const {
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(QStringLiteral("…")) * 3, fm.height()};
}

QSize ElidedLabel::sizeHint() const {
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(cut_) + 2, fm.height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) elide();
}

void ElidedLabel::elide() {
    const QFontMetrics fm(font());
    const QString shown = elideToWidth(fm, cut_, qMax(0, contentsRect().width()));
    // Setting the text only when the shown text changes avoids a fresh layout pass on every resize
    // that keeps the same cut.
    if (shown != text()) QLabel::setText(shown);
}

}  // namespace quillet
