#pragma once

#include "app/core/shell/glyph.h"
#include "app/core/shell/shell_destinations.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

namespace quillet {

// One destination of the bottom bar: icon above its short label.
class ShellBottomButton : public QAbstractButton {
    Q_OBJECT
public:
    ShellBottomButton(Glyph glyph, QWidget* parent);
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    QSize sizeHint() const override { return {72, 64}; }
    QSize minimumSizeHint() const override { return {40, 64}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Glyph glyph_;
    bool selected_ = false;
};

// The narrow layout's bottom bar: pages 0 to 5 with the short labels of the interface
// language. Page 6 (settings) has no entry; while it is shown the first entry is marked.
class ShellBottomBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDestinationCount = 6;

    explicit ShellBottomBar(QWidget* parent = nullptr);
    void refresh(const ShellSnapshot& snapshot);
    ShellBottomButton* destinationButton(int index) const { return buttons_.value(index); }
    int markedDestination() const;

signals:
    void destinationSelected(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<ShellBottomButton*> buttons_;
};

}  // namespace quillet
