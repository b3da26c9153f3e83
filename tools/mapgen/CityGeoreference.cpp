/*
 * Builds the linear formula that turns longitude and latitude in radians into map units, and
 * stores it in the map with the matching scale. MakeCityPolynomial works out the four coefficients
 * it needs; SetCityGeoreference allocates the map's polynomial buffer before copying them in, then
 * records the byte count in the header.
 */
#include "tools/mapgen/CityGeoreference.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "mapdata/MapData.h"

namespace mapgen {

GeoPolynomial MakeCityPolynomial(GeoPlace place, Vec2 mapCentre, uint16_t unitsPer100m) {
    const double a = kWgs84Ellipsoid[0] * 1000;
    const double f = 1 / kWgs84Ellipsoid[1];
    const double e2 = f * (2 - f);
    const double latitude = place.latitude * std::numbers::pi / 180;
    const double longitude = place.longitude * std::numbers::pi / 180;
    const double w = 1 - e2 * std::sin(latitude) * std::sin(latitude);
    const double meridian = a * (1 - e2) / (w * std::sqrt(w));      // metres per radian of latitude
    const double parallel = a / std::sqrt(w) * std::cos(latitude);  // of longitude
    const double unitsPerMetre = unitsPer100m / 100.0;
    GeoPolynomial polynomial{};
    polynomial.c[1] = parallel * unitsPerMetre;
    // Solved so that c[0] + c[1] * longitude gives mapCentre.x at the place itself; at 200 units
    // per 100 m, c[1] is twice the metres per radian.
    polynomial.c[0] = mapCentre.x - polynomial.c[1] * longitude;
    // Map y grows southward, as the screen's does.
    polynomial.c[8] = -meridian * unitsPerMetre;
    polynomial.c[6] = mapCentre.y - polynomial.c[8] * latitude;
    return polynomial;
}

void SetCityGeoreference(CMapData& map, GeoPlace place, Vec2 mapCentre, uint16_t unitsPer100m) {
    GeoPolynomial polynomial = MakeCityPolynomial(place, mapCentre, unitsPer100m);
    map.m_Header.unitsPer100m = unitsPer100m;
    map.AllocatePolynomial(map_file::kPolynomialBytes);
    std::memcpy(map.m_pPolynomial, polynomial.c, sizeof polynomial.c);
    map.m_Header.polynomialBytes = map_file::kPolynomialBytes;
}

}  // namespace mapgen
