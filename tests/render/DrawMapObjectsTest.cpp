// The renderer's objects: the culling and thinning of parts, the gathering
// of multi-part objects, the point symbols and their label boxes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/BlockMemory.h"
#include "platform/ImageCanvas.h"
#include "tests/platform/CanvasTestSupport.h"
#include "tests/render/DrawMapFixture.h"

namespace render_test {
namespace {

using Kind = fw::CanvasCall::Kind;
using canvas_test::RowOf;

constexpr uint8_t kRedLayer = 20;
constexpr uint8_t kBlueLayer = 21;
constexpr uint8_t kSymbolLayer = 22;
constexpr uint8_t kLineLayer = 23;
// Outlines get 70 per cent of the fill, cut to a whole number: 255 * 0.7 = 178.5 gives 178.
constexpr fw::Color kRedOutline = fw::Rgb(178, 0, 0);
constexpr fw::Color kBlueOutline = fw::Rgb(0, 0, 178);
constexpr fw::Color kTextRed = fw::Rgb(255, 0, 0);

// TestStyle switches outlines off. Clearing that flag makes each drawn area object leave a
// PolyPolyline call, which the tests below count and compare.
LayerStyleRec OutlinedStyle(uint8_t layerId, fw::Color fill) {
    LayerStyleRec style = TestStyle(layerId, fill);
    style.Set(StyleFlag::kNoOutline, false);
    return style;
}

// One colour per call, in drawing order; since the layers differ in outline colour, the list tells
// which layer's objects were drawn and in what sequence.
std::vector<fw::Color> PenColours(const std::vector<fw::CanvasCall>& calls) {
    std::vector<fw::Color> colours;
    for (const fw::CanvasCall& call : calls) {
        colours.push_back(call.state.pen.color);
    }
    return colours;
}

// Runs through the corners in the same order as DrawMapTest::Area and does not repeat the first
// one, so its result compares equal to the points recorded for such an area.
std::vector<fw::Point> Square(fw::Point corner, int32_t width, int32_t height) {
    return {corner, {corner.x + width, corner.y}, {corner.x + width, corner.y + height},
            {corner.x, corner.y + height}};
}

class ObjectsTest : public DrawMapTest {
protected:
    // Load reads colourMode when it attaches the map, so setting it in the constructor is early
    // enough for every test of the class.
    ObjectsTest() { colourMode = true; }
};

// At scale 2560 a pixel is 20 map units and the tolerance t is 2: points
// closer than 56 units to the last one kept and area parts under 180 units
// (width plus height) go, in every orientation.
TEST_F(ObjectsTest, CullsSmallAreasAndThinsPointsAtTwentyEightTimesTheTolerance) {
    Layer(kRedLayer);
    Style(OutlinedStyle(kRedLayer, kFillRed));
    // 100 + 79 = 179 units, one short of the limit, so this area must leave no outline. Its blue
    // counterpart below measures 100 + 80 = 180 and stays.
    Area({1000, 1000, 1100, 1079});
    // The second point lies 55 units from the first and is dropped, leaving four of five. In the
    // blue ring the same point lies 56 units away and survives.
    Ring({{1000, 1200}, {1055, 1200}, {1300, 1200}, {1300, 1400}, {1000, 1400}});
    Layer(kBlueLayer);
    Style(OutlinedStyle(kBlueLayer, kFillBlue));
    Area({1200, 1000, 1300, 1080});
    Ring({{1000, 1500}, {1056, 1500}, {1300, 1500}, {1300, 1700}, {1000, 1700}});
    Load();
    // The middle of all four shapes, which span x 1000..1300 and y 1000..1700. At 20 units a pixel
    // that is 15 by 35 pixels, well inside the window however it is turned.
    const fw::Point centre{1150, 1350};
    const fw::Rect window = Window();
    for (int32_t orientation = 0; orientation < 4; ++orientation) {
        SCOPED_TRACE(orientation);
        engine.orientation = orientation;
        engine.scale = 2560;
        engine.CenterOn(&centre, false, &window);
        // The recording gathers calls across renders, so without this the counts of earlier
        // orientations would add up.
        recording.ClearCalls();
        Render(recording);
        const auto outlines = Calls(Kind::PolyPolyline);
        // Three outlines in layer order: the red ring, the blue area, the blue ring. The size
        // check comes first because the lines below index into the list.
        ASSERT_EQ(PenColours(outlines),
                  (std::vector<fw::Color>{kRedOutline, kBlueOutline, kBlueOutline}));
        EXPECT_EQ(outlines[0].counts, (std::vector<int32_t>{4}));  // 55 units dropped
        EXPECT_EQ(outlines[1].counts, (std::vector<int32_t>{4}));  // the 100 by 80 area
        EXPECT_EQ(outlines[2].counts, (std::vector<int32_t>{5}));  // 56 units kept
    }
}

TEST_F(ObjectsTest, KeepsSmallAreasAtFineScales) {
    Layer(kRedLayer);
    Style(OutlinedStyle(kRedLayer, kFillRed));
    // Only 3 + 2 = 5 units, far below the 180 that apply at scale 2560; with a tolerance of zero
    // the limit vanishes.
    Area({100, 100, 103, 102});
    Load();
    ShowOrigin(128);  // t = 0 below scale 1280
    Render(recording);
    EXPECT_EQ(Calls(Kind::PolyPolyline).size(), 1u);
}

// One line object given as several records, together with the strokes it should produce.
struct GatherCase {
    const char* name;
    std::vector<std::vector<fw::Point>> parts;
    std::vector<std::vector<fw::Point>> drawn;  // the polylines stroked
};

class GatherTest : public ObjectsTest, public ::testing::WithParamInterface<GatherCase> {};

// The parts become consecutive records of one object. A retained part is appended to the points
// gathered so far, so a single polyline is expected, with (50, 10) joined straight to (100, 50)
// although the parts do not touch.
TEST_P(GatherTest, DrawsTheRetainedPartsOfALineAsOneSequence) {
    Layer(kLineLayer);
    Style(TestStyle(kLineLayer, kFillRed));
    const auto& parts = GetParam().parts;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const int32_t record = Line(parts[i]);
        // The last record keeps its last-part bit, which is what closes the object.
        if (i + 1 < parts.size()) {
            ContinueObject(record);
        }
    }
    Load();
    Render(recording);
    std::vector<std::vector<fw::Point>> drawn;
    for (const fw::CanvasCall& call : Calls(Kind::Polyline)) {
        drawn.push_back(call.points);
    }
    EXPECT_EQ(drawn, GetParam().drawn);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, GatherTest,
    ::testing::Values(
        GatherCase{"MiddlePartOutside",
                   {{{10, 10}, {50, 10}}, {{5000, 5000}, {5100, 5000}}, {{100, 50}, {150, 50}}},
                   {{{10, 10}, {50, 10}, {100, 50}, {150, 50}}}},
        // The first record fails the cell test; the others make an object of their own.
        GatherCase{"FirstPartFarAway",
                   {{{5000, 5000}, {5100, 5000}}, {{10, 10}, {50, 10}}, {{100, 50}, {150, 50}}},
                   {{{10, 10}, {50, 10}, {100, 50}, {150, 50}}}}),
    CaseName());

TEST_F(ObjectsTest, UsesAThousandPartsAndSkipsTheRestOfTheObject) {
    Layer(kRedLayer);
    Style(OutlinedStyle(kRedLayer, kFillRed));
    for (int32_t k = 0; k < 1000; ++k) {
        // A grid of 30 columns, 12 units apart, and rows 8 units apart. Triangles of 6 by 5
        // therefore never overlap, and the last one, k = 999, starts at (118, 274), still inside
        // the 400 by 300 window.
        const fw::Point corner{10 + (k % 30) * 12, 10 + (k / 30) * 8};
        ContinueObject(Ring({corner, {corner.x + 6, corner.y}, {corner.x, corner.y + 5}}));
    }
    Area({300, 200, 380, 280});  // the 1001st part and the object's last record
    const std::vector<fw::Point> next = Square({20, 285}, 30, 10);
    // A separate object after the overlong one. If the skip stopped too early, the 1001st part
    // would show up as an outline of its own; if it went too far, this ring would be missing.
    Ring(next);
    Load();
    Render(recording);
    const auto outlines = Calls(Kind::PolyPolyline);
    ASSERT_EQ(outlines.size(), 2u);
    // A thousand parts of three points each in one call, so the area added last is not among them.
    EXPECT_EQ(outlines[0].counts, std::vector<int32_t>(1000, 3));
    EXPECT_EQ(outlines[1].points, next);
}

// Both layers hold one area whose record claims that more parts follow. Gathering across the layer
// border would merge the two into one call in one colour; two calls show that it stops there, and
// at the end of the map as well.
TEST_F(ObjectsTest, AnObjectEndsWithItsLayerThoughItsLastRecordLacksTheLastPartBit) {
    Layer(kRedLayer);
    Style(OutlinedStyle(kRedLayer, kFillRed));
    ContinueObject(Area({10, 10, 100, 100}));
    Layer(kBlueLayer);
    Style(OutlinedStyle(kBlueLayer, kFillBlue));
    ContinueObject(Area({200, 10, 300, 100}));  // the map's last record too
    Load();
    Render(recording);
    const auto outlines = Calls(Kind::PolyPolyline);
    EXPECT_EQ(PenColours(outlines), (std::vector<fw::Color>{kRedOutline, kBlueOutline}));
    ASSERT_EQ(outlines.size(), 2u);
    EXPECT_EQ(outlines[0].points, Square({10, 10}, 90, 90));
    EXPECT_EQ(outlines[1].points, Square({200, 10}, 100, 90));
}

class SymbolTest : public ObjectsTest {
protected:
    // A symbol layer of one 8 by 8 symbol, or of `width` by `height` with
    // the stored rows given.
    void SymbolLayer(uint16_t width = 8, uint16_t height = 8,
                     const std::vector<uint8_t>& rows = std::vector<uint8_t>(8, 0x81)) {
        // The bitmap gets number 0 and the layer refers to it by that number. Spots added after
        // this call belong to the symbol layer until another layer is started.
        Bitmap(BitmapRec::kSymbol, 0, width, height, rows);
        Layer(kSymbolLayer, 0);
        Style(TestStyle(kSymbolLayer, kFillRed));
    }

