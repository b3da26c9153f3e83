/*
 * Checks the conversion between longitude and latitude in radians and map units, in both
 * directions. Without a polynomial a fixed scale applies; with one, GeoToMap evaluates it and
 * MapToGeoA and MapToGeoB invert its linear part. The first tests set single coefficients to show
 * rounding, refusals and clamping. CityMapTest then builds a realistic rotated map from the
 * ellipsoid and compares it with geodesics computed by GeographicLib and with round trips.
 */
#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "mapdata/Georeference.h"
#include "mapdata/MapData.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180;
constexpr double kUnit = kPi / 65536;  // one map unit without a polynomial

void SetPolynomial(CMapData& map, const GeoPolynomial& polynomial) {
    map.AllocatePolynomial(sizeof polynomial);
    // The block and the size in the header are set separately, and the conversion needs both: a
    // size of 96 without a block gives the origin.
    map.m_Header.polynomialBytes = sizeof polynomial;
    std::memcpy(map.m_pPolynomial, &polynomial, sizeof polynomial);
}

fw::Point MapPoint(const CMapData& map, double longitude, double latitude) {
    // Preset to a value the tests do not expect, so a coordinate that was not written shows up.
    fw::Point p{-77, -77};
    map.GeoToMap(longitude, latitude, &p.x, &p.y);
    return p;
}

// x = 1000 + a * 65536 / pi, y = b * 65536 / pi.
GeoPolynomial OffsetLinear() {
    GeoPolynomial p{};
    // Coefficients 0 to 5 belong to x and 6 to 11 to y, each in the order constant, a, b, a^2, a
    // b, b^2.
    p.c[0] = 1000;
    p.c[1] = 65536 / kPi;
    p.c[8] = 65536 / kPi;
    return p;
}

TEST(GeoToMapTest, WithoutPolynomialAUnitIsPiOver65536Radians) {
    struct FallbackCase {
        double a, b;
        int32_t x, y;
    };
    // Half a unit is added before truncation, so 2.4 gives 2.9 and then 2. Below zero this is not
    // rounding to nearest: -1.7 gives -1. For 37.6 degrees, 13689.74 + 0.5 gives 13690.
    const FallbackCase cases[] = {
        {kUnit, 0, 1, 0},
        {-1.7 * kUnit, 0, -1, 0},  // 0.5 - 1.7 = -1.2, truncated toward zero
        {-0.3 * kUnit, 2.4 * kUnit, 0, 2},
        {37.6 * kDegree, 55.75 * kDegree, 13690, 20298},
    };
    CMapData map;
    for (const FallbackCase& c : cases) {
        const fw::Point p = MapPoint(map, c.a, c.b);
        EXPECT_EQ(p.x, c.x) << c.a;
        EXPECT_EQ(p.y, c.y) << c.b;
    }
}

TEST(MapToGeoTest, WithoutPolynomialAUnitIsPiOver65536Radians) {
    CMapData map;
    // The way back is a plain multiplication, without the half unit of the forward way, so exact
    // comparison works.
    EXPECT_EQ(map.MapToGeoA(1, 0), kUnit);
    EXPECT_EQ(map.MapToGeoB(1, 0), 0.0);
    EXPECT_EQ(map.MapToGeoA(0, -3), 0.0);
    EXPECT_EQ(map.MapToGeoB(0, -3), -3 * kUnit);
}

TEST(GeoToMapTest, UnusablePolynomialGivesTheOrigin) {
    struct UnusableCase {
        const char* name;
        uint16_t bytes;
        bool block;
    };
    const UnusableCase cases[] = {
        {"48-byte section", 48, true},
        {"200-byte section", 200, true},
        {"96 bytes without a block", 96, false},
    };
    for (const UnusableCase& c : cases) {
        CMapData map;
        if (c.block) {
            map.AllocatePolynomial(c.bytes);
            GeoPolynomial p = OffsetLinear();
            std::memcpy(map.m_pPolynomial, &p, sizeof p);
        }
        map.m_Header.polynomialBytes = c.bytes;
        // At this point the fixed scale would give x about 10430 and the polynomial about 11430.
        // Getting 0 shows that an unusable section does not fall back to the fixed scale.
        const fw::Point p = MapPoint(map, 0.5, 0.7);
        EXPECT_EQ(p.x, 0) << c.name;
        EXPECT_EQ(p.y, 0) << c.name;
    }
}

