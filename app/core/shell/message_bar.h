#pragma once

#include "app/core/shell/platform_services.h"

#include <QTimer>
#include <QWidget>

class QLabel;

namespace quillet {

// The bar at the bottom of the main window that shows one short message for 4 seconds; a new
// message replaces the shown one and starts its own 4 seconds. Screens reach it as the
// PlatformServices' MessageSink.
class MessageBar : public QWidget, public MessageSink {
    Q_OBJECT
public:
    static constexpr int kShowMilliseconds = 4000;

    explicit MessageBar(QWidget* parent = nullptr);

    void showMessage(const QString& text, Tone tone = Tone::neutral) override;
    QString text() const;
    Tone tone() const { return tone_; }
    // Places the bar at the bottom centre of its parent.
    void reposition();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* label_;
    QTimer timer_;
    Tone tone_ = Tone::neutral;
};

}  // namespace quillet
