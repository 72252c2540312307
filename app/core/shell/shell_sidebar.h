#pragma once

#include "app/core/shell/glyph.h"
#include "app/core/shell/shell_destinations.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

class QPushButton;

namespace quillet {

class ElidedLabel;

// One destination of the sidebar: icon and label on a rounded row; the selected one is
// highlighted with the filled icon in amber.
class ShellNavButton : public QAbstractButton {
    Q_OBJECT
public:
    ShellNavButton(Glyph glyph, QWidget* parent);
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    QSize sizeHint() const override { return {200, 44}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Glyph glyph_;
    bool selected_ = false;
    bool hovered_ = false;
};

// The wide layout's sidebar: logo and word mark, the new-bill button, the seven destinations
// and the business name, on the navy gradient.
class ShellSidebar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 248;

    explicit ShellSidebar(QWidget* parent = nullptr);
    void refresh(const ShellSnapshot& snapshot);

    ShellNavButton* destinationButton(int index) const { return destinations_.value(index); }
    QString taglineText() const;
    QString businessNameText() const;

signals:
    void destinationSelected(int index);
    void newBillRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<ShellNavButton*> destinations_;
    QPushButton* newBill_;
    ElidedLabel* tagline_;
    ElidedLabel* businessName_;
};

}  // namespace quillet
