#pragma once

#include <functional>
#include <span>
#include <vector>

#include "tools/mapgen/MapRandom.h"
#include "tools/mapgen/Vec2.h"

namespace mapgen {

using Ring = std::vector<Vec2>;  // a closed outline, its first point not repeated
using Path = std::vector<Vec2>;  // an open polyline

// Where segments ab and cd cross: a + t (b - a) = c + u (d - c) with t and u
// in [0, 1]. False for parallel segments and for segments that miss.
bool SegmentsCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d, double& t, double& u);

double PathLength(std::span<const Vec2> path);

// A round outline of about `radius` with a wavy edge, one point every
// `step` map units.
Ring MakeBlob(Vec2 centre, double radius, double waviness, double step, MapRandom& random);

// A random offset at a distance in [nearest, farthest), in any direction.
Vec2 RandomPolar(MapRandom& random, double nearest, double farthest);

// The path moved sideways (to its left for a positive offset) by
// offset(i) at point i.
Path OffsetPath(std::span<const Vec2> path, const std::function<double(std::size_t)>& offset);

// The stretches of segment ab (as fractions of its length, in order) on
// which `inside` holds, probed every `step` map units and refined at their
// ends.
struct Stretch {
    double from;
    double to;
};
std::vector<Stretch> InsideStretches(Vec2 a, Vec2 b, const std::function<bool(Vec2)>& inside,
                                     double step);

}  // namespace mapgen
