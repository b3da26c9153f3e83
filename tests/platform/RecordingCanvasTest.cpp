/*
 * Checks that a recording canvas turns each drawing call into an entry holding its arguments and a
 * copy of the drawing state at that moment. Selecting pens, brushes, colours or modes adds no
 * entry of its own; it shows up in the state of the calls that follow. Canvases created from one
 * another write to one shared list and are told apart by surface number.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ImageCanvas.h"
#include "platform/RecordingCanvas.h"
#include "platform/TextMetrics.h"

namespace {

using fw::Brush;
using fw::CanvasCall;
using fw::Pen;
using fw::PenStyle;
using fw::Point;
using fw::RecordingCanvas;

using Kind = CanvasCall::Kind;

constexpr fw::Color kGreen = fw::Rgb(0, 160, 0);
constexpr fw::Color kRed = fw::Rgb(255, 0, 0);

TEST(RecordingCanvasTest, KeepsPolygonsWithTheirRingsAndTheStateInForce) {
    RecordingCanvas canvas;
    const std::vector<Point> points = {{20, 20}, {80, 20}, {80, 80}, {20, 80},
                                       {40, 40}, {60, 40}, {60, 60}, {40, 60}};
    // Splits the eight points into two rings of four, the outer square and the smaller one inside
    // it.
    const std::vector<int32_t> counts = {4, 4};
    const fw::Pen pen = Pen::Null();
    canvas.SelectPen(pen);
    canvas.SelectBrush(Brush::Solid(kGreen));
    canvas.PolyPolygon(points, counts);
    // Selected after the drawing call, so the recorded state must still hold the green brush.
    canvas.SelectBrush(Brush::Hollow());

    ASSERT_EQ(canvas.calls().size(), 1u);
    const CanvasCall& call = canvas.calls()[0];
    EXPECT_EQ(call.kind, Kind::PolyPolygon);
    EXPECT_EQ(call.points, points);
    EXPECT_EQ(call.counts, counts);
    EXPECT_EQ(call.state.pen, pen);
    EXPECT_EQ(call.state.brush, Brush::Solid(kGreen));
    EXPECT_EQ(call.surface, 0);
}

TEST(RecordingCanvasTest, KeepsPensAndBrushesAsSelected) {
    RecordingCanvas canvas;
    std::vector<uint8_t> rows(8 * 4, 0);
    // Each row takes four bytes, so this is the first byte of the eighth row.
    rows[7 * 4] = 0x81;
    const auto pattern = Brush::Pattern(8, 8, rows, fw::kBlack, kRed);
    ASSERT_TRUE(pattern.has_value());
    canvas.FillRect({5, 3, 45, 37}, *pattern);
    const std::vector<Point> line = {{20, 30}, {60, 30}, {60, 80}};
    canvas.SelectPen(Pen::Solid(9, kRed));
    canvas.Polyline(line);
    canvas.SelectPen(Pen{PenStyle::Dot, 1, kRed});
    canvas.SetBkMode(fw::BkMode::Transparent);
    canvas.Polyline(line);

    const auto fills = canvas.CallsOf(Kind::FillRect);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].rect, (fw::Rect{5, 3, 45, 37}));
    // The brush passed to FillRect is kept in the call itself, apart from the selected brush in
    // its state.
    EXPECT_EQ(fills[0].brush, *pattern);
    // Column 8 lies just past the 8-pixel pattern, so the lookup must accept coordinates beyond
    // one tile.
    EXPECT_EQ(fills[0].brush.ColorAt(8, 0), kRed);

    const auto lines = canvas.CallsOf(Kind::Polyline);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].state.pen.width, 9);
    // Nothing had set the mode before the first line, so this is the default; the later change
    // must not reach back into it.
    EXPECT_EQ(lines[0].state.bkMode, fw::BkMode::Opaque);
    EXPECT_EQ(lines[1].state.pen.style, PenStyle::Dot);
    EXPECT_EQ(lines[1].state.bkMode, fw::BkMode::Transparent);
    EXPECT_EQ(lines[1].points, line);
}

TEST(RecordingCanvasTest, KeepsBitmapsTextsAndShapes) {
    RecordingCanvas canvas;
    const std::vector<uint8_t> rows = {0xC1, 0x40, 0x00, 0x80};
    // Rows are padded to 16 bits, so a width of 10 takes two bytes a row and two rows take four.
    const auto symbol = fw::MonoBitmap::FromWordRows(10, 2, rows);
    canvas.SetTextColor(kRed);
    canvas.SetBkColor(kGreen);
    canvas.DrawMonoBitmap({5, 7}, 3, *symbol);
    canvas.SetTextAlign(fw::kTaBaseline);
    canvas.TextOut({10, 20}, "name");
    canvas.DrawText({1, 2, 30, 40}, "box", fw::kDtCenter);
    canvas.Ellipse({1, 2, 3, 4});
    canvas.Rectangle({5, 6, 7, 8});

    ASSERT_EQ(canvas.calls().size(), 5u);
    const CanvasCall& blit = canvas.calls()[0];
    EXPECT_EQ(blit.kind, Kind::MonoBitmap);
    EXPECT_EQ(blit.points, (std::vector<Point>{{5, 7}}));
    EXPECT_EQ(blit.factor, 3);
    EXPECT_EQ(blit.bitmap, *symbol);
    EXPECT_EQ(blit.state.textColor, kRed);
    EXPECT_EQ(blit.state.bkColor, kGreen);
    EXPECT_EQ(canvas.calls()[1].text, "name");
    EXPECT_EQ(canvas.calls()[1].state.textAlign, fw::kTaBaseline);
    EXPECT_EQ(canvas.calls()[2].rect, (fw::Rect{1, 2, 30, 40}));
    EXPECT_EQ(canvas.calls()[2].format, fw::kDtCenter);
    EXPECT_EQ(canvas.calls()[3].kind, Kind::Ellipse);
    EXPECT_EQ(canvas.calls()[4].rect, (fw::Rect{5, 6, 7, 8}));
    canvas.ClearCalls();
    EXPECT_TRUE(canvas.calls().empty());
}

TEST(RecordingCanvasTest, CompatibleCanvasesRecordIntoTheSameListUnderTheirOwnSurface) {
    RecordingCanvas window;
    // Surfaces are numbered in order of creation: the window is 0, this one 1 and the overlay 2.
    auto back = window.CreateCompatible({100, 50});
    auto overlay = window.CreateCompatible({100, 50});
    ASSERT_NE(back, nullptr);
    back->FillRect({0, 0, 100, 50}, Brush::Solid(fw::kWhite));
    overlay->BlockCopy({0, 0}, {100, 50}, *back, {0, 0});
    window.BlockCopy({0, 0}, {100, 50}, *overlay, {0, 0});
    fw::ImageCanvas image({4, 4});
    window.StretchCopy({0, 0, 8, 8}, image, {0, 0, 4, 4});

    // All four calls appear in the window's list, in drawing order, though the first two were made
    // on other canvases.
    ASSERT_EQ(window.calls().size(), 4u);
    EXPECT_EQ(window.calls()[0].surface, 1);
    EXPECT_EQ(window.calls()[1].surface, 2);
    EXPECT_EQ(window.calls()[1].sourceSurface, 1);
    EXPECT_EQ(window.calls()[2].surface, 0);
    EXPECT_EQ(window.calls()[2].sourceSurface, 2);
    EXPECT_EQ(window.calls()[2].rect, (fw::Rect{0, 0, 100, 50}));
    // An image canvas does not belong to the recording family, so it has no surface number and
    // gives -1.
    EXPECT_EQ(window.calls()[3].sourceSurface, -1);
    EXPECT_EQ(window.calls()[3].source, (fw::Rect{0, 0, 4, 4}));
}

TEST(RecordingCanvasTest, MeasuresThroughItsTextMetrics) {
    RecordingCanvas canvas;
    // The default metrics are fixed: 11 characters of 8 pixels make 88, with a height of 16.
    EXPECT_EQ(canvas.TextExtent("100000.0[M]"), (fw::Size{88, 16}));
    auto back = canvas.CreateCompatible({10, 10});
    // Set after the second canvas was created, yet that one measures with it too: two characters
    // of 7 give 14.
    canvas.SetTextMetrics(std::make_shared<fw::FixedTextMetrics>(7, 14));
    EXPECT_EQ(canvas.TextExtent("0"), (fw::Size{7, 14}));
    EXPECT_EQ(back->TextExtent("00"), (fw::Size{14, 14}));
    EXPECT_EQ(canvas.GlyphBlackBoxWidth('A'), 7);
}

TEST(RecordingCanvasTest, FontMetricsMatchWhatAnImageCanvasMeasures) {
    RecordingCanvas recording;
    recording.SetTextMetrics(std::make_shared<fw::FontTextMetrics>());
    fw::ImageCanvas image({10, 10});
    // Covers an em height, a cell height with bold italic, and the default font. Both canvases
    // must select the same font before measuring, or the comparison means nothing.
    for (const fw::Font& font :
         {fw::Font{"Arial", -13, 400, false, 0}, fw::Font{"Arial", 14, 700, true, 0}, fw::Font{}}) {
        recording.SelectFont(font);
        image.SelectFont(font);
        EXPECT_EQ(recording.TextExtent("Scale 100.0[M]"), image.TextExtent("Scale 100.0[M]"));
        EXPECT_EQ(recording.GlyphBlackBoxWidth('W'), image.GlyphBlackBoxWidth('W'));
    }
}

}  // namespace
