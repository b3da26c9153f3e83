#pragma once

#include <cstdint>

#pragma pack(push, 1)

// Map units of a geographic point, a = longitude and b = latitude in
// radians, as a second-degree polynomial in each coordinate:
//   X = c0 + c1 a + c2 b + c3 a^2 + c4 a b + c5 b^2, Y the same from c6.
struct GeoPolynomial {
    static constexpr int kCoefficientCount = 12;

    double c[kCoefficientCount];

    double X(double a, double b) const { return Evaluate(0, a, b); }
    double Y(double a, double b) const { return Evaluate(6, a, b); }
    // True when every quadratic coefficient (c3-c5, c9-c11) is zero.
    bool IsLinear() const;

private:
    double Evaluate(int first, double a, double b) const;
};

// One point of a map's correction track, taken from a GPS fix.
struct CorrectionTrackPoint {
    double longitude;      // radians
    double latitude;       // radians
    float longitudeError;  // metres
    float latitudeError;   // metres
};

#pragma pack(pop)

static_assert(sizeof(GeoPolynomial) == 96);
static_assert(sizeof(CorrectionTrackPoint) == 24);

// An ellipsoid as {semi-major axis in kilometres, inverse flattening}.
inline constexpr double kWgs84Ellipsoid[2] = {6378.137, 298.257223563};

// The geodesic distance between two points (radians) by Vincenty's inverse
// formula: ellipsoid[0] * 1000 times the arc on the unit sphere, so metres
// for an axis in kilometres. The forward azimuth from point 1, in radians
// from 0 up to 2 pi, goes to azimuth when it is not null. The iteration stops
// after 49 passes whether or not it has converged (near-antipodal points);
// the last values are used.
double VincentyInverse(double lat1, double lon1, double lat2, double lon2,
                       const double ellipsoid[2], double* azimuth);

// x reduced to [0, 2 pi).
double NormalizeAngle(double x);
// x - floor(x / y) * y: the remainder with the sign of y, never y itself.
double FMod(double x, double y);

// Metres per 2e-9 radians of latitude, and of longitude, at a latitude.
double LatitudeStepDistance(double lat, const double ellipsoid[2]);
double LongitudeStepDistance(double lat, const double ellipsoid[2]);
