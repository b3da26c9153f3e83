/*
 * Builds one or two wavy lines through the city, marks each on the ground grid, records it as a
 * map object and then places stops along it. Each line is sampled at regular steps and clipped to
 * the map square before anything is stored, so stops are placed only on points that were kept.
 */
#include "tools/mapgen/Railway.h"

#include <cmath>
#include <numbers>

#include "tools/mapgen/RussianWords.h"

namespace mapgen {
namespace {

constexpr double kStep = 60;
constexpr double kTrackHalfWidth = 12;
constexpr double kStationSpacing = 2600;
constexpr double kStationOffset = 24;  // beside the track
constexpr double kLargeCityRadius = 10000;

}  // namespace

Path Railway::LineAcross(double angle, double offset) {
    Vec2 along = Vec2::Polar(1, angle);
    Vec2 across = along.Left();
    double wave = m_c.cityOptions.radius * 0.05;
    double wavelength = m_c.cityOptions.radius * m_random.Range(0.5, 0.9);
    double phase = m_random.Range(0, 2 * std::numbers::pi);
    double limit = m_c.cityOptions.extent - 5;
    Path line;
    // A point of the square lies at most about 1.42 extents from the centre, so 1.5 each way
    // reaches the edges at any angle.
    for (double s = -m_c.cityOptions.extent * 1.5; s <= m_c.cityOptions.extent * 1.5; s += kStep) {
        Vec2 p = m_c.plan.Centre() + across * (offset + wave * std::sin(s / wavelength + phase)) +
                 along * s;
        Vec2 d = p - m_c.plan.Centre();
        if (std::abs(d.x) < limit && std::abs(d.y) < limit) {
            line.push_back(p);
        }
    }
    return line;
}

void Railway::AddStations(const Path& line, bool mainLine) {
    // Starting half a spacing in lets the first stop come after 1300 units instead of 2600.
    // Distance keeps adding up outside the outer ring, so a line entering late gets its stop at
    // the first point inside.
    double travelled = kStationSpacing / 2;
    bool first = mainLine;
    for (std::size_t i = 1; i < line.size(); ++i) {
        travelled += Distance(line[i - 1], line[i]);
        if (travelled < kStationSpacing || !m_c.plan.InsideOuterRing(line[i], 0)) {
            continue;
        }
        travelled = 0;
        // Only the first stop of the main line is a station; a second line has platforms alone.
        Kind kind = first ? Kind::RailwayStation : Kind::Platform;
        first = false;
        uint32_t name = m_c.names.AddObjectName(m_c.nameMaker.Adjectival(kind, StreetAdjectives()),
                                                m_c.dictionary.KindIndex(kind));
        Vec2 at = line[i] + (line[i] - line[i - 1]).Unit().Left() * kStationOffset;
        m_c.objects.Add(CityLayer::Stations, PointObject(at, name));
    }
}

void Railway::Lay() {
    int lines = m_c.cityOptions.radius > kLargeCityRadius ? 2 : 1;
    double angle = m_random.Range(0, std::numbers::pi);
    for (int k = 0; k < lines; ++k) {
        // The second line is turned a quarter circle and offset with the opposite sign. A radius
        // of 12000 gives two lines, each 3600 to 5400 from the centre before the wave of up to 600
        // is added.
        double offset = m_c.cityOptions.radius * m_random.Range(0.3, 0.45) * (k == 0 ? 1 : -1);
        Path line = LineAcross(angle + k * std::numbers::pi / 2, offset);
        if (line.size() < 2) {
            continue;
        }
        m_c.ground.MarkPath(line, kTrackHalfWidth, kRail);
        m_c.objects.Add(CityLayer::Railways, LineObject(line, ObjectRec::kNoName));
        AddStations(line, k == 0);
    }
}

}  // namespace mapgen
