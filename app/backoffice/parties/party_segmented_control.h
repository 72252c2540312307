#pragma once

#include <QFrame>
#include <QList>
#include <QPair>
#include <QString>

class QButtonGroup;
class QPushButton;

namespace quillet {

// Two or more segments of which exactly one is selected, each with a stored value and a label.
class PartySegmentedControl : public QFrame {
    Q_OBJECT
public:
    PartySegmentedControl(const QList<QPair<QString, QString>>& valuesAndLabels, const QString& selected,
                          QWidget* parent = nullptr);

    QString value() const;
    void setValue(const QString& value);
    QPushButton* segment(const QString& value) const;

signals:
    void valueChanged(const QString& value);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyLook();

    QList<QString> values_;
    QList<QPushButton*> buttons_;
    QButtonGroup* group_;
    int lookDark_ = -1;
};

}  // namespace quillet
