/*
 * Generates the city's streets as point paths and hands each to the network builder with a class,
 * a name and a one-way flag. Rings and radials come straight from the city plan and embankments
 * follow the offset river line. The old town and the districts each describe their area as a
 * GridFrame, from which LayGrid cuts two perpendicular families of streets and LayLanes adds lanes
 * inside the blocks. Both areas draw in turn from the same random generator, so reordering these
 * calls changes the streets that come out.
 */
#include "tools/mapgen/StreetLayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mapgen {
namespace {

constexpr double kOvershoot = 20;     // past the road a street ends on
constexpr double kShortestRun = 100;  // of a district street
constexpr double kProbeStep = 10;
constexpr double kMapMargin = 40;
constexpr double kEmbankmentGap = 30;  // between the water and the embankment
constexpr double kShortestEmbankment = 200;

double Wrap(double angle) {
    // Brings an angle into [0, 2 pi), negative ones included: -0.5 has a floor of -1 and becomes
    // about 5.78.
    constexpr double kTwoPi = 2 * std::numbers::pi;
    return angle - kTwoPi * std::floor(angle / kTwoPi);
}

// Needs at least two points. Each end moves outward along its own last piece, so the path grows by
// 20 units at both ends and its inner points stay put.
Path Extended(Path path) {
    Vec2 head = (path[0] - path[1]).Unit();
    Vec2 tail = (path[path.size() - 1] - path[path.size() - 2]).Unit();
    path.front() = path.front() + head * kOvershoot;
    path.back() = path.back() + tail * kOvershoot;
    return path;
}

}  // namespace

void StreetLayout::LayInto(StreetNetworkBuilder& network) {
    LayRings(network);
    LayRadials(network);
    LayEmbankments(network);
    LayOldTown(network);
    LayDistricts(network);
}

// Adds a new entry to the name table on each call, so it is called once per street.
uint32_t StreetLayout::Name(Kind kind) {
    return m_c.names.AddObjectName(m_c.nameMaker.Street(kind), m_c.dictionary.KindIndex(kind));
}

void StreetLayout::AddStreet(Path points, RoadClass roadClass, Kind kind,
                             StreetNetworkBuilder& network) {
    Street street;
    street.points = std::move(points);
    street.roadClass = roadClass;
    street.name = Name(kind);
    // The flag follows from the class alone, so only RoadClass::OneWay yields a one-way street
    // here.
    street.oneWay = roadClass == RoadClass::OneWay;
    network.Add(std::move(street));
}

bool StreetLayout::OnMap(Vec2 p) const {
    Vec2 offset = p - m_c.plan.Centre();
    // The map is a square around the centre, so each axis is tested by itself: an extent of 5000
    // allows offsets below 4960.
    double limit = m_c.cityOptions.extent - kMapMargin;
    return std::abs(offset.x) < limit && std::abs(offset.y) < limit;
}

bool StreetLayout::StreetsAllowed(Vec2 p) const {
    return OnMap(p) && (m_c.ground.At(p) & kNoStreets) == 0;
}

void StreetLayout::LayRings(StreetNetworkBuilder& network) {
    const int rings = m_c.plan.RingCount();
    for (int k = 0; k < rings; ++k) {
        // The innermost ring is tested first, so a single ring is a boulevard. Three rings give
        // Boulevard, Avenue and Highway, all drawn in the Avenue road class.
        Kind kind = k == 0 ? Kind::Boulevard : k == rings - 1 ? Kind::Highway : Kind::Avenue;
        Street street;
        street.points = m_c.plan.RingPath(k);
        street.closed = true;
        street.roadClass = RoadClass::Avenue;
        street.name = Name(kind);
        network.Add(std::move(street));
    }
}

void StreetLayout::LayRadials(StreetNetworkBuilder& network) {
    const int outer = m_c.plan.RingCount() - 1;
    for (int j = 0; j < m_c.plan.RadialCount(); ++j) {
        // Starting short of the inner ring and ending past the outer one makes the avenue cross
        // both.
        double start = m_c.plan.RadialMeetsRing(j, 0) - kOvershoot;
        double ring = m_c.plan.RadialMeetsRing(j, outer);
        AddStreet(m_c.plan.RadialPath(j, start, ring + kOvershoot), RoadClass::Avenue, Kind::Avenue,
                  network);
        double end = ring;
        // Moves out 80 units at a time while the next point is still on the map, so `end` never
        // passes the last point that was tested.
        while (
            OnMap(m_c.plan.Centre() + Vec2::Polar(end + 80, m_c.plan.RadialAngle(j, end + 80)))) {
            end += 80;
        }
        // One step of 80 is too short for a highway, so it takes at least two. The highway starts
        // just inside the outer ring to cross it as well.
        if (end > ring + kShortestRun) {
            AddStreet(m_c.plan.RadialPath(j, ring - kOvershoot, end), RoadClass::Avenue,
                      Kind::Highway, network);
        }
    }
}

