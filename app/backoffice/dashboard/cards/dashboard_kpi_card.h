#pragma once

#include "app/backoffice/dashboard/dashboard_glyphs.h"

#include <QColor>
#include <QFrame>
#include <QString>

namespace quillet {

// One figure card of the dashboard, 132 high: a tinted square with the icon and the label on one
// line (cut with an ellipsis), the value below it in large type shrunk to fit one line, and the
// caption in small type, cut with an ellipsis.
class KpiCard : public QFrame {
    Q_OBJECT
public:
    static constexpr int kHeight = 132;

    KpiCard(DashboardGlyph icon, QColor colour, QWidget* parent = nullptr);

    void setTexts(const QString& label, const QString& value, const QString& caption);
    const QString& label() const { return label_; }
    const QString& value() const { return value_; }
    const QString& caption() const { return caption_; }
    // The value's font after shrinking it to the card's width.
    QFont valueFont() const;

    QSize sizeHint() const override { return {240, kHeight}; }
    QSize minimumSizeHint() const override { return {150, kHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DashboardGlyph icon_;
    QColor colour_;
    QString label_;
    QString value_;
    QString caption_;
};

}  // namespace quillet
