/*
 * Turns a letterhead PDF into a white-backed picture of its first page. customPagePixelSize picks
 * the pixel size, at 150 dpi but shrunk to A3 at most, and rasterFirstPdfPage loads the bytes,
 * renders page 0 at that size and flattens the result onto white.
 */
#include "app/documents/custom_page_raster.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace quillet {

namespace {
// A3 in points: 297 × 420 mm.
constexpr double kA3ShortPt = 297.0 / 25.4 * 72.0;
constexpr double kA3LongPt = 420.0 / 25.4 * 72.0;
}  // namespace

QSize customPagePixelSize(QSizeF points) {
    // Written as negated tests so that NaN sizes, which fail every comparison, also give an empty
    // size.
    if (!(points.width() > 0) || !(points.height() > 0)) return {};
    const double shortSide = std::min(points.width(), points.height());
    const double longSide = std::max(points.width(), points.height());
    // An A4 page (595 × 842 pt) gets fit 1 and becomes 1240 × 1754 px; a 2000 × 3000 pt page gets
    // fit ≈ 0.397, so scale ≈ 0.827 and 1654 × 2480 px.
    const double fit = std::min({1.0, kA3ShortPt / shortSide, kA3LongPt / longSide});
    const double scale = fit * kCustomPageDpi / 72.0;
    return {std::max(1, int(std::lround(points.width() * scale))),
            std::max(1, int(std::lround(points.height() * scale)))};
}

std::optional<QImage> rasterFirstPdfPage(const QByteArray& pdf) {
    // QBuffer wants a non-const array, and buffer and document both end with this function.
    QByteArray bytes = pdf;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready)
        throw std::runtime_error("The file is not a readable PDF");
    if (document.pageCount() < 1) return std::nullopt;
    const QSize pixels = customPagePixelSize(document.pagePointSize(0));
    if (pixels.isEmpty()) throw std::runtime_error("The PDF's first page has no size");
    const QImage rendered = document.render(0, pixels);
    if (rendered.isNull()) throw std::runtime_error("The PDF's first page could not be rastered");
    // Unpainted parts of a page come out transparent; a letterhead is printed on white paper.
    QImage page(rendered.size(), QImage::Format_RGB32);
    page.fill(Qt::white);
    // The temporary painter ends at the semicolon, so the drawing is finished before the page is
    // returned.
    QPainter(&page).drawImage(0, 0, rendered);
    return page;
}

}  // namespace quillet
