#pragma once

#include <vector>

#include "mapdata/RoadLink.h"
#include "tools/mapgen/RoadNetwork.h"

namespace mapgen {

// Driving and turning costs in tenths of a second, for map units of half a
// metre.
struct RoadCosts {
    static uint16_t Drive(const RoadSegment& segment);
    // Turning from `in` (the direction of arrival) into `out`.
    static uint16_t Turn(Vec2 in, Vec2 out);
    static constexpr uint16_t kUTurn = 300;
};

// The road link table of a network, sorted as the map stores it: links
// along each segment (one way only for a one-way street), and at every
// junction from each arriving segment end onto every other segment that
// may be entered there; a U-turn where nothing else may be entered.
std::vector<RoadLink> BuildRoadLinks(const RoadNetwork& network);

}  // namespace mapgen
