#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace quillet {

// The colour of an invoice status: green for "paid", amber for "partial", red for anything else.
QColor statusPillColor(const QString& status);

// A fully rounded label in the status colour on that colour at 13 % opacity. Callers pass the
// stored status and its translated text.
class StatusPill : public QWidget {
    Q_OBJECT
public:
    explicit StatusPill(QString status = {}, QString label = {}, QWidget* parent = nullptr);

    void setStatus(const QString& status, const QString& label);
    const QString& status() const { return status_; }
    const QString& label() const { return label_; }
    QColor color() const { return statusPillColor(status_); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString status_;
    QString label_;
};

}  // namespace quillet
