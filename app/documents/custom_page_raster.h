#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>

#include <optional>

namespace quillet {

// A letterhead PDF becomes a picture of its first page at this resolution.
inline constexpr int kCustomPageDpi = 150;

// The pixel size of a page of `points` at 150 dpi. A page larger than A3 (in either orientation)
// is scaled down, aspect kept, to fit A3 at 150 dpi: the size comes from the file and a huge one
// would only cost memory.
QSize customPagePixelSize(QSizeF points);

// The first page of `pdf`, rastered at 150 dpi (capped as above) on white. None when the document
// has no page; throws when the bytes are not a readable PDF or the page cannot be rastered.
std::optional<QImage> rasterFirstPdfPage(const QByteArray& pdf);

}  // namespace quillet
