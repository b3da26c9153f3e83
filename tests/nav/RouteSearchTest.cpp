/*
 * Checks the search for the cheapest way between two segment ends of a road network. A link joins
 * two segment ends at a cost; one between the two ends of the same segment drives along it, and
 * the others act as junctions. The tests build a map with SetNetwork, attach it, search, and
 * follow the predecessors back from the finish state to see which segments were driven. A search
 * that finds nothing clears itself and drops its map, so AttachMap is needed again before the next
 * one.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "common/BlockMemory.h"
#include "mapdata/MapData.h"
#include "mapdata/InterfaceLanguage.h"
#include "nav/RouteSearch.h"
#include "platform/Cp1251.h"
#include "platform/WaitCursor.h"
#include "tests/nav/RouteTestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace {

using route_test::Link;
using route_test::SetNetwork;
using route_test::StateOf;

constexpr uint16_t kClosed = RoadLink::kClosedCost;

// A network and one trip through it. Cost and driven segments are compared only when `found` is
// true, so cases without a route leave them zero and empty.
struct NetworkCase {
    const char* name;
    uint32_t segments;
    std::vector<Link> links;
    int32_t start, startEnd, finish, finishEnd;
    bool found;
    uint32_t cost;
    std::vector<uint32_t> driven;
};

// GoogleTest finds this overload by argument type and prints the name in failure messages instead
// of the bytes of the struct.
void PrintTo(const NetworkCase& c, std::ostream* os) { *os << c.name; }

// 17 segments in a row: a junction of `entry` onto segment 1, then each
// segment driven at 32766 and left at no cost onto the next one.
std::vector<Link> LongChain(uint16_t entry) {
    // Sixteen drives at 32766 make 524256, so an entry of 30 brings the total to 524286 and an
    // entry of 31 to 524287, which is 2^19 - 1. A single 16-bit link cost could not reach that
    // limit, hence the chain.
    std::vector<Link> links = {{0, 0, 1, 0, entry}};
    for (uint16_t s = 1; s <= 16; ++s) {
        links.push_back({s, 0, s, 1, 32766});
        // Segment 16 holds the finish, and an onward link would name segment 17, outside a network
        // numbered 0 to 16.
        if (s < 16) {
            links.push_back({s, 1, static_cast<uint16_t>(s + 1), 0, 0});
        }
    }
    return links;
}

// Segment 0 is missing because the trip leaves it from the end where it starts, without driving
// it.
std::vector<uint32_t> Driven1To16() {
    std::vector<uint32_t> driven;
    for (uint32_t s = 1; s <= 16; ++s) {
        driven.push_back(s);
    }
    return driven;
}

// Links read from, end, to, end, cost; the trip reads start, end, finish, end. In CheaperOfTwoWays
// the way through segment 1 costs 1 + 50 + 1 + 1 = 53 and the one through segment 2 costs 1 + 20 +
// 1 + 1 = 23. In EnteredSegmentMustBeDriven a shortcut leaves segment 1 by the end it was entered
// at and would cost 3, but the route has to drive the segment first and costs 4.
const NetworkCase kCases[] = {
    {"JunctionThenAlong", 2, {{0, 0, 1, 1, 5}, {1, 1, 1, 0, 100}}, 0, 0, 1, 0, true, 105, {1}},
    {"AlongLinkClosed", 2, {{0, 0, 1, 1, 5}, {1, 1, 1, 0, kClosed}}, 0, 0, 1, 0, false, 0, {}},
    {"ClosedJunction", 2, {{0, 0, 1, 1, kClosed}, {1, 1, 1, 0, 100}}, 0, 0, 1, 0, false, 0, {}},
    {"Chain",
     3,
     {{0, 0, 1, 0, 3}, {1, 0, 1, 1, 10}, {1, 1, 2, 1, 4}, {2, 1, 2, 0, 20}},
     0, 0, 2, 0, true, 37, {1, 2}},
    {"CheaperOfTwoWays",
     4,
     {{0, 0, 1, 0, 1}, {0, 0, 2, 0, 1}, {1, 0, 1, 1, 50}, {2, 0, 2, 1, 20},
      {1, 1, 3, 0, 1}, {2, 1, 3, 0, 1}, {3, 0, 3, 1, 1}},
     0, 0, 3, 1, true, 23, {2, 3}},
    {"StartSegmentIsNotDriven", 1, {{0, 0, 0, 1, 5}}, 0, 0, 0, 1, false, 0, {}},
    {"SameEndLinkActsAsAJunction", 1, {{0, 0, 0, 0, 2}, {0, 0, 0, 1, 5}}, 0, 0, 0, 1, true, 7, {0}},
    {"EnteredSegmentMustBeDriven",
     3,
     {{0, 0, 1, 0, 1}, {1, 0, 1, 1, 1}, {1, 0, 2, 0, 1}, {1, 1, 2, 0, 1}, {2, 0, 2, 1, 1}},
     0, 0, 2, 1, true, 4, {1, 2}},
    {"DisconnectedParts",
     4,
     {{0, 0, 1, 0, 1}, {1, 0, 1, 1, 1}, {2, 0, 3, 0, 1}, {3, 0, 3, 1, 1}},
     0, 0, 3, 1, false, 0, {}},
    {"StartEqualsFinish", 2, {{0, 0, 1, 0, 1}, {1, 0, 1, 1, 1}, {1, 1, 0, 0, 1}}, 0, 0, 0, 0, false, 0, {}},
    {"StartWithoutLinks", 3, {{1, 0, 1, 1, 1}, {1, 1, 2, 0, 1}, {2, 0, 2, 1, 1}}, 0, 0, 2, 1, false, 0, {}},
    {"Cost524286IsFound", 17, LongChain(30), 0, 0, 16, 1, true, 524286, Driven1To16()},
    {"Cost524287IsNotConnected", 17, LongChain(31), 0, 0, 16, 1, false, 0, {}},
    // Both ways reach (3, 0) at 20. The way through segment 2 is queued
    // first, but the state of segment 1 has the lower index and leaves the
    // queue first, so it stays the predecessor.
    {"TieGoesToTheLowerState",
     4,
     {{0, 0, 1, 0, 11}, {0, 0, 2, 0, 10}, {1, 0, 1, 1, 4}, {2, 0, 2, 1, 5},
      {1, 1, 3, 0, 5}, {2, 1, 3, 0, 5}, {3, 0, 3, 1, 1}},
     0, 0, 3, 1, true, 21, {1, 3}},
    {"ThroughStateZero",
     3,
     {{1, 0, 0, 1, 2}, {0, 1, 0, 0, 7}, {0, 0, 2, 0, 1}, {2, 0, 2, 1, 3}},
     1, 0, 2, 1, true, 13, {0, 2}},
    {"FinishAtSegmentZeroEndZero", 2, {{1, 1, 0, 1, 4}, {0, 1, 0, 0, 6}}, 1, 1, 0, 0, true, 10, {0}},
};

class RouteNetworks : public testing::TestWithParam<NetworkCase> {};

TEST_P(RouteNetworks, FindTheCheapestRouteOrNone) {
    const NetworkCase& c = GetParam();
    CMapData map;
    SetNetwork(map, c.segments, c.links);
    CRouteSearch search;
    ASSERT_EQ(search.AttachMap(&map), 1);
    int16_t found = search.FindRoute(c.start, static_cast<int16_t>(c.startEnd), c.finish,
                                     static_cast<int16_t>(c.finishEnd));
    // The wait cursor has to be gone whether or not a route was found, so this comes before the
    // two outcomes part.
    EXPECT_EQ(fw::WaitCursorCount(), 0);
    ASSERT_EQ(found, c.found ? 1 : 0);
    if (!c.found) {
        EXPECT_EQ(search.GetCount(), 0);  // a failed search clears itself
        EXPECT_EQ(search.m_pMap, nullptr);
        return;
    }
    // A route ends in phase 0 of the finish end. For Chain that is (2 * 2 + 0) * 2 + 0 = 8.
    uint32_t finish = StateOf(static_cast<uint32_t>(c.finish), static_cast<uint32_t>(c.finishEnd), 0);
    // There are four states per segment, two ends by two phases, and one record more: 3 segments
    // give 13.
    EXPECT_EQ(search.GetCount(), static_cast<int32_t>(c.segments * 4 + 1));
    EXPECT_EQ(search.State(finish)->Distance(), c.cost);
    EXPECT_EQ(route_test::DrivenSegments(search, finish), c.driven);
}

// GoogleTest needs the case names to be unique and made of letters and digits, because they become
// part of the test names.
INSTANTIATE_TEST_SUITE_P(HandBuilt, RouteNetworks, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<NetworkCase>& param) { return param.param.name; });

TEST(RouteSearchTest, RefusesEndsOutsideTheNetworkAndAnUnattachedSearch) {
    CMapData map;
    SetNetwork(map, 2, {{0, 0, 1, 0, 1}, {1, 0, 1, 1, 1}});
    struct Ends {
        int32_t start, startEnd, finish, finishEnd;
    };
    // Each case spoils one value of the trip 0/0 to 1/1, which the network does connect, so a
    // refusal can only come from that value. With two segments, 2 is the first number outside.
    for (Ends e : {Ends{-1, 0, 1, 1}, Ends{2, 0, 1, 1}, Ends{0, 2, 1, 1}, Ends{0, -1, 1, 1},
                   Ends{0, 0, 2, 1}, Ends{0, 0, -5, 1}, Ends{0, 0, 1, 2}, Ends{0, 0, 1, -1}}) {
        // A fresh search for each case keeps one refusal from affecting the next.
        CRouteSearch search;
        ASSERT_EQ(search.AttachMap(&map), 1);
        EXPECT_EQ(search.FindRoute(e.start, static_cast<int16_t>(e.startEnd), e.finish,
                                   static_cast<int16_t>(e.finishEnd)),
                  0)
            << e.start << "/" << e.startEnd << " -> " << e.finish << "/" << e.finishEnd;
        EXPECT_EQ(search.GetCount(), 0);
    }
    CRouteSearch unattached;
    EXPECT_EQ(unattached.FindRoute(0, 0, 1, 1), 0);
    EXPECT_EQ(fw::WaitCursorCount(), 0);
}

struct AttachCase {
    const char* name;
    uint32_t segments;
    std::vector<Link> links;
    uint16_t firstRoadLayer;
    int16_t attached;
};

void PrintTo(const AttachCase& c, std::ostream* os) { *os << c.name; }

// 32767 segments need 32767 * 4 + 1 = 131069 states, just under 2^17, and one more segment would
// need 131073. In a network of 3 the segments are 0 to 2, so a link that names 3 on either side
// makes the map unusable.
const AttachCase kAttachCases[] = {
    {"Usable", 3, {{0, 0, 1, 0, 1}, {2, 1, 2, 0, 1}}, 0, 1},
    {"MostSegments", 32767, {{32766, 0, 32766, 1, 1}}, 0, 1},
    {"NoSegments", 0, {}, 0, 0},
    {"NoFirstRoadLayer", 3, {{0, 0, 1, 0, 1}}, 0xFFFF, 0},
    {"TooManySegments", 32768, {{0, 0, 1, 0, 1}}, 0, 0},
    {"ToSegmentOutside", 3, {{0, 0, 3, 0, 1}}, 0, 0},
    {"FromSegmentOutside", 3, {{3, 0, 0, 0, 1}}, 0, 0},
};

class RouteAttach : public testing::TestWithParam<AttachCase> {};

TEST_P(RouteAttach, TakesOnlyANetworkTheStatesCanNumber) {
    const AttachCase& c = GetParam();
    CMapData map;
    SetNetwork(map, c.segments, c.links);
    // This has to follow SetNetwork, which sets the first road layer to 0.
    map.m_Header.firstRoadLayer = c.firstRoadLayer;
    CRouteSearch search;
    EXPECT_EQ(search.AttachMap(&map), c.attached);
    EXPECT_EQ(search.m_pMap, c.attached != 0 ? &map : nullptr);
}

INSTANTIATE_TEST_SUITE_P(Networks, RouteAttach, testing::ValuesIn(kAttachCases),
                         [](const testing::TestParamInfo<AttachCase>& param) { return param.param.name; });

TEST(RouteSearchTest, AttachRefusesATableOutOfOrderOrWithTooManyLinks) {
    CMapData map;
    SetNetwork(map, 3, {});
    // SetNetwork sorts its links, so these two go straight into the table to keep the link from
    // segment 1 ahead of the one from segment 0.
    const RoadLink unordered[] = {MakeRoadLink(1, 0, 0, 0, 1), MakeRoadLink(0, 1, 2, 0, 1)};
    map.m_RoadLinks.AddN(unordered, 2);
    CRouteSearch search;
    EXPECT_EQ(search.AttachMap(&map), 0);
    EXPECT_EQ(search.AttachMap(nullptr), 0);

    // 524288 links in order: more than the first-link field can number.
    std::vector<RoadLink> many;
    // The loop includes kMostLinks itself, which makes one link too many. Dividing by 32 keeps the
    // table in order without duplicates: i = 33 links segment 1 to segment 1, and the last i
    // reaches segment 16383, the highest of the 16384 set below.
    for (uint32_t i = 0; i <= CRouteSearch::kMostLinks; ++i) {
        many.push_back(MakeRoadLink(static_cast<uint16_t>(i / 32), 0, static_cast<uint16_t>(i % 32), 0, 1));
    }
    SetNetwork(map, 16384, {});
    map.m_RoadLinks.AddN(many.data(), static_cast<int32_t>(many.size()));
    EXPECT_EQ(search.AttachMap(&map), 0);
    // Dropping only the last link makes the same table acceptable, so its size was the reason for
    // the refusal.
    map.m_RoadLinks.SetCount(static_cast<int32_t>(CRouteSearch::kMostLinks));
    EXPECT_EQ(search.AttachMap(&map), 1);
}

TEST(RouteSearchTest, ClearForgetsTheMapAndTheStatesAndKeepsTheRecordSize) {
    CMapData map;
    SetNetwork(map, 2, {{0, 0, 1, 0, 1}, {1, 0, 1, 1, 1}});
    CRouteSearch search;
    ASSERT_EQ(search.AttachMap(&map), 1);
    ASSERT_EQ(search.FindRoute(0, 0, 1, 1), 1);
    EXPECT_EQ(search.Clear(), 1);
    EXPECT_EQ(search.GetCount(), 0);
    EXPECT_EQ(search.m_pMap, nullptr);
    EXPECT_EQ(search.m_nElemSize, 20);
    // The next trace attaches again and searches as before.
    ASSERT_EQ(search.AttachMap(&map), 1);
    EXPECT_EQ(search.FindRoute(0, 0, 1, 1), 1);
}

class RouteSearchMemory : public testing::Test {
protected:
    // The hook is shared by the whole process, so it is taken out here even if an assertion ends
    // the test early.
    void TearDown() override { block_memory::SetFailureHook(nullptr); }

    static int s_waitsAtFailure;
    // Returning true makes the allocation fail. The limit is the state table of a two-segment
    // network, 2 * 4 + 1 = 9 records of 20 bytes, so smaller blocks still succeed. The wait count
    // is noted at each call, and the last one remains.
    static bool FailLargeBlocks(std::size_t bytes) {
        s_waitsAtFailure = fw::WaitCursorCount();
        return bytes >= 20 * 9;
    }
};
int RouteSearchMemory::s_waitsAtFailure = -1;

struct MemoryMessage {
    uint16_t english;
    const char* text;
};

const MemoryMessage kMemoryMessages[] = {
    {1, "Not enough memory for recalc route"},
    {0, "Мало памяти для расчета маршрута"_cp1251},
};

TEST_F(RouteSearchMemory, NoRoomForTheStatesKeepsItsMessageForLater) {
    for (const MemoryMessage& language : kMemoryMessages) {
        CMapData map;
        SetNetwork(map, 2, {{0, 0, 1, 0, 1}, {1, 0, 1, 1, 1}});
        CRouteSearch search;
        ASSERT_EQ(search.AttachMap(&map), 1);
        test_env::Messages().Reset();
        s_waitsAtFailure = -1;
        // The hook goes in only after the map is built and attached, so that the search alone runs
        // out of memory.
        block_memory::SetFailureHook(&FailLargeBlocks);
        EXPECT_EQ(search.FindRoute(0, 0, 1, 1), 0);
        block_memory::SetFailureHook(nullptr);

        EXPECT_EQ(s_waitsAtFailure, 1);  // the wait cursor showed during the search
        EXPECT_EQ(fw::WaitCursorCount(), 0);
        EXPECT_EQ(search.m_pMap, nullptr);
        EXPECT_TRUE(test_env::Messages().shown().empty());
        ASSERT_TRUE(search.HasDeferredMessage());
        // The flag is bound after the search has failed, so the text must follow the language in
        // use when the message is shown, not when it was stored.
        interface_language::BindFlag(&language.english);
        search.ShowDeferredMessage();
        interface_language::BindFlag(nullptr);
        ASSERT_EQ(test_env::Messages().shown().size(), 1u);
        EXPECT_EQ(test_env::Messages().shown()[0].text, std::string(language.text));
        search.ShowDeferredMessage();
        EXPECT_EQ(test_env::Messages().shown().size(), 1u);  // shown once
    }
}

}  // namespace
