/*
 * Checks the integer geometry of outcodes, arrow heads and point markers against worked values.
 * The two calculations are compared through their return values. The drawing functions run on a
 * RecordingCanvas, which keeps each call's kind, points and box, so the tests compare exact
 * outlines instead of pixels. Several cases sit at the ends of the 32-bit range, where coordinates
 * must stop at the limit and not wrap round.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/RecordingCanvas.h"
#include "render/MarkerShapes.h"
#include "common/OutCode.h"

namespace {

using fw::CanvasCall;
using fw::Point;
using fw::RecordingCanvas;
using fw::Rect;
using Kind = CanvasCall::Kind;
using Head = std::array<Point, 3>;

TEST(OutCodeTest, NamesTheSidesAPointLiesBeyond) {
    const Rect r{10, 20, 30, 40};
    struct Case {
        Point p;
        uint8_t code;
    };
    // Each side has its own bit: 1 left, 2 right, 4 past the bottom and 8 past the top. A corner
    // adds two of them, so (9, 19) gives 1 + 8 = 9.
    const Case cases[] = {
        {{10, 20}, 0}, {{30, 40}, 0},  {{20, 30}, 0},  // the edges count as inside
        {{9, 30}, 1},  {{31, 30}, 2},  {{20, 19}, 8}, {{20, 41}, 4},
        {{9, 19}, 9},  {{31, 19}, 10}, {{9, 41}, 5},  {{31, 41}, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OutCode(r, c.p), c.code) << c.p.x << "," << c.p.y;
    }
}

TEST(CalcArrowHeadTest, PutsTheTipAtBAndTheBarbsBackTowardA) {
    struct Case {
        Point a;
        Point b;
        int32_t len;
        int32_t halfWidth;
        std::optional<Head> head;
    };
    // A head is listed as barb, tip, barb. From (0, 0) to (10, 0) the base lies 9 back from the
    // tip, at x = 1, and the barbs stand 4 to either side of it.
    const Case cases[] = {
        // The selected segment's and the one-way arrows' head.
        {{0, 0}, {10, 0}, 9, 4, Head{{{1, -4}, {10, 0}, {1, 4}}}},
        // Offsets -2.2, -9.6, -8.6 and -4.8 truncate toward zero.
        {{0, 0}, {30, 40}, 9, 4, Head{{{28, 31}, {30, 40}, {22, 36}}}},
        // The position marker's head, pointing up.
        {{100, 100}, {100, 50}, 14, 4, Head{{{96, 64}, {100, 50}, {104, 64}}}},
        // A barb beyond the 32-bit range stops at its end.
        {{10, INT32_MAX},
         {0, INT32_MAX},
         9,
         4,
         Head{{{9, INT32_MAX}, {0, INT32_MAX}, {9, INT32_MAX - 4}}}},
        // Equal points give the arrow no direction.
        {{5, 5}, {5, 5}, 9, 4, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CalcArrowHead(c.a, c.b, c.len, c.halfWidth), c.head)
            << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
    }
}

TEST(DrawArrowHeadTest, DrawsTheHeadOpenOrClosedAndNothingWithoutDirection) {
    RecordingCanvas canvas;
    DrawArrowHead(canvas, {0, 0}, {10, 0}, 9, 4, false);
    DrawArrowHead(canvas, {0, 0}, {10, 0}, 9, 4, true);
    DrawArrowHead(canvas, {7, 7}, {7, 7}, 9, 4, true);
    const std::vector<CanvasCall> lines = canvas.CallsOf(Kind::Polyline);
    // Equal points must leave no call of any kind, so the total is checked as well as the
    // polylines.
    ASSERT_EQ(canvas.calls().size(), 2u);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].points, (std::vector<Point>{{1, -4}, {10, 0}, {1, 4}}));
    // Closing the head repeats its first barb as a fourth point.
    EXPECT_EQ(lines[1].points, (std::vector<Point>{{1, -4}, {10, 0}, {1, 4}, {1, -4}}));
}

TEST(MarkerShapesTest, DrawTheirOutlinesAroundThePoint) {
    RecordingCanvas canvas;
    const Point p{50, 40};
    DrawSquareMarker(canvas, p, 10);
    DrawEllipseCross(canvas, p, 4, 3);
    DrawCircleCross(canvas, p, 6, 2);
    const std::vector<CanvasCall>& calls = canvas.calls();
    ASSERT_EQ(calls.size(), 7u);

    EXPECT_EQ(calls[0].kind, Kind::Polyline);
    EXPECT_EQ(calls[0].points,
              (std::vector<Point>{{50, 30}, {40, 40}, {50, 50}, {60, 40}, {50, 30}}));

    EXPECT_EQ(calls[1].kind, Kind::Ellipse);
    EXPECT_EQ(calls[1].rect, (Rect{46, 37, 54, 43}));
    // The arms reach one unit past the given half sizes: 3 + 1 = 4 up and down, 4 + 1 = 5 to the
    // sides.
    EXPECT_EQ(calls[2].points, (std::vector<Point>{{50, 36}, {50, 44}}));
    EXPECT_EQ(calls[3].points, (std::vector<Point>{{45, 40}, {55, 40}}));

    // The circle keeps its radius of 3 whatever the cross measures.
    EXPECT_EQ(calls[4].kind, Kind::Ellipse);
    EXPECT_EQ(calls[4].rect, (Rect{47, 37, 53, 43}));
    EXPECT_EQ(calls[5].points, (std::vector<Point>{{50, 37}, {50, 43}}));
    EXPECT_EQ(calls[6].points, (std::vector<Point>{{43, 40}, {57, 40}}));
}

TEST(MarkerShapesTest, StayWithinThe32BitRangeNearItsEnd) {
    RecordingCanvas canvas;
    DrawSquareMarker(canvas, {INT32_MAX - 2, INT32_MIN + 1}, 5);
    ASSERT_EQ(canvas.calls().size(), 1u);
    // Only the two corners that would leave the range are held back: the top at INT32_MIN + 1 - 5
    // and the right at INT32_MAX - 2 + 5. The others keep the full half size of 5.
    EXPECT_EQ(canvas.calls()[0].points, (std::vector<Point>{{INT32_MAX - 2, INT32_MIN},
                                                            {INT32_MAX - 7, INT32_MIN + 1},
                                                            {INT32_MAX - 2, INT32_MIN + 6},
                                                            {INT32_MAX, INT32_MIN + 1},
                                                            {INT32_MAX - 2, INT32_MIN}}));
}

}  // namespace
