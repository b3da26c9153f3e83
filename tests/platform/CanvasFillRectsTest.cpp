#include <gtest/gtest.h>

#include <QImage>
#include <climits>
#include <cstdint>
#include <vector>

#include "platform/ImageCanvas.h"
#include "platform/RecordingCanvas.h"
#include "tests/platform/CanvasTestSupport.h"

namespace {

using canvas_test::kBlue;
using canvas_test::kRed;
using fw::Brush;
using fw::ImageCanvas;
using fw::Rect;

// Overlapping, touching, empty, inverted, partly and wholly outside, and far
// beyond the 32-bit pixel range of the image.
const std::vector<Rect> kRects = {
    {10, 20, 30, 21},
    {12, 21, 31, 22},
    {5, 5, 50, 15},
    {40, 10, 60, 30},
    {10, 30, 10, 40},
    {30, 40, 20, 50},
    {10, 50, 20, 50},
    {-20, 60, 7, 63},
    {110, 90, 200, 300},
    {200, 10, 300, 20},
    {INT32_MIN, 95, INT32_MAX, 96},
};

Brush PatternBrush() {
    std::vector<uint8_t> rows(8 * 4, 0);
    rows[7 * 4] = 0x81;
    rows[5 * 4] = 0x3C;
    return *Brush::Pattern(8, 8, rows, kBlue, kRed);
}

TEST(CanvasFillRectsTest, ImageCanvasPaintsWhatOneFillRectPerRectanglePaints) {
    for (const Brush& brush : {Brush::Solid(kRed), PatternBrush(), Brush::Hollow()}) {
        ImageCanvas batched({120, 100});
        ImageCanvas single({120, 100});
        batched.FillRects(kRects, brush);
        for (const Rect& rect : kRects) {
            single.FillRect(rect, brush);
        }
        EXPECT_TRUE(batched.image() == single.image());
        ImageCanvas untouched({120, 100});
        EXPECT_EQ(batched.image() == untouched.image(), brush.kind() == Brush::Kind::Hollow);
    }
}

TEST(CanvasFillRectsTest, RecordingCanvasKeepsTheRectanglesOfOneCall) {
    fw::RecordingCanvas canvas;
    canvas.FillRects(kRects, Brush::Solid(kRed));
    canvas.FillRects({}, Brush::Solid(kBlue));
    ASSERT_EQ(canvas.calls().size(), 2u);
    EXPECT_EQ(canvas.calls()[0].kind, fw::CanvasCall::Kind::FillRects);
    EXPECT_EQ(canvas.calls()[0].rects, kRects);
    EXPECT_EQ(canvas.calls()[0].brush, Brush::Solid(kRed));
    EXPECT_TRUE(canvas.calls()[1].rects.empty());
}

}  // namespace
