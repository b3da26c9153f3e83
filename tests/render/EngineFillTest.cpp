/*
 * Fills a square ring through the test engine's FillArea onto a 13 by 13 canvas and reads back
 * which pixels turned red. SetUp paints the canvas grey before each test, so a pixel that no fill
 * reached can still be told from a painted one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/ImageCanvas.h"
#include "tests/platform/CanvasTestSupport.h"
#include "tests/render/RenderTestSupport.h"

namespace {

using canvas_test::CountPixels;
using canvas_test::kRed;
using canvas_test::RowOf;
using fw::Point;
using fw::Rect;

constexpr fw::Color kSentinel = fw::Rgb(90, 90, 90);
constexpr Rect kClip{0, 0, 11, 11};
constexpr Rect kCanvasRect{0, 0, 13, 13};

// A square ring (2,2)-(8,8) with a hole (4,4)-(6,6).
const std::vector<Point> kSquareWithHole = {{2, 2}, {8, 2}, {8, 8}, {2, 8},
                                            {4, 4}, {6, 4}, {6, 6}, {4, 6}};
// One point count per ring, in the order of the points: the first four are the outer square, the
// next four the hole.
const std::vector<uint32_t> kTwoRings = {4, 4};

class EngineFillTest : public ::testing::Test {
protected:
    void SetUp() override { canvas.FillRect(kCanvasRect, fw::Brush::Solid(kSentinel)); }

    void Fill(fw::Canvas& target, const Rect* clip, const Point* points, const uint32_t* counts,
              uint16_t rings) {
        engine.FillArea(target, fw::Brush::Solid(kRed), clip, points, counts, rings);
    }

    render_test::TestEngine engine;
    fw::ImageCanvas canvas{fw::Size{13, 13}};
};

TEST_F(EngineFillTest, FillsAnAreaWithItsHoleThroughTheFiller) {
    Fill(canvas, &kClip, kSquareWithHole.data(), kTwoRings.data(), 2);
    // Each line from one past the left edge to the right edge; the hole the same way.
    EXPECT_EQ(RowOf(canvas, 2, 0, 13, kRed), "...######....");
    // The hole takes out columns 5 and 6, one past its left edge at 4 up to its right edge at 6.
    EXPECT_EQ(RowOf(canvas, 4, 0, 13, kRed), "...##..##....");
    EXPECT_EQ(RowOf(canvas, 5, 0, 13, kRed), "...##..##....");
    EXPECT_EQ(RowOf(canvas, 6, 0, 13, kRed), "...######....");
    EXPECT_EQ(RowOf(canvas, 8, 0, 13, kRed), "...######....");
    EXPECT_EQ(RowOf(canvas, 9, 0, 13, kRed), ".............");
    // An edge buffer that has grown is the evidence that the fill went through the engine's own
    // filler.
    EXPECT_GT(engine.filler.edgeCapacity(), 0u);
}

TEST_F(EngineFillTest, DrawsNothingWithoutAClipPointsOrCounts) {
    Fill(canvas, nullptr, kSquareWithHole.data(), kTwoRings.data(), 2);
    Fill(canvas, &kClip, nullptr, kTwoRings.data(), 2);
    Fill(canvas, &kClip, kSquareWithHole.data(), nullptr, 2);
    Fill(canvas, &kClip, kSquareWithHole.data(), kTwoRings.data(), 0);
    // Each call above leaves out one input, so all 169 pixels must still be grey.
    EXPECT_EQ(CountPixels(canvas, kCanvasRect, kSentinel), 13 * 13);
}

}  // namespace
