/*
 * Checks how a found route becomes a list of numbered points. The fixture fills a small chain of
 * road segments, finds a route between two segment ends and lets EmitRoute write the driven
 * segments' points to a CRouteResult, with m_buffer as its working space. The expected points are
 * read straight from the map and scaled. EmitRoute needs a route found beforehand; without one, or
 * when an object, the memory or the point count does not fit, it must return kEmitFailed and leave
 * the result empty.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/BlockMemory.h"
#include "mapdata/MapData.h"
#include "nav/RouteResult.h"
#include "nav/RouteSearch.h"
#include "tests/support/MapBuilder.h"

namespace {

// The sample map: six road segments in a chain, each of three points,
// linked end 1 to the next one's end 0 both ways; no polynomial, so a map
// unit is 32768 semicircles.
class RouteEmit : public testing::Test {
protected:
    void SetUp() override {
        test_maps::FillSampleMap(m_map, {.withPolynomial = false});
        m_buffer.resize(ObjectRec::kMaxWordCount + 1);
    }

    // A segment's object is the road layer's first object plus the segment number. The vector
    // starts at the largest size and is cut to the count GetObjectPoints returns.
    std::vector<fw::Point> SegmentPoints(uint32_t segment) const {
        std::vector<fw::Point> points(ObjectRec::kMaxWordCount + 1);
        uint32_t object = m_map.GetLayer(test_maps::kRoadsLayer)->firstObject + segment;
        points.resize(static_cast<std::size_t>(
            m_map.GetObjectPoints(points.data(), static_cast<int32_t>(object), nullptr, 1, nullptr)));
        return points;
    }

    // Gives 0 when no route is found; otherwise EmitRoute's point count or its failure value.
    uint16_t Trace(int32_t start, int16_t startEnd, int32_t finish, int16_t finishEnd) {
        EXPECT_EQ(m_search.AttachMap(&m_map), 1);
        if (m_search.FindRoute(start, startEnd, finish, finishEnd) != 1) {
            return 0;
        }
        return m_search.EmitRoute(finish, static_cast<uint16_t>(finishEnd), &m_route, m_buffer);
    }

    // Point i of n carries the number n - i as text, so six points run from "6" down to "1".
    // Coordinates are map units times 32768: a unit of 3 becomes 98304.
    void ExpectRoute(const std::vector<fw::Point>& expected) const {
        ASSERT_EQ(m_route.GetCount(), static_cast<int32_t>(expected.size()));
        for (int32_t i = 0; i < m_route.GetCount(); ++i) {
            const RoutePoint& p = *m_route.PointAt(i);
            const fw::Point& e = expected[static_cast<std::size_t>(i)];
            EXPECT_EQ(p.recordSize, 20);
            EXPECT_EQ(int32_t{p.longitude}, e.x * 32768) << "point " << i;
            EXPECT_EQ(int32_t{p.latitude}, e.y * 32768) << "point " << i;
            EXPECT_EQ(std::string(p.number), std::to_string(m_route.GetCount() - i)) << "point " << i;
        }
        EXPECT_GT(m_route.m_nRouteLength, 0u);
    }

    CMapData m_map;
    CRouteSearch m_search;
    CRouteResult m_route;
    std::vector<fw::Point> m_buffer;
};

TEST_F(RouteEmit, OneDrivenSegmentGivesItsPointsNumberedDownToOne) {
    // The route leaves segment 0 at its end 1, so none of that segment is driven and only the
    // three points of segment 1 come out.
    ASSERT_EQ(Trace(0, 1, 1, 1), 3);
    ExpectRoute(SegmentPoints(1));
    EXPECT_EQ(std::string(m_route.PointAt(0)->number), "3");
    EXPECT_EQ(std::string(m_route.PointAt(2)->number), "1");
}

TEST_F(RouteEmit, DrivenSegmentsFollowEachOtherWithTheSharedPointTwice) {
    std::vector<fw::Point> expected = SegmentPoints(1);
    std::vector<fw::Point> second = SegmentPoints(2);
    expected.insert(expected.end(), second.begin(), second.end());
    // The last point of segment 1 is also the first of segment 2. EmitRoute keeps both, which
    // makes six points and not five.
    ASSERT_EQ(expected[2], expected[3]);
    ASSERT_EQ(Trace(0, 1, 2, 1), 6);
    ExpectRoute(expected);
}

// The way a map window traces: both ends 0. The start is left at its first
// point, the finish driven from its last point to its first; here the
// finish is segment 0, end 0.
TEST_F(RouteEmit, FinishAtItsEndZeroIsDrivenBackwards) {
    std::vector<fw::Point> expected = SegmentPoints(0);
    std::reverse(expected.begin(), expected.end());
    // The start segment 1 adds nothing, as it is left at the end where the route begins.
    ASSERT_EQ(Trace(1, 0, 0, 0), 3);
    ExpectRoute(expected);
}

// Two states without a route: a map only just attached, and a search that returned 0.
TEST_F(RouteEmit, FailsWithoutAFoundRoute) {
    ASSERT_EQ(m_search.AttachMap(&m_map), 1);
    EXPECT_EQ(m_search.EmitRoute(1, 1, &m_route, m_buffer), CRouteSearch::kEmitFailed);
    EXPECT_EQ(m_search.FindRoute(2, 0, 2, 0), 0);  // start = finish: no route
    EXPECT_EQ(m_search.EmitRoute(2, 0, &m_route, m_buffer), CRouteSearch::kEmitFailed);
    EXPECT_EQ(m_route.GetCount(), 0);
}

// Giving the last road object the largest word count makes it reach past its layer, which must end
// the emit. With the true count restored, a buffer one word short fails and one of exactly that
// many words is enough.
TEST_F(RouteEmit, WordsBeyondTheRoadLayersOrTheBufferEndTheEmit) {
    ObjectRec* last = m_map.GetObject(static_cast<int32_t>(m_map.GetLayer(test_maps::kRoadsLayer)->firstObject + 5));
    uint32_t words = last->WordCount();
    last->SetWordCount(ObjectRec::kMaxWordCount);
    EXPECT_EQ(Trace(4, 1, 5, 1), CRouteSearch::kEmitFailed);
    EXPECT_EQ(m_route.GetCount(), 0);

    last->SetWordCount(words);
    m_buffer.resize(words - 1);
    EXPECT_EQ(Trace(4, 1, 5, 1), CRouteSearch::kEmitFailed);
    EXPECT_EQ(m_route.GetCount(), 0);
    m_buffer.resize(words);
    EXPECT_EQ(Trace(4, 1, 5, 1), SegmentPoints(5).size());
}

TEST_F(RouteEmit, ARouteThatCannotGrowIsLeftEmpty) {
    ASSERT_EQ(m_search.AttachMap(&m_map), 1);
    ASSERT_EQ(m_search.FindRoute(0, 1, 2, 1), 1);
    // Makes every block allocation fail. It is set after the search, so only the emit meets it,
    // and cleared before the checks because the hook is global.
    block_memory::SetFailureHook([](std::size_t) { return true; });
    CRouteResult unallocated;
    uint16_t emitted = m_search.EmitRoute(2, 1, &unallocated, m_buffer);
    block_memory::SetFailureHook(nullptr);
    EXPECT_EQ(emitted, CRouteSearch::kEmitFailed);
    EXPECT_EQ(unallocated.GetCount(), 0);
}

// The point count must fit the result's 16 bits below the failure value:
// driving segments 1 to 329 of 200 points each makes a route of 65800.
TEST(RouteEmitLimit, ARouteTooLongToCountFailsAndIsLeftEmpty) {
    CMapData map;
    test_maps::FillSampleMap(map, {.objectsPerLayer = 330, .roadPoints = 200, .withPolynomial = false});
    std::vector<fw::Point> buffer(ObjectRec::kMaxWordCount + 1);
    CRouteSearch search;
    CRouteResult route;
    ASSERT_EQ(search.AttachMap(&map), 1);
    ASSERT_EQ(search.FindRoute(0, 1, 329, 1), 1);
    EXPECT_EQ(search.EmitRoute(329, 1, &route, buffer), CRouteSearch::kEmitFailed);
    EXPECT_EQ(route.GetCount(), 0);
    // The 300 driven segments give 60000 points, which fit in 16 bits. The same search and result
    // objects work again after the failed emit.
    ASSERT_EQ(search.FindRoute(0, 1, 300, 1), 1);
    EXPECT_EQ(search.EmitRoute(300, 1, &route, buffer), 300 * 200);
}

}  // namespace
