// The preview window driven like a user drives it, over a real app state and ledger.

#include "document_fixtures.h"
#include "fake_platform.h"

#include "app/core/shell/choice_chip.h"
#include "app/core/state/app_state.h"
#include "app/documents/invoice_preview_window.h"

#include <QApplication>
#include <QPdfDocument>
#include <QPdfView>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace quillet;
using namespace quillet::testing;

namespace {

// Whether the view shows a rendered page: until a page's image is ready it is drawn plain white
// on the view's ground.
bool pageDrawn(QPdfView* view) {
    const QImage shown = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb ground = view->palette().color(QPalette::Dark).rgb() | 0xFF000000u;
    for (int y = 0; y < shown.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        for (int x = 0; x < shown.width(); ++x)
            if (const QRgb px = row[x] | 0xFF000000u; px != ground && px != 0xFFFFFFFFu) return true;
    }
    return false;
}

// Runs what the last action posted (queued calls and resumes) before a test looks.
void runPosted() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

}  // namespace

class InvoicePreviewTest : public QObject {
    Q_OBJECT

    QTemporaryDir data_;
    QTemporaryDir temp_;
    std::unique_ptr<AppState> app_;
    FakeFileDialogs dialogs_;
    FakeShareService share_;
    FakePrintService print_;
    RecordingMessages messages_;
    std::unique_ptr<QWidget> host_;

    PlatformServices services() { return {&dialogs_, &share_, &print_, &messages_, data_.path(), temp_.path()}; }

    InvoicePreviewWindow* findPreview() const { return host_->findChild<InvoicePreviewWindow*>(); }

    // Opens the preview over the host and waits until its pane shows something.
    InvoicePreviewWindow* open(QCoro::Task<>& task, const Invoice& invoice, bool picker) {
        task = openInvoicePreview(host_.get(), invoice, app_.get(), services(), picker);
        InvoicePreviewWindow* window = findPreview();
        if (!window) return nullptr;
        QSignalSpy rebuilt(window, &InvoicePreviewWindow::paneRebuilt);
        if (!rebuilt.wait(quillet::test::kAwaitMs)) return nullptr;
        return window;
    }

    void setTemplate(const QString& id) {
        ProfileChanges c;
        c.invoiceTemplate = id;
        await(app_->saveProfile(app_->profile().copyWith(c)));
    }

private slots:
    void initTestCase() {
        app_ = std::make_unique<AppState>(data_.path());
        await(app_->initialize());
    }

    void init() {
        dialogs_ = {};
        share_ = {};
        print_ = {};
        messages_ = {};
        host_ = std::make_unique<QWidget>();
        host_->resize(1000, 800);
        host_->show();
        setTemplate(QStringLiteral("wave"));
    }

    // A preview a test leaves open is closed as its user would close it, and only once its await
    // has ended (and deleted it) does the host go: a host deleted under it would leave that
    // await suspended for good.
    void cleanup() {
        for (InvoicePreviewWindow* window : host_->findChildren<InvoicePreviewWindow*>()) window->reject();
        QTRY_VERIFY(!findPreview());
        host_.reset();
    }

