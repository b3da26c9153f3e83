// The route in the map picture: its two passes, its clipped segments and
// their arrow heads.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "nav/RouteResult.h"
#include "tests/render/DrawMapFixture.h"

namespace render_test {
namespace {

using Kind = fw::CanvasCall::Kind;

constexpr uint8_t kBareLayer = 20;
// Without a polynomial a map unit is 2^15 semicircles.
constexpr int32_t kSemicirclesPerUnit = 32768;

class RouteDrawTest : public DrawMapTest {
protected:
    // The map holds two points and no line, so the polylines a test counts come from the route.
    void SetUp() override {
        Layer(kBareLayer);
        Spot({0, 0});
        Spot({1000, 1000});
        Load();
    }

    // Stores map units as semicircles: (100, 10) becomes longitude 3276800 and latitude 327680. A
    // coordinate of 65536 or more would overflow the 32-bit product. SetCount has to come first
    // because PointAt needs the slots. A failed assertion leaves this helper but not the test that
    // called it.
    void SetRoute(const std::vector<fw::Point>& points) {
        CRouteResult& route = engine.routeResult;
        ASSERT_NE(route.SetCount(static_cast<int32_t>(points.size())), 0);
        for (std::size_t i = 0; i < points.size(); ++i) {
            RoutePoint& p = *route.PointAt(static_cast<int32_t>(i));
            p.longitude = points[i].x * kSemicirclesPerUnit;
            p.latitude = points[i].y * kSemicirclesPerUnit;
        }
    }

