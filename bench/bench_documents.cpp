// How long the documents take to build from an invoice, each beside a floor measured in the same
// run, taking turns with ours: the same pages drawn with plain QPainter calls into a QPdfWriter of
// the same settings. The floor's calls are recorded once from our own drawing (every pen, brush,
// font, transform and clip, every path, image and text run at its place, every page break), so
// the floor has our layout and our output without doing any of the work that finds them.
//
//   bench_documents [runs] [folder]   (with a folder, both PDFs of each document are written there)

#include "bench/bench_start.h"
#include "bench/bench_stats.h"
#include "app/core/records/business_profile.h"
#include "app/core/records/invoice.h"
#include "app/core/rules/line_tax.h"
#include "app/documents/invoice_pdf.h"
#include "app/documents/pdf_theme.h"
#include "app/documents/thermal_receipt.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPageLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPolygonF>
#include <QRegularExpression>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <vector>

using namespace quillet;

namespace {

// A business profile with each field the benchmark sets filled in, so the builders have non-empty
// shop details to lay out on every document.
BusinessProfile shop() {
    BusinessProfile p;
    p.name = QStringLiteral("Sharma General Store");
    p.taxId = QStringLiteral("19ABCDE1234F1Z5");
    p.address = QStringLiteral("12 Park Street, Kolkata 700016");
    p.phone = QStringLiteral("+91 98300 12345");
    p.upiId = QStringLiteral("sharma.store@okaxis");
    return p;
}

// Builds an invoice of lineCount lines whose totals are sums of computeLineTax results. Quantity
// cycles 1..3, unit price runs 40..110 in steps of 7, and the tax rate is 18 on even lines and 5
// on odd ones; for example, i = 3 gives qty 1, price 61, rate 5.
Invoice invoiceOf(int lineCount) {
    Invoice inv;
    inv.invoiceNumber = QStringLiteral("INV-1001");
    inv.partyName = QStringLiteral("Anita Roy");
    inv.partyPhone = QStringLiteral("98311 22334");
    inv.issueDate = LocalDateTime(QDateTime(QDate(2024, 3, 9), QTime(15, 42)));
    inv.paymentMethod = QStringLiteral("upi");
    for (int i = 0; i < lineCount; ++i) {
        InvoiceLine l;
        l.itemName = QStringLiteral("Product number %1").arg(i + 1);
        l.hsnSac = QStringLiteral("1006");
        l.qty = 1 + i % 3;
        l.unitPrice = 40 + 7 * (i % 11);
        l.taxRate = i % 2 ? 5 : 18;
        const LineTaxSplit t = computeLineTax(false, TaxRegime::indiaGst, false, l.qty, l.taxRate, l.unitPrice);
        l.cgstAmount = t.cgst;
        l.sgstAmount = t.sgst;
        l.taxAmount = t.taxAmount;
        l.lineTotal = t.lineTotal;
        inv.lines.append(l);
        inv.subtotal += t.taxableValue;
        inv.taxTotal += t.taxAmount;
        inv.cgstTotal += t.cgst;
        inv.sgstTotal += t.sgst;
        inv.grandTotal += t.lineTotal;
    }
    // Half the grand total is paid and the other half is left due, which is the split the
    // "partial" status stands for.
    inv.paidAmount = inv.grandTotal / 2;
    inv.balanceDue = inv.grandTotal - inv.paidAmount;
    inv.status = QStringLiteral("partial");
    return inv;
}

// The done flag tells run whether the task finished before the loop could be started; otherwise
// the loop is what run blocks on.
struct Settled {
    bool done = false;
    QEventLoop loop;
};

// Awaits the task and stores its value in *out. Any std::exception ends the process, so a failing
// build never produces timings.
template <typename T>
QCoro::Task<> settle(QCoro::Task<T> task, T* out, Settled* state) {
    try {
        *out = co_await std::move(task);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_documents: %s\n", e.what());
        std::exit(1);
    }
    // Done is set before quit because a quit issued while the loop is not yet running would not
    // end a later exec.
    state->done = true;
    state->loop.quit();
}

// Runs a document task to its end (the builders wait on nothing outside).
template <typename T>
T run(QCoro::Task<T> task) {
    // The runner must stay alive until the task settles. If the task finished while settle was
    // being started, done is already true and exec is skipped, since the earlier quit would not
    // stop it.
    Settled state;
    // T must be default-constructible; it is overwritten by the task's value.
    T out;
    QCoro::Task<> runner = settle(std::move(task), &out, &state);
    if (!state.done) state.loop.exec();
    return out;
}

// ---- the floor: our drawing, recorded once and replayed with plain QPainter calls ----

using Step = std::function<void(QPainter&, QPdfWriter&)>;

// A paint engine that draws nothing: each state change and draw call it receives is kept as a Step
// which, run on a real QPainter, repeats that call. It claims every feature so the painter hands
// calls over as they are instead of breaking them down first.
class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    std::vector<Step> steps;

