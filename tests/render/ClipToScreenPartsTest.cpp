/*
 * Runs a table of polylines through ClipToScreenParts, which clips them to a window, scales them
 * to the screen and drops points that lie too close together. The result is a flat run of points
 * and a table with the number of points in each part. The test rebuilds the parts from the two,
 * compares them with the expected ones and checks that nothing was written past either capacity.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "render/MapProjection.h"

namespace {

using fw::Point;
using Parts = std::vector<std::vector<Point>>;

// Lies outside every expected result, so a changed spare slot shows a write.
constexpr Point kUntouched{-7777, -7777};
constexpr int16_t kUntouchedCount = -1;
constexpr size_t kSpare = 4;
constexpr fw::Rect kWindow{0, 0, 100, 100};

// One map unit per pixel unless a case asks for another scale.
struct ClipCase {
    // Becomes the test's name, so it must be unique and made of letters, digits or underscores.
    const char* name;
    std::vector<Point> line;
    Parts parts;
    size_t pointCapacity = 64;
    size_t partCapacity = 16;
    // Doubling it to 256 halves the screen coordinates: x = 100 becomes 50.
    int32_t scale = 128;
};

class ClipToScreenPartsTest : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClipToScreenPartsTest, ClipsSplitsAndThinsWithinTheBuffers) {
    const ClipCase& c = GetParam();
    CMapProjection projection;
    projection.scale = c.scale;
    // The buffers are longer than the spans passed on, and the extra slots stand guard behind
    // them.
    std::vector<Point> out(c.pointCapacity + kSpare, kUntouched);
    std::vector<int16_t> counts(c.partCapacity + kSpare, kUntouchedCount);
    const int16_t parts = projection.ClipToScreenParts(
        c.line.data(), static_cast<int32_t>(c.line.size()), &kWindow,
        std::span(out).first(c.pointCapacity), std::span(counts).first(c.partCapacity));
    Parts got;
    size_t start = 0;
    for (int16_t j = 0; j < parts; ++j) {
        // A part needs two points to be a line; single points must have been discarded.
        ASSERT_GE(counts[j], 2);
        got.emplace_back(out.begin() + static_cast<ptrdiff_t>(start),
                         out.begin() + static_cast<ptrdiff_t>(start + counts[j]));
        // Parts lie back to back, so each starts where the counts before it end.
        start += static_cast<size_t>(counts[j]);
    }
    EXPECT_EQ(got, c.parts);
    for (size_t i = c.pointCapacity; i < out.size(); ++i) {
        EXPECT_EQ(out[i], kUntouched) << "point written past the buffer at " << i;
    }
    for (size_t i = c.partCapacity; i < counts.size(); ++i) {
        EXPECT_EQ(counts[i], kUntouchedCount) << "count written past the table at " << i;
    }
}

// Three segments crossing the window, each its own part of two points.
const std::vector<Point> kZigzag = {{-10, 10}, {110, 10}, {110, 30}, {-10, 30}, {-10, 50}, {110, 50}};
// Each part keeps the direction of its segment, so the middle one runs from right to left.
const Parts kZigzagParts = {{{0, 10}, {100, 10}}, {{100, 30}, {0, 30}}, {{0, 50}, {100, 50}}};

// Thinning drops (11, 10), one pixel from the point kept before it, but keeps a close last point
// unless it equals that one. A line leaving at (50, 100) and returning at (60, 100) gives two
// parts. With room for five points, two zigzag parts use four and the third, needing two, is left
// out whole. An unclipped line of four points with room for three keeps its first three.
INSTANTIATE_TEST_SUITE_P(
    Lines, ClipToScreenPartsTest,
    ::testing::Values(
        ClipCase{"InsideDropsInteriorPointsCloserThanThreePixels",
                 {{10, 10}, {11, 10}, {20, 10}, {21, 11}, {30, 30}},
                 {{{10, 10}, {20, 10}, {30, 30}}}},
        ClipCase{"InsideKeepsACloseLastPoint", {{10, 10}, {20, 10}, {21, 10}},
                 {{{10, 10}, {20, 10}, {21, 10}}}},
        ClipCase{"InsideDropsALastPointEqualToThePrevious", {{10, 10}, {20, 10}, {20, 10}},
                 {{{10, 10}, {20, 10}}}},
        ClipCase{"EdgesCountAsInside", {{0, 0}, {100, 0}, {100, 100}}, {{{0, 0}, {100, 0}, {100, 100}}}},
        ClipCase{"CrossingGivesItsTwoClippedEnds", {{-50, 50}, {150, 50}}, {{{0, 50}, {100, 50}}}},
        ClipCase{"CrossingDiagonally", {{-50, -50}, {150, 150}}, {{{0, 0}, {100, 100}}}},
        ClipCase{"LeavingAndReEnteringGivesTwoParts",
                 {{10, 10}, {50, 10}, {50, 200}, {60, 200}, {60, 20}, {90, 20}},
                 {{{10, 10}, {50, 10}, {50, 100}}, {{60, 100}, {60, 20}, {90, 20}}}},
        ClipCase{"APieceOfOnePointInsideIsDiscarded",
                 {{0, 50}, {-50, 50}, {-50, 60}, {50, 60}},
                 {{{0, 60}, {50, 60}}}},
        ClipCase{"ACornerTouchedIsNothing", {{-5, 5}, {5, -5}}, {}},
        ClipCase{"WhollyOutsideIsNothing", {{200, 200}, {300, 300}, {-50, 300}}, {}},
        ClipCase{"OnePointIsNothing", {{50, 50}}, {}},
        ClipCase{"TheScreenTransformApplies", {{-50, 50}, {150, 50}}, {{{0, 25}, {50, 25}}}, 64, 16,
                 256},
        ClipCase{"EverySegmentCrossingFillsTheBuffers", kZigzag, kZigzagParts, 6, 3},
        ClipCase{"StopsAtThePointCapacityKeepingWholeParts", kZigzag,
                 {kZigzagParts[0], kZigzagParts[1]}, 5, 3},
        ClipCase{"StopsAtThePartCapacity", kZigzag, {kZigzagParts[0], kZigzagParts[1]}, 64, 2},
        ClipCase{"KeepsTheOpenPartThatFilledTheBuffer", {{10, 10}, {20, 10}, {30, 10}, {40, 10}},
                 {{{10, 10}, {20, 10}, {30, 10}}}, 3},
        ClipCase{"NoRoomAtAll", {{10, 10}, {20, 10}}, {}, 0, 0}),
    [](const ::testing::TestParamInfo<ClipCase>& param) { return param.param.name; });

}  // namespace
