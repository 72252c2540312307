#pragma once

#include <QAbstractButton>

namespace quillet {

// An on/off switch with its text to the left, as the settings and the first-run setup use it.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(const QString& text = {}, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace quillet
