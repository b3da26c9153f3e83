#pragma once

#include <cstdint>

#include "platform/Geometry.h"

// Where a point lies against a rectangle whose four edges count as inside,
// for Cohen-Sutherland clipping: 8 above, 4 below, plus 1 left, 2 right.
inline uint8_t OutCode(const fw::Rect& r, const fw::Point& p) {
    uint8_t code = 0;
    if (p.y < r.top) {
        code = 8;
    } else if (p.y > r.bottom) {
        code = 4;
    }
    if (p.x < r.left) {
        code |= 1;
    } else if (p.x > r.right) {
        code |= 2;
    }
    return code;
}