void StreetLayout::LayEmbankments(StreetNetworkBuilder& network) {
    if (m_c.river.centre.empty()) {
        return;
    }
    // Tests for water and green ground only, not for the kNoStreets mask that the grid streets
    // obey.
    auto allowed = [&](Vec2 p) {
        return OnMap(p) && m_c.plan.InsideOuterRing(p, kOvershoot + 10) &&
               (m_c.ground.At(p) & (kWater | kGreen)) == 0;
    };
    for (double side : {1.0, -1.0}) {
        // Each river point has its own half width, so the bank follows the river as it widens; the
        // sign of `side` picks the bank.
        Path bank = OffsetPath(m_c.river.centre, [&](std::size_t i) {
            return side * (m_c.river.halfWidth[i] + kEmbankmentGap);
        });
        Path run;
        // Ends the current run, dropping it if it is too short, and clears it in either case so
        // that the next dry stretch starts afresh. The length is measured before the ends are
        // extended.
        auto finish = [&] {
            if (run.size() >= 2 && PathLength(run) >= kShortestEmbankment) {
                AddStreet(Extended(run), RoadClass::Street, Kind::Embankment, network);
            }
            run.clear();
        };
        for (Vec2 p : bank) {
            if (allowed(p)) {
                run.push_back(p);
            } else {
                finish();
            }
        }
        // A run that reaches the end of the bank meets no forbidden point to close it.
        finish();
    }
}

Kind StreetLayout::DistrictStreetKind() {
    // One draw decides: 75% streets, 15% passages, and 5% each for boulevards and alleys.
    double pick = m_random.Unit();
    return pick < 0.75   ? Kind::Street
           : pick < 0.9  ? Kind::Passage
           : pick < 0.95 ? Kind::Boulevard
                         : Kind::Alley;
}

void StreetLayout::LayGrid(const GridFrame& frame, StreetNetworkBuilder& network) {
    Vec2 direction[2] = {Vec2::Polar(1, frame.angle), Vec2::Polar(1, frame.angle).Left()};
    // A random shift of less than one spacing per family; LayLanes gets the same values so that
    // its blocks match these streets.
    double offsets[2] = {m_random.Range(0, frame.spacing[0]), m_random.Range(0, frame.spacing[1])};
    for (int family = 0; family < 2; ++family) {
        Vec2 along = direction[family];
        // For the second family this is the reverse of the first family's direction, which is
        // where the minus sign in LayLanes comes from.
        Vec2 across = along.Left();
        double spacing = frame.spacing[family];
        // The extra line makes up for the shift. With a reach of 1000 and a spacing of 300, i runs
        // from -5 to 5, so the lines start at -1500 plus the shift and still cover -1000.
        int lines = static_cast<int>(std::ceil(frame.reach / spacing)) + 1;
        for (int i = -lines; i <= lines; ++i) {
            Vec2 base = frame.centre + across * (offsets[family] + i * spacing);
            Vec2 a = base - along * frame.reach;
            Vec2 b = base + along * frame.reach;
            for (const Stretch& stretch : InsideStretches(a, b, frame.inside, kProbeStep)) {
                if ((stretch.to - stretch.from) * 2 * frame.reach < kShortestRun) {
                    continue;
                }
                // Extending comes after the inside test on purpose: the ends must stick out of the
                // area to cross the road that bounds it.
                Path points = Extended({a + (b - a) * stretch.from, a + (b - a) * stretch.to});
                bool oneWay = m_random.Chance(m_c.cityOptions.oneWayChance);
                // One-way streets are driven in point order, so reversing half of them mixes the
                // directions of travel.
                if (oneWay && m_random.Chance(0.5)) {
                    std::reverse(points.begin(), points.end());
                }
                Kind kind = frame.oldTown && family == 1 ? Kind::Line : DistrictStreetKind();
                AddStreet(std::move(points), oneWay ? RoadClass::OneWay : RoadClass::Street, kind,
                          network);
            }
        }
    }
    LayLanes(frame, offsets, network);
}

