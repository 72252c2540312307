#pragma once

#include "app/core/records/business_profile.h"
#include "app/core/records/invoice.h"
#include "app/core/shell/platform_services.h"

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class QLabel;
class QPdfDocument;
class QPdfView;
class QStackedWidget;
class QToolButton;

namespace quillet {

class AppState;
class ChoiceChip;

// The designs a business can choose, in the order the pickers list them.
struct InvoiceTemplateOption {
    QString id;
    QString label;
};
const QList<InvoiceTemplateOption>& invoiceTemplateOptions();

// The preview dialog's size for a window of `window` logical pixels: compact below 600 wide.
QSize invoicePreviewDialogSize(QSize window);

// The preview's state while it is open.
struct InvoicePreviewWindowState {
    QPoint dragOffset;         // how far the dialog has been dragged from its centred place
    QString selectedTemplate;  // the design shown
    int rebuildCounter = 0;    // raised on every design choice, so the pane builds again

    // The preview pane's identity: a new one makes the pane build its document again.
    QString paneIdentity() const {
        return QStringLiteral("pdf_prev_") + selectedTemplate + QLatin1Char('_') + QString::number(rebuildCounter);
    }
};

// Builds the A4 document of an invoice with a profile (buildInvoicePdf unless a test says otherwise).
using InvoicePdfBuilder = std::function<QCoro::Task<QByteArray>(Invoice, BusinessProfile)>;

// The A4 preview: a dialog over the whole window with a header to drag it by, "Save PDF" and
// close; the design chips when asked; the document with print and share. A click outside the
// dialog, Escape or the close button closes it.
class InvoicePreviewWindow : public QDialog {
    Q_OBJECT
public:
    InvoicePreviewWindow(Invoice invoice, AppState* appState, PlatformServices services, bool showTemplatePicker,
                         QWidget* host, InvoicePdfBuilder builder = {});
    ~InvoicePreviewWindow() override;

    const InvoicePreviewWindowState& state() const { return state_; }
    const Invoice& invoice() const { return invoice_; }
    // Chooses a design as a chip tap does: rebuilds the pane and stores the design in the profile.
    void selectPreviewTemplate(const QString& templateId);

    // The bytes the pane shows (empty while building or after an error) and the error shown.
    const QByteArray& shownPdf() const { return shownPdf_; }
    QString shownError() const;
    QRect panelGeometry() const;

    const QList<ChoiceChip*>& chips() const { return chips_; }

signals:
    // The pane shows a new document or its error.
    void paneRebuilt();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildHeader();
    void buildChipBar();
    void buildPane();
    void placePanel();
    void rebuildPane();
    void applyZoom();
    void showDocument(const QByteArray& bytes);
    void showError(const QString& text);
    QCoro::Task<QByteArray> renderPreviewPdf();
    QCoro::Task<> loadPane(QString identity);
    QCoro::Task<> savePreviewPdf();
    QCoro::Task<> printShown();
    QCoro::Task<> shareShown();

    Invoice invoice_;
    QPointer<AppState> appState_;
    PlatformServices services_;
    bool showTemplatePicker_;
    InvoicePdfBuilder builder_;
    InvoicePreviewWindowState state_;
    bool finishedSent_ = false;

    QWidget* panel_ = nullptr;
    QWidget* header_ = nullptr;
    QToolButton* saveButton_ = nullptr;
    QToolButton* closeButton_ = nullptr;
    QList<ChoiceChip*> chips_;
    QStackedWidget* paneStack_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QToolButton* printButton_ = nullptr;
    QToolButton* shareButton_ = nullptr;
    QPdfView* pdfView_ = nullptr;
    QObject* pdfViewport_ = nullptr;  // compared with, never used: the view's viewport
    QPdfDocument* document_ = nullptr;  // the one shown
    QByteArray shownPdf_;
    bool dragging_ = false;
    QPointF dragFrom_;
};

// Shows the preview over the window of `context` and completes when it has closed. A design
// chosen in it is stored in the profile at once.
QCoro::Task<> openInvoicePreview(QWidget* context, Invoice invoice, AppState* appState, PlatformServices services,
                                 bool showTemplatePicker = false);

}  // namespace quillet
