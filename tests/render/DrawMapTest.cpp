// The renderer's steps: the guard, the cross, the background, the choice
// of layers and styles, the pens and brushes they make, and the projection
// of the whole picture in the four orientations.
#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <optional>

#include "platform/ImageCanvas.h"
#include "platform/WaitCursor.h"
#include "tests/platform/CanvasTestSupport.h"
#include "tests/render/DrawMapFixture.h"

namespace render_test {
namespace {

using Kind = fw::CanvasCall::Kind;

constexpr uint8_t kAreaLayer = 20;
constexpr uint8_t kLineLayer = 21;
constexpr uint8_t kBareLayer = 22;  // a layer without style

// Reads the solid colour of each brush, in drawing order.
std::vector<fw::Color> FillColours(const std::vector<fw::CanvasCall>& fills) {
    std::vector<fw::Color> colours;
    for (const fw::CanvasCall& call : fills) {
        colours.push_back(call.brush.color());
    }
    return colours;
}

// The observer is a free function, so its count lives outside the fixture and the test has to zero
// it before use.
int g_cursorChanges = 0;
void CountCursorChange() { ++g_cursorChanges; }

// The box of the pixels of one colour, edges included; none without any.
std::optional<fw::Rect> BoxOf(const fw::ImageCanvas& canvas, fw::Color colour) {
    std::optional<fw::Rect> box;
    const fw::Size size = canvas.PixelSize();
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            if (canvas_test::PixelAt(canvas, x, y) != colour) {
                continue;
            }
            // The first match starts a box of a single pixel, later ones widen it. Right and
            // bottom are the last matching pixels themselves: matches at (3, 5) and (7, 6) give
            // {3, 5, 7, 6}.
            box = box ? fw::Rect{std::min(box->left, x), std::min(box->top, y), std::max(box->right, x),
                                 std::max(box->bottom, y)}
                      : fw::Rect{x, y, x, y};
        }
    }
    return box;
}

TEST_F(DrawMapTest, ANestedRenderReturnsAtOnceWithoutRecordingItsView) {
    Layer(kAreaLayer);
    Style(TestStyle(kAreaLayer, kFillRed));
    Area({10, 10, 100, 100});
    Load();
    // Setting the flag by hand puts the engine in the state of a render under way.
    engine.SetStateFlags(ES_DRAWMAP);
    // Load leaves scale 128, so this is a new view, which a render that ran would add to the
    // history. Without the change an equal count would prove nothing.
    engine.scale = 256;
    const int16_t views = engine.historyCount;
    Render(recording);
    EXPECT_TRUE(recording.calls().empty());
    EXPECT_EQ(engine.historyCount, views);
    EXPECT_TRUE(Pauses().empty());
    // The flag belongs to the outer render, so the call that was turned away must not clear it.
    EXPECT_TRUE(engine.HasStateFlag(ES_DRAWMAP));
}

TEST_F(DrawMapTest, EachRenderRecordsItsViewOnceAndEndsWithAPauseAndNoWaitCursor) {
    Layer(kAreaLayer);
    Style(TestStyle(kAreaLayer, kFillRed));
    Area({10, 10, 100, 100});
    Load();
    engine.scale = 256;
    // Taken after Load and compared as a difference, so views recorded while attaching do not
    // matter.
    const int16_t views = engine.historyCount;
    g_cursorChanges = 0;
    fw::SetWaitCursorObserver(CountCursorChange);
    Render(recording);
    Render(recording);
    fw::SetWaitCursorObserver(nullptr);
    // The second render shows the same view as the first and adds no entry, though it pauses and
    // changes the cursor again.
    EXPECT_EQ(engine.historyCount, views + 1);
    EXPECT_EQ(Pauses(), (std::vector<uint32_t>{20, 20}));
    EXPECT_EQ(g_cursorChanges, 4);  // shown and hidden by each render
    EXPECT_EQ(fw::WaitCursorCount(), 0);
    EXPECT_FALSE(engine.HasStateFlag(ES_DRAWMAP));
}

