#pragma once

#include <vector>

// A drive along a polyline of geographic points at a steady speed, sampled
// once a second.
namespace gpsdrive {

struct GeoPoint {
    double latitude;   // degrees
    double longitude;  // degrees
};

struct DriveSample {
    GeoPoint position;
    double course;  // degrees clockwise from north
    double speed;   // metres per second
};

// Metres between two points on a sphere of the Earth's mean radius; close
// enough over a street's length.
double DistanceMetres(const GeoPoint& a, const GeoPoint& b);
// Degrees clockwise from north from a towards b.
double CourseDegrees(const GeoPoint& a, const GeoPoint& b);

// One sample per second from the first point to the last (which is always
// the last sample); repeated points are skipped. Empty for fewer than two
// distinct points or a speed not above 0.
std::vector<DriveSample> SampleDrive(const std::vector<GeoPoint>& path, double metresPerSecond);

}  // namespace gpsdrive
