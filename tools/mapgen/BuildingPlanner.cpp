/*
 * Places buildings along both sides of the streets and gives them house numbers. Lay marks the
 * roads on the shared ground, then has LineSegment pass the longer straight pieces to LineSide,
 * which proposes plots that TryBuild accepts or rejects. The ground, the last number on each side
 * of a street and the random generator carry over from one plot to the next, so changing the order
 * of visits or of random draws changes the whole layout.
 */
#include "tools/mapgen/BuildingPlanner.h"

#include <algorithm>
#include <cmath>

#include "platform/Cp1251.h"

namespace mapgen {
namespace {

constexpr double kCornerMargin = 12;  // kept free at each end of a piece of street
constexpr double kShortestPiece = 40;
constexpr double kBuildingGap = 4;
// Ground that a building may not touch. It includes kBuilding, so earlier buildings block later
// ones.
constexpr uint8_t kBlocked = kWater | kGreen | kRail | kRoad | kBuilding;

Vec2 ToVec(const fw::Point& p) {
    return {static_cast<double>(p.x), static_cast<double>(p.y)};
}

// Corners are given as distances along the street and away from it, which lets one outline serve
// for any direction and either side.
Ring Polygon(const std::vector<std::pair<double, double>>& corners, Vec2 origin, Vec2 along,
             Vec2 away) {
    Ring ring;
    for (auto [u, v] : corners) {
        ring.push_back(origin + along * u + away * v);
    }
    return ring;
}

}  // namespace

// The margin widens the plot on all four sides: a width of 30 with a margin of 4 becomes 38,
// starting 4 before the origin.
Quad BuildingPlanner::Rectangle(const Frame& frame, double margin) {
    Vec2 near = frame.origin - frame.along * margin - frame.away * margin;
    Vec2 along = frame.along * (frame.width + 2 * margin);
    Vec2 away = frame.away * (frame.depth + 2 * margin);
    return {near, near + along, near + along + away, near + away};
}

double BuildingPlanner::HalfRoadWidth(RoadClass roadClass) {
    switch (roadClass) {
        case RoadClass::Avenue:
            return 14;
        case RoadClass::Street:
            return 9;
        case RoadClass::OneWay:
            return 8;
        case RoadClass::Lane:
            return 6;
    }
    return 9;
}

void BuildingPlanner::Lay(const RoadNetwork& network) {
    int32_t streets = 0;
    for (const RoadSegment& segment : network.segments) {
        streets = std::max(streets, segment.street + 1);
    }
    // Two counters a street, one for each side, sized by the highest street index because
    // NumberSlot's result is used without a bounds check. Zero means no house yet.
    m_lastNumber.assign(static_cast<std::size_t>(streets) * 2, 0);
    // The roads of the whole network are marked before the first building, or a house could end up
    // on a road that comes later in the list.
    for (const RoadSegment& segment : network.segments) {
        Path path;
        for (const fw::Point& p : segment.points) {
            path.push_back(ToVec(p));
        }
        // The 2 added here stays below the smallest setback of 4 in LineSide, so a street's own
        // strip does not block the plots facing it.
        m_c.ground.MarkPath(path, HalfRoadWidth(segment.roadClass) + 2, kRoad);
    }
    for (const RoadSegment& segment : network.segments) {
        LineSegment(segment);
    }
}

void BuildingPlanner::LineSegment(const RoadSegment& segment) {
    for (std::size_t i = 1; i < segment.points.size(); ++i) {
        Vec2 a = ToVec(segment.points[i - 1]);
        Vec2 b = ToVec(segment.points[i]);
        if (Distance(a, b) >= kShortestPiece) {
            LineSide(a, b, 1, segment);
            LineSide(a, b, -1, segment);
        }
    }
}

std::size_t BuildingPlanner::NumberSlot(const RoadSegment& segment, int side) {
    return static_cast<std::size_t>(segment.street) * 2 + (side > 0 ? 0 : 1);
}

BuildingPlanner::HouseNumber BuildingPlanner::NextNumber(const RoadSegment& segment, int side) {
    int last = m_lastNumber[NumberSlot(segment, side)];
    // About one house in seventeen repeats the last number with a letter. The value stays the
    // same, so 7 may be followed by 7А and then 9.
    if (last > 0 && m_random.Chance(0.06)) {
        return {std::to_string(last) + (m_random.Chance(0.5) ? "А"_cp1251 : "Б"_cp1251), last};
    }
    // Side 1 counts 1, 3, 5 and side -1 counts 2, 4, 6.
    int next = last == 0 ? (side > 0 ? 1 : 2) : last + 2;
    return {std::to_string(next), next};
}

void BuildingPlanner::LineSide(Vec2 a, Vec2 b, int side, const RoadSegment& segment) {
    Vec2 along = (b - a).Unit();
    Vec2 away = along.Left() * side;
    double length = Distance(a, b);
    double front = HalfRoadWidth(segment.roadClass);
    double t = kCornerMargin;
    while (t < length - kCornerMargin) {
        double width = m_random.Range(22, 60);
        double depth = m_random.Range(18, 45);
        double setback = m_random.Range(4, 14);
        // A plot too wide for the space left ends this side; no narrower one is tried.
        if (t + width > length - kCornerMargin) {
            break;
        }
        Frame frame{a + along * t + away * (front + setback), along, away, width, depth};
        HouseNumber number = NextNumber(segment, side);
        if (!TryBuild(frame, segment.name, number.text)) {
            // Moves on a little and draws a new size, so a smaller plot may still fit beside the
            // obstacle.
            t += 8;
            continue;
        }
        // Stored once the house stands, so rejected plots leave no gaps in the numbering.
        m_lastNumber[NumberSlot(segment, side)] = number.value;
        // Sometimes adds a second building behind, as 7к2 behind 7. It may fail to fit without
        // consequence, and it does not advance the number.
        if (m_random.Chance(0.3)) {
            Frame behind = frame;
            behind.origin = frame.origin + away * (depth + m_random.Range(10, 20));
            behind.depth = m_random.Range(18, 40);
            TryBuild(behind, segment.name, number.text + "к2"_cp1251);
        }
        t += width + m_random.Range(4, 16);
    }
}

bool BuildingPlanner::TryBuild(const Frame& frame, uint32_t street, const std::string& number) {
    if (m_c.ground.AnyInQuad(Rectangle(frame, 0), kBlocked)) {
        return false;
    }
    // The check above uses the bare plot and the mark a widened one, so the gap between neighbours
    // is counted once. The full rectangle is reserved even when the outline fills just part of it.
    m_c.ground.MarkQuad(Rectangle(frame, kBuildingGap), kBuilding);
    MapObject object = AreaObject(Shape(frame), m_c.names.HouseNumber(number));
    object.code = street;
    m_c.objects.Add(CityLayer::Buildings, object);
    Vec2 centre = frame.origin + frame.along * (frame.width / 2) + frame.away * (frame.depth / 2);
    m_buildings.push_back({centre, street, object.name});
    return true;
}

std::vector<Ring> BuildingPlanner::Shape(const Frame& frame) {
    const double w = frame.width;
    const double d = frame.depth;
    auto polygon = [&](const std::vector<std::pair<double, double>>& corners) {
        return Polygon(corners, frame.origin, frame.along, frame.away);
    };
    // One draw is compared with rising limits, and a shape whose size test fails passes the draw
    // on. A pick of 0.1 gives a courtyard block on a plot of 45 by 35, but an L shape on one 30
    // wide; 0.35 on that narrow plot ends as a plain rectangle.
    double pick = m_random.Unit();
    // The second ring is the courtyard. At the smallest size allowed, 40 by 32, walls of 9 leave
    // it 22 by 14.
    if (w >= 40 && d >= 32 && pick < 0.12) {
        constexpr double kWall = 9;
        return {
            polygon({{0, 0}, {w, 0}, {w, d}, {0, d}}),
            polygon(
                {{kWall, kWall}, {w - kWall, kWall}, {w - kWall, d - kWall}, {kWall, d - kWall}})};
    }
    if (pick < 0.3) {
        return {polygon({{0, 0}, {w, 0}, {w, d * 0.5}, {w * 0.5, d * 0.5}, {w * 0.5, d}, {0, d}})};
    }
    if (pick < 0.4 && w >= 36) {
        // A U shape, its notch opening away from the street.
        return {polygon({{0, 0},
                         {w, 0},
                         {w, d},
                         {w * 0.7, d},
                         {w * 0.7, d * 0.45},
                         {w * 0.3, d * 0.45},
                         {w * 0.3, d},
                         {0, d}})};
    }
    if (pick < 0.48 && w >= 36) {
        // A T shape: the full width faces the street and a narrower wing runs back from its
        // middle.
        return {polygon({{0, 0},
                         {w, 0},
                         {w, d * 0.4},
                         {w * 0.65, d * 0.4},
                         {w * 0.65, d},
                         {w * 0.35, d},
                         {w * 0.35, d * 0.4},
                         {0, d * 0.4}})};
    }
    return {polygon({{0, 0}, {w, 0}, {w, d}, {0, d}})};
}

}  // namespace mapgen