TEST(GeoToMapTest, NaNAndHugeValuesGiveDefinedUnits) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    CMapData plain;
    // Converting NaN or an out-of-range double to an integer is undefined in C++, so NaN has to
    // become 0 and larger values the nearest int32_t limit. Each axis is handled by itself: a NaN
    // longitude leaves y at its limit.
    EXPECT_EQ(MapPoint(plain, nan, 1e300).x, 0);
    EXPECT_EQ(MapPoint(plain, nan, 1e300).y, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(MapPoint(plain, -std::numeric_limits<double>::infinity(), 0).x,
              std::numeric_limits<int32_t>::min());

    CMapData map;
    SetPolynomial(map, OffsetLinear());
    EXPECT_EQ(MapPoint(map, nan, 0.1).x, 0);
    // 1e10 times 65536 / pi is about 2e14, far above the int32_t range, so the polynomial path
    // must clamp as well.
    EXPECT_EQ(MapPoint(map, 0.1, 1e10).y, std::numeric_limits<int32_t>::max());
}

TEST(GeoreferenceTest, LinearPolynomialMapsBackWithinOneUnit) {
    CMapData map;
    SetPolynomial(map, OffsetLinear());
    const double points[][2] = {{0.01, 0.02}, {-0.5, 0.3}, {1.2, -0.9}, {-3.0, -1.5}};
    for (const auto& g : points) {
        const fw::Point p = MapPoint(map, g[0], g[1]);
        EXPECT_NEAR(p.x, 1000 + g[0] / kUnit, 1.0) << g[0];
        EXPECT_NEAR(p.y, g[1] / kUnit, 1.0) << g[1];
        // The unit stored is up to one off the exact value, so the angle may come back up to one
        // kUnit off.
        EXPECT_NEAR(map.MapToGeoA(p.x, p.y), g[0], kUnit) << g[0];
        EXPECT_NEAR(map.MapToGeoB(p.x, p.y), g[1], kUnit) << g[1];
    }
}

TEST(GeoreferenceTest, QuadraticTermsMapForwardButHaveNoInverse) {
    struct QuadraticCase {
        int coefficient;
        int32_t dx, dy;  // of 4000 times a^2, a b or b^2 at (0.5, -0.4)
    };
    // At (0.5, -0.4) the products are 0.25, -0.2 and 0.16, which times 4000 give 1000, -800 and
    // 640.
    const QuadraticCase cases[] = {
        {3, 1000, 0}, {4, -800, 0}, {5, 640, 0}, {9, 0, 1000}, {10, 0, -800}, {11, 0, 640},
    };
    CMapData linear;
    SetPolynomial(linear, OffsetLinear());
    const fw::Point base = MapPoint(linear, 0.5, -0.4);
    for (const QuadraticCase& c : cases) {
        GeoPolynomial polynomial = OffsetLinear();
        polynomial.c[c.coefficient] = 4000;
        CMapData map;
        SetPolynomial(map, polynomial);
        const fw::Point p = MapPoint(map, 0.5, -0.4);
        // Both points were cut to whole units separately, so their difference may be off by one.
        EXPECT_NEAR(p.x - base.x, c.dx, 1) << c.coefficient;
        EXPECT_NEAR(p.y - base.y, c.dy, 1) << c.coefficient;
        // The inverse handles the linear part only. One quadratic coefficient is enough for both
        // angles to be given as 0, whichever axis it belongs to.
        EXPECT_EQ(map.MapToGeoA(p.x, p.y), 0.0) << c.coefficient;
        EXPECT_EQ(map.MapToGeoB(p.x, p.y), 0.0) << c.coefficient;
    }
}

