/*
 * Turns a screen point and a few sizes into small outlines and hands them to the canvas as
 * polylines and ellipses. Computed corners pass through OffsetPoint, which keeps them within 32
 * bits. The two crossed markers share one helper, and DrawArrowHead draws the points that
 * CalcArrowHead works out.
 */
#include "render/MarkerShapes.h"

#include <cmath>

#include "common/NumericCast.h"

namespace {

fw::Rect BoxAround(fw::Point p, int64_t rx, int64_t ry) {
    const fw::Point topLeft = OffsetPoint(p, -rx, -ry);
    const fw::Point bottomRight = OffsetPoint(p, rx, ry);
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

// The ellipse in its box, then a vertical and a horizontal line through p
// reaching hx + 1 and hy + 1 from it.
void DrawCrossedEllipse(fw::Canvas& canvas, fw::Point p, const fw::Rect& box, int64_t hx,
                        int64_t hy) {
    canvas.Ellipse(box);
    const std::array<fw::Point, 2> vertical = {OffsetPoint(p, 0, -hy - 1),
                                               OffsetPoint(p, 0, hy + 1)};
    canvas.Polyline(vertical);
    const std::array<fw::Point, 2> horizontal = {OffsetPoint(p, -hx - 1, 0),
                                                 OffsetPoint(p, hx + 1, 0)};
    canvas.Polyline(horizontal);
}

}  // namespace

fw::Point OffsetPoint(fw::Point p, int64_t dx, int64_t dy) {
    // The 64-bit offset widens the sum, so only the result needs limiting: x 2147483647 moved by 3
    // stays 2147483647.
    return {SaturateToInt32(p.x + dx), SaturateToInt32(p.y + dy)};
}

void DrawSquareMarker(fw::Canvas& canvas, fw::Point p, int16_t h) {
    // A polyline does not close itself, so the fifth point repeats the first.
    const std::array<fw::Point, 5> corners = {OffsetPoint(p, 0, -h), OffsetPoint(p, -h, 0),
                                              OffsetPoint(p, 0, h), OffsetPoint(p, h, 0),
                                              OffsetPoint(p, 0, -h)};
    canvas.Polyline(corners);
}

void DrawEllipseCross(fw::Canvas& canvas, fw::Point p, int16_t rx, int16_t ry) {
    DrawCrossedEllipse(canvas, p, BoxAround(p, rx, ry), rx, ry);
}

void DrawCircleCross(fw::Canvas& canvas, fw::Point p, int16_t hx, int16_t hy) {
    DrawCrossedEllipse(canvas, p, BoxAround(p, 3, 3), hx, hy);
}

std::optional<std::array<fw::Point, 3>> CalcArrowHead(fw::Point a, fw::Point b, int32_t len,
                                                      int32_t halfWidth) {
    const double dx = static_cast<double>(int64_t{a.x} - b.x);
    const double dy = static_cast<double>(int64_t{a.y} - b.y);
    const double d = std::sqrt(dx * dx + dy * dy);
    // The differences are whole numbers, so d is 0 only when a equals b; dividing by it would give
    // no usable direction.
    if (d == 0) {
        return std::nullopt;
    }
    const double ux = dx / d;
    const double uy = dy / d;
    const auto barb = [&](double offsetX, double offsetY) {
        return OffsetPoint(b, TruncateToInt32(offsetX), TruncateToInt32(offsetY));
    };
    // The unit vector (ux, uy) points from b back to a, and (-uy, ux) is square to it. For a (0,
    // 0), b (10, 0), len 4 and halfWidth 2 it is (-1, 0), giving barbs (6, -2) and (6, 2).
    return std::array<fw::Point, 3>{barb(len * ux - halfWidth * uy, halfWidth * ux + len * uy), b,
                                    barb(halfWidth * uy + len * ux, len * uy - halfWidth * ux)};
}

void DrawArrowHead(fw::Canvas& canvas, fw::Point a, fw::Point b, int32_t len, int32_t halfWidth,
                   bool closed) {
    const auto head = CalcArrowHead(a, b, len, halfWidth);
    if (!head) {
        return;
    }
    const std::array<fw::Point, 4> points = {(*head)[0], (*head)[1], (*head)[2], (*head)[0]};
    // The fourth point only joins the second barb to the first, so an open head leaves it out.
    canvas.Polyline(std::span(points).first(closed ? 4 : 3));
}
