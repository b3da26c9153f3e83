#pragma once

#include "tools/mapgen/WaterFeatures.h"

namespace mapgen {

// The central square, parks (some with a pond), industrial zones, and
// forests around the city, some with clearings: their areas, and the
// ground they cover.
class GreenAreas {
public:
    GreenAreas(const FeatureContext& context, MapRandom random) : m_c(context), m_random(random) {}

    // What streets must go around: the square and the parks.
    void LayInnerAreas();
    // What lies beyond the streets or beneath the buildings.
    void LayOuterAreas();

private:
    void LaySquare();
    void LayParks();
    void LayIndustry();
    void LayForests();
    // A free spot for an area of `size` at a distance from the centre in
    // [nearest, farthest], clear of water, green and the main roads; false
    // when none was found.
    bool FindSpot(double size, double nearest, double farthest, bool clearOfRoads, Vec2& spot);

    const FeatureContext& m_c;
    MapRandom m_random;
};

}  // namespace mapgen
