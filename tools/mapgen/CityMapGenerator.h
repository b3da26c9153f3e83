#pragma once

#include <cstdint>
#include <string>

#include "tools/mapgen/CityOptions.h"

class CMapData;

namespace mapgen {

// What a generated map holds, for reports and tests.
struct CitySummary {
    int64_t objects = 0;  // objects, each of one or more records
    int64_t records = 0;
    int64_t coordWords = 0;
    int32_t names = 0;
    int32_t roadSegments = 0;
    int32_t roadLinks = 0;
    int32_t buildings = 0;
};

// The map units per 100 m of a generated map: a unit is half a metre.
inline constexpr uint16_t kUnitsPer100m = 200;

// Fills an empty map with a city made from the seed; the same cityOptions and
// seed give the same map, byte for byte. Raises std::exception when the
// city outgrows what a map can address.
CitySummary GenerateCityMap(const CityOptions& cityOptions, uint64_t seed, CMapData& map);

// Generates the city and writes it with the map's own writer to `path`,
// replacing the file only once all of it is written.
CitySummary WriteCityMap(const CityOptions& cityOptions, uint64_t seed, const std::string& path);

}  // namespace mapgen
