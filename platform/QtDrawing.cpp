/*
 * Converts the canvas's pens, brushes and coordinate mappings into the Qt objects a painter takes.
 * The conversions keep no state and do not depend on each other's order; pens and brushes share
 * only the colour conversion.
 */
#include "platform/QtDrawing.h"

#include <QImage>
#include <QList>

namespace fw::qt_drawing {
namespace {

// Dash lengths of the classic cosmetic pens, in pixels along the major axis.
QList<qreal> DashPattern(PenStyle style) {
    // Qt counts dash lengths in pen widths, so these numbers are pixels only because ToQPen uses
    // them for one-pixel pens alone.
    switch (style) {
        case PenStyle::Dash:
            return {18, 6};
        case PenStyle::Dot:
            return {3, 3};
        case PenStyle::DashDot:
            return {9, 6, 3, 6};
        case PenStyle::DashDotDot:
            return {9, 3, 3, 3, 3, 3};
        default:
            return {};
    }
}

QImage PatternImage(const Brush& brush) {
    const MonoBitmap& bits = brush.pattern();
    QImage image(bits.width(), bits.height(), QImage::Format_RGB32);
    const QRgb zero = ToQColor(brush.zeroColor()).rgb();
    const QRgb one = ToQColor(brush.oneColor()).rgb();
    for (int32_t y = 0; y < bits.height(); ++y) {
        // Format_RGB32 stores a pixel as one 32-bit QRgb, so a scan line can be filled as an array
        // of them.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int32_t x = 0; x < bits.width(); ++x) {
            line[x] = bits.Bit(x, y) ? one : zero;
        }
    }
    return image;
}

}  // namespace

QPen ToQPen(const Pen& pen) {
    const PenStyle style = pen.EffectiveStyle();
    if (style == PenStyle::Null) {
        return QPen(Qt::NoPen);
    }
    QPen qpen(ToQColor(pen.color));
    // A cosmetic pen stays one pixel wide under any painter transform. The flat cap matters for
    // dashes too, since other caps would lengthen each dash and narrow the gaps.
    if (pen.PixelWidth() == 1) {
        qpen.setWidth(1);
        qpen.setCosmetic(true);
        qpen.setCapStyle(Qt::FlatCap);
        qpen.setJoinStyle(Qt::MiterJoin);
        if (pen.IsDashed()) {
            qpen.setDashPattern(DashPattern(style));
        }
    } else {
        // No dash pattern is set for wider pens, so they draw solid, and their width follows the
        // painter's transform.
        qpen.setWidth(pen.PixelWidth());
        qpen.setCapStyle(Qt::RoundCap);
        qpen.setJoinStyle(Qt::RoundJoin);
    }
    return qpen;
}

QBrush ToQBrush(const Brush& brush) {
    switch (brush.kind()) {
        case Brush::Kind::Solid:
            return QBrush(ToQColor(brush.color()));
        case Brush::Kind::Hollow:
            return QBrush(Qt::NoBrush);
        case Brush::Kind::Pattern:
            return QBrush(PatternImage(brush));
    }
    return QBrush(Qt::NoBrush);
}

QTransform ToTransform(const Mapping& mapping) {
    // Window extents must not be zero. With window extent 100, viewport extent 200, window origin
    // 10 and viewport origin 5, the scale is 2 and the offset 5 - 10 * 2 = -15, so x = 10 lands on
    // 5, the viewport origin.
    const double sx =
        static_cast<double>(mapping.viewportExtent.width) / mapping.windowExtent.width;
    const double sy =
        static_cast<double>(mapping.viewportExtent.height) / mapping.windowExtent.height;
    return QTransform(sx, 0, 0, sy, mapping.viewportOrigin.x - mapping.windowOrigin.x * sx,
                      mapping.viewportOrigin.y - mapping.windowOrigin.y * sy);
}

}  // namespace fw::qt_drawing
