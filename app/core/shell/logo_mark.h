#pragma once

#include <QPixmap>
#include <QWidget>

namespace quillet {

// The program's logo drawn size × size, clipped to a square with rounded corners.
class LogoMark : public QWidget {
    Q_OBJECT
public:
    explicit LogoMark(int size, QWidget* parent = nullptr);

    // The corner radius of a mark of this size: 0.24 × size.
    static double cornerRadiusFor(int size) { return 0.24 * size; }
    // The logo image (1024 × 1024), loaded once.
    static const QImage& logoImage();

    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int size_;
    QPixmap cached_;
};

}  // namespace quillet
