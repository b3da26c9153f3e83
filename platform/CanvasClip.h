#pragma once

#include <QPolygonF>
#include <QRectF>
#include <span>
#include <vector>

#include "platform/Geometry.h"

// Cutting geometry down to a box around the target before it reaches
// QPainter, which misbehaves with coordinates far outside its device.
namespace fw::canvas_clip {

// One visible run of a clipped polyline, and how far along the line it
// starts, counted in steps of the larger axis (the way dash patterns run).
struct Run {
    QPolygonF points;
    double startDistance = 0;
};

std::vector<Run> ClipPolyline(std::span<const QPointF> points, const QRectF& box);

// A closed ring cut to the box; inside the box its even-odd area is the
// ring's. Empty when nothing of it is inside.
QPolygonF ClipRing(std::span<const QPointF> ring, const QRectF& box);

// The ellipse inscribed in a box as a ring whose chords stray at most half a
// pixel from the curve (up to 65536 points), for ellipses too large to hand
// over whole.
QPolygonF EllipseRing(const QRectF& box);

std::vector<QPointF> ToPointsF(std::span<const Point> points);

}  // namespace fw::canvas_clip
