#pragma once

#include <cstdint>
#include <cstdlib>

#include "platform/Geometry.h"

// |dx| + |dy| between two points, in 64 bits so that far-off points do not
// overflow.
inline int64_t ManhattanDistance(fw::Point a, fw::Point b) {
    return std::llabs(int64_t{a.x} - b.x) + std::llabs(int64_t{a.y} - b.y);
}
