#pragma once

#include <QColor>
#include <QIcon>

namespace quillet {

// The parties page's icons that the shared set lacks, on the same 24-unit grid. Cached: every card
// of a long list shows the same few.
enum class PartiesIcon { personAdd, chat, edit };

QIcon partiesIcon(PartiesIcon kind, const QColor& color, int size = 18);

}  // namespace quillet
