#include "app/billing/voice/voice_input.h"

#include "app/billing/bill/bill_screen_state.h"
#include "app/billing/voice/voice_capture.h"
#include "app/billing/voice/voice_listening_dialog.h"
#include "app/core/state/app_state.h"

#include <memory>

namespace quillet {

namespace {

// What one run keeps between the dialog, the capture's callbacks and the end of the run.
struct VoiceRun {
    std::optional<VoiceSession> session;
    // Cancel was pressed before the process ran: it is killed as soon as its session arrives,
    // so that the microphone stops and nothing lands in the field.
    bool cancelRequested = false;
    bool scriptListening = false;
    QPointer<VoiceListeningDialog> dialog;
    bool dialogOpen = false;

    void cancel() {
        cancelRequested = true;
        if (session && session->cancel) session->cancel();
    }
    void closeDialog() {
        if (dialogOpen && dialog) {
            dialogOpen = false;
            dialog->done(QDialog::Accepted);  // not reject(): that would ask for a cancel
        }
        dialogOpen = false;
    }
};

}  // namespace

QCoro::Task<> runVoiceInput(QPointer<BillScreenState> state, QPointer<BillScreenField> target, bool isProductField,
                            QPointer<QWidget> screen, ProcessRunner& runner) {
    if (!state || state->listening()) co_return;
    state->setListening(true);

    auto run = std::make_shared<VoiceRun>();
    if (screen) {
        auto* dialog = new VoiceListeningDialog(screen, state->translator().translate(QStringLiteral("cancel")));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        run->dialog = dialog;
        run->dialogOpen = true;
        QObject::connect(dialog, &QDialog::finished, dialog, [run] { run->dialogOpen = false; });
        QObject::connect(dialog, &VoiceListeningDialog::cancelPressed, dialog, [run] { run->cancel(); });
        dialog->open();
    }

    QStringList names;
    for (const Item& item : state->app().items()) names.append(item.name);
    const QString language = state->app().profile().uiLocale;

    // The callbacks are named first: GCC 12 destroys a capturing lambda written inside a co_await
    // expression twice.
    std::function<void()> onListening = [run] {
        run->scriptListening = true;
        if (run->dialogOpen && run->dialog) run->dialog->setListening(true);
    };
    std::function<void(VoiceSession)> onSession = [run](VoiceSession session) {
        run->session = session;
        if (run->cancelRequested) session.cancel();
    };
    SpeechResult result =
        co_await captureSpeech(runner, std::move(names), language, std::move(onListening), std::move(onSession));

    run->closeDialog();
    if (!state) co_return;
    state->setListening(false);
    if (run->cancelRequested) co_return;  // whatever the capture gave

    if (result.text && !result.text->isEmpty()) {
        const QString text = *result.text;
        const std::optional<Item> match = isProductField ? state->findItemByText(text) : std::nullopt;
        if (target) target->setControllerText(text);
        if (isProductField && !match) state->priceField().clear();
        if (!isProductField) co_return;
        state->applyMatchedItemDefaults(text);
        if (match)
            state->showMessage(QStringLiteral("Voice matched \"") + match->name + QStringLiteral("\" (") +
                               state->app().formatMoney(match->salePrice) + QLatin1Char(')'));
        else
            state->showMessage(QStringLiteral("New item \"") + text +
                               QStringLiteral("\" — enter Price & Qty, then tap Add Item"));
    } else if (result.error && !result.error->isEmpty()) {
        state->showMessage(*result.error);
    }
}

}  // namespace quillet
