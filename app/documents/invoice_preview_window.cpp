/*
 * Shows an invoice's A4 PDF in a dialog that covers its host window, dims it and centres a panel
 * that the user can drag by its header. Choosing a design chip raises rebuildCounter, which gives
 * the pane a new identity; rebuildPane schedules loadPane, which awaits the builder and drops any
 * result whose identity has gone stale. showDocument keeps the shown bytes in shownPdf_, and Print
 * and Share use those bytes, while Save PDF builds the document again. openInvoicePreview creates
 * the dialog, waits for QDialog::finished, and only then deletes it.
 */
#include "app/documents/invoice_preview_window.h"

#include "app/core/shell/choice_chip.h"
#include "app/core/shell/choice_toggles.h"
#include "app/core/shell/elided_label.h"
#include "app/core/shell/guarded_task.h"
#include "app/core/shell/theme.h"
#include "app/core/state/app_state.h"
#include "app/documents/invoice_pdf.h"
#include "app/documents/pdf_file_actions.h"

#include <QBuffer>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPdfDocument>
#include <QPdfView>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include <utility>

namespace quillet {

namespace {

const QColor kHeaderNavy(0x11, 0x2B, 0x75);
// The widest the page is drawn in the view, in logical pixels, however wide the viewport is.
constexpr int kMaxPageWidth = 560;

// The chips wrap onto further lines when the bar is too narrow for them.
class ChipFlowLayout : public QLayout {
public:
    // hGap is the space between chips on a line; vGap is the space between lines.
    ChipFlowLayout(QWidget* parent, int hGap, int vGap) : QLayout(parent), hGap_(hGap), vGap_(vGap) {}
    // The layout owns its items; takeAt returns nullptr once the list is empty, which ends the
    // loop.
    ~ChipFlowLayout() override {
        while (QLayoutItem* item = takeAt(0)) delete item;
    }
    void addItem(QLayoutItem* item) override { items_.append(item); }
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int i) const override { return items_.value(i); }
    QLayoutItem* takeAt(int i) override { return i >= 0 && i < items_.size() ? items_.takeAt(i) : nullptr; }
    Qt::Orientations expandingDirections() const override { return {}; }
    // The bar's height depends on how many lines the chips wrap onto, so the parent layout asks
    // heightForWidth for it.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        arrange(rect, true);
    }
    // The hint is the largest single chip's width and height plus the margins, so the bar may
    // shrink to one chip per line.
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override {
        QSize size;
        for (QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
        const QMargins m = contentsMargins();
        return size + QSize(m.left() + m.right(), m.top() + m.bottom());
    }

private:
    // Places the items left to right and wraps to a new line when the next item would cross the
    // right edge. An item that starts a line is never wrapped, so an item wider than the area sits
    // alone on its line. With apply false, the same walk only measures.
    int arrange(const QRect& rect, bool apply) const {
        const QMargins m = contentsMargins();
        const QRect area = rect.marginsRemoved(m);
        int x = area.x(), y = area.y(), lineHeight = 0;
        for (QLayoutItem* item : items_) {
            const QSize hint = item->sizeHint();
            // QRect's right() is x + width - 1, hence the + 1: with area x 14 and width 300, right
            // is 313, so a chip at x 250 that is 64 wide ends at 314 and still fits.
            if (x > area.x() && x + hint.width() > area.right() + 1) {
                x = area.x();
                y += lineHeight + vGap_;
                lineHeight = 0;
            }
            if (apply) item->setGeometry(QRect(QPoint(x, y), hint));
            x += hint.width() + hGap_;
            lineHeight = std::max(lineHeight, hint.height());
        }
        // The height used from rect's top down, both margins included: top margin 8, two lines of
        // 30 and vGap 6 leave y at 44, and the function returns 44 + 30 + 8 = 82.
        return y + lineHeight - rect.y() + m.bottom();
    }

    QList<QLayoutItem*> items_;
    int hGap_, vGap_;
};

enum class Icon { dragHandle, download, close };

// The header's three small icons, drawn here in white.
QIcon headerIcon(Icon icon, int size, double opacity = 1.0) {
    // Drawn at twice the size in device pixels, with a device pixel ratio of 2, so the icon stays
    // sharp on dense screens.
    const qreal dpr = 2;
    QPixmap pixmap(QSize(size, size) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity);
    // Shapes are given in a 24-unit box: for size 18 the scale is 0.75, so the dot centre (9, 6)
    // lands at (6.75, 4.5).
    const double s = size / 24.0;
    p.scale(s, s);
    QPen pen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (icon) {
    case Icon::dragHandle:
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        for (int col = 0; col < 2; ++col)
            for (int row = 0; row < 3; ++row) p.drawEllipse(QPointF(9 + 6 * col, 6 + 6 * row), 1.9, 1.9);
        break;
    case Icon::download:
        p.setPen(pen);
        p.drawLine(QPointF(12, 4), QPointF(12, 15));
        p.drawPolyline(QPolygonF({QPointF(7, 10.5), QPointF(12, 15.5), QPointF(17, 10.5)}));
        p.drawPolyline(QPolygonF({QPointF(5, 16), QPointF(5, 20), QPointF(19, 20), QPointF(19, 16)}));
        break;
    case Icon::close:
        p.setPen(pen);
        p.drawLine(QPointF(6.5, 6.5), QPointF(17.5, 17.5));
        p.drawLine(QPointF(17.5, 6.5), QPointF(6.5, 17.5));
        break;
    }
    p.end();
    return QIcon(pixmap);
}

// Changes only the template field on a copy of the current profile; it does nothing once the
// application state has been destroyed.
QCoro::Task<> storeTemplateChoice(QPointer<AppState> appState, QString templateId) {
    if (!appState) co_return;
    ProfileChanges changes;
    changes.invoiceTemplate = templateId;
    co_await appState->saveProfile(appState->profile().copyWith(changes));
}

}  // namespace

