#pragma once

#include <QBrush>
#include <QColor>
#include <QPen>
#include <QTransform>

#include "platform/Canvas.h"

// The canvas's value types as QPainter takes them.
namespace fw::qt_drawing {

inline QColor ToQColor(Color color) {
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

// Cosmetic one-pixel pens leave out a line's last pixel and keep their dash
// pattern in pixels; wide pens have round caps and joins.
QPen ToQPen(const Pen& pen);

// A pattern becomes a texture, which Qt repeats from the device origin.
QBrush ToQBrush(const Brush& brush);

QTransform ToTransform(const Mapping& mapping);

}  // namespace fw::qt_drawing
