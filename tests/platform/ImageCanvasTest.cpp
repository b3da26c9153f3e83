/*
 * Pins down which pixels ImageCanvas sets for fills, polygons, lines, rectangles and ellipses, and
 * how pens, brushes, colours and the mapping change them. Most tests select drawing tools on the
 * fixture's canvas, draw a shape and read back single pixels, a row as text or a count of one
 * colour. Selected tools and colours stay in force until replaced, so the order of the select and
 * draw calls matters within a test. The last tests cover resolution, wrapping a QImage and a
 * canvas without pixels.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ImageCanvas.h"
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
using fw::Rect;

// Each test gets its own 120 x 100 canvas from googletest, so tools selected in one test do not
// reach the next.
class ImageCanvasTest : public testing::Test {
protected:
    ImageCanvas m_canvas{fw::Size{120, 100}};
};

TEST_F(ImageCanvasTest, StartsWhite) {
    EXPECT_EQ(CountPixels(m_canvas, {0, 0, 120, 100}, fw::kWhite), 120 * 100);
    // No resolution was passed to the constructor, so this is the default.
    EXPECT_EQ(m_canvas.LogPixelsX(), 96);
    EXPECT_EQ(m_canvas.LogPixelsY(), 96);
}

TEST_F(ImageCanvasTest, FillRectLeavesOutTheRightAndBottomEdges) {
    struct Case {
        Rect rect;
        int filled;
    };
    const Case cases[] = {
        {{10, 20, 30, 25}, 20 * 5}, {{10, 20, 11, 21}, 1},  {{10, 20, 10, 30}, 0},  // no width
        {{10, 20, 30, 20}, 0},                                                      // no height
        {{30, 20, 10, 25}, 0},                                                      // inverted
        {{10, 25, 30, 20}, 0},      {{-50, -50, 5, 3}, 15},  // partly outside
    };
    for (const Case& c : cases) {
        // A new canvas per case keeps the counts from adding up. The last case runs from -50 to
        // (5, 3) and so leaves 5 * 3 = 15 pixels on the image.
        ImageCanvas canvas({120, 100});
        canvas.FillRect(c.rect, Brush::Solid(kRed));
        EXPECT_EQ(CountPixels(canvas, {0, 0, 120, 100}, kRed), c.filled)
            << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
    }
    m_canvas.FillRect({10, 20, 30, 25}, Brush::Solid(kRed));
    EXPECT_EQ(PixelAt(m_canvas, 10, 20), kRed);
    EXPECT_EQ(PixelAt(m_canvas, 29, 24), kRed);
    EXPECT_EQ(PixelAt(m_canvas, 30, 24), fw::kWhite);
    EXPECT_EQ(PixelAt(m_canvas, 29, 25), fw::kWhite);
}

TEST_F(ImageCanvasTest, HollowBrushFillsNothing) {
    m_canvas.FillRect({0, 0, 50, 50}, Brush::Hollow());
    m_canvas.SelectBrush(Brush::Hollow());
    // Without the null pen the default black outline would show and hide whether the fill was
    // skipped.
    m_canvas.SelectPen(Pen::Null());
    const std::vector<Point> square = {{5, 5}, {40, 5}, {40, 40}, {5, 40}};
    m_canvas.Polygon(square);
    m_canvas.Ellipse({5, 5, 40, 40});
    m_canvas.Rectangle({5, 5, 40, 40});
    EXPECT_EQ(CountPixels(m_canvas, {0, 0, 120, 100}, fw::kWhite), 120 * 100);
}

// A square ring 20..80 with a square hole 40..60, filled as one polygon.
TEST_F(ImageCanvasTest, PolyPolygonLeavesTheHoleOpen) {
    // The rings share one direction, so the hole depends on twice-enclosed areas counting as
    // outside.
    const std::vector<Point> points = {{20, 20}, {80, 20}, {80, 80}, {20, 80},
                                       {40, 40}, {60, 40}, {60, 60}, {40, 60}};
    const std::vector<int32_t> counts = {4, 4};
    m_canvas.SelectPen(Pen::Null());
    m_canvas.SelectBrush(Brush::Solid(kGreen));
    m_canvas.PolyPolygon(points, counts);

    EXPECT_EQ(PixelAt(m_canvas, 20, 20), kGreen);
    EXPECT_EQ(PixelAt(m_canvas, 30, 50), kGreen);
    EXPECT_EQ(PixelAt(m_canvas, 79, 79), kGreen);
    EXPECT_EQ(PixelAt(m_canvas, 50, 50), fw::kWhite);
    // The hole follows the same edge rule as the outer square: its left and top pixels, from 40,
    // belong to it, while x = 39 is still ring.
    EXPECT_EQ(PixelAt(m_canvas, 40, 40), fw::kWhite);
    EXPECT_EQ(PixelAt(m_canvas, 39, 45), kGreen);
    EXPECT_EQ(PixelAt(m_canvas, 80, 50), fw::kWhite);
    EXPECT_EQ(PixelAt(m_canvas, 19, 50), fw::kWhite);
    // Outer area minus hole, right and bottom edges left out.
    EXPECT_EQ(CountPixels(m_canvas, {0, 0, 120, 100}, kGreen), 60 * 60 - 20 * 20);
}

TEST_F(ImageCanvasTest, PolygonOutlineGoesRoundEveryRing) {
    const std::vector<Point> points = {{20, 20}, {80, 20}, {80, 80}, {20, 80},
                                       {40, 40}, {60, 40}, {60, 60}, {40, 60}};
    const std::vector<int32_t> counts = {4, 4};
    m_canvas.SelectPen(Pen::Solid(1, kRed));
    m_canvas.SelectBrush(Brush::Solid(kGreen));
    m_canvas.PolyPolygon(points, counts);
    // The fill stops at x = 79, but the outline is drawn on the corner coordinates themselves, so
    // x = 80 is now coloured. The hole's ring is outlined in the same way at x = 60.
    EXPECT_EQ(PixelAt(m_canvas, 80, 50), kRed);
    EXPECT_EQ(PixelAt(m_canvas, 50, 20), kRed);
    EXPECT_EQ(PixelAt(m_canvas, 60, 50), kRed);
    EXPECT_EQ(PixelAt(m_canvas, 50, 50), fw::kWhite);
    EXPECT_EQ(PixelAt(m_canvas, 30, 50), kGreen);
}

TEST_F(ImageCanvasTest, BadCountsDrawNothing) {
    const std::vector<Point> points = {{20, 20}, {80, 20}, {80, 80}, {20, 80}};
    m_canvas.SelectBrush(Brush::Solid(kGreen));
    // 4 + 1 asks for five points where there are four. The whole call is refused, including the
    // first run, which would have fitted.
    m_canvas.PolyPolygon(points, std::vector<int32_t>{4, 1});
    // The sum here is only 3, so comparing totals would let it through; the negative count has to
    // be caught by itself.
    m_canvas.PolyPolygon(points, std::vector<int32_t>{-1, 4});
    m_canvas.PolyPolyline(points, std::vector<int32_t>{5});
    EXPECT_EQ(CountPixels(m_canvas, {0, 0, 120, 100}, fw::kWhite), 120 * 100);
    // A run too short to draw is passed over.
    m_canvas.PolyPolyline(points, std::vector<int32_t>{1, 3});
    // Black here shows that the run of three is still drawn after the single point has been passed
    // over.
    EXPECT_EQ(PixelAt(m_canvas, 80, 50), fw::kBlack);
}

TEST_F(ImageCanvasTest, PatternBrushRepeatsFromTheCanvasOrigin) {
    // 8 x 8, stored bottom row first: the picture's top row holds 0x81, the
    // row below it 0x40, the rest 0.
    std::vector<uint8_t> rows(8 * 4, 0);
    rows[7 * 4] = 0x81;
    rows[6 * 4] = 0x40;
    const auto brush = Brush::Pattern(8, 8, rows, kBlue, kRed);
    ASSERT_TRUE(brush.has_value());

    // Tiling from this corner instead of the canvas origin would put pattern pixel (3, 5), a blue
    // one, at (8, 8).
    const Rect area{5, 3, 45, 37};  // starts off the pattern's grid
    m_canvas.FillRect(area, *brush);
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            ASSERT_EQ(PixelAt(m_canvas, x, y), brush->ColorAt(x, y)) << x << "," << y;
        }
    }
    // These fixed colours check the tiling without relying on ColorAt. Pixel (15, 16) is pattern
    // pixel (7, 0), set by 0x81, and (9, 9) is (1, 1), set by 0x40; (10, 9) is (2, 1), a zero bit,
    // and so blue.
    EXPECT_EQ(PixelAt(m_canvas, 8, 8), kRed);
    EXPECT_EQ(PixelAt(m_canvas, 15, 16), kRed);
    EXPECT_EQ(PixelAt(m_canvas, 9, 9), kRed);
    EXPECT_EQ(PixelAt(m_canvas, 10, 9), kBlue);

    // A polygon takes the same tiling.
    m_canvas.SelectPen(Pen::Null());
    m_canvas.SelectBrush(*brush);
    const std::vector<Point> triangle = {{60, 10}, {110, 10}, {60, 90}};
    m_canvas.Polygon(triangle);
    // Taken modulo 8 these are pattern pixels (0, 0), (1, 1), (7, 0) and (6, 4): three set bits
    // and one clear.
    for (const Point p : {Point{64, 16}, Point{65, 17}, Point{71, 16}, Point{70, 20}}) {
        EXPECT_EQ(PixelAt(m_canvas, p.x, p.y), brush->ColorAt(p.x, p.y)) << p.x << "," << p.y;
    }
}

// The canvas keeps the last pattern and symbol it converted: a change of
// either, or of the colours, must show.
TEST_F(ImageCanvasTest, ConvertedPatternsAndSymbolsFollowTheirChanges) {
    const std::vector<uint8_t> ones(8 * 4, 0xFF);
    const std::vector<uint8_t> zeros(8 * 4, 0x00);
    // The two brushes agree in size and colours and differ only in their bits, so the bits must
    // take part in recognising a kept pattern. Going back to the first brush afterwards must bring
    // its red back.
    const auto a = Brush::Pattern(8, 8, ones, kBlue, kRed);
    const auto b = Brush::Pattern(8, 8, zeros, kBlue, kRed);
    m_canvas.FillRect({0, 0, 10, 10}, *a);
    m_canvas.FillRect({10, 0, 20, 10}, *b);
    m_canvas.FillRect({20, 0, 30, 10}, *a);
    EXPECT_EQ(PixelAt(m_canvas, 5, 5), kRed);
    EXPECT_EQ(PixelAt(m_canvas, 15, 5), kBlue);
    EXPECT_EQ(PixelAt(m_canvas, 25, 5), kRed);

    const auto symbol = fw::MonoBitmap::FromWordRows(8, 1, std::vector<uint8_t>{0xF0, 0});
    m_canvas.SetTextColor(kGreen);
    m_canvas.SetBkColor(kRed);
    m_canvas.DrawMonoBitmap({0, 20}, 1, *symbol);
    // The bitmap is unchanged and only the background colour differs, so a converted symbol kept
    // without its colours would come out red again. In 0xF0 the first four pixels are ones and
    // take the background; pixel 7 is a zero and takes the text colour.
    m_canvas.SetBkColor(kBlue);
    m_canvas.DrawMonoBitmap({0, 30}, 1, *symbol);
    EXPECT_EQ(PixelAt(m_canvas, 0, 20), kRed);
    EXPECT_EQ(PixelAt(m_canvas, 0, 30), kBlue);
    EXPECT_EQ(PixelAt(m_canvas, 7, 30), kGreen);
}

TEST_F(ImageCanvasTest, OnePixelLineLeavesOutItsLastPoint) {
    m_canvas.SelectPen(Pen::Solid(1, kRed));
    const std::vector<Point> line = {{10, 10}, {20, 10}};
    m_canvas.Polyline(line);
    // The string starts at x = 8, so the marks stand for x 10 to 19; the end point at 20 stays
    // clear.
    EXPECT_EQ(RowOf(m_canvas, 10, 8, 22, kRed), "..##########..");
    // A closed square marker draws all four corners.
    const std::vector<Point> diamond = {{50, 30}, {45, 35}, {50, 40}, {55, 35}, {50, 30}};
    m_canvas.Polyline(diamond);
    for (const Point p : diamond) {
        EXPECT_EQ(PixelAt(m_canvas, p.x, p.y), kRed) << p.x << "," << p.y;
    }
}

TEST_F(ImageCanvasTest, WidePenIsCentredWithRoundCapsAndJoins) {
    m_canvas.SelectPen(Pen::Solid(9, kRed));
    const std::vector<Point> corner = {{20, 30}, {60, 30}, {60, 80}};
    m_canvas.Polyline(corner);
    // Across the horizontal leg: 9 pixels centred on y = 30.
    std::string across;
    for (int y = 22; y < 39; ++y) {
        across += PixelAt(m_canvas, 40, y) == kRed ? '#' : '.';
    }
    EXPECT_EQ(across, "....#########....");
    // The outer corner is rounded, not mitred.
    EXPECT_EQ(PixelAt(m_canvas, 62, 28), kRed);
    // The pen's radius is 4.5. (62, 28) is about 2.8 from the corner point (60, 30), but (64, 26)
    // is about 5.7 away and would be coloured only by a square corner.
    EXPECT_EQ(PixelAt(m_canvas, 64, 26), fw::kWhite);
    // The free end has a round cap reaching past the end point.
    EXPECT_EQ(PixelAt(m_canvas, 17, 30), kRed);
    // Also about 5.7 from the end point (20, 30): a square cap would colour it, a round one does
    // not.
    EXPECT_EQ(PixelAt(m_canvas, 16, 26), fw::kWhite);
}

TEST_F(ImageCanvasTest, DottedPenFillsItsGapsOnlyWhenOpaque) {
    // Green under the lines lets a gap filled with the blue background be told from one left
    // alone.
    m_canvas.FillRect({0, 0, 120, 100}, Brush::Solid(kGreen));
    m_canvas.SelectPen(Pen{PenStyle::Dot, 1, kRed});
    m_canvas.SetBkColor(kBlue);
    const std::vector<Point> opaqueLine = {{10, 10}, {40, 10}};
    // Drawn before a background mode is set, so the default mode must be the opaque one.
    m_canvas.Polyline(opaqueLine);
    m_canvas.SetBkMode(fw::BkMode::Transparent);
    const std::vector<Point> clearLine = {{10, 20}, {40, 20}};
    m_canvas.Polyline(clearLine);

    std::string opaque;
    std::string clear;
    for (int x = 10; x <= 40; ++x) {
        const fw::Color a = PixelAt(m_canvas, x, 10);
        const fw::Color b = PixelAt(m_canvas, x, 20);
        opaque += a == kRed ? 'r' : a == kBlue ? 'b' : '?';
        clear += b == kRed ? 'r' : b == kGreen ? 'g' : '?';
    }
    // Dots are three pixels on and three off. The last character stands for x = 40, the end point
    // that is left out: still green, which reads '?' here and 'g' in the other string.
    EXPECT_EQ(opaque, "rrrbbbrrrbbbrrrbbbrrrbbbrrrbbb?");
    EXPECT_EQ(clear, "rrrgggrrrgggrrrgggrrrgggrrrgggg");
}

TEST_F(ImageCanvasTest, StyledPenWiderThanOnePixelDrawsSolid) {
    m_canvas.SelectPen(Pen{PenStyle::Dash, 3, kRed});
    const std::vector<Point> line = {{10, 50}, {100, 50}};
    m_canvas.Polyline(line);
    // At width 1 a dash pen would leave six-pixel gaps in this stretch; at width 3 the 90 pixels
    // from 10 to 99 are unbroken.
    EXPECT_EQ(RowOf(m_canvas, 50, 10, 100, kRed), std::string(90, '#'));
}

TEST_F(ImageCanvasTest, NullPenDrawsNothingAndLeavesTheFill) {
    m_canvas.SelectPen(Pen::Null());
    const std::vector<Point> line = {{10, 10}, {100, 90}};
    m_canvas.Polyline(line);
    EXPECT_EQ(CountPixels(m_canvas, {0, 0, 120, 100}, fw::kWhite), 120 * 100);
    m_canvas.SelectBrush(Brush::Solid(kGreen));
    // Rectangle uses both tools, so a missing outline must not take the fill with it.
    m_canvas.Rectangle({10, 10, 20, 20});
    EXPECT_EQ(CountPixels(m_canvas, {0, 0, 120, 100}, fw::kBlack), 0);
    EXPECT_GT(CountPixels(m_canvas, {0, 0, 120, 100}, kGreen), 0);
}

TEST_F(ImageCanvasTest, RectangleBorderLiesOnItsOuterPixels) {
    m_canvas.SelectBrush(Brush::Solid(kGreen));
    m_canvas.Rectangle({10, 10, 20, 30});
    // Right = 20 is left out, so the border lies on x = 10 and x = 19 with eight pixels of fill
    // between them.
    EXPECT_EQ(RowOf(m_canvas, 20, 8, 22, fw::kBlack), "..#........#..");
    EXPECT_EQ(RowOf(m_canvas, 20, 8, 22, kGreen), "...########...");
    EXPECT_EQ(RowOf(m_canvas, 10, 8, 22, fw::kBlack), "..##########..");
    EXPECT_EQ(RowOf(m_canvas, 29, 8, 22, fw::kBlack), "..##########..");
    EXPECT_EQ(RowOf(m_canvas, 30, 8, 22, fw::kWhite), std::string(14, '#'));
}

TEST_F(ImageCanvasTest, InsideFramePenStaysInsideTheBox) {
    m_canvas.SelectBrush(Brush::Solid(kGreen));
    m_canvas.SelectPen(Pen{PenStyle::InsideFrame, 5, kRed});
    m_canvas.Rectangle({10, 10, 40, 40});
    // The box covers x 10 to 39, and the border takes 10 to 14 and 35 to 39, all within it.
    EXPECT_EQ(RowOf(m_canvas, 25, 8, 42, kRed), "..#####" + std::string(20, '.') + "#####..");
    m_canvas.SelectPen(Pen{PenStyle::Solid, 5, kRed});
    m_canvas.Rectangle({60, 10, 90, 40});
    // A solid pen is centred on the outermost pixels 60 and 89 instead, so it covers 58 to 62 and
    // 87 to 91, two pixels beyond the box on each side.
    EXPECT_EQ(RowOf(m_canvas, 25, 56, 94, kRed), "..#####" + std::string(24, '.') + "#####..");
}

TEST_F(ImageCanvasTest, EllipseFitsItsBox) {
    m_canvas.SelectBrush(Brush::Solid(kGreen));
    // The box is 21 pixels each way, an odd size, so one pixel, (20, 30), is the exact centre and
    // the outline touches x = 10 and 30 and y = 20 and 40.
    m_canvas.Ellipse({10, 20, 31, 41});
    EXPECT_EQ(PixelAt(m_canvas, 20, 30), kGreen);
    EXPECT_EQ(PixelAt(m_canvas, 10, 30), fw::kBlack);
    EXPECT_EQ(PixelAt(m_canvas, 30, 30), fw::kBlack);
    EXPECT_EQ(PixelAt(m_canvas, 20, 20), fw::kBlack);
    EXPECT_EQ(PixelAt(m_canvas, 20, 40), fw::kBlack);
    EXPECT_EQ(PixelAt(m_canvas, 9, 30), fw::kWhite);
    EXPECT_EQ(PixelAt(m_canvas, 31, 30), fw::kWhite);
    EXPECT_EQ(PixelAt(m_canvas, 11, 21), fw::kWhite);  // outside, near the corner
}

TEST_F(ImageCanvasTest, MappingPutsTheLogicalWindowOntoTheViewport) {
    // 3000 logical units span 100 pixels, 30 units to a pixel, so the line below ends at device
    // point (100, 100).
    ASSERT_TRUE(m_canvas.SetMapping({{0, 0}, {3000, 3000}, {0, 0}, {100, 100}}));
    const std::vector<Point> diagonal = {{0, 0}, {3000, 3000}};
    m_canvas.Polyline(diagonal);
    EXPECT_EQ(PixelAt(m_canvas, 50, 50), fw::kBlack);
    EXPECT_EQ(PixelAt(m_canvas, 1, 1), fw::kBlack);
    EXPECT_EQ(PixelAt(m_canvas, 50, 60), fw::kWhite);
    EXPECT_EQ(PixelAt(m_canvas, 110, 90), fw::kWhite);
}

TEST_F(ImageCanvasTest, CompatibleCanvasStartsWhiteWithTheSameResolution) {
    ImageCanvas page({50, 40}, 600);
    EXPECT_EQ(page.LogPixelsX(), 600);
    auto back = page.CreateCompatible({30, 20});
    ASSERT_NE(back, nullptr);
    // The new canvas comes back through a base type, while the pixel helpers work on an
    // ImageCanvas. Casting to a reference throws if it is something else, which fails the test.
    const auto& image = dynamic_cast<const ImageCanvas&>(*back);
    EXPECT_EQ(image.LogPixelsY(), 600);
    EXPECT_EQ(CountPixels(image, {0, 0, 30, 20}, fw::kWhite), 30 * 20);
}

TEST_F(ImageCanvasTest, PaintsIntoAWrappedImage) {
    QImage surface(40, 30, QImage::Format_ARGB32_Premultiplied);
    surface.fill(Qt::white);
    // 11811 * 0.0254 is 299.9994, so the resolution has to be rounded; cutting off the fraction
    // would give 299.
    surface.setDotsPerMeterX(11811);  // 300 dots per inch
    surface.setDotsPerMeterY(11811);
    {
        // The canvas paints into the caller's image and not into a copy. The inner scope ends its
        // life before the surface is read directly.
        ImageCanvas canvas(surface);
        EXPECT_EQ(canvas.LogPixelsX(), 300);
        EXPECT_EQ(canvas.PixelSize(), (fw::Size{40, 30}));
        canvas.FillRect({5, 5, 10, 10}, Brush::Solid(kRed));
        EXPECT_EQ(PixelAt(canvas, 7, 7), kRed);
    }
    EXPECT_EQ(surface.pixel(7, 7), qRgb(255, 0, 0));
    EXPECT_EQ(surface.pixel(10, 7), qRgb(255, 255, 255));
}

TEST_F(ImageCanvasTest, EmptyCanvasDrawsNothingAndStillMeasures) {
    ImageCanvas empty({0, 0});
    const std::vector<Point> line = {{0, 0}, {10, 10}};
    empty.Polyline(line);
    empty.FillRect({0, 0, 10, 10}, Brush::Solid(kRed));
    empty.TextOut({0, 0}, "text");
    EXPECT_EQ(empty.PixelSize(), (fw::Size{0, 0}));
    // Measuring depends on the font and not on pixels, so it must work even when there is nothing
    // to draw on.
    EXPECT_GT(empty.TextExtent("text").width, 0);
}

}  // namespace