const QList<InvoiceTemplateOption>& invoiceTemplateOptions() {
    // Built once on first use. Chips are created and indexed in this order.
    static const QList<InvoiceTemplateOption> options{
        {QStringLiteral("wave"), QStringLiteral("1. Executive Wave")},
        {QStringLiteral("nordic"), QStringLiteral("2. Nordic Editorial")},
        {QStringLiteral("royal"), QStringLiteral("3. Royal Heritage")},
        {QStringLiteral("gstpro"), QStringLiteral("4. GST Ledger Pro")},
        {QStringLiteral("custom"), QStringLiteral("5. Custom Page")},
    };
    return options;
}

// A 1000 by 800 window is not compact: 840 wide is clamped to 760 and the height is 704. A 400 by
// 700 window is compact: 380 wide and 630 high.
QSize invoicePreviewDialogSize(QSize window) {
    const bool compact = window.width() < 600;
    const double width = compact ? std::clamp(window.width() - 20.0, 280.0, 560.0)
                                 : std::clamp(window.width() * 0.84, 320.0, 760.0);
    const double height = std::clamp(window.height() * (compact ? 0.9 : 0.88), 380.0, 820.0);
    return QSize(qRound(width), qRound(height));
}

InvoicePreviewWindow::InvoicePreviewWindow(Invoice invoice, AppState* appState, PlatformServices services,
                                           bool showTemplatePicker, QWidget* host, InvoicePdfBuilder builder)
    : QDialog(host), invoice_(std::move(invoice)), appState_(appState), services_(std::move(services)),
      showTemplatePicker_(showTemplatePicker), builder_(std::move(builder)) {
    // With no builder supplied, the real PDF build is used.
    if (!builder_) builder_ = [](Invoice inv, BusinessProfile profile) { return buildInvoicePdf(std::move(inv), std::move(profile)); };
    state_.selectedTemplate = appState ? appState->profile().invoiceTemplate : QStringLiteral("wave");

    // With a host, the dialog becomes a child widget laid over the whole host, and the filter on
    // the host keeps it the same size when the host resizes. Without one, it is a window of its
    // own.
    if (host) {
        // Drawn inside the window, over everything in it: a click beside the dialog lands here.
        setWindowFlags(Qt::Widget);
        setGeometry(host->rect());
        host->installEventFilter(this);
    } else {
        resize(1000, 800);
    }
    // The dimmed backdrop comes from paintEvent, not from a style sheet.
    setAttribute(Qt::WA_StyledBackground, false);
    setObjectName(QStringLiteral("invoicePreview"));

    panel_ = new QFrame(this);
    panel_->setObjectName(QStringLiteral("previewPanel"));
    panel_->setAttribute(Qt::WA_StyledBackground);
    panel_->setStyleSheet(QStringLiteral("#previewPanel { background: #FFFFFF; border: 1px solid #CBD5E1; }"));
    auto* column = new QVBoxLayout(panel_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Each build step appends to the panel's column, so this order stacks header, chip bar with
    // divider, and pane from top to bottom.
    buildHeader();
    column->addWidget(header_);
    if (showTemplatePicker_) buildChipBar();
    buildPane();
    // Records that finished has been emitted, so the destructor does not emit it a second time.
    connect(this, &QDialog::finished, this, [this] { finishedSent_ = true; });

    placePanel();
    // Needs the status label and buttons that buildPane made.
    rebuildPane();
}

InvoicePreviewWindow::~InvoicePreviewWindow() {
    // Cleared before the view goes: its viewport still sends events to our filter while the view
    // is half destroyed, and the filter must not reach into it then.
    pdfViewport_ = nullptr;
    delete std::exchange(pdfView_, nullptr);
    // Whoever awaits the dialog learns that it is gone, also when its window went first.
    if (!finishedSent_) {
        finishedSent_ = true;
        emit finished(QDialog::Rejected);
    }
}

void InvoicePreviewWindow::buildHeader() {
    header_ = new QWidget(panel_);
    header_->setObjectName(QStringLiteral("previewHeader"));
    header_->setAttribute(Qt::WA_StyledBackground);
    header_->setCursor(Qt::SizeAllCursor);
    header_->setStyleSheet(QStringLiteral(
        "#previewHeader { background-color: #112B75; }"
        "#previewHeader QLabel { color: #FFFFFF; background: transparent; }"
        "#previewHeader QToolButton { color: #FFFFFF; background: transparent; border: none; border-radius: 6px;"
        " padding: 4px 8px; }"
        "#previewHeader QToolButton:hover { background: rgba(255, 255, 255, 36); }"));
    // The filter turns left-button presses and moves on the header into dragging the panel.
    header_->installEventFilter(this);
    auto* row = new QHBoxLayout(header_);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(0);

    auto* handle = new QLabel(header_);
    handle->setPixmap(headerIcon(Icon::dragHandle, 18, 0.7).pixmap(18, 18));
    row->addWidget(handle);
    row->addSpacing(8);

    auto* title = new ElidedLabel(header_);
    title->setFont(appFont(13.5, 700));
    title->setFullText(QStringLiteral("A4 PDF Preview • ") + invoice_.invoiceNumber +
                       QStringLiteral(" (Drag header to move)"));
    row->addWidget(title, 1);

    saveButton_ = new QToolButton(header_);
    saveButton_->setObjectName(QStringLiteral("previewSave"));
    saveButton_->setText(QStringLiteral("Save PDF"));
    saveButton_->setIcon(headerIcon(Icon::download, 17));
    saveButton_->setIconSize(QSize(17, 17));
    saveButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    saveButton_->setFont(appFont(13, 600));
    saveButton_->setCursor(Qt::PointingHandCursor);
    // Saving builds the document again from the chosen design instead of reusing the bytes shown.
    connect(saveButton_, &QToolButton::clicked, this, [this] { startGuarded(savePreviewPdf(), services_.messages); });
    row->addWidget(saveButton_);

    closeButton_ = new QToolButton(header_);
    closeButton_->setObjectName(QStringLiteral("previewClose"));
    closeButton_->setIcon(headerIcon(Icon::close, 20));
    closeButton_->setIconSize(QSize(20, 20));
    closeButton_->setToolTip(QStringLiteral("Close"));
    closeButton_->setCursor(Qt::PointingHandCursor);
    connect(closeButton_, &QToolButton::clicked, this, &QDialog::reject);
    row->addWidget(closeButton_);
}

void InvoicePreviewWindow::buildChipBar() {
    auto* bar = new QWidget(panel_);
    auto* flow = new ChipFlowLayout(bar, 8, 6);
    flow->setContentsMargins(14, 8, 14, 8);
    // chips_ follows invoiceTemplateOptions' order; selectPreviewTemplate matches the two by
    // index.
    for (const InvoiceTemplateOption& option : invoiceTemplateOptions()) {
        auto* chip = new ChoiceChip(option.label, bar);
        chip->setChecked(option.id == state_.selectedTemplate);
        const QString id = option.id;
        // A tap on the chosen chip too builds and saves the design again.
        chooseOnToggle(chip, [this, id] { return state_.selectedTemplate == id; }, [this, id] { selectPreviewTemplate(id); },
                       ChosenAgain::choosesAgain);
        flow->addWidget(chip);
        chips_.append(chip);
    }
    auto* divider = new QFrame(panel_);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: #E2E8F0; border: none;"));
    // The column is the QVBoxLayout the constructor gave panel_.
    auto* column = static_cast<QVBoxLayout*>(panel_->layout());
    column->addWidget(bar);
    column->addWidget(divider);
}

void InvoicePreviewWindow::buildPane() {
    // Page 0 is the tools row with the PDF view, and page 1 is the status label; showDocument
    // switches by index 0.
    paneStack_ = new QStackedWidget(panel_);

    auto* page = new QWidget(paneStack_);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* tools = new QWidget(page);
    tools->setObjectName(QStringLiteral("previewTools"));
    tools->setAttribute(Qt::WA_StyledBackground);
    tools->setStyleSheet(QStringLiteral(
        "#previewTools { background: #F1F5F9; border-bottom: 1px solid #E2E8F0; }"
        "#previewTools QToolButton { color: #112B75; background: transparent; border: 1px solid #CBD5E1;"
        " border-radius: 6px; padding: 4px 12px; }"
        "#previewTools QToolButton:hover { background: #E2E8F0; }"
        "#previewTools QToolButton:disabled { color: #94A3B8; }"));
    auto* toolRow = new QHBoxLayout(tools);
    toolRow->setContentsMargins(12, 6, 12, 6);
    toolRow->setSpacing(8);
    toolRow->addStretch(1);
    printButton_ = new QToolButton(tools);
    printButton_->setObjectName(QStringLiteral("previewPrint"));
    printButton_->setText(QStringLiteral("Print"));
    shareButton_ = new QToolButton(tools);
    shareButton_->setObjectName(QStringLiteral("previewShare"));
    shareButton_->setText(QStringLiteral("Share"));
    for (QToolButton* b : {printButton_, shareButton_}) {
        b->setFont(appFont(12.5, 600));
        b->setCursor(Qt::PointingHandCursor);
        // Print and Share stay disabled until a document is shown.
        b->setEnabled(false);
        toolRow->addWidget(b);
    }
    connect(printButton_, &QToolButton::clicked, this, [this] { startGuarded(printShown(), services_.messages); });
    connect(shareButton_, &QToolButton::clicked, this, [this] { startGuarded(shareShown(), services_.messages); });
    column->addWidget(tools);

    pdfView_ = new QPdfView(page);
    pdfView_->setObjectName(QStringLiteral("previewPdf"));
    pdfView_->setAccessibleName(QStringLiteral("Invoice preview"));
    pdfView_->setPageMode(QPdfView::PageMode::MultiPage);
    pdfView_->setZoomMode(QPdfView::ZoomMode::Custom);
    // A resize of the viewport refits the zoom through eventFilter.
    pdfViewport_ = pdfView_->viewport();
    pdfViewport_->installEventFilter(this);
    column->addWidget(pdfView_, 1);
    paneStack_->addWidget(page);

    statusLabel_ = new QLabel(paneStack_);
    statusLabel_->setAlignment(Qt::AlignCenter);
    statusLabel_->setWordWrap(true);
    statusLabel_->setMargin(24);
    statusLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    paneStack_->addWidget(statusLabel_);

    static_cast<QVBoxLayout*>(panel_->layout())->addWidget(paneStack_, 1);
}

QRect InvoicePreviewWindow::panelGeometry() const { return panel_->geometry(); }

QString InvoicePreviewWindow::shownError() const {
    // The label's text whenever the label is the current page and no bytes are held.
    return paneStack_->currentWidget() == statusLabel_ && shownPdf_.isEmpty() ? statusLabel_->text() : QString();
}

void InvoicePreviewWindow::placePanel() {
    // For a 1000 by 800 window the panel is 760 by 704 at (120, 48), moved by however far it has
    // been dragged.
    const QSize size = invoicePreviewDialogSize(this->size());
    const QPoint centred((width() - size.width()) / 2, (height() - size.height()) / 2);
    panel_->setGeometry(QRect(centred + state_.dragOffset, size));
}

void InvoicePreviewWindow::selectPreviewTemplate(const QString& templateId) {
    state_.selectedTemplate = templateId;
    // Raised even when the same design is chosen again, so the identity always changes and any
    // build still running is discarded.
    ++state_.rebuildCounter;
    for (qsizetype i = 0; i < chips_.size(); ++i) {
        // Blocked so that checking a chip here does not fire its toggle handler and select a
        // design again.
        const QSignalBlocker quiet(chips_[i]);
        chips_[i]->setChecked(invoiceTemplateOptions()[i].id == templateId);
    }
    rebuildPane();
    startGuarded(storeTemplateChoice(appState_, templateId), services_.messages);
}

void InvoicePreviewWindow::rebuildPane() {
    shownPdf_.clear();
    printButton_->setEnabled(false);
    shareButton_->setEnabled(false);
    statusLabel_->setStyleSheet(QStringLiteral("color: #475569;"));
    statusLabel_->setText(QStringLiteral("Building the A4 document…"));
    paneStack_->setCurrentWidget(statusLabel_);
    // Built from the event loop, so that the dialog shows at once; a design chosen again before
    // then makes this identity stale and the build is skipped.
    const QString identity = state_.paneIdentity();
    // Tied to this, so the timer never fires after the dialog is destroyed; a newer choice in the
    // meantime changes the identity and skips this build.
    QTimer::singleShot(0, this, [this, identity] {
        if (state_.paneIdentity() == identity) startGuarded(loadPane(identity), services_.messages);
    });
}

QCoro::Task<QByteArray> InvoicePreviewWindow::renderPreviewPdf() {
    // Throws when the application state is gone, which loadPane shows as an error.
    if (!appState_) throw std::runtime_error("The application state is gone");
    ProfileChanges changes;
    changes.invoiceTemplate = state_.selectedTemplate;
    // The profile as stored, except for the design chosen in the dialog, which may not be saved
    // yet.
    const BusinessProfile profile = appState_->profile().copyWith(changes);
    const InvoicePdfBuilder builder = builder_;
    const Invoice invoice = invoice_;
    // Nothing of the window is touched once the build is under way.
    co_return co_await builder(invoice, profile);
}

QCoro::Task<> InvoicePreviewWindow::loadPane(QString identity) {
    // The await may outlive the dialog; self turns null if it is destroyed.
    const QPointer<InvoicePreviewWindow> self(this);
    QByteArray bytes;
    QString error;
    try {
        bytes = co_await renderPreviewPdf();
    } catch (...) {
        // A failed build becomes error text for the pane rather than escaping the coroutine.
        error = errorText(std::current_exception());
        std::fprintf(stderr, "Error: the preview could not be built: %s\n", error.toLocal8Bit().constData());
    }
    // A newer design choice has taken over the pane, or the dialog is gone.
    if (!self || self->state_.paneIdentity() != identity) co_return;
    // Reached only by the newest build, so an older design's bytes never replace a newer one.
    if (error.isEmpty()) showDocument(bytes);
    else showError(error);
    emit paneRebuilt();
}

void InvoicePreviewWindow::showDocument(const QByteArray& bytes) {
    // Every build gets a document and buffer of its own. The view renders pages on a thread of
    // its own, which may still be reading the previous document: that one is never closed while
    // the window lives; the destructor deletes the view (and so stops its thread) first.
    auto* document = new QPdfDocument(this);
    auto* buffer = new QBuffer(document);
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    document->load(buffer);
    // A document that does not load is shown as an error and is not handed to the view.
    if (document->status() != QPdfDocument::Status::Ready) {
        showError(QStringLiteral("The document could not be shown."));
        return;
    }
    document_ = document;
    pdfView_->setDocument(document_);
    shownPdf_ = bytes;
    paneStack_->setCurrentIndex(0);
    // Print needs a print service; Share is always available once bytes are shown.
    printButton_->setEnabled(services_.print != nullptr);
    shareButton_->setEnabled(true);
    applyZoom();
}

void InvoicePreviewWindow::showError(const QString& text) {
    shownPdf_.clear();
    printButton_->setEnabled(false);
    shareButton_->setEnabled(false);
    // Red text, unlike the grey of the building message.
    statusLabel_->setStyleSheet(QStringLiteral("color: #DC2626;"));
    statusLabel_->setText(QStringLiteral("The invoice could not be made: ") + text);
    paneStack_->setCurrentWidget(statusLabel_);
}

void InvoicePreviewWindow::applyZoom() {
    // Without a loaded page there is nothing to fit.
    if (!document_ || document_->pageCount() < 1) return;
    const QSizeF page = document_->pagePointSize(0);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // One point is taken as logical DPI / 72 pixels at zoom 1, so 96 DPI gives about 1.333.
    const double perPoint = (screen ? screen->logicalDotsPerInch() : 96.0) / 72.0;
    const QMargins m = pdfView_->documentMargins();
    const int room = pdfView_->viewport()->width() - m.left() - m.right();
    const double width = std::clamp(double(room), 120.0, double(kMaxPageWidth));
    // An A4 page 595.28 points wide is about 793.7 px at zoom 1. A viewport with 700 px of room is
    // clamped to 560, giving a zoom of about 0.706.
    pdfView_->setZoomFactor(width / (page.width() * perPoint));
}

QCoro::Task<> InvoicePreviewWindow::savePreviewPdf() {
    const QPointer<InvoicePreviewWindow> self(this);
    // Copied before any await, because the dialog may be gone when the coroutine resumes.
    const PlatformServices services = services_;
    const QString name = invoicePdfFileName(invoice_.invoiceNumber);
    QByteArray bytes;
    try {
        bytes = co_await renderPreviewPdf();
    } catch (...) {
        // The pane already shows why; the button ends without a message of its own.
        std::fprintf(stderr, "Error: %s\n", errorText(std::current_exception()).toLocal8Bit().constData());
        co_return;
    }
    if (!self) co_return;
    const std::optional<QString> path = co_await showSavePdfDialog(services.fileDialogs, self.data(), bytes, name);
    // The success message appears only if a path came back and the dialog is still open and
    // visible.
    if (path && self && self->isVisible() && services.messages)
        services.messages->showMessage(QStringLiteral("PDF saved: ") + *path, MessageSink::Tone::success);
}

QCoro::Task<> InvoicePreviewWindow::printShown() {
    // Does nothing without a print service or shown bytes; the button is disabled in both cases
    // anyway.
    if (!services_.print || shownPdf_.isEmpty()) co_return;
    PrintService* print = services_.print;
    co_await print->printPdf(this, shownPdf_, invoicePdfFileName(invoice_.invoiceNumber));
}

QCoro::Task<> InvoicePreviewWindow::shareShown() {
    if (shownPdf_.isEmpty()) co_return;
    const InvoiceShareTexts texts =
        invoiceShareTexts(invoice_, appState_ ? appState_->profile() : defaultBusinessProfile());
    co_await sharePdfFile(services_, this, shownPdf_, texts.fileName, texts.subject, texts.caption);
}

bool InvoicePreviewWindow::eventFilter(QObject* watched, QEvent* event) {
    // Three sources reach this filter: the host's resizes, the header's mouse events for dragging
    // and the PDF viewport's resizes.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    } else if (watched == header_ && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
                                      event->type() == QEvent::MouseButtonRelease)) {
        // Only these three are mouse events; the header gets paint, resize and other events too.
        auto* mouse = static_cast<QMouseEvent*>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (mouse->button() == Qt::LeftButton) {
                dragging_ = true;
                // Screen coordinates keep the reference fixed while the panel, and so the header,
                // moves under the cursor.
                dragFrom_ = mouse->globalPosition();
                return true;
            }
            break;
        case QEvent::MouseMove:
            if (dragging_) {
                // Every move adds to the offset, without limit: the dialog may go partly off the window.
                const QPointF now = mouse->globalPosition();
                // A move from (500, 300) to (510, 296) adds (10, -4) to the offset.
                state_.dragOffset += (now - dragFrom_).toPoint();
                dragFrom_ = now;
                placePanel();
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (mouse->button() == Qt::LeftButton && dragging_) {
                dragging_ = false;
                return true;
            }
            break;
        default: break;
        }
    } else if (pdfViewport_ && watched == pdfViewport_ && event->type() == QEvent::Resize) {
        applyZoom();
    }
    return QDialog::eventFilter(watched, event);
}