    void dialogSize_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("dialog");
        QTest::newRow("599 wide is compact") << QSize(599, 900) << QSize(560, 810);
        QTest::newRow("600 wide") << QSize(600, 900) << QSize(504, 792);
        QTest::newRow("1000 wide") << QSize(1000, 900) << QSize(760, 792);
        QTest::newRow("400 high") << QSize(1000, 400) << QSize(760, 380);
        QTest::newRow("narrow and very high") << QSize(250, 2000) << QSize(280, 820);
    }
    void dialogSize() {
        QFETCH(QSize, window);
        QFETCH(QSize, dialog);
        QCOMPARE(invoicePreviewDialogSize(window), dialog);
    }

    void opensCentredOverTheWindow() {
        setTemplate(QStringLiteral("gstpro"));
        QCoro::Task<> task;
        InvoicePreviewWindow* window = open(task, saleInvoice(3), false);
        QVERIFY(window);
        QCOMPARE(window->geometry(), host_->rect());
        QCOMPARE(window->panelGeometry(), QRect(120, 48, 760, 704));
        QVERIFY(window->chips().isEmpty());
        QCOMPARE(window->state().selectedTemplate, QStringLiteral("gstpro"));
        QCOMPARE(window->state().paneIdentity(), QStringLiteral("pdf_prev_gstpro_0"));
        QVERIFY(window->shownPdf().startsWith("%PDF"));
        QCOMPARE(window->findChild<QPdfView*>(QStringLiteral("previewPdf"))->document()->pageCount(), 1);
        QVERIFY(PdfFile(window->shownPdf()).plainText().contains(QStringLiteral("Invoice No: INV-1001")));
        QVERIFY(window->findChild<QToolButton*>(QStringLiteral("previewPrint"))->isEnabled() && window->findChild<QToolButton*>(QStringLiteral("previewShare"))->isEnabled());
        // Pages are drawn at most 560 pixels wide.
        const QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(window->findChild<QPdfView*>(QStringLiteral("previewPdf"))->zoomFactor() * 595 * screen->logicalDotsPerInch() / 72 <= 560.5);

        // Resizing the window keeps the dialog centred in it.
        host_->resize(560, 500);
        QCOMPARE(window->panelGeometry(), QRect(10, 25, 540, 450));
        QVERIFY(!task.isReady());
    }

    void chipsRebuildThePreviewAndStoreTheDesign() {
        QCoro::Task<> task;
        InvoicePreviewWindow* window = open(task, saleInvoice(3), true);
        QVERIFY(window);
        QStringList labels;
        for (ChoiceChip* chip : window->chips()) labels << chip->text();
        QCOMPARE(labels, (QStringList{"1. Executive Wave", "2. Nordic Editorial", "3. Royal Heritage", "4. GST Ledger Pro",
                                      "5. Custom Page"}));
        QVERIFY(window->chips()[0]->isChecked());
        if (!qEnvironmentVariableIsEmpty("QUILLET_KEEP_DOCS")) {
            QTRY_VERIFY(pageDrawn(window->findChild<QPdfView*>(QStringLiteral("previewPdf"))));  // the view renders its pages on a thread of its own
            host_->grab().save(QDir(qEnvironmentVariable("QUILLET_KEEP_DOCS")).filePath(QStringLiteral("preview.png")));
        }

        QSignalSpy rebuilt(window, &InvoicePreviewWindow::paneRebuilt);
        QTest::mouseClick(window->chips()[2], Qt::LeftButton);
        QCOMPARE(window->state().selectedTemplate, QStringLiteral("royal"));
        QCOMPARE(window->state().paneIdentity(), QStringLiteral("pdf_prev_royal_1"));
        QVERIFY(window->chips()[2]->isChecked() && !window->chips()[0]->isChecked());
        QVERIFY(rebuilt.wait(quillet::test::kAwaitMs));
        QVERIFY(PdfFile(window->shownPdf()).plainText().contains(QStringLiteral("No: INV-1001")));
        QTRY_COMPARE(app_->profile().invoiceTemplate, QStringLiteral("royal"));

        // The chip already chosen builds and stores again, and stays chosen.
        QTest::mouseClick(window->chips()[2], Qt::LeftButton);
        QCOMPARE(window->state().rebuildCounter, 2);
        QVERIFY(window->chips()[2]->isChecked());
        QVERIFY(rebuilt.wait(quillet::test::kAwaitMs));

        // Custom without a page image of the business still shows a document.
        QTest::mouseClick(window->chips()[4], Qt::LeftButton);
        QVERIFY(rebuilt.wait(quillet::test::kAwaitMs));
        QVERIFY(PdfFile(window->shownPdf()).plainText().contains(QStringLiteral("Payment: CASH")));
        QTRY_COMPARE(app_->profile().invoiceTemplate, QStringLiteral("custom"));

        QTest::mouseClick(window->findChild<QToolButton*>(QStringLiteral("previewClose")), Qt::LeftButton);
        QTRY_VERIFY(task.isReady());
        // The next preview opens with the stored design.
        QCoro::Task<> again;
        QVERIFY(open(again, saleInvoice(1), true));
        QCOMPARE(findPreview()->state().selectedTemplate, QStringLiteral("custom"));
    }

    void aClickBesideTheDialogClosesIt() {
        QCoro::Task<> task;
        InvoicePreviewWindow* window = open(task, saleInvoice(1), false);
        QVERIFY(window);
        QTest::mouseClick(window, Qt::LeftButton, {}, window->panelGeometry().center());
        QVERIFY(!task.isReady());
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(task.isReady());
        QTRY_VERIFY(!findPreview());
    }

    // The click comes from the running event loop, as a user's does: the dialog's delete must
    // not overtake the resumption of the await.
    void theCloseButtonEndsTheAwaitAndTheDialog() {
        QCoro::Task<> task;
        InvoicePreviewWindow* window = open(task, saleInvoice(1), false);
        QVERIFY(window);
        const QPointer<InvoicePreviewWindow> guard(window);
        QTimer::singleShot(0, window, [window] { QTest::mouseClick(window->findChild<QToolButton*>(QStringLiteral("previewClose")), Qt::LeftButton); });
        QTRY_VERIFY_WITH_TIMEOUT(task.isReady(), quillet::test::kAwaitMs);
        QTRY_VERIFY(!guard);
    }

    void theHeaderDragsTheDialog() {
        QCoro::Task<> task;
        InvoicePreviewWindow* window = open(task, saleInvoice(1), false);
        QVERIFY(window);
        const QRect start = window->panelGeometry();
        QWidget* header = window->findChild<QWidget*>(QStringLiteral("previewHeader"));
        // The header follows the pointer, so each point is given where the pointer is on screen.
        const QPoint grab = header->mapToGlobal(QPoint(100, 10));
        QTest::mousePress(header, Qt::LeftButton, {}, QPoint(100, 10));
        for (const QPoint step : {QPoint(-250, 20), QPoint(-500, 40)})
            QTest::mouseMove(header, header->mapFromGlobal(grab + step));
        QTest::mouseRelease(header, Qt::LeftButton, {}, header->mapFromGlobal(grab + QPoint(-500, 40)));
        QCOMPARE(window->state().dragOffset, QPoint(-500, 40));
        QCOMPARE(window->panelGeometry(), start.translated(-500, 40));
        QVERIFY(window->panelGeometry().left() < 0);  // partly off the window, as dragged
        QVERIFY(!task.isReady());
    }

    void savePdfWritesTheShownDesign() {
        Invoice inv = saleInvoice(2);
        inv.invoiceNumber = QStringLiteral("INV/24-25/7");
        QCoro::Task<> task;
        InvoicePreviewWindow* window = open(task, inv, false);
        QVERIFY(window);

        dialogs_.answer = temp_.filePath(QStringLiteral("chosen.pdf"));
        auto* previewSave = window->findChild<QToolButton*>(QStringLiteral("previewSave"));
        QTest::mouseClick(previewSave, Qt::LeftButton);
        QTRY_COMPARE(messages_.texts, QStringList{QStringLiteral("PDF saved: ") + *dialogs_.answer});
        QCOMPARE(dialogs_.saves.size(), 1);
        QCOMPARE(dialogs_.saves[0].title, QStringLiteral("Save Invoice PDF"));
        QCOMPARE(dialogs_.saves[0].suggestedName, QStringLiteral("INV_24-25_7.pdf"));
        const QString saved = PdfFile(dialogs_.saves[0].bytes).plainText();
        QVERIFY2(saved.contains(QStringLiteral("INV/24-25/7")), qPrintable(saved));

        // A file URI comes back as its path; a cancelled dialog shows nothing.
        dialogs_.answer = QStringLiteral("file:///tmp/My%20Bills/x.pdf");
        QTest::mouseClick(previewSave, Qt::LeftButton);
        QTRY_COMPARE(messages_.texts.size(), 2);
        QCOMPARE(messages_.texts[1], QStringLiteral("PDF saved: /tmp/My Bills/x.pdf"));
        dialogs_.answer.reset();
        QTest::mouseClick(previewSave, Qt::LeftButton);
        QTRY_COMPARE(dialogs_.saves.size(), 3);
        // The fake dialog answers at once, so the save has ended in the call that recorded it.
        runPosted();
        QCOMPARE(messages_.texts.size(), 2);
    }

    void printAndShareTheShownDocument() {
        Invoice inv = saleInvoice(2);
        inv.invoiceNumber = QStringLiteral("INV/24-25/8");
        QCoro::Task<> task;
        InvoicePreviewWindow* window = open(task, inv, false);
        QVERIFY(window);
        QTest::mouseClick(window->findChild<QToolButton*>(QStringLiteral("previewPrint")), Qt::LeftButton);
        QTRY_COMPARE(print_.prints.size(), 1);
        QCOMPARE(print_.prints[0].jobName, QStringLiteral("INV_24-25_8.pdf"));
        QCOMPARE(print_.prints[0].pdf, window->shownPdf());

        QTest::mouseClick(window->findChild<QToolButton*>(QStringLiteral("previewShare")), Qt::LeftButton);
        QTRY_COMPARE(share_.shares.size(), 1);
        QCOMPARE(share_.shares[0].path, QDir(temp_.path()).filePath(QStringLiteral("INV_24-25_8.pdf")));
        QCOMPARE(share_.shares[0].fileBytes, window->shownPdf());
        QCOMPARE(share_.shares[0].subject, QStringLiteral("INV/24-25/8 - ") + app_->profile().name);
        QVERIFY(share_.shares[0].caption.startsWith(QStringLiteral("Invoice INV/24-25/8 from ")));
    }

    void aDocumentThatCannotBeBuiltShowsItsError() {
        int builds = 0;
        auto failing = [&builds](Invoice, BusinessProfile) -> QCoro::Task<QByteArray> {
            ++builds;
            throw std::runtime_error("The font asset :/fonts/PlusJakartaSans-Regular.ttf cannot be read");
        };
        // Made here without the await that would delete it, so it is deleted here.
        const std::unique_ptr<InvoicePreviewWindow> window(
            new InvoicePreviewWindow(saleInvoice(1), app_.get(), services(), false, host_.get(), failing));
        QSignalSpy rebuilt(window.get(), &InvoicePreviewWindow::paneRebuilt);
        window->show();
        QVERIFY(rebuilt.wait(quillet::test::kAwaitMs));
        QVERIFY2(window->shownError().contains(QStringLiteral("PlusJakartaSans-Regular.ttf cannot be read")),
                 qPrintable(window->shownError()));
        QVERIFY(window->shownPdf().isEmpty());
        QVERIFY(!window->findChild<QToolButton*>(QStringLiteral("previewPrint"))->isEnabled() && !window->findChild<QToolButton*>(QStringLiteral("previewShare"))->isEnabled());
        dialogs_.answer = temp_.filePath(QStringLiteral("never.pdf"));
        const int shownBuilds = builds;
        QTest::mouseClick(window->findChild<QToolButton*>(QStringLiteral("previewSave")), Qt::LeftButton);
        // The save builds the document again; its failure ends the save.
        QTRY_COMPARE(builds, shownBuilds + 1);
        runPosted();
        QVERIFY(dialogs_.saves.isEmpty());
        QVERIFY(messages_.texts.isEmpty());
        QVERIFY(!QFile::exists(*dialogs_.answer));
    }
};

QTEST_MAIN(InvoicePreviewTest)
#include "test_invoice_preview.moc"
