#pragma once

#include <vector>

#include "tools/mapgen/CityOptions.h"
#include "tools/mapgen/MapRandom.h"
#include "tools/mapgen/PlaneGeometry.h"

namespace mapgen {

// The city's frame: ring roads around the centre and avenues running out
// from the inner ring, each a gently bent curve. Districts are the cells
// between two rings and two avenues; the old town lies inside the inner
// ring.
class CityPlan {
public:
    CityPlan(const CityOptions& cityOptions, Vec2 centre, MapRandom& random);

    Vec2 Centre() const { return m_centre; }
    int RingCount() const { return static_cast<int>(m_rings.size()); }
    int RadialCount() const { return static_cast<int>(m_radials.size()); }

    double RingRadius(int ring, double angle) const;
    double RadialAngle(int radial, double radius) const;
    // Where an avenue meets a ring, as a distance from the centre.
    double RadialMeetsRing(int radial, int ring) const;

    Path RingPath(int ring) const;  // closed: the last point joins the first
    Path RadialPath(int radial, double fromRadius, double toRadius) const;

    double RadiusOf(Vec2 p) const { return Distance(p, m_centre); }
    double AngleOf(Vec2 p) const;
    // Between rings `ring` and `ring` + 1 and avenues `radial` and the next.
    bool InDistrict(Vec2 p, int ring, int radial) const;
    bool InOldTown(Vec2 p) const { return RadiusOf(p) < RingRadius(0, AngleOf(p)); }
    bool InsideOuterRing(Vec2 p, double margin) const;
    // Whether every ring road and avenue passes farther than `margin` away.
    bool ClearOfMainRoads(Vec2 p, double margin) const;

private:
    struct RingShape {
        double radius;
        double wave2;
        double phase2;
        double wave3;
        double phase3;
    };
    struct RadialShape {
        double angle;
        double bend;
        double wavelength;
        double phase;
    };

    Vec2 m_centre;
    std::vector<RingShape> m_rings;
    std::vector<RadialShape> m_radials;
};

}  // namespace mapgen
