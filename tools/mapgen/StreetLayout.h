#pragma once

#include <functional>

#include "tools/mapgen/CityPlan.h"
#include "tools/mapgen/MapDictionary.h"
#include "tools/mapgen/MapRandom.h"
#include "tools/mapgen/NameMaker.h"
#include "tools/mapgen/NameTable.h"
#include "tools/mapgen/OccupancyGrid.h"
#include "tools/mapgen/StreetNetworkBuilder.h"
#include "tools/mapgen/WaterFeatures.h"

namespace mapgen {

// What laying out the streets draws on.
struct StreetContext {
    const CityOptions& cityOptions;
    const CityPlan& plan;
    const OccupancyGrid& ground;
    const River& river;
    const MapDictionary& dictionary;
    NameMaker& nameMaker;
    NameTable& names;
};

// Lays out the named streets of the city: ring roads and avenues (which
// become highways past the outer ring), a grid of streets and lanes in each
// district turned to face the centre, an older and denser grid inside the
// inner ring, and embankments along the river. Streets run a little past
// the edges of their districts so that they cross the roads there.
class StreetLayout {
public:
    StreetLayout(const StreetContext& context, MapRandom random) : m_c(context), m_random(random) {}

    void LayInto(StreetNetworkBuilder& network);

private:
    struct GridFrame {
        std::function<bool(Vec2)> inside;
        Vec2 centre;
        double reach;  // radius of a circle holding the district
        double angle;  // direction of the first family of streets
        double spacing[2];
        bool oldTown;
    };

    void LayRings(StreetNetworkBuilder& network);
    void LayRadials(StreetNetworkBuilder& network);
    void LayDistricts(StreetNetworkBuilder& network);
    void LayOldTown(StreetNetworkBuilder& network);
    void LayEmbankments(StreetNetworkBuilder& network);
    void LayGrid(const GridFrame& frame, StreetNetworkBuilder& network);
    void LayLanes(const GridFrame& frame, const double offsets[2], StreetNetworkBuilder& network);
    void AddStreet(Path points, RoadClass roadClass, Kind kind, StreetNetworkBuilder& network);
    uint32_t Name(Kind kind);
    Kind DistrictStreetKind();
    bool OnMap(Vec2 p) const;
    bool StreetsAllowed(Vec2 p) const;

    const StreetContext& m_c;
    MapRandom m_random;
};

}  // namespace mapgen
