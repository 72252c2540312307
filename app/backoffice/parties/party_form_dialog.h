#pragma once

#include "app/backoffice/parties/parties_rules.h"

#include <QDialog>

#include <qcoro/qcorotask.h>

class QLineEdit;
class QPushButton;

namespace quillet {

class FileDialogs;
class ImagePickerTile;
class MessageSink;
class PartySegmentedControl;

// The add and edit form of a party: customer or supplier, the five fields and the logo tile.
// "Save" closes it with true unless the trimmed name is empty (then nothing happens); "Cancel"
// and Escape close it with false. An uploaded logo is copied into the media folder at once.
class PartyFormDialog : public QDialog {
    Q_OBJECT
public:
    PartyFormDialog(QWidget* parent, const QString& title, const PartyDraft& initial, const Translator& tr,
                    FileDialogs* dialogs, QString dataFolder, MessageSink* messages);

    PartyDraft values() const;
    void save();
    QCoro::Task<> pickLogo();


private:
    PartySegmentedControl* kind_;
    QLineEdit* name_;
    QLineEdit* company_;
    QLineEdit* phone_;
    QLineEdit* taxId_;
    QLineEdit* address_;
    ImagePickerTile* logo_;
    QPushButton* save_;
    QPushButton* cancel_;
    FileDialogs* dialogs_;
    QString dataFolder_;
    MessageSink* messages_;
};

}  // namespace quillet
