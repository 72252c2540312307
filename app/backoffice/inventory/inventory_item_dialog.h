#pragma once

#include "app/backoffice/inventory/inventory_rules.h"

#include <QDialog>

#include <qcoro/qcorotask.h>

class QLineEdit;
class QWidget;

namespace quillet {

class FileDialogs;
class ImagePickerTile;
class MessageSink;
class ToggleSwitch;
class Translator;

// The add and edit dialog of the inventory page. "Save" closes it with true (popDialogTrue)
// unless the trimmed name is empty; "Cancel" with false. The photo tile copies a picked image
// into the media folder; removing only forgets the path (the file stays).
class InventoryItemDialog : public QDialog {
    Q_OBJECT
public:
    InventoryItemDialog(QWidget* parent, const QString& title, const ItemDraft& initial, const Translator& text,
                        FileDialogs* dialogs, QString dataFolder, MessageSink* messages);

    ItemDraft values() const;
    // Tries to save, as the "Save" button does.
    void save();
    // The photo tile's upload action; a cancelled pick changes nothing.
    QCoro::Task<> pickItemPhoto();


private:
    QLineEdit* name_;
    QLineEdit* price_;
    QLineEdit* tax_;
    QLineEdit* unit_;
    QLineEdit* hsn_;
    QLineEdit* sku_;
    QLineEdit* stock_;
    QWidget* stockField_;
    ToggleSwitch* service_;
    ToggleSwitch* inclusive_;
    ImagePickerTile* photo_;
    FileDialogs* dialogs_;
    QString dataFolder_;
    MessageSink* messages_;
};

}  // namespace quillet
