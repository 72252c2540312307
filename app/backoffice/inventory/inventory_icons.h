#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace quillet {

// The inventory page's icons that the shared sets lack, on the same 24-unit grid.
enum class InventoryIcon { tools, minusCircle, plusCircle, camera };

QPixmap inventoryIconPixmap(InventoryIcon kind, const QColor& color, int size, qreal dpr = 1.0);
QIcon inventoryIcon(InventoryIcon kind, const QColor& color, int size = 20);

}  // namespace quillet
