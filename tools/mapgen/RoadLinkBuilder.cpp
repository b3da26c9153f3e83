/*
 * Derives the link table from the road network in two passes. The first links the two ends of each
 * segment at its driving cost and files both ends under their nodes; the second pairs the ends
 * gathered at each node and prices the turns between them. Segment indices become link numbers, so
 * the segments must already be in their final order, number no more than 65536 and have valid
 * nodes at both ends.
 */
#include "tools/mapgen/RoadLinkBuilder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mapgen {
namespace {

constexpr double kMetresPerUnit = 0.5;
constexpr uint16_t kStraight = 10;
constexpr uint16_t kRightTurn = 40;
constexpr uint16_t kLeftTurn = 90;
constexpr uint16_t kSharpTurn = 150;
// One below the closed value, so a long but open segment cannot read as closed.
constexpr uint16_t kMaxOpenCost = RoadLink::kClosedCost - 1;

struct End {
    uint16_t segment;
    int32_t end;
};

Vec2 ToVec(const fw::Point& p) {
    return {static_cast<double>(p.x), static_cast<double>(p.y)};
}

// The direction in which a car leaves the junction when it enters the
// segment at `end`.
Vec2 Departure(const RoadSegment& s, int32_t end) {
    // Needs at least two points; at end 1 the step is read backwards, from the last point into the
    // segment.
    const std::vector<fw::Point>& p = s.points;
    return end == 0 ? ToVec(p[1]) - ToVec(p[0]) : ToVec(p[p.size() - 2]) - ToVec(p.back());
}

bool MayEnter(const RoadSegment& s, int32_t end) {
    return !s.oneWay || end == 0;
}

double KmPerHour(RoadClass roadClass) {
    switch (roadClass) {
        case RoadClass::Avenue:
            return 60;
        case RoadClass::Street:
            return 40;
        case RoadClass::OneWay:
            return 30;
        case RoadClass::Lane:
            return 20;
    }
    return 40;
}

}  // namespace

uint16_t RoadCosts::Drive(const RoadSegment& segment) {
    double metres = 0;
    for (std::size_t i = 1; i < segment.points.size(); ++i) {
        metres += Distance(ToVec(segment.points[i - 1]), ToVec(segment.points[i])) * kMetresPerUnit;
    }
    // Seconds are metres * 3.6 / speed, and tenths ten times that: 200 units of a Street are 100
    // m, so 100 * 36 / 40 = 90, or 9 seconds.
    double tenths = metres * 36.0 / KmPerHour(segment.roadClass);
    // The lower bound keeps a very short segment from costing nothing, and the upper one also
    // makes the narrowing cast fit.
    return static_cast<uint16_t>(
        std::clamp(std::lround(tenths), 1L, static_cast<long>(kMaxOpenCost)));
}

uint16_t RoadCosts::Turn(Vec2 in, Vec2 out) {
    // Only the ratio of the two products matters, so neither vector needs unit length. Turns of
    // exactly 30 or 150 degrees count as ordinary left or right turns.
    double angle = std::atan2(in.Cross(out), in.Dot(out));  // left turns are positive
    double degrees = std::abs(angle) * 180 / std::numbers::pi;
    if (degrees < 30) {
        return kStraight;
    }
    if (degrees > 150) {
        return kSharpTurn;
    }
    return angle < 0 ? kRightTurn : kLeftTurn;
}

std::vector<RoadLink> BuildRoadLinks(const RoadNetwork& network) {
    std::vector<std::vector<End>> ends(network.nodes.size());
    std::vector<RoadLink> links;
    for (std::size_t i = 0; i < network.segments.size(); ++i) {
        const RoadSegment& s = network.segments[i];
        auto number = static_cast<uint16_t>(i);
        uint16_t cost = RoadCosts::Drive(s);
        links.push_back(MakeRoadLink(number, 0, number, 1, cost));
        if (!s.oneWay) {
            links.push_back(MakeRoadLink(number, 1, number, 0, cost));
        }
        ends[static_cast<std::size_t>(s.node[0])].push_back({number, 0});
        ends[static_cast<std::size_t>(s.node[1])].push_back({number, 1});
    }
    for (const std::vector<End>& junction : ends) {
        for (const End& from : junction) {
            const RoadSegment& in = network.segments[from.segment];
            // Departure points into the segment, so its reverse is the heading of a car coming out
            // at this end.
            Vec2 arrival = Departure(in, from.end) * -1.0;
            bool anyExit = false;
            for (const End& to : junction) {
                const RoadSegment& out = network.segments[to.segment];
                // The segment test also rules out the other end of a loop that starts and finishes
                // at this junction.
                if (to.segment == from.segment || !MayEnter(out, to.end)) {
                    continue;
                }
                links.push_back(MakeRoadLink(from.segment, from.end, to.segment, to.end,
                                             RoadCosts::Turn(arrival, Departure(out, to.end))));
                anyExit = true;
            }
            // At the far end of a one-way street the segment cannot be entered again, so no U-turn
            // is added even when there is no other exit.
            if (!anyExit && MayEnter(in, from.end)) {
                links.push_back(MakeRoadLink(from.segment, from.end, from.segment, from.end,
                                             RoadCosts::kUTurn));
            }
        }
    }
    std::sort(links.begin(), links.end(),
              [](const RoadLink& a, const RoadLink& b) { return CompareLinks(&a, &b) < 0; });
    return links;
}

}  // namespace mapgen
