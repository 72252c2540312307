#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace quillet {

// The reports page's icons that the shared sets lack, on the same 24-unit grid with 1.8 strokes.
enum class ReportsIcon { calendar, download, filter, arrowUp, pdf };

QPixmap reportsIconPixmap(ReportsIcon icon, const QColor& color, int logicalSize, qreal dpr = 1.0);
QIcon reportsIcon(ReportsIcon icon, const QColor& color, int logicalSize = 20);

}  // namespace quillet
