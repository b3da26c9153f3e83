/*
 * Checks the geodesic and angle helpers of the map code, mostly against GeographicLib as an
 * independent reference. A GeodesicCase in degrees goes through both Oracle and Vincenty, which
 * bring the results to the same units, metres and radians in [0, 2 pi), so ExpectAgreement can
 * compare them directly. Inputs without a usable reference, such as equal points or antipodes, are
 * checked for range or for exact equality with a shifted start instead. The last tests cover the
 * metres per small coordinate step and the angle folding that the azimuths rely on.
 */
#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "mapdata/Georeference.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180;
// Semi-major axis in kilometres, then the inverse flattening, the layout VincentyInverse takes.
constexpr double kClarke1866[2] = {6378.2064, 294.9786982138};

// Two points in degrees.
struct GeodesicCase {
    const char* name;
    double lat1, lon1, lat2, lon2;
};

struct Solution {
    double distance;  // metres
    double azimuth;   // radians, [0, 2 pi)
};

// GeographicLib wants the axis in metres and the flattening itself, hence the factor 1000 and the
// reciprocal. It returns azimuths in degrees with west negative, so -90 becomes 3 pi / 2 here.
Solution Oracle(const GeodesicCase& c, const double ellipsoid[2]) {
    const GeographicLib::Geodesic geodesic(ellipsoid[0] * 1000, 1 / ellipsoid[1]);
    double distance = 0;
    double azimuth1 = 0;
    double azimuth2 = 0;
    geodesic.Inverse(c.lat1, c.lon1, c.lat2, c.lon2, distance, azimuth1, azimuth2);
    return {distance, NormalizeAngle(azimuth1 * kDegree)};
}

// VincentyInverse takes radians, while the cases are written in degrees.
Solution Vincenty(const GeodesicCase& c, const double ellipsoid[2]) {
    Solution s{};
    s.distance = VincentyInverse(c.lat1 * kDegree, c.lon1 * kDegree, c.lat2 * kDegree,
                                 c.lon2 * kDegree, ellipsoid, &s.azimuth);
    return s;
}

// Takes the shorter way round the circle, for angles already in [0, 2 pi). Azimuths of 0.1 and 2
// pi - 0.1 differ by 2 pi - 0.2 as numbers but are 0.2 apart; without this, northward lines could
// fail on rounding alone.
double AngleApart(double a, double b) {
    const double d = std::fabs(a - b);
    return std::min(d, 2 * kPi - d);
}

void ExpectAgreement(const GeodesicCase& c, const double ellipsoid[2]) {
    const Solution expected = Oracle(c, ellipsoid);
    const Solution actual = Vincenty(c, ellipsoid);
    EXPECT_NEAR(actual.distance, expected.distance, 1e-3) << c.name;
    EXPECT_LT(AngleApart(actual.azimuth, expected.azimuth), 1e-8) << c.name;
}

TEST(VincentyInverseTest, AgreesWithGeographicLibToAMillimetre) {
    // Besides ordinary routes, these cover very short lines, meridians, poles, the equator and a
    // longitude difference that crosses 180 degrees. The last two come near the antipodes but
    // still converge, unlike the cases of NearAntipodesEndAfterTheLastPass.
    const GeodesicCase cases[] = {
        {"0.15 m", -30, 20, -29.999999, 20.000001},
        {"0.6 m east", 55.7558, 37.6173, 55.7558, 37.61731},
        {"1.1 m north", 55.7558, 37.6173, 55.75581, 37.6173},
        {"Moscow - St Petersburg", 55.7558, 37.6173, 59.9343, 30.3351},
        {"Moscow - New York", 55.7558, 37.6173, 40.7128, -74.0060},
        {"Sydney - London", -33.8688, 151.2093, 51.5074, -0.1278},
        {"Buenos Aires - Tokyo", -34.6037, -58.3816, 35.6762, 139.6503},
        {"across the date line", 64.8378, -147.7164, 43.0642, 141.3469},
        {"meridian north", 0, 0, 60, 0},
        {"meridian south", 10, 5, -75, 5},
        {"meridian pole to pole", 90, 0, -90, 0},
        {"meridian over the pole", 89.9, 0, 89.9, 180},
        {"from the pole", 90, 0, 80, 123},
        {"equator quarter", 0, 0, 0, 90},
        {"equator west", 0, 10, 0, -100},
        {"equator 179.3 degrees", 0, 0, 0, 179.3},
        {"near-antipodal off the equator", 40, 0, -39.5, 179},
    };
    for (const GeodesicCase& c : cases) {
        ExpectAgreement(c, kWgs84Ellipsoid);
    }
}

