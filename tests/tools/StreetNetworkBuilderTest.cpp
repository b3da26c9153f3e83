// Cutting streets into road segments at their crossings.
#include <gtest/gtest.h>

#include "tools/mapgen/RoadNetworkRepair.h"
#include "tools/mapgen/StreetNetworkBuilder.h"

namespace {

using mapgen::Path;
using mapgen::RoadClass;
using mapgen::RoadNetwork;
using mapgen::Street;
using mapgen::StreetNetworkBuilder;

constexpr double kSnap = 8;
constexpr double kShortestTail = 60;

Street Line(Path points, uint32_t name, bool oneWay = false) {
    Street street;
    street.points = std::move(points);
    street.name = name;
    street.oneWay = oneWay;
    street.roadClass = oneWay ? RoadClass::OneWay : RoadClass::Street;
    return street;
}

// Segments keep the name of the street they were cut from, so this tells into how many pieces a
// street was cut; 0 means it was dropped.
int32_t SegmentsNamed(const RoadNetwork& network, uint32_t name) {
    int32_t count = 0;
    for (const auto& s : network.segments) {
        count += s.name == name ? 1 : 0;
    }
    return count;
}

TEST(StreetNetworkBuilder, CutsCrossingStreetsAtOneSharedJunction) {
    StreetNetworkBuilder builder(kSnap, kShortestTail);
    builder.Add(Line({{1000, 2000}, {3000, 2000}}, 1));
    builder.Add(Line({{2000, 1000}, {2000, 3000}}, 2));
    RoadNetwork network = builder.Build();
    ASSERT_EQ(network.segments.size(), 4u);
    // The first street starts at its western end, so its first piece ends at the crossing.
    int32_t junction = network.segments[0].node[1];
    for (const auto& s : network.segments) {
        EXPECT_TRUE(s.node[0] == junction || s.node[1] == junction);
        EXPECT_NE(s.node[0], s.node[1]);
    }
    EXPECT_EQ(network.nodes[static_cast<std::size_t>(junction)], (fw::Point{2000, 2000}));
    EXPECT_EQ(network.segments[0].points.back(), (fw::Point{2000, 2000}));
}

TEST(StreetNetworkBuilder, DropsShortOverhangsAndStreetsThatCrossNothing) {
    StreetNetworkBuilder builder(kSnap, kShortestTail);
    builder.Add(Line({{1000, 2000}, {3000, 2000}}, 1));
    // The 20-unit tail is below kShortestTail and goes, leaving this street one piece. The first
    // street is still cut in two, as its tails are 1000 units long.
    builder.Add(Line({{2000, 1980}, {2000, 3000}}, 2));  // 20 units past the first street
    builder.Add(Line({{5000, 5000}, {6000, 5000}}, 3));
    RoadNetwork network = builder.Build();
    EXPECT_EQ(SegmentsNamed(network, 1), 2);
    EXPECT_EQ(SegmentsNamed(network, 2), 1);
    EXPECT_EQ(SegmentsNamed(network, 3), 0);
}

TEST(StreetNetworkBuilder, MergesCrossingsCloserThanTheSnapRadius) {
    StreetNetworkBuilder builder(kSnap, kShortestTail);
    builder.Add(Line({{1000, 2000}, {3000, 2000}}, 1));
    builder.Add(Line({{2000, 1000}, {2000, 3000}}, 2));
    // It meets the first street at (2003, 2000) and the second at (2000, 1997). Kept apart, these
    // would cut every street into three pieces; merged into one junction they leave two each.
    builder.Add(Line({{1003, 1000}, {3003, 3000}}, 3));  // passes 3 units beside their crossing
    RoadNetwork network = builder.Build();
    EXPECT_EQ(SegmentsNamed(network, 1), 2);
    EXPECT_EQ(SegmentsNamed(network, 2), 2);
    EXPECT_EQ(SegmentsNamed(network, 3), 2);
}

TEST(StreetNetworkBuilder, CutsARingAtEachJunctionAndClosesIt) {
    StreetNetworkBuilder builder(kSnap, kShortestTail);
    // The ring does not repeat its first point; the closed flag adds the side back to it. Two cuts
    // therefore give two pieces, where an open street would give three, and each piece starts
    // where the other ends.
    Street ring = Line({{1000, 1000}, {3000, 1000}, {3000, 3000}, {1000, 3000}}, 1);
    ring.closed = true;
    builder.Add(ring);
    builder.Add(Line({{2000, 0}, {2000, 4000}}, 2));
    RoadNetwork network = builder.Build();
    ASSERT_EQ(SegmentsNamed(network, 1), 2);
    EXPECT_EQ(network.segments[0].node[0], network.segments[1].node[1]);
    EXPECT_EQ(network.segments[0].node[1], network.segments[1].node[0]);
}

TEST(RoadNetworkRepair, KeepsTheLargestPartAndOpensTrappingOneWays) {
    StreetNetworkBuilder builder(kSnap, kShortestTail);
    builder.Add(Line({{1000, 2000}, {3000, 2000}}, 1));
    builder.Add(Line({{2000, 1000}, {2000, 3000}}, 2, true));  // its far ends are dead ends
    builder.Add(Line({{7000, 7000}, {7500, 7000}}, 3));
    builder.Add(Line({{7200, 6800}, {7200, 7200}}, 4));
    builder.Add(Line({{7000, 7100}, {7500, 7100}}, 5));
    RoadNetwork network = builder.Build();
    // Size is not length here: streets 3 to 5 make 7 segments with 1400 units in all, and they win
    // over the 4 segments with 4000 units of streets 1 and 2.
    mapgen::KeepLargestPart(network);
    EXPECT_EQ(SegmentsNamed(network, 1), 0);
    mapgen::OpenTrappingOneWays(network);
    for (const auto& s : network.segments) {
        EXPECT_FALSE(s.oneWay);
    }

    // The one-way street went with the dropped part above, so this network holds only the crossing
    // that contains it. One end of that street cannot be reached and the other cannot be left, so
    // both halves must open.
    StreetNetworkBuilder trapped(kSnap, kShortestTail);
    trapped.Add(Line({{1000, 2000}, {3000, 2000}}, 1));
    trapped.Add(Line({{2000, 1000}, {2000, 3000}}, 2, true));
    RoadNetwork opened = trapped.Build();
    mapgen::OpenTrappingOneWays(opened);
    for (const auto& s : opened.segments) {
        EXPECT_FALSE(s.oneWay);
        // Opening a street also changes its class, so that it agrees with the cleared flag.
        EXPECT_EQ(s.roadClass, RoadClass::Street);
    }
}

}  // namespace
