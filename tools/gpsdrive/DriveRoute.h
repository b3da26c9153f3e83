#pragma once

#include <cstdint>
#include <vector>

#include "tools/gpsdrive/DrivePath.h"

class CMapData;

// The route search's route between two road segments of a map (from either
// end of the start to either end of the finish, the first pair with a
// route), as geographic points through the map's georeference. Empty when
// there is no route.
namespace gpsdrive {

std::vector<GeoPoint> RoutePath(const CMapData& map, int32_t startSegment, int32_t finishSegment);

}  // namespace gpsdrive
