#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

#include "common/PointGeometry.h"

namespace fw {
void PrintTo(const Point& point, std::ostream* out) {
    *out << point.x << "," << point.y;
}
}  // namespace fw

namespace {

using fw::Point;
namespace place = polygon_place;

struct SegmentCase {
    Point a, b, p;
    double distance;
};

TEST(PointSegmentDistanceTest, Distances) {
    const SegmentCase cases[] = {
        {{3, 4}, {3, 4}, {0, 0}, 5.0},     // a point: distance to A
        {{0, 0}, {10, 0}, {15, 0}, 5.0},   // beyond B on the line
        {{0, 0}, {10, 0}, {-3, -4}, 5.0},  // beyond A, off the line
        {{0, 0}, {10, 0}, {5, 3}, 3.0},    // foot on a horizontal segment
        {{0, 0}, {0, 10}, {-2, 10}, 2.0},  // foot on the end of a vertical segment
        {{0, 0}, {10, 10}, {0, 10}, std::sqrt(50.0)},
        {{0, 0}, {10, 10}, {4, 4}, 0.0},                   // on the segment
        {{0, 0}, {10, 10}, {13, 14}, 5.0},                 // beyond B, nearer B than the line
        {{-2000000000, 0}, {2000000000, 0}, {0, 7}, 7.0},  // differences beyond 32 bits
    };
    for (const SegmentCase& c : cases) {
        EXPECT_NEAR(PointSegmentDistance(&c.a, &c.b, &c.p), c.distance, 1e-9)
            << c.p.x << "," << c.p.y;
    }
}

TEST(PointPolylineDistanceTest, NoSegmentsGiveTheFarValue) {
    const Point one[] = {{5, 5}};
    const Point p{5, 5};
    EXPECT_EQ(PointPolylineDistance(one, 1, &p, 100), 1e20);
    EXPECT_EQ(PointPolylineDistance(one, 0, &p, 100), 1e20);
}

TEST(PointPolylineDistanceTest, OnlySegmentsNearThePointCount) {
    const Point line[] = {{0, 0}, {10, 0}, {10, 10}, {30, 10}};
    const Point p{5, 5};
    EXPECT_DOUBLE_EQ(PointPolylineDistance(line, 4, &p, 5), 5.0);  // both first segments
    EXPECT_EQ(PointPolylineDistance(line, 4, &p, 4), 1e20);        // boxes too far
    const Point q{20, 14};
    EXPECT_DOUBLE_EQ(PointPolylineDistance(line, 4, &q, 4), 4.0);
    EXPECT_EQ(PointPolylineDistance(line, 4, &q, 3), 1e20);
}

TEST(PointPolylineDistanceTest, ToleranceNearTheLimitsDoesNotOverflow) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    const Point line[] = {{kMax - 10, 0}, {kMax, 0}};
    const Point p{kMax, 3};
    EXPECT_DOUBLE_EQ(PointPolylineDistance(line, 2, &p, kMax), 3.0);
}

struct ClipCase {
    Point p0, p1;
    int32_t x;
    uint16_t keepRight;
    int16_t result;
    Point q0, q1;
};

TEST(ClipSegmentAtXTest, Clips) {
    const ClipCase cases[] = {
        // Keep right.
        {{0, 0}, {4, 4}, 5, 1, 0, {0, 0}, {4, 4}},       // wholly left
        {{0, 0}, {10, 10}, 5, 1, 1, {5, 5}, {10, 10}},   // P0 moves
        {{10, 10}, {0, 0}, 5, 1, 1, {10, 10}, {5, 5}},   // P1 moves
        {{0, 0}, {5, 7}, 5, 1, 1, {5, 7}, {5, 7}},       // touches the line
        {{6, 0}, {9, 3}, 5, 1, 1, {6, 0}, {9, 3}},       // wholly right, unchanged
        {{0, 0}, {3, -10}, 1, 1, 1, {1, -4}, {3, -10}},  // t = -20 / 3 truncated to -6
        {{0, 4}, {9, 4}, 5, 1, 1, {5, 4}, {9, 4}},       // horizontal
        // Keep left.
        {{6, 0}, {9, 3}, 5, 0, 0, {6, 0}, {9, 3}},    // wholly right
        {{0, 0}, {10, 10}, 5, 0, 1, {0, 0}, {5, 5}},  // P1 moves
        {{10, 10}, {0, 0}, 5, 0, 1, {5, 5}, {0, 0}},  // P0 moves
        {{0, 0}, {5, 7}, 5, 0, 1, {0, 0}, {5, 7}},    // ends on the line
        {{5, 7}, {0, 0}, 5, 0, 1, {5, 7}, {0, 0}},    // starts on the line
        {{5, 0}, {9, 3}, 5, 0, 1, {5, 0}, {9, 3}},    // one end on the line, one right
        {{9, 3}, {5, 0}, 5, 0, 1, {9, 3}, {5, 0}},    // the same the other way
        {{5, 0}, {5, 9}, 5, 0, 1, {5, 0}, {5, 9}},    // vertical on the line
        {{5, 9}, {5, 0}, 5, 1, 1, {5, 9}, {5, 0}},    // vertical on the line, keep right
        // The product leaves 32 bits.
        {{-2000000000, -2000000000},
         {2000000000, 2000000000},
         0,
         1,
         1,
         {0, 0},
         {2000000000, 2000000000}},
    };
    for (const ClipCase& c : cases) {
        Point p0 = c.p0;
        Point p1 = c.p1;
        EXPECT_EQ(ClipSegmentAtX(&p0, &p1, c.x, c.keepRight), c.result);
        EXPECT_EQ(p0, c.q0) << c.p0.x << "," << c.p0.y << " keep right " << c.keepRight;
        EXPECT_EQ(p1, c.q1) << c.p1.x << "," << c.p1.y << " keep right " << c.keepRight;
    }
}

