#pragma once

#include <QFrame>
#include <QString>

class QLabel;

namespace quillet {

// One figure tile: a rounded box with its label and, 4 pixels below, the value; a highlighted
// tile is tinted navy with its value in blue. Updated in place when the figures change.
class ReportsStatTile : public QFrame {
    Q_OBJECT
public:
    explicit ReportsStatTile(QWidget* parent = nullptr);
    void set(const QString& label, const QString& valueText, bool highlight);
    // Re-reads the theme's colours.
    void applyLook();

    QString label() const;
    QString valueText() const;

private:
    QLabel* label_;
    QLabel* value_;
    bool highlight_ = false;
};

}  // namespace quillet
