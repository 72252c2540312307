#include "app/app.h"

#include <QApplication>
#include <QWidget>

namespace quillet {

int runApplication(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Quillet - Billing & Inventory"));
    window.show();
    return app.exec();
}

}  // namespace quillet
