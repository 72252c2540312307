#pragma once

#include "app/billing/bill/bill_screen_state.h"
#include "app/core/shell/platform_services.h"
#include "app/core/shell/shell_navigator.h"

#include <QWidget>

#include <functional>
#include <memory>

class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace quillet {

class AppState;
class BillModeBar;
class BillSummaryCard;
class CartCard;
class ProductEntryCard;

// Page 1 of the shell: the counter. The mode bar across the top; below it the sale panel (entry
// card, cart card, summary card: two columns 62 : 38 from 920 logical pixels, one scrolling
// column below) or, in mode "purchase", the stock-in panel. A thin view over BillScreenState:
// it rebuilds in place on every change of the state or of the app state, so focus, cursor and
// typed text survive reloads and a scanner typing meanwhile loses nothing.
//
// Keys: Enter in the product field adds (or scans), Enter in quantity or price adds, Ctrl+S
// saves, Ctrl+P saves and opens the print preview (both wherever the focus is while the page is
// shown).
class BillScreen : public QWidget, public ShellPage {
    Q_OBJECT
public:
    // `onSaved` runs after every finished save (the shell shows the invoice history).
    BillScreen(AppState& app, const PlatformServices& services, std::function<void()> onSaved,
               QWidget* parent = nullptr);
    ~BillScreen() override;

    BillScreenState& state() { return *state_; }

    // Hooks for the areas that plug in. The stock-in panel is shown in mode "purchase" (an empty
    // panel until one is set); the voice button stands before the Scan toggle. The screen takes
    // ownership of both widgets.
    void setStockInPanel(QWidget* panel);
    void setVoiceButton(QWidget* button);
    // The document step of a save (print preview, save dialog, share). The screen makes the real
    // one from the documents module; tests may put their own (not owned).
    void setDocumentSteps(BillDocumentSteps* steps);

    // Starts saveBill for the action, through the guarded task helper.
    void requestSave(SavePostAction action);

    ProductEntryCard* entryCard() const { return entry_; }
    bool isTwoColumn() const { return twoColumn_; }
    bool isSalePanelShown() const;

    // Shown for billing (F2, a new-bill button, "Bill Party", an edit from the history): the
    // product field takes the keyboard focus, wherever it was before. In Stock In the stock
    // list's search takes it, and unless a bill request chose Stock In just now a message says
    // that Sale is where bills are made.
    void pageSelected() override;

    // The narrow arrangement's minimum: the wide one is used only where it fits, so its larger
    // minimum must not hold a window wide when it narrows in one step (restore, tiling).
    QSize minimumSizeHint() const override { return {360, 320}; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showState();
    void orderTabChain();
    void placeFocusProxy();
    void applyWidth(int width);
    void placeCards(bool twoColumn);

    AppState& app_;
    PlatformServices services_;
    std::function<void()> onSaved_;
    BillScreenState* state_;
    std::unique_ptr<BillDocumentSteps> ownDocuments_;
    BillModeBar* modeBar_;
    QStackedWidget* body_;
    QStackedWidget* salePanel_;
    QWidget* wideHost_;
    QVBoxLayout* leftColumn_;
    QScrollArea* summaryScroll_;
    QVBoxLayout* summaryColumn_;
    QScrollArea* narrowScroll_;
    QVBoxLayout* narrowColumn_;
    QWidget* stockInHost_;
    QWidget* stockInPanel_ = nullptr;
    ProductEntryCard* entry_;
    CartCard* cart_;
    BillSummaryCard* summary_;
    bool twoColumn_ = false;
    bool placed_ = false;
    bool tabChainOrdered_ = false;
    qint64 requestSerialSeen_ = 0;  // the state's bill request at the last pageSelected
    QList<QWidget*> tabChainTiles_;  // the cart's tiles when the Tab order was last set
};

}  // namespace quillet