// Covers both ways of having no map: nothing attached at all, and an attached reference whose
// pointer is null. Either way the engine draws the cross and returns without the closing pause.
TEST_F(DrawMapTest, AWindowWithoutAMapShowsARedCrossFromTheOrigin) {
    CSharedMap* none = nullptr;
    for (bool attached : {false, true}) {
        SCOPED_TRACE(attached ? "a reference to no map" : "no map reference");
        TestEngine bare;
        if (attached) {
            bare.AttachMap(&none);
        }
        fw::RecordingCanvas canvas;
        // Left and top are not zero on purpose: the cross runs between (0, 0) and (right, bottom),
        // so the expected lines contain 200 and 100 but neither 20 nor 30.
        const fw::Rect rect{20, 30, 200, 100};
        bare.DrawMap(canvas, &rect);
        const auto lines = canvas.CallsOf(Kind::Polyline);
        ASSERT_EQ(canvas.calls().size(), 2u);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].points, (std::vector<fw::Point>{{0, 0}, {200, 100}}));
        EXPECT_EQ(lines[1].points, (std::vector<fw::Point>{{0, 100}, {200, 0}}));
        EXPECT_EQ(lines[0].state.pen, fw::Pen::Solid(5, fw::Rgb(255, 0, 0)));
        // The wide red pen is gone again afterwards; the canvas has its default pen back.
        EXPECT_EQ(canvas.state().pen, fw::Pen{});
        EXPECT_FALSE(bare.HasStateFlag(ES_DRAWMAP));
    }
    EXPECT_TRUE(Pauses().empty());
}

// The layer and its style exist, but without an object there are no coordinates. The render gives
// up before it touches the canvas, and still has to clear its busy flag.
TEST_F(DrawMapTest, AMapWithoutCoordinateWordsDrawsNothingAndDoesNotPause) {
    Layer(kAreaLayer);
    Style(TestStyle(kAreaLayer, kFillRed));
    Load();
    Render(recording);
    EXPECT_TRUE(recording.calls().empty());
    EXPECT_TRUE(Pauses().empty());
    EXPECT_FALSE(engine.HasStateFlag(ES_DRAWMAP));
}

// One background fill. At scale 128 a map unit is a pixel, so corners, offset and filled rectangle
// share the same units.
struct BackgroundCase {
    const char* name;
    bool colour;
    fw::Point farCorner;  // of the map's extent, which starts at the origin
    int32_t offsetX;
    fw::Rect filled;
    fw::Color expected;
};

class BackgroundTest : public DrawMapTest, public ::testing::WithParamInterface<BackgroundCase> {};