TEST(VincentyInverseTest, UsesTheGivenEllipsoid) {
    const GeodesicCase cases[] = {
        {"Moscow - New York", 55.7558, 37.6173, 40.7128, -74.0060},
        {"meridian", -20, 3, 70, 3},
    };
    for (const GeodesicCase& c : cases) {
        ExpectAgreement(c, kClarke1866);
        // The two ellipsoids must differ by more than a metre on these lines, a thousand times the
        // tolerance above; otherwise the agreement wouldn't prove that the argument is used.
        EXPECT_GT(
            std::fabs(Vincenty(c, kClarke1866).distance - Oracle(c, kWgs84Ellipsoid).distance), 1.0)
            << c.name;
    }
}

// Close to antipodal points the iteration does not settle within its 49
// passes; the last pass's values are returned as they are: finite, in range,
// and short of the geodesic by up to about 133 km in these cases.
TEST(VincentyInverseTest, NearAntipodesEndAfterTheLastPass) {
    const GeodesicCase cases[] = {
        {"equator 179.5 degrees", 0, 0, 0, 179.5},
        {"0.5 degrees off, 179.5 apart", 0, 0, 0.5, 179.5},
        {"0.5 degrees off, 179.7 apart", 0, 0, 0.5, 179.7},
        {"10 degrees each side", 10, 0, -10, 179.9},
        {"30 degrees each side", 30, 0, -30, 179.5},
        {"exact antipodes", 45, 0, -45, 180},
    };
    for (const GeodesicCase& c : cases) {
        const Solution expected = Oracle(c, kWgs84Ellipsoid);
        const Solution actual = Vincenty(c, kWgs84Ellipsoid);
        ASSERT_TRUE(std::isfinite(actual.distance)) << c.name;
        // The bound leaves a little room above the largest known shortfall. The azimuth is checked
        // only for its range, because an unsettled iteration needn't give the true direction.
        EXPECT_NEAR(actual.distance, expected.distance, 140e3) << c.name;
        EXPECT_GE(actual.azimuth, 0.0) << c.name;
        EXPECT_LT(actual.azimuth, 2 * kPi) << c.name;
    }
}

// For a start exactly opposite the end, the result must equal that of a start moved 1e-5 radians
// north, to the last bit. The cases take a longitude difference of pi with either sign, and
// latitudes both on and off the equator.
TEST(VincentyInverseTest, AntipodesWithOppositeLatitudesStartNudgedNorth) {
    struct NudgeCase {
        double lat1, lon1, lat2, lon2;
    };
    const NudgeCase cases[] = {
        {0, 0, 0, kPi},
        {0, kPi, 0, 0},
        {0, -kPi / 2, 0, kPi / 2},
        {0.3, 0, -0.3, -kPi},
    };
    for (const NudgeCase& c : cases) {
        // Different start values, so two azimuths left unwritten wouldn't compare equal.
        double azimuth = -1;
        double nudgedAzimuth = -2;
        const double distance =
            VincentyInverse(c.lat1, c.lon1, c.lat2, c.lon2, kWgs84Ellipsoid, &azimuth);
        const double nudged =
            VincentyInverse(c.lat1 + 1e-5, c.lon1, c.lat2, c.lon2, kWgs84Ellipsoid, &nudgedAzimuth);
        EXPECT_EQ(distance, nudged) << c.lat1 << " " << c.lon1;
        EXPECT_EQ(azimuth, nudgedAzimuth) << c.lat1 << " " << c.lon1;
    }
}

