/*
 * Builds the form tile showing a picked image beside a title and two buttons, and paints its
 * rounded preview. refresh decides whether the path names an existing file, then sets the button
 * icons, the remove button's visibility and the preview pixmap. It runs at construction, on each
 * setImagePath and on each show, so a file deleted meanwhile or a theme change is picked up then.
 * Clicks leave only as signals.
 */
#include "app/core/shell/image_picker_tile.h"

#include "app/core/shell/theme.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillet {

namespace {
constexpr int kPreview = 56;

// Paints at device resolution: 56 logical at 2x is a 112-pixel canvas with a 20-pixel corner
// radius, and the ratio is set on the canvas only at the end so drawing coordinates stay in device
// pixels.
QPixmap previewPixmap(const QString& path, Glyph placeholder, bool showImage, qreal dpr) {
    const int px = qRound(kPreview * dpr);
    QPixmap canvas(px, px);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, px, px), 10 * dpr, 10 * dpr);
    p.setClipPath(clip);
    // On the dark theme the light theme's blues all but vanish: the dark theme's primary instead.
    const Theme& theme = activeTheme();
    p.fillRect(QRectF(0, 0, px, px), theme.dark ? withOpacity(theme.primary, 0.18) : withOpacity(colors::navy, 0.08));
    bool drawn = false;
    if (showImage) {
        // Auto-transform applies the file's stored orientation before scaling; the image is fitted
        // inside the square keeping its shape and centred, e.g. 400 × 200 at 56 px becomes 56 × 28
        // at y 14.
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        if (!image.isNull()) {
            const QImage fitted = image.scaled(px, px, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            p.drawImage(QPointF((px - fitted.width()) / 2.0, (px - fitted.height()) / 2.0), fitted);
            drawn = true;
        }
    }
    // An unreadable or unsupported file also ends here and shows the placeholder, while
    // showsImage() stays true.
    if (!drawn) {
        // The glyph pixmap is 26 logical pixels at the same ratio, so its width() is in device
        // pixels like the canvas; at 2x a 52-pixel icon sits at (30, 30).
        const QPixmap icon = glyphPixmap(placeholder, theme.dark ? theme.primary : colors::blue, 26, false, dpr);
        p.drawPixmap(QPointF((px - icon.width()) / 2.0, (px - icon.height()) / 2.0), icon);
    }
    p.end();
    canvas.setDevicePixelRatio(dpr);
    return canvas;
}
}  // namespace

ImagePickerTile::ImagePickerTile(QString title, Glyph placeholder, QString uploadLabel, QString removeLabel,
                                 QWidget* parent)
    : QFrame(parent), placeholder_(placeholder) {
    setStyleRole(this, "card");
    setObjectName(QStringLiteral("imagePickerTile"));
    // The tile's own radius is 12, not the card's 16.
    setStyleSheet(QStringLiteral("QFrame#imagePickerTile { border-radius: 12px; }"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(14);
    // Fixed to the canvas size so the label never rescales the pixmap; the pixmap's own ratio
    // makes it fill this box exactly.
    preview_ = new QLabel(this);
    preview_->setFixedSize(kPreview, kPreview);
    row->addWidget(preview_, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    title_ = new QLabel(this);
    title_->setFont(appFont(13.5, 700));
    title_->setWordWrap(true);
    column->addWidget(title_);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    upload_ = new QPushButton(this);
    upload_->setObjectName(QStringLiteral("uploadImage"));
    setStyleRole(upload_, "outlined");
    upload_->setCursor(Qt::PointingHandCursor);
    remove_ = new QPushButton(this);
    remove_->setObjectName(QStringLiteral("removeImage"));
    setStyleRole(remove_, "danger");
    remove_->setCursor(Qt::PointingHandCursor);
    buttons->addWidget(upload_);
    buttons->addWidget(remove_);
    buttons->addStretch(1);
    column->addLayout(buttons);
    row->addLayout(column, 1);

    // clicked(bool) feeds the parameterless signals, so the checked flag is dropped.
    connect(upload_, &QPushButton::clicked, this, &ImagePickerTile::uploadRequested);
    connect(remove_, &QPushButton::clicked, this, &ImagePickerTile::removeRequested);
    // Both buttons exist by now, which refresh needs.
    setTexts(title, uploadLabel, removeLabel);
    refresh();
}

void ImagePickerTile::setImagePath(const QString& path) {
    imagePath_ = path;
    refresh();
}

void ImagePickerTile::setTexts(const QString& title, const QString& uploadLabel, const QString& removeLabel) {
    title_->setText(title);
    upload_->setText(uploadLabel);
    remove_->setText(removeLabel);
}

void ImagePickerTile::refresh() {
    // Trimming only decides emptiness, e.g. a path of blanks counts as no image without a file
    // check; the file check and the preview use the path as stored.
    const QString trimmed = imagePath_.trimmed();
    // A stored path whose file is gone counts as no image.
    showsImage_ = !trimmed.isEmpty() && QFileInfo(imagePath_).isFile();
    const Theme& t = activeTheme();
    upload_->setIcon(glyphIcon(Glyph::upload, t.outlinedText, false, 18));
    remove_->setIcon(glyphIcon(Glyph::trash, colors::red, false, 18));
    remove_->setVisible(showsImage_);
    // The ratio is read at each refresh, so the preview matches the screen the tile was on when
    // last refreshed or shown.
    preview_->setPixmap(previewPixmap(imagePath_, placeholder_, showsImage_, devicePixelRatioF()));
}

// Only the upload icon follows a style or palette change here; the remove icon's red is fixed, and
// the themed preview waits for the next refresh.
void ImagePickerTile::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    // Style changes arrive during construction too, before the buttons exist.
    if (upload_ && (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)) {
        const Theme& t = activeTheme();
        upload_->setIcon(glyphIcon(Glyph::upload, t.outlinedText, false, 18));
    }
}

// A file removed, a theme switched or a screen changed while hidden is caught up on each show.
void ImagePickerTile::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    refresh();
}

}  // namespace quillet
