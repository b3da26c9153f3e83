/*
 * Checks that filling a list of rectangles in one call paints the same pixels as filling them one
 * at a time. The image tests compare a canvas with a reference: a per-pixel rule worked out from
 * the rectangle list, a picture painted by QPainter, or pixel counts. The last test looks instead
 * at the calls a recording canvas keeps. Several tests share the rectangle list, so changing it
 * alters what they cover.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <climits>
#include <cstdint>
#include <vector>

#include "platform/ImageCanvas.h"
#include "platform/QtDrawing.h"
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

// Rows are stored bottom first, four bytes each, so row 7 of the data is the top of the pattern.
// 0x81 sets its pixels 0 and 7, and 0x3C sets pixels 2 to 5 of the third row from the top; set
// bits take the second colour, red.
Brush PatternBrush() {
    std::vector<uint8_t> rows(8 * 4, 0);
    rows[7 * 4] = 0x81;
    rows[5 * 4] = 0x3C;
    return *Brush::Pattern(8, 8, rows, kBlue, kRed);
}

// What a pixel must show: the brush where a rectangle covers it, else white.
fw::Color Expected(int x, int y, const Brush& brush) {
    // The first match is enough where rectangles overlap, because the brush colour depends on the
    // pixel alone. Comparing edges without subtracting keeps the INT32_MIN to INT32_MAX row from
    // overflowing and lets an inverted rectangle cover nothing.
    for (const Rect& r : kRects) {
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
            return brush.ColorAt(x, y);
        }
    }
    return fw::kWhite;
}

void ExpectPixels(const ImageCanvas& canvas, const Brush& brush, const char* what) {
    for (int y = 0; y < canvas.image().height(); ++y) {
        for (int x = 0; x < canvas.image().width(); ++x) {
            // ASSERT leaves this helper at the first wrong pixel, but the calling test runs on.
            ASSERT_EQ(canvas_test::PixelAt(canvas, x, y), Expected(x, y, brush))
                << what << " at " << x << "," << y;
        }
    }
}

TEST(CanvasFillRectsTest, ImageCanvasFillsEachRectangleLikeFillRect) {
    for (const Brush& brush : {Brush::Solid(kRed), PatternBrush()}) {
        ImageCanvas batched({120, 100});
        ImageCanvas single({120, 100});
        batched.FillRects(kRects, brush);
        for (const Rect& rect : kRects) {
            single.FillRect(rect, brush);
        }
        ExpectPixels(batched, brush, "batched");
        ExpectPixels(single, brush, "one by one");

        // QImage leaves new pixels uninitialised, so the white that uncovered pixels must show has
        // to be filled in first.
        QImage surface(120, 100, QImage::Format_ARGB32_Premultiplied);
        surface.fill(Qt::white);
        {
            ImageCanvas wrapped(surface);
            wrapped.FillRects(kRects, brush);
            ExpectPixels(wrapped, brush, "wrapped image");
        }
    }
    ImageCanvas hollow({120, 100});
    hollow.FillRects(kRects, Brush::Hollow());
    EXPECT_TRUE(hollow.image() == ImageCanvas({120, 100}).image());
}

// The span fills of the area filler: one row each, of every width up to
// beyond the image, starting left of it, inside it and near its right edge.
TEST(CanvasFillRectsTest, SolidSpansMatchQPainterInEveryPixelFormat) {
    constexpr int kWidth = 50;
    std::vector<Rect> spans;
    for (int width = 0; width <= kWidth + 10; ++width) {
        // Width 14 gives -3 to 11, cut at the left edge; width 30, a multiple of three, gives 35
        // to 65, cut at the right edge of the 50-pixel row; width 0 gives an empty span.
        const int left = width % 13 - 4 + (width % 3 == 0 ? kWidth - width / 2 : 0);
        spans.push_back({left, width, left + width, width + 1});
    }
    spans.push_back({3, 5, 44, 9});
    const int height = static_cast<int>(spans.size());
    const fw::Color color = fw::Rgb(0x12, 0x9A, 0xE7);
    for (QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied}) {
        QImage expected(kWidth, height, format);
        expected.fill(Qt::white);
        {
            // The inner scope ends the painter before the image is compared.
            QPainter painter(&expected);
            for (const Rect& span : spans) {
                painter.fillRect(
                    QRect(span.left, span.top, span.right - span.left, span.bottom - span.top),
                    fw::qt_drawing::ToQColor(color));
            }
        }
        QImage surface(kWidth, height, format);
        surface.fill(Qt::white);
        ImageCanvas canvas(surface);
        canvas.FillRects(spans, Brush::Solid(color));
        EXPECT_TRUE(canvas.image() == expected) << "format " << static_cast<int>(format);
        // Two blank pictures would also be equal, so a minimum of painted pixels is asked for as
        // well.
        EXPECT_GT(canvas_test::CountPixels(canvas, {0, 0, kWidth, height}, color), 1000);
    }
}

TEST(CanvasFillRectsTest, ImageCanvasMapsTheRectanglesThroughItsMapping) {
    ImageCanvas canvas({120, 100});
    ASSERT_TRUE(canvas.SetMapping({{0, 0}, {2, 2}, {0, 0}, {1, 1}}));  // two logical units a pixel
    const std::vector<Rect> rects = {{20, 40, 60, 42}, {100, 0, 140, 200}};
    canvas.FillRects(rects, Brush::Solid(kRed));
    EXPECT_EQ(canvas_test::CountPixels(canvas, {10, 20, 30, 21}, kRed), 20);
    EXPECT_EQ(canvas_test::CountPixels(canvas, {50, 0, 70, 100}, kRed), 20 * 100);
    // The count over the whole image equals the two parts together, 20 + 2000, so nothing was
    // painted outside the halved rectangles.
    EXPECT_EQ(canvas_test::CountPixels(canvas, {0, 0, 120, 100}, kRed), 20 + 20 * 100);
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
