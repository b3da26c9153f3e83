/*
 * Lays one river and then the lakes. Each body of water is a list of rings, the outline first and
 * any islands after it, which is marked in the occupancy grid, given a name and added to the water
 * layer. The river has to come first, because lakes keep their distance from its centre line and
 * test the grid for water. All random choices draw on one generator in sequence, so adding or
 * moving a draw changes everything laid after it.
 */
#include "tools/mapgen/WaterFeatures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mapgen {
namespace {

constexpr double kRiverStep = 40;
constexpr double kShoreStep = 30;
constexpr double kPi = std::numbers::pi;

}  // namespace

void WaterFeatures::Lay() {
    LayRiver();
    LayLakes();
}

Vec2 WaterFeatures::ClampToMap(Vec2 p) const {
    Vec2 c = m_c.plan.Centre();
    double limit = m_c.cityOptions.extent;
    return {std::clamp(p.x, c.x - limit, c.x + limit), std::clamp(p.y, c.y - limit, c.y + limit)};
}

// Measures to the stored centre points, not to the line between them; they are close enough
// together for that. The half widths include the widening around islands.
bool WaterFeatures::ClearOfRiver(Vec2 p, double margin) const {
    for (std::size_t i = 0; i < m_river.centre.size(); ++i) {
        if (Distance(p, m_river.centre[i]) < margin + m_river.halfWidth[i]) {
            return false;
        }
    }
    return true;
}

// The centre line is a straight line past the city centre at a random angle, bent sideways by a
// long and a short sine wave.
void WaterFeatures::LayRiver() {
    const double radius = m_c.cityOptions.radius;
    double angle = m_random.Range(0, kPi);
    Vec2 along = Vec2::Polar(1, angle);
    Vec2 across = along.Left();
    double offset = radius * m_random.Range(0.12, 0.3);
    if (m_random.Chance(0.5)) {
        offset = -offset;
    }
    // Used as a half width, varied by a quarter either way: a radius of 10000 gives 120, so 90 to
    // 150 from the centre line to each bank.
    double width = std::clamp(radius * 0.012, 45.0, 140.0);
    double wave[3] = {radius * 0.1, radius * 0.03, 0.25};
    double length[3] = {radius * 0.4, radius * 0.13, radius * 0.2};
    double phase[3] = {m_random.Range(0, 2 * kPi), m_random.Range(0, 2 * kPi),
                       m_random.Range(0, 2 * kPi)};
    // The corner of the square map is about 1.414 times the extent from its centre, so this reach
    // passes it at any angle.
    double reach = m_c.cityOptions.extent * 1.45;
    for (double s = -reach; s <= reach; s += kRiverStep) {
        double bend = wave[0] * std::sin(s / length[0] + phase[0]) +
                      wave[1] * std::sin(s / length[1] + phase[1]);
        Vec2 p = m_c.plan.Centre() + across * (offset + bend) + along * s;
        Vec2 inMap = ClampToMap(p);
        // Points less than one step outside are kept so that the river reaches the map's edge; the
        // banks are clamped to the map below.
        if (Distance(p, inMap) < kRiverStep) {
            m_river.centre.push_back(p);
            m_river.halfWidth.push_back(width * (1 + wave[2] * std::sin(s / length[2] + phase[2])));
        }
    }
    std::vector<Ring> rings = {{}};
    // Must run before the banks are computed, as it widens m_river.halfWidth around each island.
    std::vector<Ring> islands = RiverIslands();
    Path left = OffsetPath(m_river.centre, [&](std::size_t i) { return m_river.halfWidth[i]; });
    Path right = OffsetPath(m_river.centre, [&](std::size_t i) { return -m_river.halfWidth[i]; });
    for (Vec2 p : left) {
        rings[0].push_back(ClampToMap(p));
    }
    // The right bank is added backwards, so the ring goes down one side and returns along the
    // other.
    for (auto p = right.rbegin(); p != right.rend(); ++p) {
        rings[0].push_back(ClampToMap(*p));
    }
    rings.insert(rings.end(), islands.begin(), islands.end());
    m_c.ground.MarkRings(rings, kWater);
    uint32_t name =
        m_c.names.AddObjectName(m_c.nameMaker.River(), m_c.dictionary.KindIndex(Kind::River));
    m_c.objects.Add(CityLayer::Water, AreaObject(rings, name));
}

