#pragma once

#include <QAbstractButton>

namespace quillet {

// A checkable, rounded choice chip; the selected one is tinted in the primary colour and shows a
// check mark.
class ChoiceChip : public QAbstractButton {
    Q_OBJECT
public:
    explicit ChoiceChip(const QString& text = {}, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace quillet
