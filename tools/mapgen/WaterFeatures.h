#pragma once

#include <vector>

#include "tools/mapgen/CityPlan.h"
#include "tools/mapgen/MapAssembler.h"
#include "tools/mapgen/MapDictionary.h"
#include "tools/mapgen/NameMaker.h"
#include "tools/mapgen/NameTable.h"
#include "tools/mapgen/OccupancyGrid.h"

namespace mapgen {

// The river's centre line with its half width at each point.
struct River {
    Path centre;
    std::vector<double> halfWidth;
};

// What the water layer and everything placed after it share.
struct FeatureContext {
    const CityOptions& cityOptions;
    const CityPlan& plan;
    OccupancyGrid& ground;
    const MapDictionary& dictionary;
    NameMaker& nameMaker;
    NameTable& names;
    MapAssembler& objects;
};

// A river across the whole map with islands in it, and lakes, some with an
// island: areas whose islands are holes, one record per ring.
class WaterFeatures {
public:
    WaterFeatures(const FeatureContext& context, MapRandom random)
        : m_c(context), m_random(random) {}

    void Lay();
    const River& MainRiver() const { return m_river; }

private:
    void LayRiver();
    void LayLakes();
    std::vector<Ring> RiverIslands();
    bool ClearOfRiver(Vec2 p, double margin) const;
    Vec2 ClampToMap(Vec2 p) const;

    const FeatureContext& m_c;
    MapRandom m_random;
    River m_river;
};

}  // namespace mapgen
