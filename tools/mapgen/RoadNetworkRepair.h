#pragma once

#include "tools/mapgen/RoadNetwork.h"

namespace mapgen {

// Drops every segment outside the connected part with the most segments.
void KeepLargestPart(RoadNetwork& network);

// Makes two-way, street by street, the one-way streets that leave part of
// the network unreachable, until every junction can be reached from every
// other one.
void OpenTrappingOneWays(RoadNetwork& network);

// Orders the segments by road class, keeping their order within a class.
void OrderByRoadClass(RoadNetwork& network);

}  // namespace mapgen
