#pragma once

#include <QColor>
#include <QIcon>

namespace quillet {

// The stock-in panel's icons that the shell's and the bill screen's glyphs lack.
enum class StockInIcon { save };

QIcon stockInIcon(StockInIcon kind, const QColor& color, int size = 20);

}  // namespace quillet
