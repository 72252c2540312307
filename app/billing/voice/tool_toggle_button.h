#pragma once

#include "app/billing/bill/bill_screen_glyphs.h"

#include <QAbstractButton>
#include <QColor>
#include <QVariantAnimation>

namespace quillet {

// A square toggle of the product entry (Scan, Voice): 48 × 52, an icon above a short bold
// label. Inactive it shows `background` with a thin border in `foreground`; active, a light
// tint of `activeColor` with a thicker border, icon and label in `activeColor`. The change
// between the two looks animates over 200 ms. The button is checked while active, so that a
// screen reader tells its state; a tap (a click, Space, assistive technology's Toggle, which
// toggles without a click) emits tapped() and leaves the button as active says; the owner sets
// active.
class ToolToggleButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToolToggleButton(BillGlyph glyph, const QString& label, const QString& tooltip,
                              QWidget* parent = nullptr);

    void setGlyph(BillGlyph glyph);
    void setActive(bool active);
    bool isActive() const { return active_; }
    void setColors(const QColor& activeColor, const QColor& background, const QColor& foreground);

    QSize sizeHint() const override { return {48, 52}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BillGlyph glyph_;
    QString label_;
    bool active_ = false;
    QColor activeColor_;
    QColor background_;
    QColor foreground_;
    QVariantAnimation blend_;  // 0 inactive .. 1 active
};

}  // namespace quillet
