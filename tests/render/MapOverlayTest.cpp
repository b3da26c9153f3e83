/*
 * Draws the overlays of the map view, which are selected segments, point objects, scale bar and
 * north arrow, into a recording canvas and compares the recorded calls. The fixture attaches a map
 * and centres the view; each test then changes engine or map fields directly, calls one Draw
 * method and inspects points, pens, brushes and texts. Several tests also check that the canvas
 * gets its default pen or brush back, since the overlays share one canvas. Where a test draws more
 * than once, it clears the recorded calls first.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/RecordingCanvas.h"
#include "render/MarkerShapes.h"
#include "tests/render/ViewEngineFixture.h"

namespace render_test {
namespace {

using fw::CanvasCall;

constexpr fw::Color kRed = fw::Rgb(255, 0, 0);
constexpr fw::Color kBlue = fw::Rgb(0, 0, 255);
constexpr fw::Color kYellow = fw::Rgb(255, 255, 0);

class MapOverlayTest : public ViewEngineTest {
protected:
    // The base fixture has to be set up before the map is attached, and the view is centred only
    // after that.
    void SetUp() override {
        ViewEngineTest::SetUp();
        Attach();
        ShowAround({3500, 1000});
    }

    fw::RecordingCanvas dc{fw::Size{400, 300}};
};

// The line layer is the road layer: its objects are kUnnamedLine,
// kNamedLine, kClosedLine and kMateLine, segments 0 to 3.
class SelectedSegmentsTest : public MapOverlayTest {
protected:
    void SetUp() override {
        MapOverlayTest::SetUp();
        // Layer 1 becomes the first road layer, so that segment numbers count the objects of the
        // line layer. Mouse mode 3 is the mode in which selected segments are drawn.
        map->m_Header.firstRoadLayer = 1;
        engine.mouseMode = 3;
        engine.scale = 1280;
        const fw::Point centre{4500, 2000};
        engine.CenterOn(&centre, false);
    }

    // An entry is a segment number whose minus sign reverses the direction. Only the count says
    // how many entries are in use; older ones stay in the array behind it.
    void Select(std::vector<int32_t> entries) {
        std::copy(entries.begin(), entries.end(), engine.selectedSegments);
        engine.selectedSegmentCount = static_cast<int16_t>(entries.size());
    }
};

TEST_F(SelectedSegmentsTest, EachSegmentIsDrawnTwiceWithItsArrowAlongTheSelectedDirection) {
    // Segment 1 runs forward and segment 2 backward.
    Select({1, -2});
    engine.DrawSelectedSegments(dc);
    const std::vector<fw::Point> named = ScreenPoints({{3000, 3000}, {4000, 3000}});
    const std::vector<fw::Point> closed = ScreenPoints({{5000, 1000}, {6000, 1000}, {6000, 2000}});
    // The expected head comes from the same helper with length arguments 9 and 4; what is tested
    // here is the pair of points and their order. For the reversed segment the pair is closed[1]
    // to closed[0], so the arrow lies on the first leg and points back to its start.
    const auto arrow = [](fw::Point a, fw::Point b) {
        const auto head = CalcArrowHead(a, b, 9, 4);
        return std::vector<fw::Point>(head->begin(), head->end());
    };
    struct Expected {
        std::vector<fw::Point> points;
        fw::Pen pen;
    } const expected[] = {
        {named, fw::Pen::Solid(3, kBlue)},
        {named, fw::Pen{fw::PenStyle::Dot, 1, fw::kBlack}},
        {arrow(named[0], named[1]), fw::Pen::Solid(2, kRed)},
        {closed, fw::Pen::Solid(3, kBlue)},
        {closed, fw::Pen{fw::PenStyle::Dot, 1, fw::kBlack}},
        {arrow(closed[1], closed[0]), fw::Pen::Solid(2, kRed)},
    };
    const std::vector<CanvasCall> lines = dc.CallsOf(CanvasCall::Kind::Polyline);
    ASSERT_EQ(lines.size(), std::size(expected));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].points, expected[i].points);
        EXPECT_EQ(lines[i].state.pen, expected[i].pen);
    }
    // Equal counts show that nothing but polylines was drawn.
    EXPECT_EQ(dc.calls().size(), lines.size());
    EXPECT_EQ(dc.state().pen, fw::Pen{});
}

TEST_F(SelectedSegmentsTest, NothingIsDrawnOutsideSegmentModeOrForSegmentsWithoutLength) {
    struct Case {
        const char* name;
        int32_t mouseMode;
        std::vector<int32_t> entries;
        int32_t scale;
    } const cases[] = {
        {"another mouse mode", 0, {1}, 1280},
        {"no segment", 3, {}, 1280},
        {"past the last object", 3, {500}, 1280},
        // The whole segment falls on one pixel: it has no direction.
        {"no length on the screen", 3, {1}, 1 << 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.mouseMode = c.mouseMode;
        engine.scale = c.scale;
        Select(c.entries);
        dc.ClearCalls();
        engine.DrawSelectedSegments(dc);
        EXPECT_TRUE(dc.calls().empty());
    }
}

TEST_F(MapOverlayTest, PointObjectsAreDrawnInStoreOrderOnAYellowBrush) {
    const fw::Point first{3400, 1000};
    const fw::Point second{3600, 1000};
    // AddObject returns an offset into the store, or a negative value on failure. The first object
    // may sit at offset 0, the second must lie behind it.
    ASSERT_GE(map->m_PointObjects.AddObject(&first, 1, '!', "one", 3), 0);
    const int32_t secondOffset = map->m_PointObjects.AddObject(&second, 1, '"', "two", 3);
    ASSERT_GT(secondOffset, 0);
    engine.DrawPointObjects(dc);
    const std::vector<CanvasCall> texts = dc.CallsOf(CanvasCall::Kind::DrawText);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "one");
    EXPECT_EQ(texts[1].text, "two");
    for (const CanvasCall& glyph : dc.CallsOf(CanvasCall::Kind::TextOut)) {
        EXPECT_EQ(glyph.state.brush, fw::Brush::Solid(kYellow));
    }
    EXPECT_EQ(dc.state().brush, fw::Brush{});

    // The selected one is drawn again on white.
    dc.ClearCalls();
    // A selection holds one number for objects of several kinds; adding the base marks this one as
    // a point object at that offset.
    engine.selection = CPointObjectStore::kObjectIndexBase + secondOffset;
    engine.DrawSelectedObject(dc);
    const std::vector<CanvasCall> again = dc.CallsOf(CanvasCall::Kind::DrawText);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].text, "two");
    EXPECT_EQ(again[0].state.brush, fw::Brush::Solid(fw::kWhite));
}

// Measures the two probe texts of the scale bar by the case; other texts
// take 7 pixels a character, 16 high.
class ScaleBarMetrics : public fw::TextMetrics {
public:
    // Both widths feed the target length of the bar, so each case can steer the target without
    // real font metrics.
    ScaleBarMetrics(int32_t longLabel, int32_t zero) : m_longLabel(longLabel), m_zero(zero) {}

    fw::Size Extent(const fw::Font&, std::string_view text) const override {
        if (text == "100000.0[M]") {
            return {m_longLabel, kHeight};
        }
        if (text == "0") {
            return {m_zero, kHeight};
        }
        return {7 * static_cast<int32_t>(text.size()), kHeight};
    }
    int32_t BlackBoxWidth(const fw::Font&, uint8_t) const override { return 7; }

    static constexpr int32_t kHeight = 16;

private:
    int32_t m_longLabel;
    int32_t m_zero;
};

// The bar's length in pixels is the labelled metres * unitsPer100m / 100 * 128 / scale. At scale
// 100 the target of 49 pixels is 38.3 m, which becomes 50 m and so 64 pixels. With 60000 units per
// 100 m, 49 pixels are only 0.08 m: the length stays 49 and the label shows .1.
TEST_F(MapOverlayTest, TheScaleBarHasARoundLengthNearHalfTheLongLabel) {
    struct Case {
        uint16_t unitsPer100m;
        int32_t scale;
        int32_t longLabel;
        int32_t zero;
        std::string label;
        int32_t length;
    } const cases[] = {
        // One metre per pixel: a target of 49 px is 49 m, rounded up to 50.
        {100, 128, 70, 7, "50.0[M]", 50},
        {100, 100, 70, 7, "50.0[M]", 64},
        {100, 1280, 70, 7, "500.0[M]", 50},
        {100, 32, 96, 0, "15.0[M]", 60},
        {100, 64, 80, 0, "25.0[M]", 50},
        {100, 128, 70, 12, "75.0[M]", 75},
        // Below a tenth of a metre nothing is rounded.
        {60000, 128, 70, 7, ".1[M]", 49},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label + " at " + std::to_string(c.scale));
        map->m_Header.unitsPer100m = c.unitsPer100m;
        engine.scale = c.scale;
        dc.SetTextMetrics(std::make_shared<ScaleBarMetrics>(c.longLabel, c.zero));
        dc.ClearCalls();
        engine.DrawScaleBar(dc);
        const int32_t h = ScaleBarMetrics::kHeight;
        // Half the label width in whole pixels: "50.0[M]" has 7 characters, so 49 / 2 = 24. For a
        // bar of 50 the label then spans 29 to 78, around the right tick at 54, and the background
        // ends at 80.
        const int32_t half = 7 * static_cast<int32_t>(c.label.size()) / 2;
        const std::vector<CanvasCall>& calls = dc.calls();
        ASSERT_EQ(calls.size(), 4u);
        EXPECT_EQ(calls[0].kind, CanvasCall::Kind::Rectangle);
        EXPECT_EQ(calls[0].rect, (fw::Rect{0, 0, c.length + half + 6, h + 7}));
        EXPECT_EQ(calls[1].text, "0");
        EXPECT_EQ(calls[1].rect, (fw::Rect{2, 2, h + 2, h + 2}));
        EXPECT_EQ(calls[1].format, uint32_t{fw::kDtBottom});
        EXPECT_EQ(calls[2].text, c.label);
        EXPECT_EQ(calls[2].rect, (fw::Rect{c.length + 3 - half, 2, c.length + 4 + half, h + 2}));
        EXPECT_EQ(calls[2].format, uint32_t{fw::kDtBottom});
        EXPECT_EQ(calls[3].kind, CanvasCall::Kind::Polyline);
        // The bar is one open line with a tick of 3 pixels at each end, starting 4 pixels from the
        // left.
        EXPECT_EQ(
            calls[3].points,
            (std::vector<fw::Point>{{4, h}, {4, h + 3}, {c.length + 4, h + 3}, {c.length + 4, h}}));
    }
}

// A map without a distance unit would leave the decade loop no way out.
TEST_F(MapOverlayTest, NoScaleBarWithoutTheMapsDistanceUnitOrItsObjects) {
    map->m_Header.unitsPer100m = 0;
    engine.DrawScaleBar(dc);
    EXPECT_TRUE(dc.calls().empty());
    // An engine with no map attached must return before it reads any map header.
    TestEngine bare;
    bare.DrawScaleBar(dc);
    bare.DrawNorthArrow(dc);
    EXPECT_TRUE(dc.calls().empty());
}

TEST_F(MapOverlayTest, TheNorthArrowsBlueHalfPointsToDecreasingMapY) {
    using Triangle = std::vector<fw::Point>;
    // The canvas width: the arrow is placed from the right edge.
    const int32_t R = 400;
    const Triangle upTop{{R - 10, 5}, {R - 5, 25}, {R - 15, 25}};
    const Triangle upBottom{{R - 10, 45}, {R - 5, 25}, {R - 15, 25}};
    const Triangle lyingRight{{R - 5, 10}, {R - 25, 15}, {R - 25, 5}};
    const Triangle lyingLeft{{R - 45, 10}, {R - 25, 15}, {R - 25, 5}};
    struct Case {
        int32_t orientation;
        Triangle first;
        fw::Color firstColor;
        Triangle second;
        fw::Color secondColor;
    } const cases[] = {
        {0, upTop, kBlue, upBottom, kRed},
        {1, lyingRight, kBlue, lyingLeft, kRed},
        {2, upTop, kRed, upBottom, kBlue},
        {3, lyingRight, kRed, lyingLeft, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        engine.orientation = c.orientation;
        dc.ClearCalls();
        engine.DrawNorthArrow(dc);
        const std::vector<CanvasCall> halves = dc.CallsOf(CanvasCall::Kind::Polygon);
        ASSERT_EQ(halves.size(), 2u);
        EXPECT_EQ(halves[0].points, c.first);
        EXPECT_EQ(halves[0].state.brush, fw::Brush::Solid(c.firstColor));
        EXPECT_EQ(halves[1].points, c.second);
        EXPECT_EQ(halves[1].state.brush, fw::Brush::Solid(c.secondColor));
        EXPECT_EQ(dc.state().brush, fw::Brush{});
    }
}

}  // namespace
}  // namespace render_test