TEST(PtInRectInclTest, EdgesAreInside) {
    const fw::Rect rect{10, 20, 30, 40};
    struct {
        Point p;
        int32_t inside;
    } const cases[] = {
        {{10, 20}, 1}, {{30, 40}, 1}, {{20, 30}, 1}, {{9, 30}, 0},
        {{31, 30}, 0}, {{20, 19}, 0}, {{20, 41}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PtInRectIncl(&rect, &c.p), c.inside) << c.p.x << "," << c.p.y;
    }
}

struct PlaceCase {
    Point p;
    int16_t place;
};

void ExpectPlaces(const std::vector<Point>& points, const std::vector<int32_t>& rings,
                  const std::vector<PlaceCase>& cases) {
    for (const PlaceCase& c : cases) {
        EXPECT_EQ(
            PointInPolygon(points.data(), rings.data(), static_cast<int16_t>(rings.size()), &c.p),
            c.place)
            << c.p.x << "," << c.p.y;
    }
}

TEST(PointInPolygonTest, Square) {
    ExpectPlaces({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {4},
                 {{{5, 5}, place::kInside},
                  {{15, 5}, place::kOutside},
                  {{-1, 5}, place::kOutside},
                  {{5, 11}, place::kOutside},
                  {{5, 0}, place::kOnHorizontalEdge},
                  {{5, 10}, place::kOnHorizontalEdge},
                  {{10, 5}, place::kOnEdge},
                  {{0, 5}, place::kOnEdge},
                  {{0, 0}, place::kOnVertex},  // also on a horizontal edge
                  {{10, 0}, place::kOnVertex},
                  {{10, 10}, place::kOnVertex},
                  {{-5, 0}, place::kOutside},  // on the line of a horizontal edge
                  {{15, 10}, place::kOutside}});
}

TEST(PointInPolygonTest, RayThroughVertices) {
    // A diamond: the ray toward smaller x passes its left and right vertices.
    ExpectPlaces({{0, 5}, {5, 0}, {10, 5}, {5, 10}}, {4},
                 {{{7, 5}, place::kInside},
                  {{3, 5}, place::kInside},
                  {{12, 5}, place::kOutside},
                  {{-3, 5}, place::kOutside},
                  {{2, 3}, place::kOnEdge},
                  {{6, 6}, place::kInside},
                  {{8, 8}, place::kOutside},
                  {{5, 10}, place::kOnVertex}});
}

TEST(PointInPolygonTest, HoleRing) {
    ExpectPlaces({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {3, 3}, {7, 3}, {7, 7}, {3, 7}}, {4, 4},
                 {{{5, 5}, place::kOutside},
                  {{1, 1}, place::kInside},
                  {{8, 5}, place::kInside},
                  {{20, 20}, place::kOutside},
                  {{7, 5}, place::kOnEdge},
                  {{3, 3}, place::kOnVertex}});
}

TEST(PointInPolygonTest, MapCoordinatesOverflowingThirtyTwoBits) {
    // The crossing of the diagonal needs products near 65535 squared.
    ExpectPlaces({{0, 0}, {65535, 65535}, {0, 65535}}, {3},
                 {{{60000, 64000}, place::kInside},
                  {{64000, 60000}, place::kOutside},
                  {{65000, 65000}, place::kOnEdge},
                  {{1, 65534}, place::kInside}});
}

TEST(PointInPolygonTest, NoRingsMeansOutside) {
    const Point points[] = {{0, 0}, {10, 0}, {0, 10}};
    const int32_t rings[] = {3};
    const Point p{1, 1};
    EXPECT_EQ(PointInPolygon(points, rings, 0, &p), place::kOutside);
    EXPECT_EQ(PointInPolygon(points, rings, -1, &p), place::kOutside);
}

TEST(PointInRingTest, IsPointInPolygonOverOneRing) {
    const Point triangle[] = {{0, 0}, {20, 0}, {10, 10}};
    const struct {
        Point p;
        int16_t place;
    } cases[] = {
        {{10, 5}, place::kInside},    {{5, 5}, place::kOnEdge},
        {{10, 10}, place::kOnVertex}, {{10, 0}, place::kOnHorizontalEdge},
        {{5, 10}, place::kOutside},   {{15, 10}, place::kOutside},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PointInRing(triangle, 3, &c.p), c.place) << c.p.x << "," << c.p.y;
    }
}

}  // namespace
