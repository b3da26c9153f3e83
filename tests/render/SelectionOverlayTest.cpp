/*
 * Checks what the engine draws and measures for the selected object: the highlight, the extent
 * rectangle and the name box. A test places an object index in engine.selection, sets the view or
 * the anchor, and calls the engine. It then compares the calls recorded by dc, or the returned
 * rectangle. Tables run their cases over one engine and one canvas, so recorded calls are cleared
 * before a case draws. The interface language is bound to a member of the fixture, which lets a
 * test switch it between draws.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/CaseTables.h"
#include "common/Transliteration.h"
#include "mapdata/InterfaceLanguage.h"
#include "platform/Cp1251.h"
#include "platform/RecordingCanvas.h"
#include "tests/render/ViewEngineFixture.h"

namespace render_test {
namespace {

using fw::CanvasCall;

class SelectionOverlayTest : public ViewEngineTest {
protected:
    void SetUp() override {
        ViewEngineTest::SetUp();
        InitCaseTables();
        InitTranslitTable();
        Attach();
        interface_language::BindFlag(&english);
    }
    // The flag is bound by address, so it is released before the fixture and its english member
    // are destroyed.
    void TearDown() override { interface_language::BindFlag(nullptr); }

    // Ten map units per pixel around `centre`.
    void ShowCoarse(fw::Point centre) {
        ShowAround(centre);
        // A scale of 128 is one map unit per pixel, so 1280 is ten, and the 400 x 300 window
        // covers 4000 x 3000 units. The view is centred again because the scale changed after
        // ShowAround.
        engine.scale = 1280;
        engine.CenterOn(&centre, false);
    }

    uint16_t english = 1;
    fw::RecordingCanvas dc{fw::Size{400, 300}};
};

TEST_F(SelectionOverlayTest, TheHighlightCoversTheObjectAndItsNamesakes) {
    const fw::Pen highlight = fw::Pen::Solid(3, fw::kBlack);
    struct Case {
        const char* name;
        int32_t selection;
        fw::Point centre;
        std::vector<std::vector<fw::Point>> segments;
    } const cases[] = {
        // kNamedLine and kMateLine share their name; the two-part layer's
        // objects of that name do not count.
        {"a named line",
         kNamedLine,
         {3500, 4000},
         {{{3000, 3000}, {4000, 3000}}, {{3000, 5000}, {4000, 5000}}}},
        {"an unnamed line", kUnnamedLine, {3500, 1500}, {{{3000, 1000}, {4000, 1000}}}},
        {"in a layer of two-part names",
         kTwoPartFirst,
         {3500, 9000},
         {{{3000, 9000}, {4000, 9000}}}},
        // A closed line goes back to its first point.
        {"a closed line",
         kClosedLine,
         {5500, 1500},
         {{{5000, 1000}, {6000, 1000}},
          {{6000, 1000}, {6000, 2000}},
          {{6000, 2000}, {5000, 1000}}}},
        {"far from the window", kNamedLine, {40000, 40000}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowCoarse(c.centre);
        engine.selection = c.selection;
        dc.ClearCalls();
        engine.DrawSelectedObject(dc);
        const std::vector<CanvasCall> lines = dc.CallsOf(CanvasCall::Kind::Polyline);
        // An assertion, because the loop below indexes c.segments by the number of drawn lines.
        ASSERT_EQ(lines.size(), c.segments.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // The table holds map units; ScreenPoints converts them with the current view, so this
            // has to follow ShowCoarse of the same case.
            EXPECT_EQ(lines[i].points, ScreenPoints(c.segments[i]));
            EXPECT_EQ(lines[i].state.pen, highlight);
        }
        // The pen is put back after the highlight, and is also untouched when nothing is drawn.
        EXPECT_EQ(dc.state().pen, fw::Pen{});
    }
}

TEST_F(SelectionOverlayTest, SegmentsAreClippedToTheWindowAndAPointGetsASquare) {
    // The unnamed line reaches 500 pixels beyond the window on either side.
    ShowAround({3700, 1000});
    engine.selection = kUnnamedLine;
    engine.DrawSelectedObject(dc);
    std::vector<CanvasCall> lines = dc.CallsOf(CanvasCall::Kind::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    const int32_t y = engine.ToScreen({3700, 1000}).y;
    // The line is horizontal, so clipping changes x alone: it is cut to the window's 0 and 400
    // while y stays that of the line.
    EXPECT_EQ(lines[0].points, (std::vector<fw::Point>{{0, y}, {400, y}}));

    ShowAround({8000, 8000});
    engine.selection = kPointC;
    dc.ClearCalls();
    engine.DrawSelectedObject(dc);
    lines = dc.CallsOf(CanvasCall::Kind::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    const fw::Point p = engine.ToScreen({8000, 8000});
    // The square stands on a corner, 10 pixels from the point in each of four directions, and
    // repeats its first corner to close.
    EXPECT_EQ(
        lines[0].points,
        (std::vector<fw::Point>{
            {p.x, p.y - 10}, {p.x - 10, p.y}, {p.x, p.y + 10}, {p.x + 10, p.y}, {p.x, p.y - 10}}));
    EXPECT_EQ(lines[0].state.pen, fw::Pen{});  // the canvas's own pen
}

TEST_F(SelectionOverlayTest, TheExtentSpansTheObjectAndItsNamesakes) {
    const fw::Point place{7000, 6000};
    // AddObject returns an offset in the point store; adding kObjectIndexBase turns it into a
    // selection index. A negative offset would give an index below that base, hence the assertion.
    const int32_t offset = map->m_PointObjects.AddObject(&place, 1, '!', "x", 1);
    ASSERT_GE(offset, 0);
    // With nothing selected the result is 0 and the rectangle is inside out, left 1000000 and
    // right -1000000, so such an extent must not be used. The named line at y = 3000 and its
    // namesake at y = 5000 give one box from 3000 to 5000. The flat line at y = 1000 is widened to
    // 999 and 1001.
    struct Case {
        const char* name;
        int32_t selection;
        int16_t result;
        fw::Rect extent;
    } const cases[] = {
        {"nothing selected", CMapViewEngine::kNoObject, 0, {1000000, 1000000, -1000000, -1000000}},
        {"a point object",
         CPointObjectStore::kObjectIndexBase + offset,
         1,
         {6999, 5999, 7001, 6001}},
        {"an area", kSquare, 1, {1000, 1000, 2000, 2000}},
        {"a line and its namesake", kNamedLine, 1, {3000, 3000, 4000, 5000}},
        // Flat and point-like boxes get one unit on each side.
        {"a flat line", kUnnamedLine, 1, {3000, 999, 4000, 1001}},
        {"a point", kPointC, 1, {7999, 7999, 8001, 8001}},
        {"in a layer of two-part names", kTwoPartFirst, 1, {3000, 8999, 4000, 9001}},
    };
    // No window test: the view is far away.
    ShowAround({40000, 40000});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.selection = c.selection;
        fw::Rect extent;
        EXPECT_EQ(engine.GetSelectedObjectExtent(&extent), c.result);
        EXPECT_EQ(extent, c.extent);
    }
}

// The box is the text plus 6 across and 3 down, 62 x 19, with its near corner 6 pixels from the
// anchor: (100,100) gives left 106 and bottom 94. At (390,5) the right side would reach 458 and
// the top -20, so the box goes left and below. At (30,100) with a right edge of 60 neither side
// has room: going left would start at -38, so the box is put at 2 and runs past the edge.
TEST_F(SelectionOverlayTest, TheNameBoxSitsAboveRightOfTheAnchorAndFlipsAtTheEdges) {
    // "Unnamed" is 56 x 16 pixels in the recording canvas.
    struct Case {
        const char* name;
        fw::Point anchor;
        int32_t clientRight;
        fw::Rect box;
    } const cases[] = {
        {"room everywhere", {100, 100}, 400, {106, 75, 168, 94}},
        {"at the top right corner", {390, 5}, 400, {322, 12, 384, 30}},
        {"against the left edge", {30, 100}, 60, {2, 75, 64, 94}},
    };
    engine.selection = kUnnamedLine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.anchor = c.anchor;
        engine.clientRect = {0, 0, c.clientRight, 300};
        dc.ClearCalls();
        engine.DrawSelectionNameBox(dc);
        const std::vector<CanvasCall> boxes = dc.CallsOf(CanvasCall::Kind::Rectangle);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].rect, c.box);
        const std::vector<CanvasCall> texts = dc.CallsOf(CanvasCall::Kind::DrawText);
        ASSERT_EQ(texts.size(), 1u);
        // The text rectangle is the box with its top one pixel lower; kDtCenter centres the text
        // across it.
        EXPECT_EQ(texts[0].rect, (fw::Rect{c.box.left, c.box.top + 1, c.box.right, c.box.bottom}));
        EXPECT_EQ(texts[0].format, uint32_t{fw::kDtCenter});
    }
}

TEST_F(SelectionOverlayTest, TheNameBoxShowsTheDisplayNameOrSaysThereIsNone) {
    const fw::Font namesFont{"Arial", 14, 400, false, 0};
    host.namesFont = namesFont;
    char named[CMapData::kDisplayTextSize];
    // The expected text is asked of the map while english is 1, the value the named case also
    // uses. The check for an empty string keeps that case from passing on two empty texts.
    map->GetObjectName(named, kNamedLine, sizeof named);
    ASSERT_NE(named[0], '\0');
    struct Case {
        const char* name;
        uint16_t english;
        int32_t selection;
        std::string text;
    } const cases[] = {
        {"named", 1, kNamedLine, named},
        {"unnamed in English", 1, kUnnamedLine, "Unnamed"},
        {"unnamed in Russian", 0, kUnnamedLine, "Без имени"_cp1251},
        {"nothing selected", 1, CMapViewEngine::kNoObject, "Unnamed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The engine sees the change through the bound address, so no new binding is needed.
        english = c.english;
        engine.selection = c.selection;
        dc.ClearCalls();
        engine.DrawSelectionNameBox(dc);
        const std::vector<CanvasCall> texts = dc.CallsOf(CanvasCall::Kind::DrawText);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, c.text);
        EXPECT_EQ(texts[0].state.font, namesFont);
        // The canvas has its default font again, although the text was drawn in the host's names
        // font.
        EXPECT_EQ(dc.state().font, fw::Font{});
    }
}

}  // namespace
}  // namespace render_test
