/*
 * Checks the route point array and the semicircle unit its coordinates use, in which half a turn
 * is 2^31 steps. Points go in as whole records through AddPoint, and the tests read back the box,
 * the order, the length or the converted positions. Lengths are compared with WGS84 geodesics from
 * GeographicLib, so the expected values do not come from the code under test. Converting map units
 * changes the points in place and leaves a length that fits the new positions.
 */
#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "mapdata/MapData.h"
#include "nav/RouteResult.h"
#include "nav/Semicircles.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int32_t kMinSemicircles = std::numeric_limits<int32_t>::min();

void AddPoint(CRouteResult& route, int32_t longitude, int32_t latitude, const char* number = "") {
    // Fields that are not set below start at zero. A number too long for its field is cut short
    // and still ends in a zero byte.
    RoutePoint p{};
    p.recordSize = RoutePoint::kRecordSize;
    p.longitude = longitude;
    p.latitude = latitude;
    std::snprintf(p.number, sizeof p.number, "%s", number);
    route.Add(&p);
}

TEST(RouteResultTest, StartsWithRoomForFiveHundredPointsAndGrowsByHalfThat) {
    CRouteResult route;
    EXPECT_EQ(route.m_nElemSize, 20);
    // Taken as bytes, 10240 / 20 gives room for 512 records, and 5120 / 20 gives a growth step of
    // 256.
    EXPECT_EQ(route.m_nCapacity, 10240);
    EXPECT_EQ(route.m_nGrowBy, 5120);
    EXPECT_EQ(route.GetCount(), 0);
    EXPECT_EQ(route.m_nRouteLength, 0u);
}

struct ToRadiansCase {
    int32_t semicircles;
    double radians;
};

TEST(SemicirclesTest, ReadRadiansWithTheMostNegativePatternAsPlusPi) {
    for (ToRadiansCase c : {ToRadiansCase{0, 0.0}, ToRadiansCase{1 << 30, kPi / 2},
                            ToRadiansCase{-(1 << 30), -kPi / 2}, ToRadiansCase{kMinSemicircles, kPi},
                            ToRadiansCase{kMinSemicircles + 1, -kPi}}) {
        // One semicircle is pi / 2^31, about 1.46e-9 radians. The tolerance is a little wider than
        // that, so the last case, one step above the minimum, may be compared with -pi itself.
        EXPECT_NEAR(semicircles::ToRadians(c.semicircles), c.radians, 2e-9) << c.semicircles;
    }
}

struct FromRadiansCase {
    double scaled;  // semicircles before rounding
    int32_t semicircles;
};

TEST(SemicirclesTest, RoundHalfAwayFromZeroAndStayInRange) {
    for (FromRadiansCase c : {FromRadiansCase{0.0, 0}, FromRadiansCase{2.5, 3}, FromRadiansCase{-2.5, -3},
                              FromRadiansCase{2.4, 2}, FromRadiansCase{-2.4, -2},
                              FromRadiansCase{1073741824.0, 1 << 30}, FromRadiansCase{1e12, 2147483647},
                              FromRadiansCase{-1e12, kMinSemicircles}}) {
        // Dividing by the scale lets the cases be written in semicircles, since FromRadians
        // multiplies it back. 2.5 must go to 3 and -2.5 to -3, while 1e12 does not fit an int32_t
        // and must stop at the nearer end of the range.
        EXPECT_EQ(semicircles::FromRadians(c.scaled / semicircles::kPerRadian), c.semicircles) << c.scaled;
    }
    // NaN compares false with both limits, so clamping alone would not catch it before the
    // conversion to an integer.
    EXPECT_EQ(semicircles::FromRadians(std::nan("")), 0);
}

TEST(RouteResultTest, BoxSpansThePointsBySignedComparison) {
    CRouteResult route;
    // The ones show that GetBox writes all four zeros for an empty route and does not just leave
    // its outputs alone.
    int32_t box[4] = {1, 1, 1, 1};
    route.GetBox(&box[0], &box[1], &box[2], &box[3]);
    EXPECT_EQ(std::vector<int32_t>(box, box + 4), (std::vector<int32_t>{0, 0, 0, 0}));
    AddPoint(route, 100, -50);
    AddPoint(route, -300, 20);
    AddPoint(route, 40, kMinSemicircles);
    route.GetBox(&box[0], &box[1], &box[2], &box[3]);
    // The order is least longitude, least latitude, greatest longitude, greatest latitude.
    // Compared as unsigned numbers, -300 would be the greatest longitude and the minimum pattern
    // the greatest latitude.
    EXPECT_EQ(std::vector<int32_t>(box, box + 4), (std::vector<int32_t>{-300, kMinSemicircles, 100, 20}));
}

TEST(RouteResultTest, ReverseTurnsWholeRecordsAround) {
    CRouteResult route;
    AddPoint(route, 1, 10, "1");
    AddPoint(route, 2, 20, "2");
    AddPoint(route, 3, 30, "3");
    route.Reverse();
    // Longitude, latitude and number of a point all derive from one digit, so a reversal that
    // moved only some fields would show. The middle point stays in place: i = 1 expects 2, 20 and
    // "2".
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(int32_t{route.PointAt(i)->longitude}, 3 - i);
        EXPECT_EQ(int32_t{route.PointAt(i)->latitude}, (3 - i) * 10);
        EXPECT_EQ(std::string(route.PointAt(i)->number), std::to_string(3 - i));
    }
}