    // Begin and end succeed without touching the device, so a painter opens and closes on the
    // recording writer as on a real one.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& s) override {
        const DirtyFlags f = s.state();
        // The transform first: a clip is given in the coordinates of the transform set with it.
        if (f & DirtyTransform) add([t = s.transform()](QPainter& p, QPdfWriter&) { p.setTransform(t); });
        if (f & DirtyPen) add([pen = s.pen()](QPainter& p, QPdfWriter&) { p.setPen(pen); });
        if (f & DirtyBrush) add([brush = s.brush()](QPainter& p, QPdfWriter&) { p.setBrush(brush); });
        if (f & DirtyBrushOrigin) add([o = s.brushOrigin()](QPainter& p, QPdfWriter&) { p.setBrushOrigin(o); });
        if (f & DirtyFont) add([font = s.font()](QPainter& p, QPdfWriter&) { p.setFont(font); });
        if (f & DirtyBackground) add([b = s.backgroundBrush()](QPainter& p, QPdfWriter&) { p.setBackground(b); });
        if (f & DirtyBackgroundMode) add([m = s.backgroundMode()](QPainter& p, QPdfWriter&) { p.setBackgroundMode(m); });
        if (f & DirtyCompositionMode)
            add([m = s.compositionMode()](QPainter& p, QPdfWriter&) { p.setCompositionMode(m); });
        // All hints are cleared before the recorded ones are set, because setRenderHints(h, true)
        // only adds hints and would leave earlier ones on.
        if (f & DirtyHints)
            add([h = s.renderHints()](QPainter& p, QPdfWriter&) {
                p.setRenderHints(QPainter::RenderHints(~0), false);
                p.setRenderHints(h, true);
            });
        if (f & DirtyOpacity) add([o = s.opacity()](QPainter& p, QPdfWriter&) { p.setOpacity(o); });
        // A clip path or region is replayed with the clip operation that came in the same state
        // update.
        if (f & DirtyClipPath)
            add([path = s.clipPath(), op = s.clipOperation()](QPainter& p, QPdfWriter&) { p.setClipPath(path, op); });
        if (f & DirtyClipRegion)
            add([r = s.clipRegion(), op = s.clipOperation()](QPainter& p, QPdfWriter&) { p.setClipRegion(r, op); });
        if (f & DirtyClipEnabled) add([on = s.isClipEnabled()](QPainter& p, QPdfWriter&) { p.setClipping(on); });
    }
    void drawPath(const QPainterPath& path) override {
        add([path](QPainter& p, QPdfWriter&) { p.drawPath(path); });
    }
    // Each polygon mode maps to the QPainter call that sends the same mode back to the engine; the
    // points are copied because the pointer is valid only for this call.
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        add([poly = QPolygonF(QList<QPointF>(points, points + count)), mode](QPainter& p, QPdfWriter&) {
            switch (mode) {
            case PolylineMode: p.drawPolyline(poly); break;
            case ConvexMode: p.drawConvexPolygon(poly); break;
            case OddEvenMode: p.drawPolygon(poly, Qt::OddEvenFill); break;
            case WindingMode: p.drawPolygon(poly, Qt::WindingFill); break;
            }
        });
    }
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override {
        add([r, pm, sr](QPainter& p, QPdfWriter&) { p.drawPixmap(r, pm, sr); });
    }
    void drawTiledPixmap(const QRectF& r, const QPixmap& pm, const QPointF& s) override {
        add([r, pm, s](QPainter& p, QPdfWriter&) { p.drawTiledPixmap(r, pm, s); });
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags flags) override {
        add([r, image, sr, flags](QPainter& p, QPdfWriter&) { p.drawImage(r, image, sr, flags); });
    }
    // A run of text in one font at its baseline: drawn again by drawText in that font.
    void drawTextItem(const QPointF& at, const QTextItem& item) override {
        // The painter's font is saved and restored so this text run's font does not replace the
        // one set by a recorded DirtyFont step for later calls.
        add([at, text = item.text(), font = item.font()](QPainter& p, QPdfWriter&) {
            const QFont before = p.font();
            p.setFont(font);
            p.drawText(at, text);
            p.setFont(before);
        });
    }
    // Called from RecordingWriter::newPage; on replay the real writer starts its next page at the
    // same point in the step list.
    void pageBreak() {
        add([](QPainter&, QPdfWriter& w) { w.newPage(); });
    }

private:
    void add(Step step) { steps.push_back(std::move(step)); }
};

// A PDF writer whose painter only records: its metrics (resolution, page size) are the writer's,
// so that our layout measures exactly as on the real one.
class RecordingWriter : public QPdfWriter {
public:
    // The sink only satisfies the writer's constructor; drawing goes to the recording engine.
    explicit RecordingWriter(QIODevice* sink) : QPdfWriter(sink) {}
    RecordingEngine engine;
    // Records the break instead of starting a page, and reports success so the drawing code
    // carries on as on a real writer.
    bool newPage() override {
        engine.pageBreak();
        return true;
    }

protected:
    // The painter asks the device for its engine through this const method, hence the const_cast
    // to hand back the mutable member.
    QPaintEngine* paintEngine() const override { return const_cast<RecordingEngine*>(&engine); }
};

