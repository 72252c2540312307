/*
 * Hosts one replaceable content widget in a margin-free column, with the message bar as a child
 * outside the layout.
 */
#include "app/core/shell/main_window.h"

#include "app/core/shell/message_bar.h"

#include <QVBoxLayout>

namespace quillet {

MainWindow::MainWindow(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QString::fromUtf8(kTitle));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    messages_ = new MessageBar(this);
}

void MainWindow::setContent(QWidget* content) {
    if (content_) {
        layout()->removeWidget(content_);
        content_->deleteLater();
    }
    content_ = content;
    if (content) {
        content->setParent(this);
        layout()->addWidget(content);
        content->show();
    }
    // New content is a later child and would stack over the bar, so the bar is raised again.
    messages_->raise();
}

}  // namespace quillet