TEST(MapToGeoTest, DegenerateLinearPolynomialGivesZero) {
    struct DegenerateCase {
        const char* name;
        double c1, c2, c7, c8;
        bool longitudeRefused, latitudeRefused;
    };
    // In the first two cases the determinant is 1e5 * 5e-8 = 0.005, large enough, so only the
    // angle tied to the tiny coefficient is refused. In the last one each coefficient passes, but
    // the determinant is 2e-4 * 2e-4 = 4e-8.
    const DegenerateCase cases[] = {
        {"latitude coefficient under 1e-7", 1e5, 0, 0, 5e-8, true, false},
        {"longitude coefficient under 1e-7", 5e-8, 0, 0, 1e5, false, true},
        {"singular", 1e3, 1e3, 1e3, 1e3, true, true},
        {"determinant under 1e-7", 2e-4, 0, 0, 2e-4, true, true},
    };
    for (const DegenerateCase& c : cases) {
        GeoPolynomial polynomial{};
        polynomial.c[1] = c.c1;
        polynomial.c[2] = c.c2;
        polynomial.c[7] = c.c7;
        polynomial.c[8] = c.c8;
        CMapData map;
        SetPolynomial(map, polynomial);
        // The constants are 0 and the map point is not, so a real answer is nonzero and 0 can only
        // mean a refusal.
        EXPECT_EQ(map.MapToGeoA(100, 200) == 0.0, c.longitudeRefused) << c.name;
        EXPECT_EQ(map.MapToGeoB(100, 200) == 0.0, c.latitudeRefused) << c.name;
    }
}

// A city map of Moscow: half a metre per unit, turned by 0.01 radians, the
// city centre at the middle of the 16-bit map units.
class CityMapTest : public ::testing::Test {
protected:
    static constexpr double kLongitude = 37.6173 * kDegree;
    static constexpr double kLatitude = 55.7558 * kDegree;
    static constexpr double kUnitsPerMetre = 2;
    static constexpr double kTurn = 0.01;
    // The half keeps the centre away from a whole number, so truncation gives 32768 even if the
    // sum is slightly off.
    static constexpr double kCentre = 32768.5;

    void SetUp() override { SetPolynomial(m_map, CityPolynomial()); }

    static GeoPolynomial CityPolynomial() {
        // The ellipsoid array holds the semi-major axis in kilometres and the inverse flattening.
        const double a = kWgs84Ellipsoid[0] * 1000;
        const double f = 1 / kWgs84Ellipsoid[1];
        const double e2 = f * (2 - f);
        const double w = 1 - e2 * std::sin(kLatitude) * std::sin(kLatitude);
        // Units per radian of longitude: the radius of the parallel at this latitude, about 3.6e6
        // m, times 2. The next line uses the radius of curvature along the meridian, about 6.4e6
        // m.
        const double perLongitude = a / std::sqrt(w) * std::cos(kLatitude) * kUnitsPerMetre;
        const double perLatitude = a * (1 - e2) / (w * std::sqrt(w)) * kUnitsPerMetre;
        GeoPolynomial p{};
        // The east and north scales are turned by kTurn: x takes cos of east minus sin of north, y
        // takes sin of east plus cos of north.
        p.c[1] = std::cos(kTurn) * perLongitude;
        p.c[2] = -std::sin(kTurn) * perLatitude;
        // Solved so that the city centre lands on kCentre, which needs c[1] and c[2] first. c[6]
        // depends on c[7] and c[8] in the same way.
        p.c[0] = kCentre - p.c[1] * kLongitude - p.c[2] * kLatitude;
        p.c[7] = std::sin(kTurn) * perLongitude;
        p.c[8] = std::cos(kTurn) * perLatitude;
        p.c[6] = kCentre - p.c[7] * kLongitude - p.c[8] * kLatitude;
        return p;
    }

