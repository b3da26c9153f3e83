/*
 * Turns a polyline into positions one second apart, with the course and speed at each. SampleDrive
 * first reduces the path to legs of nonzero length, measured by DistanceMetres and CourseDegrees,
 * then steps along them by the distance covered in a second. What is left of a step at the end of
 * a leg carries over into the next, so corners do not disturb the spacing.
 */
#include "tools/gpsdrive/DrivePath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gpsdrive {
namespace {

constexpr double kEarthRadius = 6371008.8;
constexpr double kRadian = std::numbers::pi / 180.0;
constexpr double kSameSpot = 0.01;  // metres

GeoPoint Between(const GeoPoint& a, const GeoPoint& b, double t) {
    return {a.latitude + (b.latitude - a.latitude) * t, a.longitude + (b.longitude - a.longitude) * t};
}

}  // namespace

double DistanceMetres(const GeoPoint& a, const GeoPoint& b) {
    const double dLat = (b.latitude - a.latitude) * kRadian;
    const double dLon = (b.longitude - a.longitude) * kRadian;
    // The haversine formula, which stays accurate for points close together. Rounding can lift the
    // root just above 1 for opposite points, where asin would give NaN, hence the min below.
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(a.latitude * kRadian) * std::cos(b.latitude * kRadian) *
                         std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2.0 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(h)));
}

double CourseDegrees(const GeoPoint& a, const GeoPoint& b) {
    const double lat1 = a.latitude * kRadian;
    const double lat2 = b.latitude * kRadian;
    const double dLon = (b.longitude - a.longitude) * kRadian;
    const double y = std::sin(dLon) * std::cos(lat2);
    const double x = std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(dLon);
    const double course = std::atan2(y, x) / kRadian;
    // atan2 answers from -180 to 180, so due west, -90, becomes 270.
    return course < 0.0 ? course + 360.0 : course;
}

std::vector<DriveSample> SampleDrive(const std::vector<GeoPoint>& path, double metresPerSecond) {
    struct Leg {
        GeoPoint from, to;
        double length, course;
    };
    std::vector<Leg> legs;
    for (std::size_t i = 1; i < path.size(); ++i) {
        const double length = DistanceMetres(path[i - 1], path[i]);
        // A leg of no length has no course and would make the division by leg.length below fail.
        if (length > 0.0) {
            legs.push_back({path[i - 1], path[i], length, CourseDegrees(path[i - 1], path[i])});
        }
    }
    std::vector<DriveSample> samples;
    // Written as a negation so that a NaN speed is refused too.
    if (legs.empty() || !(metresPerSecond > 0.0)) {
        return samples;
    }
    samples.push_back({legs.front().from, legs.front().course, metresPerSecond});
    double along = metresPerSecond;  // distance into the current leg of the next sample
    for (const Leg& leg : legs) {
        // At 10 m/s over legs of 25 m and 20 m, samples fall at 10 and 20; along then reaches 30,
        // and less 25 it starts the second leg at 5, then 15.
        for (; along <= leg.length; along += metresPerSecond) {
            samples.push_back({Between(leg.from, leg.to, along / leg.length), leg.course, metresPerSecond});
        }
        along -= leg.length;
    }
    // The end itself, unless a sample fell on it already.
    if (DistanceMetres(samples.back().position, legs.back().to) > kSameSpot) {
        samples.push_back({legs.back().to, legs.back().course, 0.0});
    }
    // Snaps a sample within a centimetre of the end onto it, and stops the drive there in either
    // case.
    samples.back().position = legs.back().to;
    samples.back().speed = 0.0;
    return samples;
}

}  // namespace gpsdrive
