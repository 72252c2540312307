#pragma once

#include <functional>

class QWidget;

namespace quillet {

// What the settings page hosts from other features: the composition root fills these in, so the
// page includes neither the sync card nor the backup actions.
struct SettingsExtras {
    std::function<QWidget*(QWidget* parent)> makeSyncCard;      // first card of the page; empty: no card
    std::function<QWidget*(QWidget* parent)> makeBackupButtons; // last row of the preferences card; empty: nothing
};

}  // namespace quillet