    CMapData m_map;
};

TEST_F(CityMapTest, CentreAndGeodesicOffsetsLandWhereTheMapSays) {
    const fw::Point centre = MapPoint(m_map, kLongitude, kLatitude);
    EXPECT_EQ(centre.x, 32768);
    EXPECT_EQ(centre.y, 32768);

    struct OffsetCase {
        double azimuth;  // degrees
        double dx, dy;   // units expected for 5 km
    };
    // 5 km are 10000 units. Azimuth 225 is south-west, 10000 / sqrt(2) = 7071 units on each axis
    // before the turn.
    const OffsetCase cases[] = {
        {90, 10000 * std::cos(kTurn), 10000 * std::sin(kTurn)},
        {0, -10000 * std::sin(kTurn), 10000 * std::cos(kTurn)},
        {225, -7071 * (std::cos(kTurn) - std::sin(kTurn)),
         -7071 * (std::sin(kTurn) + std::cos(kTurn))},
    };
    for (const OffsetCase& c : cases) {
        double lat = 0;
        double lon = 0;
        // GeographicLib takes latitude first and degrees, while MapPoint takes longitude first and
        // radians.
        GeographicLib::Geodesic::WGS84().Direct(kLatitude / kDegree, kLongitude / kDegree,
                                                c.azimuth, 5000, lat, lon);
        const fw::Point p = MapPoint(m_map, lon * kDegree, lat * kDegree);
        // The map is linear and the earth is not, so 15 units, or 7.5 m, are allowed over 5 km.
        EXPECT_NEAR(p.x - centre.x, c.dx, 15) << c.azimuth;
        EXPECT_NEAR(p.y - centre.y, c.dy, 15) << c.azimuth;
    }
}

TEST_F(CityMapTest, GeographicPointsRoundTripWithinOneUnit) {
    for (double north = -10e3; north <= 10e3; north += 2500) {
        for (double east = -15e3; east <= 15e3; east += 3750) {
            // Rough metres per radian are enough here, as they only spread the points. The
            // farthest, 15 km or about 30000 units east, still lies within the 16-bit units.
            const double lat = kLatitude + north / 6.36e6;
            const double lon = kLongitude + east / 3.59e6;
            const fw::Point p = MapPoint(m_map, lon, lat);
            const double backLon = m_map.MapToGeoA(p.x, p.y);
            const double backLat = m_map.MapToGeoB(p.x, p.y);
            // Truncation moves a point by under one unit (half a metre) on each axis.
            EXPECT_LT(VincentyInverse(lat, lon, backLat, backLon, kWgs84Ellipsoid, nullptr), 0.75)
                << north << " " << east;
            const fw::Point again = MapPoint(m_map, backLon, backLat);
            EXPECT_LE(std::abs(again.x - p.x), 1) << north << " " << east;
            EXPECT_LE(std::abs(again.y - p.y), 1) << north << " " << east;
        }
    }
}

TEST_F(CityMapTest, MapPointsRoundTripWithinOneUnit) {
    // Includes both ends of the 16-bit range. The angles map back to almost the same whole number,
    // and truncating a value just below it loses one unit, which is why a difference of 1 is
    // allowed.
    const fw::Point points[] = {{0, 0}, {32768, 32768}, {65535, 65535}, {1234, 60000}, {50000, 77}};
    for (const fw::Point& p : points) {
        const fw::Point again =
            MapPoint(m_map, m_map.MapToGeoA(p.x, p.y), m_map.MapToGeoB(p.x, p.y));
        EXPECT_LE(std::abs(again.x - p.x), 1) << p.x << "," << p.y;
        EXPECT_LE(std::abs(again.y - p.y), 1) << p.x << "," << p.y;
    }
}

}  // namespace
