/*
 * Checks the way from a route to simulated receiver output: a route over a map becomes points, the
 * points become one drive sample per second, and a sample becomes sentences that nmea::FixBuilder
 * parses back. The first two tests feed hand-written points and samples to one stage each; the
 * last joins routing and sampling on a generated city. Positions here are in degrees while the
 * parsed fix holds radians, hence the divisions by kDegree.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "drivers/nmea/NmeaFixBuilder.h"
#include "mapdata/MapData.h"
#include "tools/gpsdrive/DrivePath.h"
#include "tools/gpsdrive/DriveRoute.h"
#include "tools/gpsdrive/NmeaWriter.h"
#include "tools/mapgen/CityMapGenerator.h"

namespace {

using gpsdrive::DriveSample;
using gpsdrive::GeoPoint;

constexpr double kDegree = 3.14159265358979323846 / 180.0;

// About 111.2 m of latitude per 0.001 degree.
const GeoPoint kOrigin{55.75, 37.62};
GeoPoint North(const GeoPoint& p, double metres) { return {p.latitude + metres / 111195.08, p.longitude}; }
// A degree of longitude shrinks with the cosine of the latitude: at 55.75 it is about 62.6 km, so
// 100 m east adds roughly 0.0016 degrees.
GeoPoint East(const GeoPoint& p, double metres) {
    return {p.latitude, p.longitude + metres / (111195.08 * std::cos(p.latitude * kDegree))};
}

TEST(GpsDrive, SamplesOncePerSecondAlongTheLegs) {
    struct Case {
        const char* name;
        std::vector<GeoPoint> path;
        double speed;
        std::size_t samples;
        double firstCourse;
        double lastCourse;
    };
    const GeoPoint corner = East(kOrigin, 100.0);
    // The counts include both ends. 100 m at 10 m/s gives 0, 10 ... 100, so 11; 155 m gives 16
    // whole steps from 0 to 150 plus the end, so 17; 25 m gives 0, 10, 20 and 25; the 70.7 m
    // diagonal gives 8 plus the end.
    const Case cases[] = {
        {"east 100 m at 10 m/s", {kOrigin, corner}, 10.0, 11, 90.0, 90.0},
        {"east then north", {kOrigin, corner, North(corner, 55.0)}, 10.0, 17, 90.0, 0.0},
        {"a last piece shorter than a second", {kOrigin, East(kOrigin, 25.0)}, 10.0, 4, 90.0, 90.0},
        {"repeated points skipped", {kOrigin, kOrigin, North(kOrigin, 20.0), North(kOrigin, 20.0)}, 10.0,
         3, 0.0, 0.0},
        {"south-west", {kOrigin, East(North(kOrigin, -50.0), -50.0)}, 10.0, 9, 225.0, 225.0},
        {"one point", {kOrigin}, 10.0, 0, 0.0, 0.0},
        {"no speed", {kOrigin, corner}, 0.0, 0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        const std::vector<DriveSample> samples = gpsdrive::SampleDrive(c.path, c.speed);
        ASSERT_EQ(samples.size(), c.samples) << c.name;
        // The cases that expect no samples stop here, as front() and back() need a non-empty
        // vector.
        if (samples.empty()) {
            continue;
        }
        EXPECT_NEAR(samples.front().course, c.firstCourse, 0.1) << c.name;
        EXPECT_NEAR(samples.back().course, c.lastCourse, 0.1) << c.name;
        EXPECT_DOUBLE_EQ(samples.back().speed, 0.0) << c.name << ": stopped at the end";
        EXPECT_NEAR(gpsdrive::DistanceMetres(samples.back().position, c.path.back()), 0.0, 1e-6) << c.name;
        for (std::size_t i = 1; i < samples.size(); ++i) {
            // An upper bound only: the last step may be short, and a step round a corner is
            // measured straight across. The factor leaves room for rounding.
            EXPECT_LE(gpsdrive::DistanceMetres(samples[i - 1].position, samples[i].position),
                      c.speed * 1.0001)
                << c.name << " sample " << i;
        }
    }
}

// What the tool writes, read back by the driver's own parser.
TEST(GpsDrive, SentencesReadBackAsTheSampledFix) {
    struct Case {
        GeoPoint position;
        double course;
        int seconds;
    };
    // The last two positions lie so close to a whole degree that their minutes round up to 60,
    // which has to carry into the degrees.
    const Case cases[] = {
        {{55.75, 37.62}, 90.0, 8 * 3600 + 30 * 60},
        {{-33.8688, -151.2093}, 271.5, 23 * 3600 + 59 * 60 + 59},
        {{0.0, 179.99999999}, 0.0, 0},
        {{59.999999999, 10.0}, 359.9, 12},
    };
    for (const Case& c : cases) {
        nmea::FixBuilder builder;
        const DriveSample sample{c.position, c.course, 11.1};
        for (const std::string& sentence : gpsdrive::EpochSentences(sample, {c.seconds, 19, 12, 2026})) {
            EXPECT_TRUE(builder.Feed(sentence)) << sentence;
        }
        const GpsFix fix = builder.Fix();
        EXPECT_EQ(builder.Result(), gps_result::kFix);
        // Turns the second of the day into hhmmss digits: 30600 becomes 8 * 10000 + 30 * 100 + 0 =
        // 83000.
        EXPECT_EQ(+fix.time, c.seconds / 3600 * 10000 + c.seconds / 60 % 60 * 100 + c.seconds % 60);
        EXPECT_NEAR(fix.latitude / kDegree, c.position.latitude, 2e-6) << c.position.latitude;
        EXPECT_NEAR(fix.longitude / kDegree, c.position.longitude, 2e-6) << c.position.longitude;
        EXPECT_NEAR(fix.course / kDegree, c.course, 0.06);
        EXPECT_EQ(+fix.satellitesVisible, 7);
        EXPECT_FLOAT_EQ(fix.longitudeError, 2.2f);
    }
}

TEST(GpsDrive, FollowsARouteOfTheDemoCity) {
    CMapData map;
    mapgen::GenerateCityMap(mapgen::CityOptions::Small(), 1, map);
    const int32_t segments = static_cast<int32_t>(map.m_RoadLinks.m_nSegmentCount);
    ASSERT_GT(segments, 10);
    std::vector<GeoPoint> path;
    // Not every pair of segments need be connected, so finishes are tried from the last segment
    // down until one yields a path.
    for (int32_t finish = segments - 1; finish > 0 && path.empty(); --finish) {
        path = gpsdrive::RoutePath(map, 0, finish);
    }
    ASSERT_GE(path.size(), 2u);
    const std::vector<DriveSample> samples = gpsdrive::SampleDrive(path, 40.0 / 3.6);
    ASSERT_GT(samples.size(), 2u);
    for (std::size_t i = 1; i < path.size(); ++i) {
        EXPECT_LT(gpsdrive::DistanceMetres(path[i - 1], path[i]), 5000.0) << "a jump inside a city";
    }
    EXPECT_EQ(gpsdrive::RoutePath(map, 0, segments + 5).size(), 0u) << "no such segment";
}

}  // namespace