    // The top left corner of each blit, in drawing order. An 8 by 8 symbol on (100, 100) at dot
    // size 1 yields (96, 96).
    std::vector<fw::Point> SymbolCorners() const {
        std::vector<fw::Point> corners;
        for (const fw::CanvasCall& call : Calls(Kind::MonoBitmap)) {
            corners.push_back(call.points.at(0));
        }
        return corners;
    }
};

TEST_F(SymbolTest, BlitsTheSymbolCentredAndEnlargedByTheDotSizeInTheTextAndBackgroundColours) {
    // Stored bottom row first: the top row is 1 0 1, the bottom row 0 1 0.
    SymbolLayer(3, 2, {0x40, 0xA0});
    Spot({100, 100});
    // The image starts out white, like the symbol's set bits. These two spots stretch the extent
    // over the whole window so that black lies beneath the symbol; their layer has no style and
    // draws nothing itself.
    Layer(kLineLayer);
    Spot({0, 0});  // the extent, in the black background colour
    Spot({400, 300});
    Load();
    // Set after Load. The 3 by 2 symbol grows to 6 by 4 pixels, so its corner is (100 - 3, 100 -
    // 2).
    engine.dotSize = 2;
    fw::ImageCanvas image(kWindow);
    image.SetTextColor(kTextRed);
    Render(image);
    // 6 by 4 pixels from (97, 98): set bits in white, clear bits in the text colour.
    for (int y : {98, 99}) {
        EXPECT_EQ(RowOf(image, y, 96, 104, fw::kWhite), ".##..##.");
        EXPECT_EQ(RowOf(image, y, 96, 104, kTextRed), "...##...");
    }
    for (int y : {100, 101}) {
        EXPECT_EQ(RowOf(image, y, 96, 104, fw::kWhite), "...##...");
        EXPECT_EQ(RowOf(image, y, 96, 104, kTextRed), ".##..##.");
    }
    // The rows directly above and below the symbol, which covers rows 98 to 101.
    EXPECT_EQ(RowOf(image, 97, 96, 104, fw::kWhite), "........");
    EXPECT_EQ(RowOf(image, 102, 96, 104, kTextRed), "........");
    ASSERT_EQ(engine.labelBoxes.GetCount(), 1);
    const LabelBox box = *engine.labelBoxes.At<LabelBox>(0);
    EXPECT_EQ(box.cx, 100);
    EXPECT_EQ(box.cy, 100);
    // Half of the enlarged size, 6 by 4, not of the stored 3 by 2.
    EXPECT_EQ(box.halfWidth, 3);
    EXPECT_EQ(box.halfHeight, 2);
}

// Boxes reach 4 units from their centres. The first spans x 96..104, the second 100..108, the
// third 104..112, so sharing an edge is allowed. The third would also overlap the second, so its
// being drawn shows that a symbol left out leaves no box behind.
TEST_F(SymbolTest, ASymbolWhoseBoxOverlapsOnePlacedIsLeftOut) {
    SymbolLayer();
    Spot({100, 100});
    Spot({104, 104});  // overlaps the first
    Spot({108, 100});  // touches the first only
    Load();
    Render(recording);
    EXPECT_EQ(SymbolCorners(), (std::vector<fw::Point>{{96, 96}, {104, 96}}));
    EXPECT_EQ(engine.labelBoxes.GetCount(), 2);
}

TEST_F(SymbolTest, ALayerWithoutItsSymbolDrawsNoPoints) {
    Bitmap(BitmapRec::kSymbol, 0, 8, 8, std::vector<uint8_t>(8, 0xFF));
    // The layer asks for symbol 5 while the map holds just number 0; no other symbol may take its
    // place.
    Layer(kSymbolLayer, 5);
    Style(TestStyle(kSymbolLayer, kFillRed));
    Spot({100, 100});
    Load();
    Render(recording);
    EXPECT_TRUE(Calls(Kind::MonoBitmap).empty());
}

// The lookups' buffers hold each bitmap's padded rows, whatever its width.
TEST_F(SymbolTest, SymbolsAndPatternsOfEveryWidthAreLookedUp) {
    for (uint16_t width : {1, 15, 16, 17, 31, 32, 33, 70}) {
        SCOPED_TRACE(width);
        // `built` still holds the map of the previous width. Emptying its tables makes the one
        // symbol and one pattern below the only ones that can be found.
        built.m_Bitmaps.Clear();
        built.m_Layers.SetCount(0);
        built.m_Objects.SetCount(0);
        built.m_Coords.SetCount(0);
        built.m_Styles.SetCount(0);
        const std::vector<uint8_t> rows(BitmapRec::RowBytes(width) * 3u, 0x55);
        Bitmap(BitmapRec::kSymbol, 0, width, 3, rows);
        Bitmap(BitmapRec::kPattern, 1, width, 3, rows);
        Layer(kSymbolLayer, 0);
        Style(TestStyle(kSymbolLayer, kFillRed));
        Spot({200, 150});
        Layer(kRedLayer);
        LayerStyleRec patterned = TestStyle(kRedLayer, kFillRed);
        patterned.fillPattern = 1;
        // TestStyle makes the background equal to the fill, which would give a solid brush; a
        // different colour is needed for the pattern to be used at all.
        patterned.hatchBackground = {0, 0, 0, 255};
        Style(patterned);
        Area({10, 10, 100, 100});
        Load();
        recording.ClearCalls();
        Render(recording);
        const auto symbols = Calls(Kind::MonoBitmap);
        ASSERT_EQ(symbols.size(), 1u);
        EXPECT_EQ(symbols[0].bitmap.width(), width);
        const auto fills = Calls(Kind::FillRects);
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].brush.kind(), fw::Brush::Kind::Pattern);
        EXPECT_EQ(fills[0].brush.pattern().width(), width);
    }
}