// Islands where the river widens, away from the map's edges.
std::vector<Ring> WaterFeatures::RiverIslands() {
    std::vector<Ring> islands;
    const int points = static_cast<int>(m_river.centre.size());
    const int span = 36;
    const int wanted = std::max(1, static_cast<int>(m_c.cityOptions.radius / 5000) + 1);
    for (int k = 0; k < wanted; ++k) {
        // Starts are spread over the middle half of the river, plus a random shift. With 400
        // points and 3 islands they begin at 100, 166 and 233 before the shift.
        int first = points / 4 + (points / 2) * k / wanted + m_random.Int(0, span);
        if (first + span + 1 >= points) {
            break;
        }
        Ring left;
        Ring right;
        for (int i = 1; i < span; ++i) {
            double t = static_cast<double>(i) / span;
            auto at = static_cast<std::size_t>(first + i);
            double halfWidth = m_river.halfWidth[at];
            // The sine is 0 at the island's tips and 1 in its middle. There a half width of 100
            // grows to 190 while the island takes 75, leaving a channel of 115 on each side.
            m_river.halfWidth[at] = halfWidth * (1 + 0.9 * std::sin(kPi * t));
            Vec2 side = (m_river.centre[at + 1] - m_river.centre[at - 1]).Unit().Left() *
                        (halfWidth * 0.75 * std::sin(kPi * t));
            left.push_back(m_river.centre[at] + side);
            right.push_back(m_river.centre[at] - side);
        }
        left.insert(left.end(), right.rbegin(), right.rend());
        islands.push_back(std::move(left));
    }
    return islands;
}

// Each lake gets up to 60 tries at a random size and place; if none fits, the map simply has one
// lake fewer.
void WaterFeatures::LayLakes() {
    const CityOptions& cityOptions = m_c.cityOptions;
    double largest = std::clamp(cityOptions.radius * 0.06, 220.0, 900.0);
    for (int lake = 0; lake < cityOptions.lakes; ++lake) {
        for (int attempt = 0; attempt < 60; ++attempt) {
            double size = m_random.Range(120, largest);
            Vec2 centre =
                m_c.plan.Centre() + RandomPolar(m_random, cityOptions.radius * 0.3, cityOptions.extent * 0.95);
            double margin = size * 1.3 + 60;
            // These tests look only at the centre and a margin around it, and so spare the work of
            // building a shape for a hopeless spot.
            if (std::abs(centre.x - m_c.plan.Centre().x) > cityOptions.extent - margin ||
                std::abs(centre.y - m_c.plan.Centre().y) > cityOptions.extent - margin ||
                !ClearOfRiver(centre, margin + 100) || !m_c.plan.ClearOfMainRoads(centre, margin) ||
                (m_c.ground.At(centre) & (kWater | kGreen)) != 0) {
                continue;
            }
            std::vector<Ring> rings = {MakeBlob(centre, size, 0.15, kShoreStep, m_random)};
            if (m_random.Chance(0.5)) {
                Vec2 islandCentre = centre + RandomPolar(m_random, 0, size * 0.3);
                rings.push_back(
                    MakeBlob(islandCentre, size * 0.22, 0.12, kShoreStep * 0.6, m_random));
            }
            // The centre may be free while the shore runs into water or green, so the finished
            // outline is tested before anything is marked.
            if (m_c.ground.AnyIn(rings[0], kWater | kGreen)) {
                continue;
            }
            m_c.ground.MarkRings(rings, kWater);
            Kind kind = size > 250 ? Kind::Lake : Kind::Pond;
            uint32_t name = m_c.names.AddObjectName(
                m_c.nameMaker.Adjectival(kind, StreetAdjectives()), m_c.dictionary.KindIndex(kind));
            m_c.objects.Add(CityLayer::Water, AreaObject(rings, name));
            break;
        }
    }
}

}  // namespace mapgen
