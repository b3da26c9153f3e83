// Geometry reaching millions of pixels past the image: what shows must be
// what the same geometry shows near, and nothing may hang.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ImageCanvas.h"
#include "platform/RecordingCanvas.h"
#include "tests/platform/CanvasTestSupport.h"

namespace {

using canvas_test::CountPixels;
using canvas_test::kBlue;
using canvas_test::kGreen;
using canvas_test::kRed;
using canvas_test::PixelAt;
using canvas_test::RowOf;
using fw::Brush;
using fw::ImageCanvas;
using fw::Pen;
using fw::PenStyle;
using fw::Point;

// Fits in int32_t, but the distance from -kFar to kFar is 4000000000 and does not, so widths and
// lengths between such points need a wider type.
constexpr int32_t kFar = 2000000000;
constexpr int kWidth = 120;
constexpr int kHeight = 100;

// googletest builds a new fixture for each test, so every test starts on a white 120 x 100 canvas
// with the default pen, brush and colours.
class FarCoordinatesTest : public testing::Test {
protected:
    int Count(fw::Color color) const {
        return CountPixels(m_canvas, {0, 0, kWidth, kHeight}, color);
    }

    ImageCanvas m_canvas{fw::Size{kWidth, kHeight}};
};

TEST_F(FarCoordinatesTest, WideLineAcrossTheWholeRange) {
    m_canvas.SelectPen(Pen::Solid(5, kRed));
    const std::vector<Point> line = {{-kFar, 50}, {kFar, 50}};
    m_canvas.Polyline(line);
    for (int y = 46; y <= 54; ++y) {
        // A pen 5 wide centred on y = 50 covers 48 to 52. The two rows checked on either side must
        // stay empty.
        const bool inPen = y >= 48 && y <= 52;
        EXPECT_EQ(RowOf(m_canvas, y, 0, kWidth, kRed), std::string(kWidth, inPen ? '#' : '.')) << y;
    }
}

TEST_F(FarCoordinatesTest, OnePixelDiagonalFromCornerToCorner) {
    // Adding 1 to INT32_MIN makes the ends mirror each other about zero, so the line runs exactly
    // through (0, 0) and each x equals its y.
    const std::vector<Point> line = {{INT32_MIN + 1, INT32_MIN + 1}, {INT32_MAX, INT32_MAX}};
    m_canvas.Polyline(line);
    for (int i = 0; i < kHeight; ++i) {
        EXPECT_EQ(PixelAt(m_canvas, i, i), fw::kBlack) << i;
    }
    // One pixel for each of the 100 rows: the count rules out extra pixels beside the diagonal,
    // which the loop alone would not notice.
    EXPECT_EQ(Count(fw::kBlack), kHeight);
}

TEST_F(FarCoordinatesTest, DashesKeepTheirPhaseWhereTheLineIsCut) {
    m_canvas.SelectPen(Pen{PenStyle::Dash, 1, kRed});
    // 600000 is a whole number of 24-pixel dash periods.
    const std::vector<Point> far = {{-600000, 60}, {60, 60}};
    const std::vector<Point> near = {{0, 70}, {60, 70}};
    m_canvas.Polyline(far);
    m_canvas.Polyline(near);
    EXPECT_EQ(RowOf(m_canvas, 60, 0, 60, kRed), RowOf(m_canvas, 70, 0, 60, kRed));
    // Pins the pattern itself, 18 pixels on and 6 off, so that two rows that are equal but wrong
    // do not pass.
    EXPECT_EQ(RowOf(m_canvas, 70, 0, 24, kRed), std::string(18, '#') + std::string(6, '.'));
}

TEST_F(FarCoordinatesTest, PolyPolylineRunsThatLeaveAndComeBack) {
    m_canvas.SelectPen(Pen::Solid(3, kRed));
    // The first four points form a U lying on its side, with legs at y = 20 and y = 80 that meet
    // only at x = kFar. The space between them at (100, 50) must therefore stay white. The last
    // two points are a separate vertical line.
    const std::vector<Point> points = {{10, 20}, {kFar, 20},  {kFar, 80},
                                       {10, 80}, {50, -kFar}, {50, kFar}};
    const std::vector<int32_t> counts = {4, 2};
    m_canvas.PolyPolyline(points, counts);
    EXPECT_EQ(PixelAt(m_canvas, 100, 20), kRed);
    EXPECT_EQ(PixelAt(m_canvas, 100, 80), kRed);
    EXPECT_EQ(PixelAt(m_canvas, 100, 50), fw::kWhite);
    EXPECT_EQ(PixelAt(m_canvas, 50, 0), kRed);
    EXPECT_EQ(PixelAt(m_canvas, 50, 99), kRed);
}

TEST_F(FarCoordinatesTest, PolygonsCoveringOrCrossingTheImage) {
    m_canvas.SelectPen(Pen::Null());
    m_canvas.SelectBrush(Brush::Solid(kGreen));
    // Halfway down, at y = 0, the triangle is still kFar wide, so the whole image lies inside it.
    const std::vector<Point> covering = {{-kFar, -kFar}, {kFar, -kFar}, {0, kFar}};
    m_canvas.Polygon(covering);
    EXPECT_EQ(Count(kGreen), kWidth * kHeight);

    m_canvas.SelectPen(Pen::Solid(5, kRed));
    m_canvas.SelectBrush(Brush::Solid(kBlue));
    const std::vector<Point> band = {{10, 10}, {kFar, 10}, {kFar, 90}, {10, 90}};
    m_canvas.Polygon(band);
    EXPECT_EQ(PixelAt(m_canvas, 10, 50), kRed);
    // The outline is centred on x = 10 and covers 8 to 12, so x = 7 keeps the green of the first
    // polygon.
    EXPECT_EQ(PixelAt(m_canvas, 7, 50), kGreen);
    EXPECT_EQ(PixelAt(m_canvas, 60, 50), kBlue);
    // The band's right edge is at kFar, so the last image column shows fill; cutting the shape at
    // the image must not add an outline there.
    EXPECT_EQ(PixelAt(m_canvas, 119, 50), kBlue);
    EXPECT_EQ(PixelAt(m_canvas, 60, 10), kRed);
}

TEST_F(FarCoordinatesTest, HoleInAnAreaReachingFarAway) {
    // Both rings run in the same direction, so the hole stays open only if areas enclosed twice
    // count as outside. Point (50, 50) lies within both rings.
    const std::vector<Point> points = {{-kFar, -kFar}, {kFar, -kFar}, {kFar, kFar}, {-kFar, kFar},
                                       {40, 40},       {60, 40},      {60, 60},     {40, 60}};
    const std::vector<int32_t> counts = {4, 4};
    m_canvas.SelectPen(Pen::Null());
    m_canvas.SelectBrush(Brush::Solid(kGreen));
    m_canvas.PolyPolygon(points, counts);
    EXPECT_EQ(Count(kGreen), kWidth * kHeight - 20 * 20);
    EXPECT_EQ(PixelAt(m_canvas, 50, 50), fw::kWhite);
}

TEST_F(FarCoordinatesTest, EllipsesTooLargeToHandOverWhole) {
    m_canvas.SelectPen(Pen::Solid(3, kRed));
    m_canvas.SelectBrush(Brush::Solid(kGreen));
    m_canvas.Ellipse({-kFar, -kFar, kFar, kFar});
    EXPECT_EQ(Count(kGreen), kWidth * kHeight);

    // A circle of radius one million whose top passes through y = 50.
    const int32_t r = 1000000;
    m_canvas.SelectBrush(Brush::Solid(kBlue));
    // Right and bottom are left out of the box, hence the + 1. The centre is at x = 60, and 60
    // pixels to the side the circle has dropped only 60 * 60 / (2 * r) = 0.0018 pixels, so (0, 56)
    // is still well inside.
    m_canvas.Ellipse({60 - r, 50, 60 + r + 1, 50 + 2 * r + 1});
    EXPECT_EQ(PixelAt(m_canvas, 60, 50), kRed);
    EXPECT_EQ(PixelAt(m_canvas, 60, 45), kGreen);
    EXPECT_EQ(PixelAt(m_canvas, 60, 56), kBlue);
    EXPECT_EQ(PixelAt(m_canvas, 0, 56), kBlue);

    // Wholly outside: nothing.
    ImageCanvas clean({kWidth, kHeight});
    clean.Ellipse({kFar, kFar, INT32_MAX, INT32_MAX});
    clean.Ellipse({INT32_MIN, 0, INT32_MIN + 10, 10});
    EXPECT_EQ(CountPixels(clean, {0, 0, kWidth, kHeight}, fw::kWhite), kWidth * kHeight);
}

TEST_F(FarCoordinatesTest, RectanglesAndFillsOverTheWholeRange) {
    m_canvas.FillRect({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, Brush::Solid(kGreen));
    EXPECT_EQ(Count(kGreen), kWidth * kHeight);
    m_canvas.SelectPen(Pen::Solid(9, kRed));
    m_canvas.SelectBrush(Brush::Solid(kBlue));
    m_canvas.Rectangle({-kFar, -kFar, kFar, kFar});
    EXPECT_EQ(Count(kBlue), kWidth * kHeight);
    // Only the left and bottom borders cross the image. As the bottom edge is left out, that
    // border is centred on y = 29.
    m_canvas.Rectangle({20, -kFar, kFar, 30});
    EXPECT_EQ(PixelAt(m_canvas, 20, 0), kRed);
    EXPECT_EQ(PixelAt(m_canvas, 100, 29), kRed);
    EXPECT_EQ(PixelAt(m_canvas, 100, 10), kBlue);
}

TEST_F(FarCoordinatesTest, TextsFarAwayDrawNothing) {
    m_canvas.TextOut({kFar, kFar}, "far");
    m_canvas.TextOut({INT32_MIN, 50}, "far");
    m_canvas.DrawText({kFar, 0, INT32_MAX, 10}, "far", fw::kDtLeft);
    // The last value is the turn in tenths of a degree, so this text is upside down and runs back
    // to the left from its anchor.
    m_canvas.SelectFont({"Arial", -20, 400, false, 1800});
    m_canvas.TextOut({INT32_MAX, INT32_MAX}, "far");
    EXPECT_EQ(Count(fw::kWhite), kWidth * kHeight);
    // The middle of a huge rectangle is near.
    m_canvas.DrawText({-kFar, 0, kFar + 120, 100}, "mid", fw::kDtCenter);
    EXPECT_GT(Count(fw::kBlack), 0);
}

TEST_F(FarCoordinatesTest, BlitsFromFarAndWithHugeFactors) {
    // Bits 0 and 2 set: the canvas falls into column 2 of a bitmap whose
    // pixels are a million wide.
    const std::vector<uint8_t> rows = {0xA0, 0x00};
    const auto bitmap = fw::MonoBitmap::FromWordRows(8, 1, rows);
    m_canvas.SetBkColor(kBlue);
    // x = 0 lies 2000050 pixels into the bitmap and x = 119 lies 2000169, both column 2, whose set
    // bit takes the background colour. Starting at -1000050 puts the canvas in column 1, a zero
    // bit, drawn in the default black text colour.
    m_canvas.DrawMonoBitmap({-2000050, -10}, 1000000, *bitmap);
    EXPECT_EQ(Count(kBlue), kWidth * kHeight);
    m_canvas.DrawMonoBitmap({-1000050, -10}, 1000000, *bitmap);
    EXPECT_EQ(Count(fw::kBlack), kWidth * kHeight);

    ImageCanvas source({30, 20});
    source.FillRect({0, 0, 30, 20}, Brush::Solid(kGreen));
    // The size asks for far more than the source holds; only its 30 x 20 pixels may arrive.
    m_canvas.BlockCopy({0, 0}, {INT32_MAX, INT32_MAX}, source, {0, 0});
    EXPECT_EQ(Count(kGreen), 30 * 20);
    m_canvas.BlockCopy({kFar, kFar}, {30, 20}, source, {0, 0});
    m_canvas.StretchCopy({-kFar, -kFar, kFar, kFar}, source, {0, 0, 30, 20});
    EXPECT_EQ(Count(kGreen), kWidth * kHeight);
}

TEST(FarCoordinatesRecordingTest, RecordsTheArgumentsAsGiven) {
    fw::RecordingCanvas canvas;
    const std::vector<Point> line = {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}};
    canvas.Polyline(line);
    canvas.BlockCopy({INT32_MAX, 0}, {INT32_MAX, 5}, canvas, {0, 0});
    ASSERT_EQ(canvas.calls().size(), 2u);
    EXPECT_EQ(canvas.calls()[0].points, line);
    // Corner plus width would overflow int32_t; the third field must come out as INT32_MAX and not
    // as a wrapped sum.
    EXPECT_EQ(canvas.calls()[1].rect, (fw::Rect{INT32_MAX, 0, INT32_MAX, 5}));
}

}  // namespace
