#pragma once

#include <cstdint>
#include <vector>

#include "platform/Geometry.h"
#include "tools/mapgen/PlaneGeometry.h"

namespace mapgen {

// Street classes in the order of the road layers.
enum class RoadClass : uint8_t { Avenue, Street, OneWay, Lane };

// A whole street as laid out, before it is cut at its junctions.
struct Street {
    Path points;
    bool closed = false;  // a ring road: the last point joins the first
    RoadClass roadClass = RoadClass::Street;
    uint32_t name = 0;    // names buffer offset
    bool oneWay = false;  // driven in the order of its points only
};

// One road segment: a piece of a street from one junction (or dead end) to
// the next, end 0 at its first point and end 1 at its last.
struct RoadSegment {
    std::vector<fw::Point> points;
    int32_t node[2] = {-1, -1};
    RoadClass roadClass = RoadClass::Street;
    uint32_t name = 0;
    bool oneWay = false;
    int32_t street = -1;
};

// The segments ordered by road class, then by street and along it; the
// index of a segment is its number in the road link table.
struct RoadNetwork {
    std::vector<RoadSegment> segments;
    std::vector<fw::Point> nodes;
};

}  // namespace mapgen
