#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/Canvas.h"

// The small marker shapes that the overlays, one-way arrows, route, jam marks
// and correction track share. Each draws with the pen and brush selected in
// the canvas.

// p moved by (dx, dy): screen points far off the window still give shapes
// without 32-bit overflow, each coordinate kept at the nearest end of its
// range.
fw::Point OffsetPoint(fw::Point p, int64_t dx, int64_t dy);

// A square standing on a corner, its corners h from p.
void DrawSquareMarker(fw::Canvas& canvas, fw::Point p, int16_t h);

// An ellipse of radii rx and ry around p with a cross reaching one pixel
// beyond it.
void DrawEllipseCross(fw::Canvas& canvas, fw::Point p, int16_t rx, int16_t ry);

// A circle of radius 3 around p with a cross of half sizes hx and hy (plus one).
void DrawCircleCross(fw::Canvas& canvas, fw::Point p, int16_t hx, int16_t hy);

// The head of an arrow from a to b: first barb, tip b, second barb; the barbs
// lie len back toward a and halfWidth to either side. None when a equals b,
// which gives the arrow no direction.
std::optional<std::array<fw::Point, 3>> CalcArrowHead(fw::Point a, fw::Point b, int32_t len,
                                                      int32_t halfWidth);

// The head as a polyline, closed back to the first barb when `closed`;
// nothing when a equals b.
void DrawArrowHead(fw::Canvas& canvas, fw::Point a, fw::Point b, int32_t len, int32_t halfWidth,
                   bool closed);
