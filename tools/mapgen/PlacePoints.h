#pragma once

#include <vector>

#include "tools/mapgen/BuildingPlanner.h"

namespace mapgen {

// Point objects in the city's buildings: schools, hospitals, churches,
// museums, theatres and post offices with names of their own, and shops,
// cafes, pharmacies and banks whose name comes first and the house number
// second. The firms' names are added last, after every name an object's
// 18-bit name field must reach.
class PlacePoints {
public:
    PlacePoints(const FeatureContext& context, MapRandom random) : m_c(context), m_random(random) {}

    void Lay(const std::vector<Building>& buildings);

private:
    void LayInstitutions();
    void LayFirms();
    const Building& AnyBuilding();

    const FeatureContext& m_c;
    MapRandom m_random;
    std::vector<const Building*> m_city;  // buildings inside the outer ring
};

}  // namespace mapgen
