#pragma once

#include <cstdint>

#include "platform/Geometry.h"

// Cohen-Sutherland clipping shared by the area filler, the one-way arrows
// and the route drawing.
// Points may lie far off screen: differences of their coordinates reach
// 2^32, so the interpolation's products are worked in 128 bits.

// Where the segment from-to meets the side named by the highest bit of code
// (top, bottom, right, left; see OutCode), measured from `from`.
fw::Point OntoBoundary(const fw::Rect& clip, uint8_t code, fw::Point from, fw::Point to);

// Cuts the segment a-b to clip, whose edges count as inside; false when
// nothing of it lies there.
bool ClipSegment(fw::Point& a, fw::Point& b, const fw::Rect& clip);
