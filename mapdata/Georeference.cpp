#include "mapdata/Georeference.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kMaxPasses = 49;
constexpr double kConvergence = 5e-26;
constexpr double kEquatorNudge = 1e-5;
constexpr double kStep = 2e-9;

// The two points on the auxiliary sphere (the classic variable names of the
// formula are kept so that it can be read against its source).
struct ReducedLatitudes {
    double CU1, SU1, CU2, S, BAZ, FAZ;
};

// What the last pass of the iteration leaves for the azimuth and distance.
struct LastPass {
    double TU1, TU2, SY, CY, Y, C2A, CZ, E;
};

ReducedLatitudes Reduce(double lat1, double lat2, double R) {
    ReducedLatitudes u{};
    const double TU1 = R * std::tan(lat1);
    const double TU2 = R * std::tan(lat2);
    u.CU1 = 1 / std::sqrt(TU1 * TU1 + 1);
    u.SU1 = u.CU1 * TU1;
    u.CU2 = 1 / std::sqrt(TU2 * TU2 + 1);
    u.S = u.CU1 * u.CU2;
    u.BAZ = u.S * TU2;
    u.FAZ = u.BAZ * TU1;
    return u;
}

LastPass Iterate(const ReducedLatitudes& u, double lon1, double lon2, double f) {
    LastPass p{};
    double X = lon2 - lon1;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        const double SX = std::sin(X);
        const double CX = std::cos(X);
        p.TU1 = u.CU2 * SX;
        p.TU2 = u.BAZ - u.SU1 * u.CU2 * CX;
        p.SY = std::sqrt(p.TU1 * p.TU1 + p.TU2 * p.TU2);
        p.CY = u.S * CX + u.FAZ;
        p.Y = std::atan2(p.SY, p.CY);
        // Points that coincide on the sphere have no direction; taking
        // none keeps their distance at 0 instead of 0 / 0.
        const double SA = p.SY == 0 ? 0 : u.S * SX / p.SY;
        p.C2A = 1 - SA * SA;
        p.CZ = 2 * u.FAZ;
        if (p.C2A > 0) {
            p.CZ = p.CY - p.CZ / p.C2A;
        }
        p.E = 2 * p.CZ * p.CZ - 1;
        const double C = ((4 - 3 * p.C2A) * f + 4) * p.C2A * f / 16;
        const double D = X;
        X = ((p.E * p.CY * C + p.CZ) * p.SY * C + p.Y) * SA;
        X = (1 - C) * X * f + lon2 - lon1;
        if (std::fabs(D - X) <= kConvergence) {
            break;
        }
    }
    return p;
}

// The arc from the series, scaled by R; times the axis it is the distance.
double ScaledArc(const LastPass& p, double R) {
    double X = std::sqrt((1 / (R * R) - 1) * p.C2A + 1) + 1;
    X = (X - 2) / X;
    const double C = (X * X / 4 + 1) / (1 - X);
    const double D = (0.375 * X * X - 1) * X;
    X = p.E * p.CY;
    const double S = 1 - 2 * p.E;
    return ((((p.SY * p.SY * 4 - 3) * S * p.CZ * D / 6 - X) * D / 4 + p.CZ) * p.SY * D + p.Y) * C *
           R;
}

}  // namespace

bool GeoPolynomial::IsLinear() const {
    return c[3] == 0 && c[4] == 0 && c[5] == 0 && c[9] == 0 && c[10] == 0 && c[11] == 0;
}

double GeoPolynomial::Evaluate(int first, double a, double b) const {
    const double* k = c + first;
    return k[0] + k[1] * a + k[2] * b + k[3] * a * a + k[4] * a * b + k[5] * b * b;
}

double VincentyInverse(double lat1, double lon1, double lat2, double lon2,
                       const double ellipsoid[2], double* azimuth) {
    const double f = 1 / ellipsoid[1];
    const double R = 1 - f;
    // The formula cannot start between antipodes on the equator.
    if (lat1 + lat2 == 0 && std::fabs(lon1 - lon2) == kPi) {
        lat1 += kEquatorNudge;
    }
    const LastPass p = Iterate(Reduce(lat1, lat2, R), lon1, lon2, f);
    if (azimuth != nullptr) {
        *azimuth = NormalizeAngle(std::atan2(p.TU1, p.TU2));
    }
    return ScaledArc(p, R) * ellipsoid[0] * 1000;
}

double NormalizeAngle(double x) {
    return FMod(x, 2 * kPi);
}

double FMod(double x, double y) {
    const double r = x - std::floor(x / y) * y;
    // A tiny x of the other sign rounds up to y itself.
    return r == y ? 0 : r;
}

double LatitudeStepDistance(double lat, const double ellipsoid[2]) {
    return VincentyInverse(lat, 0, lat + kStep, 0, ellipsoid, nullptr);
}

double LongitudeStepDistance(double lat, const double ellipsoid[2]) {
    return VincentyInverse(lat, 0, lat, kStep, ellipsoid, nullptr);
}
