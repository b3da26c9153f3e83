/*
 * Builds small maps in memory, lets the engine write the names of their objects, and compares the
 * recorded DrawText calls with the expected texts and places. LayerSpec and Obj describe a map,
 * FillLayers turns them into records, and NamesRun owns the resulting scene and the canvas it is
 * named on. Names compete for room through the engine's list of label boxes, which a test can fill
 * before the pass to stand for symbols or other labels. The stop flag passed to the engine works
 * both ways: a caller can set it to prevent the naming, and the engine sets it when it has to give
 * up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "render/LabelBoxList.h"
#include "tests/render/LabelMapFixture.h"

namespace render_test {
namespace {

using fw::CanvasCall;
using fw::Point;

constexpr uint8_t kNoKind = 255;
constexpr uint8_t kSymbolId = 0;
// AddSymbol stores a bitmap only under kSymbolId, so a layer that asks for this id finds none.
constexpr uint8_t kMissingSymbolId = 7;
constexpr int32_t kSymbolSide = 16;

bool FailEveryAllocation(std::size_t) {
    return true;
}

enum class Kind { kArea, kPoint, kLine };

struct Obj {
    Kind kind;
    Point at;  // a point, or the corner of a 200-unit square or line
    const char* name;
    uint32_t code = 0;
    int32_t size = 200;
};

struct LayerSpec {
    std::vector<Obj> objects;
    // 0xFF means that the layer has no symbol, which is different from naming one that is absent
    // from the map.
    uint8_t symbolId = 0xFF;
    bool twoPart = false;
};

void AddSymbol(CMapData& map) {
    // The record is the header followed by the pixel rows, here left at zero. The header holds the
    // size of the whole record, so the buffer is sized before the header is filled in.
    std::vector<uint8_t> record(sizeof(BitmapRec) + BitmapRec::RowBytes(kSymbolSide) * kSymbolSide);
    BitmapRec head{static_cast<uint16_t>(record.size()), kSymbolSide, kSymbolSide, kSymbolId, 0};
    head.SetFormat(BitmapRec::kSymbol, 1);
    std::memcpy(record.data(), &head, sizeof head);
    map.m_Bitmaps.Append(record.data());
    // The index is built after the append so that it covers the new record.
    map.m_Bitmaps.BuildIndex();
}

void AddObject(CMapData& map, const Obj& o, std::map<std::string, uint32_t>& names) {
    // Objects with the same text share one entry in the name table. The map outlives a single
    // layer, so the sharing also works between layers.
    auto [entry, added] = names.try_emplace(o.name, 0);
    if (added) {
        entry->second = static_cast<uint32_t>(map.m_Names.AddName(o.name, kNoKind));
    }
    const Point a = o.at;
    std::vector<Point> points;
    if (o.kind == Kind::kArea) {
        points = {a, {a.x + o.size, a.y}, {a.x + o.size, a.y + o.size}, {a.x, a.y + o.size}};
    } else if (o.kind == Kind::kLine) {
        // A line takes three corners of the square and is not closed, while an area takes all
        // four.
        points = {a, {a.x + o.size, a.y}, {a.x + o.size, a.y + o.size}};
    } else {
        points = {a};
    }
    const bool area = o.kind == Kind::kArea;
    const int32_t index = test_maps::AppendObject(map, {points, entry->second, area, area});
    map.GetObject(index)->SetCode(o.code);
}

// Layer i gets layer id 40 + i and a style that shows its names.
void FillLayers(CMapData& map, const std::vector<LayerSpec>& layers) {
    AddSymbol(map);
    std::map<std::string, uint32_t> names;
    for (size_t i = 0; i < layers.size(); ++i) {
        const auto id = static_cast<uint8_t>(40 + i);
        // AddObject is given no layer, so a layer has to be appended before its own objects and
        // after those of the previous layer.
        test_maps::AppendLayer(map, id, layers[i].twoPart ? LayerRec::kTwoPartNames : 0,
                               layers[i].symbolId);
        for (const Obj& o : layers[i].objects) {
            AddObject(map, o, names);
        }
        LayerStyleRec style = MakeDefaultLayerStyle(id, 0.0f);
        style.Set(LayerFlag::kNamesShown, true);
        map.m_Styles.Add(&style);
    }
}

struct Drawn {
    std::string text;
    Point topLeft;
    friend bool operator==(const Drawn&, const Drawn&) = default;
};

std::ostream& operator<<(std::ostream& out, const Drawn& d) {
    return out << d.text << "@(" << d.topLeft.x << "," << d.topLeft.y << ")";
}

// Names the layers with 8 x 16 pixel letters into an 800 x 600 picture of
// one map unit per pixel around (2000, 2000): map (x, y) is at screen
// (x - 1600, y - 1700).
class NamesRun {
public:
    explicit NamesRun(const std::vector<LayerSpec>& layers)
        : scene([&](CMapData& m) { FillLayers(m, layers); }, "names.pkv") {}

    // The canvas keeps its calls, so a second run on the same object would also return the texts
    // of the first. The tests call this once for each NamesRun.
    std::vector<Drawn> Run() {
        scene.engine.DrawObjectNames(canvas, &scene.view, stop);
        std::vector<Drawn> drawn;
        for (const CanvasCall& call : canvas.CallsOf(CanvasCall::Kind::DrawText)) {
            drawn.push_back({call.text, {call.rect.left, call.rect.top}});
        }
        return drawn;
    }

    void Take(const LabelBox& box) { ASSERT_GE(scene.engine.labelBoxes.Add(&box), 0); }

    LabelScene scene;
    fw::RecordingCanvas canvas;
    bool stop = false;
};

TEST(ObjectNamesTest, TopLayerIsNamedFirstAndKeepsItsPlace) {
    // "Lower" and "Upper" want the same place. The last layer is named first, so "Upper" gets it
    // and "Lower" is dropped, while "Middle" has room of its own.
    NamesRun run({{{{Kind::kArea, {1700, 1800}, "Lower"}}},
                  {{{Kind::kArea, {2100, 1800}, "Middle"}}},
                  {{{Kind::kArea, {1700, 1800}, "Upper"}}}});
    EXPECT_EQ(run.Run(), (std::vector<Drawn>{{"Upper", {105, 100}}, {"Middle", {505, 100}}}));
}

// Area texts start h / 3 right of the anchor and are moved down into the
// area's box; point texts hang centred below the point's symbol.
TEST(ObjectNamesTest, DuplicatesAndPointsFollowTheirRules) {
    // The corner (1700, 1800) is at screen (100, 100), so the text starts at 100 + 16 / 3 = 105.
    // Half its height above the corner would be 92, outside the area, so it moves down to 100.
    const Obj areaA{Kind::kArea, {1700, 1800}, "Same", 1};
    const Obj areaB{Kind::kArea, {2100, 1800}, "Same", 2};
    const Obj areaBSameCode{Kind::kArea, {2100, 1800}, "Same", 1};
    const Obj areaOther{Kind::kArea, {2100, 1800}, "Else", 2};
    const Obj well{Kind::kPoint, {2000, 2000}, "Well"};
    const Obj wellEast{Kind::kPoint, {2200, 2000}, "Well"};
    const Obj sameAsArea{Kind::kPoint, {2000, 2000}, "Same", 1};
    // The well at map (2000, 2000) is at screen (400, 300), and 8 is half of the symbol's side of
    // 16.
    const LabelBox wellSymbol{400, 300, 8, 8};
    // An area is skipped when its name equals that of the last area named, and with two-part names
    // only when the code is equal too. An area that found no room does not count, so its namesake
    // may still be named. Points of one name do not suppress each other, but a point does give way
    // to a named area of its name. A point is named only if its symbol's box is already in the
    // list.
    struct Case {
        const char* what;
        LayerSpec layer;
        std::vector<LabelBox> taken;
        std::vector<Drawn> expected;
    } const cases[] = {
        {"an area of the last named area's name", {{areaA, areaB}}, {}, {{"Same", {105, 100}}}},
        {"areas of two names",
         {{areaA, areaOther}},
         {},
         {{"Same", {105, 100}}, {"Else", {505, 100}}}},
        {"two-part names, same name, another code",
         {{areaA, areaB}, 0xFF, true},
         {},
         {{"Same", {105, 100}}, {"Same", {505, 100}}}},
        {"two-part names, same name and code",
         {{areaA, areaBSameCode}, 0xFF, true},
         {},
         {{"Same", {105, 100}}}},
        {"the first area's place taken",
         {{areaA, areaB}},
         {{121, 100, 16, 8}},
         {{"Same", {505, 100}}}},
        {"a point under its own symbol", {{well}, kSymbolId}, {wellSymbol}, {{"Well", {383, 307}}}},
        {"a point without a symbol box", {{well}, kSymbolId}, {}, {}},
        {"a point in a layer without a symbol", {{well}}, {}, {}},
        {"a point whose text meets another box",
         {{well}, kSymbolId},
         {wellSymbol, {399, 318, 4, 4}},
         {}},
        {"consecutive points of one name",
         {{well, wellEast}, kSymbolId},
         {wellSymbol, {600, 300, 8, 8}},
         {{"Well", {383, 307}}, {"Well", {583, 307}}}},
        {"a point after a named area of its name",
         {{areaA, sameAsArea}, kSymbolId},
         {wellSymbol},
         {{"Same", {105, 100}}}},
        {"a named line", {{{Kind::kLine, {1700, 1800}, "Road"}}}, {}, {}},
    };
    for (const Case& c : cases) {
        NamesRun run({c.layer});
        for (const LabelBox& box : c.taken) {
            run.Take(box);
        }
        EXPECT_EQ(run.Run(), c.expected) << c.what;
    }
}

TEST(ObjectNamesTest, AreaNameStartsAtTheVertexLeftmostOnTheScreen) {
    // Each side of a diamond has a single outermost vertex, so the leftmost one is unambiguous,
    // unlike in an upright square where two share the least x.
    const std::vector<Point> diamond{{1300, 1500}, {1500, 1300}, {1700, 1500}, {1500, 1700}};
    for (int32_t orientation = 0; orientation < 4; ++orientation) {
        SCOPED_TRACE(orientation);
        LabelScene scene(
            [&](CMapData& m) {
                FillLayers(m, {{}});
                const auto name = static_cast<uint32_t>(m.m_Names.AddName("Park", kNoKind));
                test_maps::AppendObject(m, {diamond, name, true, true});
            },
            "diamond.pkv");
        scene.ShowAround({1500, 1500}, orientation);
        std::vector<Point> screen;
        for (const Point& p : diamond) {
            screen.push_back(scene.engine.ToScreen(p));
        }
        // The expected vertex is picked from the engine's own screen coordinates, so the same
        // check serves each orientation.
        const Point leftmost = *std::min_element(
            screen.begin(), screen.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
        fw::RecordingCanvas canvas;
        bool stop = false;
        scene.engine.DrawObjectNames(canvas, &scene.view, stop);
        const auto calls = canvas.CallsOf(CanvasCall::Kind::DrawText);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].rect.left, leftmost.x + 16 / 3);
        // The leftmost vertex is halfway down the diamond, so half the text height above it is
        // still inside the area and the text is not moved down as it is for a square.
        EXPECT_EQ(calls[0].rect.top, leftmost.y - 16 / 2);
    }
}

// Below scale 512 an area must span 3 pixels each way (and hold its text's
// height and half its width).
TEST(ObjectNamesTest, SmallAreasAreNamedFromScale512On) {
    struct Case {
        int32_t scale;
        int32_t size;  // map units
        bool named;
    } const cases[] = {{511, 7, false}, {512, 7, true}, {511, 400, true}, {128, 12, false}};
    // The 7-unit pond is tried on both sides of the limit, unnamed at 511 and named at 512. The
    // 400-unit one shows that below the limit it is the size that decides, not the scale alone.
    for (const Case& c : cases) {
        NamesRun run({{{{Kind::kArea, {2000, 2000}, "Pond", 0, c.size}}}});
        run.scene.ShowAround({2000, 2000}, 0, c.scale);
        EXPECT_EQ(run.Run().size(), c.named ? 1u : 0u) << c.scale << " " << c.size;
    }
}

TEST(ObjectNamesTest, StopFlagEndsTheNaming) {
    // These three fill the top layer, which is named before the one with "Below". Each has its own
    // place, so a missing name can only come from the stop.
    const Obj first{Kind::kArea, {1700, 1800}, "One"};
    const Obj second{Kind::kArea, {2100, 1800}, "Two"};
    const Obj third{Kind::kArea, {1700, 2100}, "Three"};
    const Obj below{Kind::kArea, {2100, 2100}, "Below"};
    struct Case {
        const char* what;
        bool setBefore;
        uint8_t symbolId;
        bool boxesFull;
        size_t named;
    } const cases[] = {
        {"set before the pass", true, 0xFF, false, 0},
        {"the layer's symbol is missing", false, kMissingSymbolId, false, 0},
        {"the second box cannot be stored", false, 0xFF, true, 2},
    };
    for (const Case& c : cases) {
        NamesRun run({{{below}}, {{first, second, third}, c.symbolId}});
        run.stop = c.setBefore;
        if (c.boxesFull) {
            // There is room for one box, and any growth after that fails. The hook is set after
            // this allocation because it would make this one fail as well.
            ASSERT_NE(run.scene.engine.labelBoxes.Allocate(1, 1), 0);
            block_memory::SetFailureHook(FailEveryAllocation);
        }
        // With a full list the count is 2, not 1: the second name is drawn before its box fails to
        // be stored, and the pass ends there.
        EXPECT_EQ(run.Run().size(), c.named) << c.what;
        // The hook is global, so it is removed before the next case builds its map.
        block_memory::SetFailureHook(nullptr);
        EXPECT_TRUE(run.stop) << c.what;
    }
}

TEST(ObjectNamesTest, LayerFontComesFromTheStyle) {
    struct Case {
        uint8_t size;
        bool bold;
        bool italic;
        int32_t dotsPerInch;
        int32_t height;
    } const cases[] = {{10, false, false, 96, -13},
                       {10, true, false, 96, -13},
                       {12, false, true, 120, -20},
                       {0, true, true, 96, 0}};
    NamesRun run({{{{Kind::kArea, {1700, 1800}, "Park"}}}});
    // FillLayers gave the first layer id 40. The pointer leads to the map's own style, so the
    // changes below reach the engine without building a new map.
    LayerStyleRec* style = run.scene.map->m_Styles.FindLayerStyle(40, run.scene.engine.Zoom());
    ASSERT_NE(style, nullptr);
    for (const Case& c : cases) {
        style->nameSize = c.size;
        style->Set(LayerFlag::kBoldNames, c.bold);
        style->Set(LayerFlag::kItalicNames, c.italic);
        fw::RecordingCanvas canvas({800, 600}, c.dotsPerInch);
        bool stop = false;
        // The box stored for the previous case would block the same name in the same place, so the
        // list is emptied first.
        run.scene.engine.labelBoxes.SetCount(0);
        run.scene.engine.DrawObjectNames(canvas, &run.scene.view, stop);
        const auto calls = canvas.CallsOf(CanvasCall::Kind::DrawText);
        ASSERT_EQ(calls.size(), 1u);
        const fw::Font& font = calls[0].state.font;
        EXPECT_EQ(font.face, "Arial");
        EXPECT_EQ(font.height, c.height);
        EXPECT_EQ(font.weight, c.bold ? 700 : 400);
        EXPECT_EQ(font.italic, c.italic);
        EXPECT_EQ(canvas.state().font, fw::Font{});  // the canvas's own font is back
    }
}

}  // namespace
}  // namespace render_test
