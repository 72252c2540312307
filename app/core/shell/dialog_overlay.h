#pragma once

#include <QList>

class QDialog;
class QWidget;

namespace quillet {

// What a press on the dimmed window around an open dialog does.
enum class OutsideTap { cancels, ignored };

// Shows `dialog` as a card inside its parent's window, over a scrim that dims the window. A
// window-modal dialog of its own would swallow every click on the window under it, so a tap
// beside the card could never cancel; drawn inside the window, the scrim takes that tap and
// rejects the dialog as Escape does (unless `tap` is ignored). While the card is shown the keyboard
// focus stays inside it (Tab wraps inside the card), the window's shortcuts are held back, and
// when it closes the focus goes back where it was. It opens with its first field focused unless
// the dialog focused one itself. A dialog without a parent opens window-modal as before.
void openInOverlay(QDialog* dialog, OutsideTap tap = OutsideTap::cancels);

// The dialogs shown in overlays now, the topmost last.
QList<QDialog*> openDialogs();

// The overlay's scrim around an open dialog (the widget a tap outside the card lands on), or none.
QWidget* scrimOf(const QDialog* dialog);

}  // namespace quillet
