#pragma once

#include "app/core/shell/platform_services.h"

#include <QPointer>
#include <QWidget>

class QPushButton;

namespace quillet {

class AppState;

// The two backup buttons of the settings page's preferences card: "backup_export" and
// "backup_restore". Their labels follow the interface language.
class BackupButtons : public QWidget {
    Q_OBJECT
public:
    BackupButtons(AppState& state, PlatformServices& services, QWidget* parent = nullptr);


private:
    void retranslate();

    QPointer<AppState> state_;
    PlatformServices& services_;
    QPushButton* export_;
    QPushButton* restore_;
};

}  // namespace quillet