    std::vector<fw::CanvasCall> Lines() const { return Calls(Kind::Polyline); }
};

struct PassCase {
    const char* name;
    bool colour;
    fw::Color band;
    fw::Color centre;
};

class RoutePassTest : public RouteDrawTest, public ::testing::WithParamInterface<PassCase> {};

// The route is one segment 90 pixels long, so a pass gives two polylines, the segment and its
// head. The whole band pass comes first; the 3-pixel centre line then covers the middle of the
// 7-pixel band and leaves 2 pixels of it on either side.
TEST_P(RoutePassTest, DrawsALightBandThenADarkerCentreLineAndRestoresThePen) {
    const PassCase& c = GetParam();
    // The flag is set or cleared explicitly, so a case does not depend on the state the fixture
    // leaves.
    c.colour ? engine.SetStateFlags(ES_COLOR) : engine.ClearStateFlags(ES_COLOR);
    SetRoute({{10, 10}, {100, 10}});
    // This pen differs from the pens of both passes, so a pen left selected by Draw would show in
    // the last check.
    const fw::Pen before = fw::Pen::Solid(2, fw::Rgb(1, 2, 3));
    recording.SelectPen(before);
    engine.routeResult.Draw(engine, recording);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 4u);  // each pass: the segment and its arrow head
    EXPECT_EQ(lines[0].state.pen, fw::Pen::Solid(7, c.band));
    EXPECT_EQ(lines[1].state.pen, fw::Pen::Solid(7, c.band));
    EXPECT_EQ(lines[2].state.pen, fw::Pen::Solid(3, c.centre));
    EXPECT_EQ(lines[3].state.pen, fw::Pen::Solid(3, c.centre));
    EXPECT_EQ(recording.state().pen, before);
}

INSTANTIATE_TEST_SUITE_P(Modes, RoutePassTest,
                         ::testing::Values(PassCase{"Colour", true, fw::Rgb(240, 240, 144), fw::Rgb(96, 164, 96)},
                                           PassCase{"Grey", false, fw::kWhite, fw::kBlack}),
                         CaseName());

struct SegmentCase {
    const char* name;
    std::vector<fw::Point> route;  // map units
    int32_t offsetY;
    std::vector<std::vector<fw::Point>> segments;  // on screen, as drawn
    std::vector<bool> arrows;                      // whether each segment has a head
};

class RouteSegmentTest : public RouteDrawTest, public ::testing::WithParamInterface<SegmentCase> {};

// Calls DrawPolyline directly, which gives one pass, so a segment appears once. Route and screen
// use the same numbers here: one map unit is one pixel, moved down by offsetY.
TEST_P(RouteSegmentTest, DrawsEachVisibleSegmentClippedWithAHeadWhenLongerThanFifteenPixels) {
    const SegmentCase& c = GetParam();
    SetRoute(c.route);
    engine.offsetY = c.offsetY;
    engine.routeResult.DrawPolyline(engine, recording);
    std::vector<std::vector<fw::Point>> segments;
    std::vector<bool> arrows;
    for (const fw::CanvasCall& line : Lines()) {
        // Segments and heads arrive in one list and are told apart by their point count: 2 for a
        // segment, 4 for a head.
        if (line.points.size() == 2) {
            segments.push_back(line.points);
            arrows.push_back(false);
            continue;
        }
        // A closed head: barb, tip at the segment's end, barb, first barb again.
        ASSERT_FALSE(segments.empty());
        ASSERT_EQ(line.points.size(), 4u);
        // The tip must lie on the end of the segment as clipped, not on the route point outside
        // the window.
        EXPECT_EQ(line.points[1], segments.back()[1]);
        EXPECT_EQ(line.points[3], line.points[0]);
        // A head is credited to the segment drawn just before it, so this relies on the engine
        // drawing the two in turn.
        arrows.back() = true;
    }
    EXPECT_EQ(segments, c.segments);
    EXPECT_EQ(arrows, c.arrows);
}

// Length counts as width plus height: (10,10) to (20,15) is 10 + 5 = 15 and gets no head, while
// (20,16) gives 16 and gets one. An offsetY of -100 moves y 10 to 40 up to -90 to -60, outside the
// window. The segment from (380,250) to (420,350) is cut halfway, at (400,300).
INSTANTIATE_TEST_SUITE_P(
    Segments, RouteSegmentTest,
    ::testing::Values(
        SegmentCase{"OnePoint", {{10, 10}}, 0, {}, {}},
        SegmentCase{"RepeatedPointSkipped",
                    {{10, 10}, {10, 10}, {100, 10}},
                    0,
                    {{{10, 10}, {100, 10}}},
                    {true}},
        SegmentCase{"FifteenPixelsHasNoHead", {{10, 10}, {20, 15}}, 0, {{{10, 10}, {20, 15}}}, {false}},
        SegmentCase{"SixteenPixelsHasOne", {{10, 10}, {20, 16}}, 0, {{{10, 10}, {20, 16}}}, {true}},
        SegmentCase{"AboveTheWindow", {{10, 10}, {100, 40}}, -100, {}, {}},
        SegmentCase{"LeavesAcrossTheBottom",
                    {{380, 250}, {420, 350}},
                    0,
                    {{{380, 250}, {400, 300}}},
                    {true}},
        SegmentCase{"HeadsPointToTheFinish",
                    {{100, 100}, {200, 100}, {200, 50}},
                    0,
                    {{{100, 100}, {200, 100}}, {{200, 100}, {200, 50}}},
                    {true, true}}),
    CaseName());

// Bit 0 of routeShown decides: 1 draws the route, while 0 and 2 do not. The 4 polylines are two
// passes of a segment and its head.
TEST_F(RouteDrawTest, TheRenderDrawsTheRouteOnlyWhileItIsShown) {
    SetRoute({{10, 10}, {100, 10}});
    for (uint8_t shown : {0, 1, 2}) {
        SCOPED_TRACE(shown);
        engine.routeShown = shown;
        // Without this the calls of the previous value would be counted again.
        recording.ClearCalls();
        Render(recording);
        EXPECT_EQ(Lines().size(), (shown & 1) != 0 ? 4u : 0u);
    }
}

}  // namespace
}  // namespace render_test