// The expected rectangle is the extent moved by the offset and cut to the window. For LeftCut, x
// 0..150 moves by -50 to -50..100 and is cut to 0..100; for RightAndBottomCut, 1000 by 900 is cut
// to 400 by 300.
TEST_P(BackgroundTest, FillsTheMapExtentClampedToTheRectangle) {
    const BackgroundCase& c = GetParam();
    // The grey byte differs from the three colour bytes, so the colour of the fill shows which
    // mode was used.
    built.m_Header.backgroundGrey = 100;
    built.m_Header.backgroundRed = 10;
    built.m_Header.backgroundGreen = 20;
    built.m_Header.backgroundBlue = 30;
    // A layer without style draws nothing, which leaves the background as the one fill. Its two
    // spots serve to set the extent.
    Layer(kBareLayer);
    Spot({0, 0});
    Spot(c.farCorner);
    Load();
    c.colour ? engine.SetStateFlags(ES_COLOR) : engine.ClearStateFlags(ES_COLOR);
    // Comes after Load, which sets the offsets to zero.
    engine.offsetX = c.offsetX;
    Render(recording);
    const auto fills = Calls(Kind::FillRect);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].rect, c.filled);
    EXPECT_EQ(fills[0].brush, fw::Brush::Solid(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Extents, BackgroundTest,
    ::testing::Values(BackgroundCase{"Colour", true, {150, 120}, 0, {0, 0, 150, 120}, fw::Rgb(10, 20, 30)},
                      BackgroundCase{"Grey", false, {150, 120}, 0, {0, 0, 150, 120}, fw::Rgb(100, 100, 100)},
                      BackgroundCase{"LeftCut", true, {150, 120}, -50, {0, 0, 100, 120}, fw::Rgb(10, 20, 30)},
                      BackgroundCase{"RightAndBottomCut", true, {1000, 900}, 0, {0, 0, 400, 300},
                                     fw::Rgb(10, 20, 30)}),
    CaseName());

TEST_F(DrawMapTest, BackgroundOutsideTheExtentKeepsWhatTheTargetHeld) {
    built.m_Header.backgroundRed = 10;
    built.m_Header.backgroundGreen = 0;
    built.m_Header.backgroundBlue = 0;
    Layer(kBareLayer);
    Spot({0, 0});
    Spot({150, 120});
    Load();
    engine.SetStateFlags(ES_COLOR);
    fw::ImageCanvas image(kWindow);
    Render(image);
    // The fill excludes its right and bottom edges: for an extent of 150 by 120, pixel (149, 119)
    // is the last one painted, while x = 150 and y = 120 keep the image's white.
    EXPECT_EQ(canvas_test::PixelAt(image, 149, 119), fw::Rgb(10, 0, 0));
    EXPECT_EQ(canvas_test::PixelAt(image, 150, 60), fw::kWhite);
    EXPECT_EQ(canvas_test::PixelAt(image, 60, 120), fw::kWhite);
}

// The styles a layer is given and the fills that should result; an empty list means that the layer
// is not drawn.
struct StyleChoiceCase {
    const char* name;
    std::vector<LayerStyleRec> styles;
    std::vector<fw::Color> fills;  // of the area, in the order drawn
};

// Sets a flag that keeps the style from showing while its visible flag stays on. Invisible does
// the reverse, so each condition is tested alone.
LayerStyleRec Hidden(LayerStyleRec style) {
    style.Set(StyleFlag::kHidden, true);
    return style;
}

LayerStyleRec Invisible(LayerStyleRec style) {
    style.Set(LayerFlag::kVisible, false);
    return style;
}

class StyleChoiceTest : public DrawMapTest, public ::testing::WithParamInterface<StyleChoiceCase> {};

// Among a layer's styles the one with the largest threshold strictly below the zoom counts. At
// zoom 1, thresholds 0.5, 0.9 and 2.0 select 0.9, whose fill is the only red one; a single style
// at exactly 1.0 does not show, one at 0.99 does.
TEST_P(StyleChoiceTest, DrawsTheLayerOnlyInAShowingStyle) {
    Layer(kAreaLayer);
    for (const LayerStyleRec& style : GetParam().styles) {
        Style(style);
    }
    Area({10, 10, 100, 100});
    Load();
    engine.SetStateFlags(ES_COLOR);
    Render(recording);  // zoom 1 at scale 128
    EXPECT_EQ(FillColours(Calls(Kind::FillRects)), GetParam().fills);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, StyleChoiceTest,
    ::testing::Values(
        StyleChoiceCase{"Visible", {TestStyle(kAreaLayer, kFillRed)}, {kFillRed}},
        StyleChoiceCase{"NoStyle", {TestStyle(kLineLayer, kFillRed)}, {}},
        StyleChoiceCase{"NotVisible", {Invisible(TestStyle(kAreaLayer, kFillRed))}, {}},
        StyleChoiceCase{"Hidden", {Hidden(TestStyle(kAreaLayer, kFillRed))}, {}},
        StyleChoiceCase{"ThresholdAtTheZoom", {TestStyle(kAreaLayer, kFillRed, 1.0f)}, {}},
        StyleChoiceCase{"ThresholdJustBelow", {TestStyle(kAreaLayer, kFillRed, 0.99f)}, {kFillRed}},
        StyleChoiceCase{"LargestThresholdBelow",
                        {TestStyle(kAreaLayer, kFillBlue, 0.5f), TestStyle(kAreaLayer, kFillRed, 0.9f),
                         TestStyle(kAreaLayer, kFillBlue, 2.0f)},
                        {kFillRed}}),
    CaseName());

TEST_F(DrawMapTest, ColourModeTakesTheColourBytesAndGreyModeTheGreyByte) {
    Layer(kAreaLayer);
    LayerStyleRec style = TestStyle(kAreaLayer, kFillRed);
    // Four different values, grey first, so that a mix-up of bytes would change the result.
    style.fillColor = {77, 200, 100, 50};
    // Keeps background and fill equal, which makes the brush solid.
    style.hatchBackground = style.fillColor;
    Style(style);
    Area({10, 10, 100, 100});
    Load();
    engine.SetStateFlags(ES_COLOR);
    Render(recording);
    engine.ClearStateFlags(ES_COLOR);
    Render(recording);
    // The recording was not cleared in between, so it holds both renders: colour first, then grey.
    EXPECT_EQ(FillColours(Calls(Kind::FillRects)),
              (std::vector<fw::Color>{fw::Rgb(200, 100, 50), fw::Rgb(77, 77, 77)}));
}

// `written` is the outline colour expected in the loaded style after the render, `pen` the one the
// outline is stroked with.
struct OutlineCase {
    const char* name;
    bool colour;
    StyleColor written;
    fw::Color pen;
};

class OutlineTest : public DrawMapTest, public ::testing::WithParamInterface<OutlineCase> {};

// The render changes the loaded style, not just its own pen. From the fill {10, 255, 10, 255}
// colour mode computes 178, 7, 178 and grey mode 7, with fractions cut off; the bytes of the mode
// not in use read zero.
TEST_P(OutlineTest, WritesSeventyPerCentOfTheFillIntoTheStyleAndOutlinesWithIt) {
    const OutlineCase& c = GetParam();
    Layer(kAreaLayer);
    LayerStyleRec style = TestStyle(kAreaLayer, kFillRed);
    style.Set(StyleFlag::kNoOutline, false);
    style.fillColor = {10, 255, 10, 255};
    style.hatchBackground = style.fillColor;
    Style(style);
    Area({10, 10, 100, 100});
    Load();
    c.colour ? engine.SetStateFlags(ES_COLOR) : engine.ClearStateFlags(ES_COLOR);
    Render(recording);
    // Looks in the loaded map, since the style in `built` is a separate record that the render
    // does not touch.
    const LayerStyleRec& after = LoadedStyle(kAreaLayer);
    EXPECT_EQ(after.outlineOn, 1);
    EXPECT_EQ(after.outlineColor.grey, c.written.grey);
    EXPECT_EQ(after.outlineColor.red, c.written.red);
    EXPECT_EQ(after.outlineColor.green, c.written.green);
    EXPECT_EQ(after.outlineColor.blue, c.written.blue);
    const auto outlines = Calls(Kind::PolyPolyline);
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(outlines[0].state.pen, fw::Pen::Solid(1, c.pen));
    // The ring as decoded: no closing segment is added.
    EXPECT_EQ(outlines[0].points.size(), 4u);
    EXPECT_EQ(outlines[0].counts, (std::vector<int32_t>{4}));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, OutlineTest,
    ::testing::Values(OutlineCase{"Colour", true, {0, 178, 7, 178}, fw::Rgb(178, 7, 178)},
                      OutlineCase{"Grey", false, {7, 0, 0, 0}, fw::Rgb(7, 7, 7)}),
    CaseName());

// Fills are recorded as FillRects and outlines as PolyPolyline, so each flag can be checked by the
// absence of its own kind of call.
TEST_F(DrawMapTest, NoFillAndNoOutlineFlagsLeaveOutTheirParts) {
    Layer(kAreaLayer);
    LayerStyleRec style = TestStyle(kAreaLayer, kFillRed);
    style.Set(StyleFlag::kNoOutline, false);
    style.Set(StyleFlag::kNoFill, true);
    Style(style);
    Area({10, 10, 100, 100});
    Load();
    Render(recording);
    EXPECT_TRUE(Calls(Kind::FillRects).empty());
    EXPECT_EQ(Calls(Kind::PolyPolyline).size(), 1u);
    // Changes the loaded style in place; the next render picks it up without another Load.
    LoadedStyle(kAreaLayer).Set(StyleFlag::kNoOutline, true);
    LoadedStyle(kAreaLayer).Set(StyleFlag::kNoFill, false);
    recording.ClearCalls();
    Render(recording);
    EXPECT_EQ(Calls(Kind::FillRects).size(), 1u);
    EXPECT_TRUE(Calls(Kind::PolyPolyline).empty());
}

// The width bytes of both pens, the dot size, and the widths of the strokes that should result.
struct PenCase {
    const char* name;
    uint8_t width1;
    uint8_t width2;
    int16_t dots;
    std::vector<int32_t> widths;  // of the strokes, in order
};

class PenWidthTest : public DrawMapTest, public ::testing::WithParamInterface<PenCase> {};

// A width of 0 leaves the pen out, 1 stays one pixel at any dot size, and from 2 on the byte is
// multiplied by the dot size: 3 at dot size 4 gives 12, 2 at dot size 3 gives 6. With both pens
// set the line is stroked twice, the first pen before the second.
TEST_P(PenWidthTest, WidthBytesCountDotsFromTwoOn) {
    const PenCase& c = GetParam();
    Layer(kLineLayer);
    LayerStyleRec style = TestStyle(kLineLayer, kFillRed);
    style.pen1 = {{0, 0, 0, 0}, c.width1, 0};
    style.pen2 = {{0, 0, 0, 0}, c.width2, 0};
    Style(style);
    Line({{10, 10}, {200, 10}});
    Load();
    engine.dotSize = c.dots;
    Render(recording);
    std::vector<int32_t> widths;
    for (const fw::CanvasCall& call : Calls(Kind::Polyline)) {
        widths.push_back(call.state.pen.width);
    }
    EXPECT_EQ(widths, c.widths);
}

INSTANTIATE_TEST_SUITE_P(Pens, PenWidthTest,
                         ::testing::Values(PenCase{"ThreeAtDotSizeFour", 3, 0, 4, {12}},
                                           PenCase{"OneStaysOnePixel", 1, 0, 4, {1}},
                                           PenCase{"ThreeAtDotSizeOne", 3, 0, 1, {3}},
                                           PenCase{"BothPens", 1, 2, 3, {1, 6}},
                                           PenCase{"NoFirstPen", 0, 2, 1, {2}}),
                         CaseName());

// A pattern number and background colour, and whether they should lead to a patterned brush on a
// red area.
struct FillCase {
    const char* name;
    uint8_t pattern;
    StyleColor background;
    bool patterned;
};

class FillBrushTest : public DrawMapTest, public ::testing::WithParamInterface<FillCase> {};

// A patterned brush needs a number other than 0, a stored bitmap of that number and a background
// unlike the fill. If one of these is missing, the area is still painted, in the solid fill
// colour.
TEST_P(FillBrushTest, PatternOnlyWhenItExistsAndTheBackgroundDiffers) {
    const FillCase& c = GetParam();
    Bitmap(BitmapRec::kPattern, 1, 8, 8, {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F});
    Layer(kAreaLayer);
    LayerStyleRec style = TestStyle(kAreaLayer, kFillRed);
    style.fillPattern = c.pattern;
    style.hatchBackground = c.background;
    Style(style);
    Area({10, 10, 100, 100});
    Load();
    engine.SetStateFlags(ES_COLOR);
    Render(recording);
    const auto fills = Calls(Kind::FillRects);
    ASSERT_EQ(fills.size(), 1u);
    const fw::Brush& brush = fills[0].brush;
    // Solid cases end here, as the checks further down apply to patterned brushes.
    if (!c.patterned) {
        EXPECT_EQ(brush, fw::Brush::Solid(kFillRed));
        return;
    }
    ASSERT_EQ(brush.kind(), fw::Brush::Kind::Pattern);
    // Clear bits take the fill colour and set bits the background colour.
    EXPECT_EQ(brush.zeroColor(), kFillRed);
    EXPECT_EQ(brush.oneColor(), fw::Rgb(0, 0, 255));
    // Stored bottom row first: the top row is the last one stored.
    EXPECT_EQ(brush.ColorAt(0, 0), kFillRed);
    // Together with its neighbours this pins the orientation: the pattern's top and bottom rows
    // differ at x = 0 and the top row differs between x = 0 and x = 4, so a flipped or mirrored
    // bitmap would fail.
    EXPECT_EQ(brush.ColorAt(4, 0), fw::Rgb(0, 0, 255));
    EXPECT_EQ(brush.ColorAt(0, 7), fw::Rgb(0, 0, 255));
}

INSTANTIATE_TEST_SUITE_P(
    Brushes, FillBrushTest,
    ::testing::Values(FillCase{"Pattern", 1, {0, 0, 0, 255}, true},
                      FillCase{"BackgroundEqualsFill", 1, {255, 255, 0, 0}, false},
                      FillCase{"PatternZero", 0, {0, 0, 0, 255}, false},
                      FillCase{"MissingPattern", 7, {0, 0, 0, 255}, false}),
    CaseName());

TEST_F(DrawMapTest, OneRedAreaLandsWhereEachOrientationTurnsIt) {
    Layer(kAreaLayer);
    Style(TestStyle(kAreaLayer, kFillRed));
    Area({1000, 500, 1900, 1000});
    Layer(kBareLayer);
    // At ten units a pixel this corner lies at (350, 300). One turn takes pixel (x, y) to (300 -
    // y, x), two turns to (350 - x, 300 - y), three to (y, 350 - x). After one turn the area's y
    // 50..100 therefore becomes x 200..250, and its x 100..190 becomes y 100..190.
    Spot({3500, 3000});  // the far corner of the extent, which mirrors the picture
    Load();
    engine.SetStateFlags(ES_COLOR);
    // Ten map units a pixel: the area spans x 100..190 and y 50..100 unturned;
    // each turn is a quarter turn clockwise about the mirrored extent. The
    // filler paints from one past the left edge to the right edge, every row.
    const std::array<fw::Rect, 4> expected = {fw::Rect{101, 50, 190, 100}, fw::Rect{201, 100, 250, 190},
                                              fw::Rect{161, 200, 250, 250}, fw::Rect{51, 160, 100, 250}};
    for (int32_t orientation = 0; orientation < 4; ++orientation) {
        SCOPED_TRACE(orientation);
        // Follows Load, which would reset both scale and orientation.
        ShowOrigin(1280, orientation);
        // A fresh image for each turn: pixels outside the extent keep what they held, so red from
        // an earlier turn could enlarge the box.
        fw::ImageCanvas image(kWindow);
        Render(image);
        EXPECT_EQ(BoxOf(image, kFillRed), expected[static_cast<std::size_t>(orientation)]);
    }
}

}  // namespace
}  // namespace render_test
