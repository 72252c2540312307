#pragma once

#include <QAbstractButton>
#include <QColor>

namespace quillet {

// One brand colour of the design card: a 34 × 34 circle of the colour; the selected one wears a
// 3-wide amber ring and a white check mark. It is checked while selected, so that a screen reader
// tells which colour is chosen; a tap (a click, Space, assistive technology's Toggle) emits
// tapped() and leaves the swatch as setSelected has it.
class SettingsColorSwatch : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kSize = 34;

    explicit SettingsColorSwatch(const QString& hex, QWidget* parent = nullptr);

    const QString& hex() const { return hex_; }
    QColor color() const { return color_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }

    QSize sizeHint() const override { return {kSize, kSize}; }

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString hex_;
    QColor color_;
    bool selected_ = false;
};

// The colour a swatch text names: "#" read as "0xFF", the rest as an ARGB number.
QColor swatchColor(const QString& hex);

}  // namespace quillet