// The length by GeographicLib of points given in semicircles.
uint32_t OracleLength(const std::vector<std::pair<int32_t, int32_t>>& points) {
    const GeographicLib::Geodesic& wgs84 = GeographicLib::Geodesic::WGS84();
    auto degrees = [](int32_t semicircles) { return semicircles * (180.0 / 2147483648.0); };
    double metres = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        double s = 0;
        // The pairs hold longitude first, but Inverse takes latitude first, hence `second` before
        // `first`.
        wgs84.Inverse(degrees(points[i - 1].second), degrees(points[i - 1].first), degrees(points[i].second),
                      degrees(points[i].first), s);
        metres += s;
    }
    // Rounding happens once, after the sum, so the legs add no rounding errors of their own. For
    // example, 12.346 metres gives 1234.6 + 0.5, which is cut to 1235.
    return static_cast<uint32_t>(0.5 + 100 * metres);
}

// 90 degrees gives 1073741824. The argument must stay below 180, which would give 2147483648, one
// more than int32_t holds.
int32_t DegreesToSemicircles(double degrees) { return static_cast<int32_t>(std::lround(degrees / 180 * 2147483648.0)); }

TEST(RouteResultTest, LengthSumsTheEllipsoidDistancesInHundredthsOfAMetre) {
    CRouteResult route;
    // A stale length has to be replaced even when there are no points to measure.
    route.m_nRouteLength = 77;
    route.RecalcLength();
    EXPECT_EQ(route.m_nRouteLength, 0u);

    std::vector<std::pair<int32_t, int32_t>> path;
    // The repeated first point makes a leg of zero length, which must add nothing to the sum.
    for (auto [lon, lat] : {std::pair{37.6, 55.7}, {37.6, 55.7}, {37.61, 55.71}, {37.7, 55.6}}) {
        path.emplace_back(DegreesToSemicircles(lon), DegreesToSemicircles(lat));
        AddPoint(route, path.back().first, path.back().second);
    }
    route.RecalcLength();
    EXPECT_NEAR(route.m_nRouteLength, OracleLength(path), 1);

    CRouteResult single;
    AddPoint(single, 5, 5);
    single.RecalcLength();
    EXPECT_EQ(single.m_nRouteLength, 0u);
}

TEST(RouteResultTest, MapUnitsBecomeSemicirclesThroughTheGeoreference) {
    CRouteResult route;
    AddPoint(route, 1000, 2000);
    AddPoint(route, 1000, 2000);
    AddPoint(route, 1500, 2100);
    route.MapToSemicircles(nullptr);
    EXPECT_EQ(int32_t{route.PointAt(0)->longitude}, 1000);

    CMapData plain;  // no polynomial: a map unit is pi / 65536 radians
    route.MapToSemicircles(&plain);
    // A semicircle is pi / 2^31 radians, so one map unit of pi / 2^16 is 2^15 = 32768 semicircles.
    EXPECT_EQ(int32_t{route.PointAt(0)->longitude}, 1000 * 32768);
    EXPECT_EQ(int32_t{route.PointAt(0)->latitude}, 2000 * 32768);
    EXPECT_EQ(int32_t{route.PointAt(2)->longitude}, 1500 * 32768);
    EXPECT_EQ(int32_t{route.PointAt(2)->latitude}, 2100 * 32768);
    EXPECT_NEAR(route.m_nRouteLength,
                OracleLength({{1000 * 32768, 2000 * 32768}, {1500 * 32768, 2100 * 32768}}), 1);

    // With a polynomial both angles depend on both map coordinates, and
    // both come from the point's original x and y.
    CMapData referenced;
    referenced.AllocatePolynomial(96);
    referenced.m_Header.polynomialBytes = 96;
    // Twelve doubles of 8 bytes fill the 96 bytes allocated above.
    const double coefficients[12] = {1000, 40000, 20000, 0, 0, 0, 3000, 10000, 80000, 0, 0, 0};
    std::copy(coefficients, coefficients + 12, referenced.m_pPolynomial);
    CRouteResult geo;
    AddPoint(geo, 40000, 30000);
    geo.MapToSemicircles(&referenced);
    EXPECT_EQ(int32_t{geo.PointAt(0)->longitude}, semicircles::FromRadians(referenced.MapToGeoA(40000, 30000)));
    EXPECT_EQ(int32_t{geo.PointAt(0)->latitude}, semicircles::FromRadians(referenced.MapToGeoB(40000, 30000)));
    // Without these two checks, zeros on both sides of the comparisons above would pass as well.
    EXPECT_NE(int32_t{geo.PointAt(0)->longitude}, 0);
    EXPECT_NE(int32_t{geo.PointAt(0)->latitude}, 0);
}

}  // namespace
