#pragma once

#include <QPointer>
#include <QWidget>

namespace quillet {

class MessageBar;

// The program's one window: its content (the root application) and, over its bottom edge, the
// message bar through which every screen reports.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kTitle = "Quillet - Billing & Inventory";

    explicit MainWindow(QWidget* parent = nullptr);

    MessageBar* messageBar() const { return messages_; }
    // Takes the content over; a previous content is deleted.
    void setContent(QWidget* content);

private:
    MessageBar* messages_;
    QPointer<QWidget> content_;
};

}  // namespace quillet
