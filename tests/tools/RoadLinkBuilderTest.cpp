// The road link table of a small network: along links, turns, one-way
// streets and dead ends.
#include <gtest/gtest.h>

#include <algorithm>

#include "tools/mapgen/RoadLinkBuilder.h"

namespace {

using mapgen::RoadClass;
using mapgen::RoadNetwork;
using mapgen::RoadSegment;

RoadSegment Segment(std::vector<fw::Point> points, int32_t from, int32_t to, bool oneWay = false) {
    RoadSegment s;
    s.points = std::move(points);
    s.node[0] = from;
    s.node[1] = to;
    s.oneWay = oneWay;
    s.roadClass = oneWay ? RoadClass::OneWay : RoadClass::Street;
    return s;
}

// A T junction at node 0 = (1000, 1000): segment 0 comes from the west,
// segment 1 leaves to the east, segment 2 (one-way) leaves to the north.
RoadNetwork TJunction() {
    RoadNetwork network;
    network.nodes = {{1000, 1000}, {0, 1000}, {2000, 1000}, {1000, 2000}};
    network.segments = {Segment({{0, 1000}, {1000, 1000}}, 1, 0),
                        Segment({{1000, 1000}, {2000, 1000}}, 0, 2),
                        Segment({{1000, 1000}, {1000, 2000}}, 0, 3, true)};
    return network;
}

const RoadLink* Find(const std::vector<RoadLink>& links, uint16_t s, int32_t e, uint16_t t,
                     int32_t f) {
    auto it = std::find_if(links.begin(), links.end(), [&](const RoadLink& l) {
        return l.fromSegment == s && l.FromEnd() == e && l.toSegment == t && l.ToEnd() == f;
    });
    return it == links.end() ? nullptr : &*it;
}

TEST(RoadLinkBuilder, LinksAreSortedAsTheMapStoresThem) {
    std::vector<RoadLink> links = mapgen::BuildRoadLinks(TJunction());
    EXPECT_TRUE(std::is_sorted(
        links.begin(), links.end(),
        [](const RoadLink& a, const RoadLink& b) { return CompareLinks(&a, &b) < 0; }));
}

TEST(RoadLinkBuilder, DrivesOneWayStreetsForwardOnly) {
    std::vector<RoadLink> links = mapgen::BuildRoadLinks(TJunction());
    ASSERT_NE(Find(links, 0, 0, 0, 1), nullptr);
    EXPECT_NE(Find(links, 0, 1, 0, 0), nullptr);
    EXPECT_NE(Find(links, 2, 0, 2, 1), nullptr);
    EXPECT_EQ(Find(links, 2, 1, 2, 0), nullptr);
    // 1000 units are 500 m: 45 s at 40 km/h.
    EXPECT_EQ(Find(links, 0, 0, 0, 1)->Cost(), 450);
}

TEST(RoadLinkBuilder, TurnsCostByTheirAngleAndEnterOneWaysAtTheirStart) {
    std::vector<RoadLink> links = mapgen::BuildRoadLinks(TJunction());
    const RoadLink* straight = Find(links, 0, 1, 1, 0);
    const RoadLink* left = Find(links, 0, 1, 2, 0);
    const RoadLink* right = Find(links, 1, 0, 2, 0);  // arriving from the east, turning north
    ASSERT_NE(straight, nullptr);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_LT(straight->Cost(), right->Cost());
    EXPECT_LT(right->Cost(), left->Cost());
    EXPECT_EQ(Find(links, 0, 1, 0, 1), nullptr);  // no U-turn where the road goes on
}

TEST(RoadLinkBuilder, DeadEndsTurnBackUnlessTheStreetIsOneWay) {
    std::vector<RoadLink> links = mapgen::BuildRoadLinks(TJunction());
    EXPECT_NE(Find(links, 0, 0, 0, 0), nullptr);
    EXPECT_NE(Find(links, 1, 1, 1, 1), nullptr);
    EXPECT_EQ(Find(links, 2, 1, 2, 1), nullptr);
}

}  // namespace
