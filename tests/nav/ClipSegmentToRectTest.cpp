#include <gtest/gtest.h>

#include <ostream>

#include "nav/ClipSegmentToRect.h"

namespace {

struct ClipCase {
    const char* name;
    fw::Point a, b;
    int16_t visible;
    fw::Point clippedA, clippedB;
};

void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name; }

// The rectangle 0..100 by 0..50, its edges inside.
const ClipCase kCases[] = {
    {"Inside", {10, 10}, {90, 40}, 1, {10, 10}, {90, 40}},
    {"OnTheEdges", {0, 0}, {100, 50}, 1, {0, 0}, {100, 50}},
    {"WhollyAbove", {10, -5}, {90, -1}, 0, {}, {}},
    {"WhollyRight", {101, 10}, {300, 40}, 0, {}, {}},
    {"LeavesAcrossTheRight", {50, 20}, {150, 30}, 1, {50, 20}, {100, 25}},
    {"EntersFromTheLeft", {-50, 0}, {50, 40}, 1, {0, 20}, {50, 40}},
    {"EntersAcrossTheTop", {90, -10}, {130, 30}, 1, {100, 0}, {100, 0}},
    // A point above and right of the rectangle goes onto the top edge first
    // (x = 125, still right), then onto the right edge.
    {"CornerTopThenRight", {50, 25}, {200, -25}, 1, {50, 25}, {100, 9}},
    {"CornerBottomThenRight", {80, 20}, {200, 80}, 1, {80, 20}, {100, 30}},
    // Divisions truncate toward zero and measure from the first point: from
    // the second one the last case would give x = 97.
    {"TruncatesTowardZero", {0, 10}, {3, 60}, 1, {0, 10}, {2, 50}},
    {"TruncatesNegativeStepsTowardZero", {100, 10}, {97, 60}, 1, {100, 10}, {98, 50}},
    {"MissesTheCorner", {90, -20}, {130, 15}, 0, {}, {}},
    {"FarCoordinatesDoNotOverflow", {-2000000000, 0}, {2000000000, 40}, 1, {0, 20}, {100, 20}},
};

class ClipSegment : public testing::TestWithParam<ClipCase> {};

TEST_P(ClipSegment, KeepsThePartInsideTheRectangle) {
    const ClipCase& c = GetParam();
    const fw::Rect rect{0, 0, 100, 50};
    fw::Point a = c.a;
    fw::Point b = c.b;
    ASSERT_EQ(ClipSegmentToRect(&rect, &a, &b), c.visible);
    if (c.visible != 0) {
        EXPECT_EQ(a, c.clippedA);
        EXPECT_EQ(b, c.clippedB);
    }
}

INSTANTIATE_TEST_SUITE_P(Segments, ClipSegment, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ClipCase>& param) { return param.param.name; });

}  // namespace
