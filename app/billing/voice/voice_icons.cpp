/*
 * Draws the voice icons with strokes and fills on a 24 × 24 grid in a colour the caller gives. It
 * then turns them into a QIcon with 1x and 2x pixmaps through the shared icon helpers. The key
 * handed to icons::painted names the set, the kind and the colour.
 */
#include "app/billing/voice/voice_icons.h"

#include "app/core/shell/icon_service.h"

#include <QPainter>
#include <QPainterPath>

namespace quillet {

namespace {

// Drawn on a 24 × 24 grid.
void paint(QPainter& p, VoiceIcon kind, const QColor& color) {
    p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (kind) {
    case VoiceIcon::speakingHead: {
        // Head and body are filled, then the brush is cleared so the arcs are strokes only.
        p.setBrush(color);
        p.drawEllipse(QRectF(3.5, 4, 8, 8));
        QPainterPath body;
        body.moveTo(1.5, 21);
        body.cubicTo(1.5, 16, 4.5, 14, 7.5, 14);
        body.cubicTo(10.5, 14, 13.5, 16, 13.5, 21);
        body.closeSubpath();
        p.drawPath(body);
        p.setBrush(Qt::NoBrush);
        // Qt angles are in sixteenths of a degree, so each arc runs from -60° to +60° on the right
        // of the head; the second arc is larger and lies further out.
        p.drawArc(QRectF(12.5, 5, 5, 8), -60 * 16, 120 * 16);
        p.drawArc(QRectF(13, 2, 9, 14), -60 * 16, 120 * 16);
        break;
    }
    }
}

}  // namespace

QIcon voiceIcon(VoiceIcon kind, const QColor& color, int size) {
    return icons::atOneAndTwo([&](qreal dpr) {
        return icons::painted({"voice", int(kind), color}, size, dpr, [&](QPainter& p) { paint(p, kind, color); });
    });
}

}  // namespace quillet