TEST(VincentyInverseTest, EqualPointsAreNoDistanceApart) {
    const double points[][2] = {{0, 0}, {0.9, 0.5}, {-0.3, 2.5}, {-1.2, -3.0}, {1.5, 0.1}};
    for (const auto& p : points) {
        // There is no direction between equal points, so any azimuth in range will do; -1 lies
        // outside it and exposes an output that wasn't set.
        double azimuth = -1;
        const double distance = VincentyInverse(p[0], p[1], p[0], p[1], kWgs84Ellipsoid, &azimuth);
        EXPECT_NEAR(distance, 0.0, 1e-6) << p[0] << " " << p[1];
        EXPECT_GE(azimuth, 0.0) << p[0] << " " << p[1];
        EXPECT_LT(azimuth, 2 * kPi) << p[0] << " " << p[1];
    }
}

TEST(VincentyInverseTest, AzimuthRunsClockwiseFromNorthInZeroToTwoPi) {
    struct AzimuthCase {
        double lat2, lon2, azimuth;
    };
    const AzimuthCase cases[] = {
        {0.1, 0, 0},
        {0, 0.1, kPi / 2},
        {-0.1, 0, kPi},
        {0, -0.1, 3 * kPi / 2},  // atan2 gives -pi/2
    };
    for (const AzimuthCase& c : cases) {
        double azimuth = -1;
        const double distance = VincentyInverse(0, 0, c.lat2, c.lon2, kWgs84Ellipsoid, &azimuth);
        // The tolerance is about one rounding step of a double near 3 pi / 2.
        EXPECT_NEAR(azimuth, c.azimuth, 1e-15) << c.lat2 << " " << c.lon2;
        // The azimuth output is optional, and leaving it out must not change the distance.
        EXPECT_EQ(VincentyInverse(0, 0, c.lat2, c.lon2, kWgs84Ellipsoid, nullptr), distance);
    }
}

TEST(StepDistanceTest, MetresPerStepMatchGeographicLib) {
    const GeographicLib::Geodesic& geodesic = GeographicLib::Geodesic::WGS84();
    // The step functions give metres for 2e-9 radians. GeographicLib takes degrees, so the step is
    // converted; at the equator it is about 12.8 mm along the parallel.
    const double step = 2e-9 / kDegree;
    for (const double lat : {0.0, 0.5, 1.0, 1.5, -0.7}) {
        const double latDegrees = lat / kDegree;
        double alongMeridian = 0;
        double alongParallel = 0;
        geodesic.Inverse(latDegrees, 0, latDegrees + step, 0, alongMeridian);
        geodesic.Inverse(latDegrees, 0, latDegrees, step, alongParallel);
        EXPECT_NEAR(LatitudeStepDistance(lat, kWgs84Ellipsoid), alongMeridian, 1e-9) << lat;
        EXPECT_NEAR(LongitudeStepDistance(lat, kWgs84Ellipsoid), alongParallel, 1e-9) << lat;
    }
}

// Unlike std::fmod, whose result takes the sign of the dividend: -7 is -3 * 3 + 2, so FMod(-7, 3)
// is 2 where std::fmod gives -1.
TEST(AngleTest, FModKeepsTheSignOfTheDivisor) {
    struct FModCase {
        double x, y, expected;
    };
    const FModCase cases[] = {
        {7, 3, 1},
        {-7, 3, 2},
        {7, -3, -2},
        {-7, -3, -1},
        {6, 3, 0},
        {-1e-20, 3, 0},  // rounds to 3 itself before the fold
    };
    for (const FModCase& c : cases) {
        EXPECT_EQ(FMod(c.x, c.y), c.expected) << c.x << " " << c.y;
    }
}

TEST(AngleTest, NormalizeAngleGivesZeroToTwoPi) {
    struct AngleCase {
        double x, expected;
    };
    // Whole turns drop out in both directions: 5 pi loses two turns and gives pi, and -7 pi / 2
    // gains two and gives pi / 2. Adding a turn to -1e-20 rounds to 2 pi itself, which has to come
    // out as 0 because the range excludes its upper end.
    const AngleCase cases[] = {
        {0, 0},
        {-kPi / 2, 3 * kPi / 2},
        {2 * kPi, 0},
        {5 * kPi, kPi},
        {-7 * kPi / 2, kPi / 2},
        {-1e-20, 0},
    };
    for (const AngleCase& c : cases) {
        EXPECT_NEAR(NormalizeAngle(c.x), c.expected, 1e-14) << c.x;
        EXPECT_LT(NormalizeAngle(c.x), 2 * kPi) << c.x;
    }
}

}  // namespace
