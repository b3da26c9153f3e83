// Route costs against the Boost Graph Library's Dijkstra over the same
// states and arcs, on generated networks and on the demo city's.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "mapdata/MapData.h"
#include "nav/RouteSearch.h"
#include "tests/nav/RouteTestSupport.h"
#include "tests/support/RouteBaselines.h"
#include "tools/mapgen/CityMapGenerator.h"

namespace {

using route_baselines::BoostSearch;
using route_baselines::StateGraph;
using route_test::Link;

constexpr uint32_t kCostLimit = 524287;  // a route this dear is not connected

// Each step back from the finish follows an arc whose cost is the
// difference of the two distances, and the walk reaches the start.
void ExpectPredecessorsFollowArcs(const CRouteSearch& search, const StateGraph& graph, uint32_t finish) {
    uint32_t start = static_cast<uint32_t>(search.m_nStartState);
    uint32_t s = finish;
    for (uint32_t steps = 0; s != start && steps < graph.vertexCount; ++steps) {
        uint32_t p = search.State(s)->Predecessor();
        ASSERT_LT(p, graph.vertexCount);
        uint32_t step = search.State(s)->Distance() - search.State(p)->Distance();
        bool arcFound = false;
        for (uint32_t a = graph.rowStart[p]; a < graph.rowStart[p + 1]; ++a) {
            arcFound = arcFound || (graph.target[a] == s && graph.cost[a] == step);
        }
        ASSERT_TRUE(arcFound) << p << " -> " << s;
        s = p;
    }
    EXPECT_EQ(s, start);
}

// Compares the search from every given start to every given finish with
// the library's distances.
void CrossCheck(const CMapData& map, const std::vector<uint32_t>& starts, const std::vector<uint32_t>& finishes) {
    const StateGraph graph = route_baselines::BuildStateGraph(map.m_RoadLinks);
    const BoostSearch boost(graph);
    CRouteSearch search;
    for (uint32_t start : starts) {
        std::vector<uint32_t> distance = boost.Distances(start);
        for (uint32_t finish : finishes) {
            ASSERT_EQ(search.AttachMap(&map), 1);
            int16_t found = search.FindRoute(static_cast<int32_t>(start / 4), static_cast<int16_t>(start / 2 % 2),
                                             static_cast<int32_t>(finish / 4), static_cast<int16_t>(finish / 2 % 2));
            bool expected = finish != start && distance[finish] < kCostLimit;
            ASSERT_EQ(found, expected ? 1 : 0) << "from state " << start << " to " << finish
                                               << ", library distance " << distance[finish];
            if (expected) {
                ASSERT_EQ(search.State(finish)->Distance(), distance[finish]) << start << " -> " << finish;
                ExpectPredecessorsFollowArcs(search, graph, finish);
            }
            search.Clear();
        }
    }
}

// A random network: segments driven one or both ways (some closed),
// junctions between random ends, now and then a link back onto its own end;
// dear costs in some networks so that the cost limit is met.
void MakeNetwork(CMapData& map, std::mt19937& random, uint32_t segments, bool dear) {
    std::uniform_int_distribution<uint32_t> segment(0, segments - 1);
    std::uniform_int_distribution<uint32_t> cost(dear ? 20000 : 0, dear ? 32766 : 60);
    std::uniform_int_distribution<int> percent(0, 99);
    std::vector<Link> links;
    for (uint32_t s = 0; s < segments; ++s) {
        auto seg = static_cast<uint16_t>(s);
        for (int end = 0; end < 2; ++end) {
            if (percent(random) < 80) {
                uint16_t c = percent(random) < 10 ? RoadLink::kClosedCost : static_cast<uint16_t>(cost(random));
                links.push_back({seg, end, seg, 1 - end, c});
            }
        }
    }
    for (uint32_t k = 0; k < segments * 3; ++k) {
        auto from = static_cast<uint16_t>(segment(random));
        auto to = static_cast<uint16_t>(percent(random) < 5 ? from : segment(random));
        int fromEnd = percent(random) % 2;
        int toEnd = to == from ? fromEnd : percent(random) % 2;
        links.push_back({from, fromEnd, to, toEnd, static_cast<uint16_t>(cost(random))});
    }
    route_test::SetNetwork(map, segments, links);
}

std::vector<uint32_t> AllEnds(uint32_t segments) {
    std::vector<uint32_t> ends;
    for (uint32_t s = 0; s < segments; ++s) {
        ends.push_back(s * 4);
        ends.push_back(s * 4 + 2);
    }
    return ends;
}

TEST(RouteCrossCheckTest, GeneratedNetworksAgreeWithTheBoostGraphLibrary) {
    std::mt19937 random(2024);
    for (int network = 0; network < 24; ++network) {
        std::uniform_int_distribution<uint32_t> size(1, 28);
        CMapData map;
        MakeNetwork(map, random, size(random), network % 3 == 2);
        std::vector<uint32_t> ends = AllEnds(map.m_RoadLinks.m_nSegmentCount);
        CrossCheck(map, ends, ends);
        if (testing::Test::HasFatalFailure()) {
            FAIL() << "network " << network;
        }
    }
}

TEST(RouteCrossCheckTest, DemoCityAgreesWithTheBoostGraphLibrary) {
    CMapData map;
    mapgen::GenerateCityMap(mapgen::CityOptions::Demo(), 1, map);
    const uint32_t segments = map.m_RoadLinks.m_nSegmentCount;
    ASSERT_GT(segments, 1000u);
    std::mt19937 random(7);
    std::uniform_int_distribution<uint32_t> end(0, segments * 2 - 1);
    std::vector<uint32_t> starts, finishes;
    for (int i = 0; i < 4; ++i) {
        starts.push_back(end(random) * 2);
    }
    for (int i = 0; i < 12; ++i) {
        finishes.push_back(end(random) * 2);
    }
    CrossCheck(map, starts, finishes);
}

}  // namespace