// The steps plus the writer settings read after drawing, so the replay writer matches resolution,
// metadata and page layout.
struct Recording {
    std::vector<Step> steps;
    int resolution = 0;
    QString creator, title;
    QPageLayout layout;
};

// Runs the drawing on a RecordingWriter, then takes the steps and the writer's settings; reading
// the settings afterwards keeps any that the drawing itself set.
Recording record(const std::function<void(QPdfWriter&)>& draw) {
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    RecordingWriter writer(&sink);
    draw(writer);
    return {std::move(writer.engine.steps), writer.resolution(), writer.creator(), writer.title(), writer.pageLayout()};
}

// The settings are applied before the painter opens on the writer, so the first page already has
// the recorded layout and resolution. The inner scope ends painter and writer before the bytes are
// returned.
QByteArray replay(const Recording& r) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(r.resolution);
        writer.setCreator(r.creator);
        writer.setTitle(r.title);
        writer.setPageLayout(r.layout);
        QPainter painter(&writer);
        for (const Step& step : r.steps) step(painter, writer);
        painter.end();
    }
    return bytes;
}

// Counts page objects: "/Type /Page" must be followed by a character other than 's', so "/Type
// /Pages" tree nodes are not counted.
int pagesOf(const QByteArray& pdf) {
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    return int(QString::fromLatin1(pdf).count(page));
}

}  // namespace

int main(int argc, char** argv) {
    bench::ProgramStart app(argc, argv);
    // A non-numeric argument converts to 0, and max lifts it to 1 run.
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 15;
    const QString keep = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    // The theme is loaded once and shared by both floor drawings.
    const PdfTheme theme = run(loadPdfTheme());
    const BusinessProfile profile = shop();

    std::printf("%d runs each, ours and the floor taking turns          min   median      max\n", runs);
    // Checks first that the floor draws as many pages as ours, then times ours and the replay in
    // alternation, so slow drift in the machine affects both sides alike.
    const auto compare = [&](const char* name, const std::function<QByteArray()>& ours,
                             const std::function<void(QPdfWriter&)>& draw) {
        const QByteArray ourPdf = ours();  // warms the caches (fonts, glyphs) for both sides
        const Recording rec = record(draw);
        const QByteArray floorPdf = replay(rec);
        if (pagesOf(floorPdf) != pagesOf(ourPdf)) {
            std::fprintf(stderr, "bench_documents: %s: the floor drew %d pages, ours %d\n", name, pagesOf(floorPdf),
                         pagesOf(ourPdf));
            std::exit(1);
        }
        if (!keep.isEmpty()) {
            // Spaces in the name become underscores; for example, "A4 invoice, 10 lines" gives
            // files ending in A4_invoice,_10_lines_ours.pdf and _floor.pdf.
            const QString base = QDir(keep).filePath(QString::fromLatin1(name).replace(QLatin1Char(' '), QLatin1Char('_')));
            for (const auto& [suffix, pdf] : {std::pair{"ours", ourPdf}, std::pair{"floor", floorPdf}}) {
                QFile out(base + QLatin1Char('_') + QLatin1String(suffix) + QStringLiteral(".pdf"));
                if (out.open(QIODevice::WriteOnly)) out.write(pdf);
            }
        }
        std::vector<double> our, floor;
        for (int i = 0; i < runs; ++i) {
            our.push_back(bench::timeMs([&] { ours(); }));
            floor.push_back(bench::timeMs([&] { replay(rec); }));
        }
        std::printf("%s (%d pages, %zu recorded calls)\n", name, pagesOf(ourPdf), rec.steps.size());
        bench::printSpread("ours: from the invoice to the PDF", our, "ms", 44);
        bench::printSpread("floor: the same drawing, plain QPainter", floor, "ms", 44);
        bench::printSpread("ratio, run by run", bench::runRatios(our, floor), "x", 44);
    };
    // The document context is built once outside the timing for the floor's drawing, while ours is
    // timed from the invoice through the whole build.
    for (int lines : {10, 200}) {
        const Invoice inv = invoiceOf(lines);
        const InvoiceDocumentContext ctx = run(makeInvoiceDocumentContext(inv, profile));
        const QByteArray name = QStringLiteral("A4 invoice, %1 lines").arg(lines).toUtf8();
        compare(
            name.constData(), [&] { return run(buildInvoicePdf(inv, profile)); },
            [&](QPdfWriter& w) { drawInvoicePages(ctx, theme, w); });
    }
    {
        // The receipt's floor draws from the invoice and profile directly, without a prepared
        // context.
        const Invoice inv = invoiceOf(10);
        compare(
            "80 mm receipt, 10 lines", [&] { return run(buildThermalReceiptPdf(inv, profile)); },
            [&](QPdfWriter& w) { drawThermalReceipt(inv, profile, theme, w); });
    }
    return 0;
}
