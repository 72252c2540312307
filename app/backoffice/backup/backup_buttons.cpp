/*
 * Builds the row of two equally wide outlined buttons that start a backup export or restore. Each
 * click runs its coroutine through startGuarded, with the message bar as the sink. Labels and
 * icons are set again on every AppState::changed. state_ is a QPointer, so once the state is gone
 * clicks and retranslate do nothing.
 */
#include "app/backoffice/backup/backup_buttons.h"

#include "app/backoffice/backup/backup_actions.h"
#include "app/core/shell/guarded_task.h"
#include "app/core/shell/icon_service.h"
#include "app/core/shell/theme.h"
#include "app/core/state/app_state.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

namespace quillet {

namespace {

// A box with an arrow going into it, and a circular arrow around a clock hand.
enum LineIcon { backupIcon, restoreIcon };
// Indexed by LineIcon values, so the order must stay that of the enum.
const char* const kLineIcons[] = {
    "<path d='M12 3v11M7.5 9.5 12 14l4.5-4.5'/><path d='M4 15v3.5A1.5 1.5 0 0 0 5.5 20h13a1.5 1.5 0 0 0 1.5-1.5V15'/>",
    "<path d='M3.5 12a8.5 8.5 0 1 0 2.5-6'/><path d='M3 3.5V8h4.5'/><path d='M12 8v4.5l3 2'/>",
};

QIcon lineIcon(LineIcon which, const QColor& color) {
    return icons::strokedIcon({"backup", which, color}, QString::fromLatin1(kLineIcons[which]), 18, 2.0);
}

}  // namespace

BackupButtons::BackupButtons(AppState& state, PlatformServices& services, QWidget* parent)
    : QWidget(parent), state_(&state), services_(services) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    export_ = new QPushButton(this);
    export_->setObjectName(QStringLiteral("backupExport"));
    export_->setProperty("role", QStringLiteral("outlined"));
    restore_ = new QPushButton(this);
    restore_->setObjectName(QStringLiteral("backupRestore"));
    restore_->setProperty("role", QStringLiteral("outlined"));
    for (QPushButton* b : {export_, restore_}) {
        b->setMinimumHeight(40);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->addWidget(b);
    }
    // this becomes the page QPointer, so the result message is dropped if the buttons are
    // destroyed before the task ends.
    connect(export_, &QPushButton::clicked, this, [this] {
        if (state_) startGuarded(exportBackup(*state_, services_, this), services_.messages);
    });
    connect(restore_, &QPushButton::clicked, this, [this] {
        if (state_) startGuarded(restoreBackup(*state_, services_, this), services_.messages);
    });
    connect(&state, &AppState::changed, this, &BackupButtons::retranslate);
    retranslate();
}

void BackupButtons::retranslate() {
    if (!state_) return;
    const Translator t = state_->translator();
    export_->setText(t.translate(QStringLiteral("backup_export")));
    restore_->setText(t.translate(QStringLiteral("backup_restore")));
    // The colour is read from the active theme on each call, so a theme change reaches the icons
    // at the next changed signal.
    const QColor ink = activeTheme().outlinedText;
    export_->setIcon(lineIcon(backupIcon, ink));
    restore_->setIcon(lineIcon(restoreIcon, ink));
}

}  // namespace quillet