void StreetLayout::LayLanes(const GridFrame& frame, const double offsets[2],
                            StreetNetworkBuilder& network) {
    // A street of the first family at offset c and one of the second at
    // offset e cross at centre + a.Left() * c - a * e.
    Vec2 a = Vec2::Polar(1, frame.angle);
    Vec2 n = a.Left();
    auto point = [&](double c, double e) { return frame.centre + n * c - a * e; };
    // The same counts as in LayGrid, but the loops stop one short because each block lies between
    // line i and line i + 1.
    int lines[2] = {static_cast<int>(std::ceil(frame.reach / frame.spacing[0])) + 1,
                    static_cast<int>(std::ceil(frame.reach / frame.spacing[1])) + 1};
    for (int i = -lines[0]; i < lines[0]; ++i) {
        for (int m = -lines[1]; m < lines[1]; ++m) {
            double c0 = offsets[0] + i * frame.spacing[0];
            double c1 = c0 + frame.spacing[0];
            double e0 = offsets[1] + m * frame.spacing[1];
            double e1 = e0 + frame.spacing[1];
            // Drawn before the block is checked, so blocks outside the area use up a draw too.
            if (!m_random.Chance(m_c.cityOptions.laneChance)) {
                continue;
            }
            bool firstFamily = m_random.Chance(0.5);
            // The lane halves the block, parallel to one of the families. With c from 0 to 300 and
            // e from 0 to 200, it runs either at c = 150 over 200 units or at e = 100 over 300
            // units.
            Vec2 from = firstFamily ? point((c0 + c1) / 2, e1) : point(c0, (e0 + e1) / 2);
            Vec2 to = firstFamily ? point((c0 + c1) / 2, e0) : point(c1, (e0 + e1) / 2);
            // All four corners must be inside, so a block cut by the edge of the area gets no
            // lane.
            bool inside = frame.inside(point(c0, e0)) && frame.inside(point(c0, e1)) &&
                          frame.inside(point(c1, e0)) && frame.inside(point(c1, e1));
            // The corners say nothing about the middle of the block, so eleven points along the
            // lane are tested as well, stopping at the first miss.
            for (int k = 0; k <= 10 && inside; ++k) {
                inside = frame.inside(from + (to - from) * (k / 10.0));
            }
            if (inside) {
                Kind kind = m_random.Chance(0.8) ? Kind::Lane : Kind::Passage;
                AddStreet(Extended({from, to}), RoadClass::Lane, kind, network);
            }
        }
    }
}

void StreetLayout::LayOldTown(StreetNetworkBuilder& network) {
    double block = m_c.cityOptions.oldTownBlock;
    // The angle stays within a quarter turn because a grid of two perpendicular families repeats
    // after that. The lambda holds references to locals, so the frame must not outlive this call.
    GridFrame frame{[&](Vec2 p) { return m_c.plan.InOldTown(p) && StreetsAllowed(p); },
                    m_c.plan.Centre(),
                    m_c.plan.RingRadius(0, 0) * 1.15,
                    m_random.Range(0, std::numbers::pi / 2),
                    {block * m_random.Range(0.85, 1.15), block * m_random.Range(0.85, 1.15)},
                    true};
    LayGrid(frame, network);
}

void StreetLayout::LayDistricts(StreetNetworkBuilder& network) {
    const CityPlan& plan = m_c.plan;
    // A district lies between rings k and k + 1 and between radials j and next, so fewer than two
    // rings give none.
    for (int k = 0; k + 1 < plan.RingCount(); ++k) {
        for (int j = 0; j < plan.RadialCount(); ++j) {
            int next = (j + 1) % plan.RadialCount();
            double inner = plan.RadialMeetsRing(j, k);
            double outer = plan.RadialMeetsRing(j, k + 1);
            double from = plan.RadialAngle(j, (inner + outer) / 2);
            // Wrap keeps the gap positive where the radials pass the full circle. From 6.0 to 0.5
            // the gap is 0.78 and the middle 6.39, the same as 0.11; without it the middle would
            // be 3.25, across the city.
            double middle = from + Wrap(plan.RadialAngle(next, (inner + outer) / 2) - from) / 2;
            Vec2 centre = plan.Centre() + Vec2::Polar((inner + outer) / 2, middle);
            // Becomes the distance from the centre to the farthest of the four corners; the factor
            // 1.2 below leaves room for sides that curve outward between them.
            double reach = 0;
            for (int radial : {j, next}) {
                for (int ring : {k, k + 1}) {
                    double radius = plan.RadialMeetsRing(radial, ring);
                    reach = std::max(
                        reach, Distance(centre,
                                        plan.Centre() +
                                            Vec2::Polar(radius, plan.RadialAngle(radial, radius))));
                }
            }
            // The first family runs along the ray from the city centre, give or take 0.15 radians.
            // Braced values are evaluated left to right, which fixes the order of the random
            // draws.
            GridFrame frame{
                [&, k, j](Vec2 p) { return plan.InDistrict(p, k, j) && StreetsAllowed(p); },
                centre,
                reach * 1.2,
                middle + m_random.Range(-0.15, 0.15),
                {m_random.Range(m_c.cityOptions.blockMin, m_c.cityOptions.blockMax),
                 m_random.Range(m_c.cityOptions.blockMin, m_c.cityOptions.blockMax)},
                false};
            LayGrid(frame, network);
        }
    }
}

}  // namespace mapgen
