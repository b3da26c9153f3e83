#pragma once

#include <cstdint>

#include "platform/Geometry.h"

// Clips the segment a-b to the rectangle, whose four edges belong to it:
// 1 when some of it is inside (a and b moved onto the edges where they lay
// outside), 0 when all of it is outside. Integer Cohen-Sutherland.
int16_t ClipSegmentToRect(const fw::Rect* rect, fw::Point* a, fw::Point* b);
