#pragma once

#include "tools/mapgen/WaterFeatures.h"

namespace mapgen {

// Railway lines across the map, gently curved and passing the centre at a
// distance, with a station and platforms along them inside the city.
class Railway {
public:
    Railway(const FeatureContext& context, MapRandom random) : m_c(context), m_random(random) {}

    void Lay();

private:
    Path LineAcross(double angle, double offset);
    void AddStations(const Path& line, bool mainLine);

    const FeatureContext& m_c;
    MapRandom m_random;
};

}  // namespace mapgen
