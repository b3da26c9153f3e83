#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/Geometry.h"

namespace mapgen {

// Appends the packed coordinate words of one record: the first point in two
// byte-plane words, then a word per step of at most a signed byte on each
// axis, or the escape word and a 16-bit step for a longer one. Points must
// lie on the 16-bit grid; consecutive equal points are not allowed.
void PackPolyline(std::span<const fw::Point> points, std::vector<uint16_t>& words);

}  // namespace mapgen
