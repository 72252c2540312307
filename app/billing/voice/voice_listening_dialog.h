#pragma once

#include <QDialog>
#include <QString>

class QLabel;

namespace quillet {

// The dialog shown while a voice capture runs: "starting" until the script listens, then
// "listening". Its one action asks for a cancel; Escape and the window's close button do the same.
class VoiceListeningDialog : public QDialog {
    Q_OBJECT
public:
    // `cancelText` is the UI text for cancel in the screen's language.
    VoiceListeningDialog(QWidget* parent, const QString& cancelText);

    bool isListening() const { return listening_; }
    // Rebuilds the dialog for the script's state.
    void setListening(bool listening);

    void reject() override;

signals:
    // The user wants the capture to stop. The dialog closes itself right after.
    void cancelPressed();

private:
    void rebuild();

    bool listening_ = false;
    QLabel* titleIcon_;
    QLabel* title_;
    QWidget* startingPage_;
    QWidget* listeningPage_;
};

}  // namespace quillet