// Returning true makes the allocation fail.
bool RefuseEveryBlock(std::size_t) { return true; }

// The symbol layer comes first, so its failure happens before the line and the area are drawn, and
// both must still come out whole.
TEST_F(SymbolTest, AFullLabelListStopsTheSymbolsWhileLinesAndAreasStayComplete) {
    SymbolLayer();
    Spot({50, 50});
    Spot({150, 50});
    Spot({250, 50});
    Layer(kLineLayer);
    Style(TestStyle(kLineLayer, kFillRed));
    Line({{10, 200}, {390, 200}});
    Layer(kRedLayer);
    Style(TestStyle(kRedLayer, kFillRed));
    Area({10, 220, 390, 290});
    Load();
    // Makes room for one box while allocation still works; the second box needs a new block, which
    // the hook then refuses.
    ASSERT_NE(engine.labelBoxes.Allocate(1, 0), 0);
    block_memory::SetFailureHook(RefuseEveryBlock);
    Render(recording);
    // Taken out before the checks, because a failing ASSERT leaves the test and would otherwise
    // keep the hook in force for later tests.
    block_memory::SetFailureHook(nullptr);
    // The second symbol is drawn before its box is refused; none after it.
    EXPECT_EQ(SymbolCorners(), (std::vector<fw::Point>{{46, 46}, {146, 46}}));
    EXPECT_EQ(engine.labelBoxes.GetCount(), 1);
    const auto lines = Calls(Kind::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points, (std::vector<fw::Point>{{10, 200}, {390, 200}}));
    EXPECT_EQ(Calls(Kind::FillRects).size(), 1u);
}

}  // namespace
}  // namespace render_test
