#pragma once

#include <cstdint>

#include "mapdata/Georeference.h"
#include "tools/mapgen/Vec2.h"

class CMapData;

namespace mapgen {

// A place on the WGS-84 ellipsoid in degrees.
struct GeoPlace {
    double latitude;
    double longitude;
};

// The centre of Yaroslavl, on the Volga.
inline constexpr GeoPlace kCityCentre{57.6261, 39.8845};

// A linear polynomial placing `mapCentre` at `place`, north up (map y grows
// southward), scaled by the ellipsoid's radii of curvature there to
// `unitsPer100m`.
GeoPolynomial MakeCityPolynomial(GeoPlace place, Vec2 mapCentre, uint16_t unitsPer100m);

// Sets the map's scale and its georeference polynomial.
void SetCityGeoreference(CMapData& map, GeoPlace place, Vec2 mapCentre, uint16_t unitsPer100m);

}  // namespace mapgen
