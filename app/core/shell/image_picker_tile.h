#pragma once

#include "app/core/shell/glyph.h"

#include <QFrame>
#include <QString>

class QLabel;
class QPushButton;

namespace quillet {

// The image field of forms: a 56 × 56 preview (the image when its file exists, else the
// placeholder glyph) beside the title, an upload button and, only while the file exists, a red
// remove button. The tile picks and deletes nothing itself: its owner handles the two signals.
class ImagePickerTile : public QFrame {
    Q_OBJECT
public:
    ImagePickerTile(QString title, Glyph placeholder, QString uploadLabel, QString removeLabel,
                    QWidget* parent = nullptr);

    void setImagePath(const QString& path);
    const QString& imagePath() const { return imagePath_; }
    void setTexts(const QString& title, const QString& uploadLabel, const QString& removeLabel);

    // True when the trimmed path is not empty and a file exists there.
    bool showsImage() const { return showsImage_; }

signals:
    void uploadRequested();
    void removeRequested();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    QString imagePath_;
    Glyph placeholder_;
    bool showsImage_ = false;
    QLabel* preview_;
    QLabel* title_;
    QPushButton* upload_ = nullptr;
    QPushButton* remove_ = nullptr;
};

}  // namespace quillet