void InvoicePreviewWindow::mousePressEvent(QMouseEvent* event) {
    // The dialog covers the whole host, so a press that misses the panel closes the preview.
    if (!panel_->geometry().contains(event->position().toPoint())) {
        reject();
        return;
    }
    QDialog::mousePressEvent(event);
}

void InvoicePreviewWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Alpha 115 of 255 leaves the window behind partly visible.
    p.fillRect(rect(), QColor(15, 23, 42, 115));  // the window behind, dimmed
}

void InvoicePreviewWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Keeps the panel centred, plus its drag offset, in the new size.
    placePanel();
}

QCoro::Task<> openInvoicePreview(QWidget* context, Invoice invoice, AppState* appState, PlatformServices services,
                                 bool showTemplatePicker) {
    // The preview covers the top-level window of context, not only the context widget.
    QWidget* host = context ? context->window() : nullptr;
    const QPointer<InvoicePreviewWindow> window =
        new InvoicePreviewWindow(std::move(invoice), appState, std::move(services), showTemplatePicker, host);
    // With no host the dialog is a window of its own and blocks the whole application.
    if (!host) window->setWindowModality(Qt::ApplicationModal);
    window->show();
    window->raise();
    window->setFocus();
    // Deleted only once the await is back: QCoro resumes through a queued call on the window, and
    // a delete queued before it (deleteLater on finished) would leave this coroutine suspended.
    co_await qCoro(window.data(), &QDialog::finished);
    // Checked because the window may already have been destroyed by its host.
    if (window) window->deleteLater();
}

}  // namespace quillet
