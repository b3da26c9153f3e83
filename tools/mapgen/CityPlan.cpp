/*
 * Computes the curved skeleton of ring roads and avenues and answers where a point lies relative
 * to it. The constructor draws the shape parameters once, and the methods only read them, so paths
 * and district tests agree on the same curves. RingRadius and RadialAngle define the curves in
 * polar form around the centre, and the other calculations build on those two.
 */
#include "tools/mapgen/CityPlan.h"

#include <cmath>
#include <numbers>

namespace mapgen {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kRingStep = 60;    // map units between ring points
constexpr double kRadialStep = 80;  // between avenue points

// Brings an angle into one turn counted from 0: -90 degrees becomes 270.
double Wrap(double angle) {
    return angle - kTwoPi * std::floor(angle / kTwoPi);
}

}  // namespace

CityPlan::CityPlan(const CityOptions& cityOptions, Vec2 centre, MapRandom& random) : m_centre(centre) {
    for (double fraction : cityOptions.ringFractions) {
        // Braced initialisers are evaluated left to right, so the draws come in a fixed order and
        // a seed repeats its city.
        m_rings.push_back({cityOptions.radius * fraction, random.Range(0, 0.03), random.Range(0, kTwoPi),
                           random.Range(0, 0.02), random.Range(0, kTwoPi)});
    }
    double sector = kTwoPi / cityOptions.radialCount;
    double start = random.Range(0, kTwoPi);
    for (int j = 0; j < cityOptions.radialCount; ++j) {
        // The jitter is at most 15% of a sector either way, so neighbouring avenues keep their
        // order: with 8 avenues the base angles stay at least 31.5 degrees apart.
        m_radials.push_back({Wrap(start + j * sector + random.Range(-0.15, 0.15) * sector),
                             random.Range(0.02, 0.05), cityOptions.radius * random.Range(0.3, 0.6),
                             random.Range(0, kTwoPi)});
    }
}

double CityPlan::RingRadius(int ring, double angle) const {
    const RingShape& r = m_rings[static_cast<std::size_t>(ring)];
    return r.radius * (1 + r.wave2 * std::sin(2 * angle + r.phase2) +
                       r.wave3 * std::sin(3 * angle + r.phase3));
}

double CityPlan::RadialAngle(int radial, double radius) const {
    const RadialShape& r = m_radials[static_cast<std::size_t>(radial)];
    return r.angle + r.bend * std::sin(radius / r.wavelength + r.phase);
}

// Ring radius and avenue angle depend on each other, so the crossing is found by repeated
// substitution. The waves and bends are slight enough for each round to cut the error to about a
// fiftieth or less, so 20 rounds are ample.
double CityPlan::RadialMeetsRing(int radial, int ring) const {
    double radius = m_rings[static_cast<std::size_t>(ring)].radius;
    for (int i = 0; i < 20; ++i) {
        radius = RingRadius(ring, RadialAngle(radial, radius));
    }
    return radius;
}

Path CityPlan::RingPath(int ring) const {
    double radius = m_rings[static_cast<std::size_t>(ring)].radius;
    int count = static_cast<int>(kTwoPi * radius / kRingStep);
    Path path;
    for (int i = 0; i < count; ++i) {
        double angle = kTwoPi * i / count;
        path.push_back(m_centre + Vec2::Polar(RingRadius(ring, angle), angle));
    }
    return path;
}

Path CityPlan::RadialPath(int radial, double fromRadius, double toRadius) const {
    Path path;
    // At least one step, so a stretch shorter than 80 units still gets both its end points.
    int count = std::max(1, static_cast<int>((toRadius - fromRadius) / kRadialStep));
    for (int i = 0; i <= count; ++i) {
        double radius = fromRadius + (toRadius - fromRadius) * i / count;
        path.push_back(m_centre + Vec2::Polar(radius, RadialAngle(radial, radius)));
    }
    return path;
}

double CityPlan::AngleOf(Vec2 p) const {
    return Wrap(std::atan2(p.y - m_centre.y, p.x - m_centre.x));
}

bool CityPlan::InDistrict(Vec2 p, int ring, int radial) const {
    double radius = RadiusOf(p);
    double angle = AngleOf(p);
    // Ring + 1 must exist, so the outermost ring is not a valid argument.
    if (radius <= RingRadius(ring, angle) || radius >= RingRadius(ring + 1, angle)) {
        return false;
    }
    double from = RadialAngle(radial, radius);
    double to = RadialAngle((radial + 1) % RadialCount(), radius);
    // Comparing turns from the first avenue copes with a district that spans angle 0: from 350 to
    // 35 degrees, a point at 10 gives 20 < 45.
    return Wrap(angle - from) < Wrap(to - from);
}

bool CityPlan::InsideOuterRing(Vec2 p, double margin) const {
    return RadiusOf(p) < RingRadius(RingCount() - 1, AngleOf(p)) + margin;
}

}  // namespace mapgen

namespace mapgen {

bool CityPlan::ClearOfMainRoads(Vec2 p, double margin) const {
    double radius = RadiusOf(p);
    double angle = AngleOf(p);
    for (int k = 0; k < RingCount(); ++k) {
        if (std::abs(radius - RingRadius(k, angle)) < margin) {
            return false;
        }
    }
    if (radius + margin < RingRadius(0, angle)) {
        return true;  // the avenues start at the inner ring
    }
    for (int j = 0; j < RadialCount(); ++j) {
        if (Distance(p, m_centre + Vec2::Polar(radius, RadialAngle(j, radius))) < margin) {
            return false;
        }
    }
    return true;
}

}  // namespace mapgen
