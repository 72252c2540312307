#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace quillet {

// The invoice history's icons that the shell's and the bill screen's sets lack, drawn on the
// same 24-unit grid with 1.8 strokes.
enum class HistoryIcon { swap, dateRange, chevronLeft, chevronRight, thermalReceipt };

QPixmap historyIconPixmap(HistoryIcon icon, const QColor& color, int logicalSize, qreal dpr = 1.0);
QIcon historyIcon(HistoryIcon icon, const QColor& color, int logicalSize = 20);

}  // namespace quillet
