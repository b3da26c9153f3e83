/*
 * Builds small maps record by record in `built`, saves them to a temporary file, reads that file
 * back into `map` and lets an engine draw the result. Edits to `built` reach the engine through
 * the next Load, which also puts the view back at the origin. The constructor swaps the sleep
 * function for a recorder and the destructor takes it out again, so renders in between add to one
 * static list of pauses.
 */
#include "tests/render/DrawMapFixture.h"

#include <algorithm>
#include <cstring>

#include "platform/Sleep.h"
#include "tests/support/MapBuilder.h"

namespace render_test {
namespace {

void RecordPause(uint32_t milliseconds) { DrawMapTest::Pauses().push_back(milliseconds); }

// The red channel doubles as grey: kFillRed becomes {255, 255, 0, 0} and kFillBlue {0, 0, 0, 255}.
StyleColor StyleColorOf(fw::Color colour) {
    const uint8_t grey = fw::RedOf(colour);
    return {grey, fw::RedOf(colour), fw::GreenOf(colour), fw::BlueOf(colour)};
}

}  // namespace

LayerStyleRec TestStyle(uint8_t layerId, fw::Color fill, float threshold) {
    LayerStyleRec style = MakeDefaultLayerStyle(layerId, threshold);
    style.fillColor = StyleColorOf(fill);
    style.hatchBackground = style.fillColor;
    style.Set(StyleFlag::kNoOutline, true);
    return style;
}

std::vector<uint32_t>& DrawMapTest::Pauses() {
    static std::vector<uint32_t> pauses;
    return pauses;
}

DrawMapTest::DrawMapTest() {
    built.m_Header.unitsPer100m = 100;
    // The static list outlives a test, so the pauses of an earlier one are dropped here.
    Pauses().clear();
    fw::ReplaceSleep(RecordPause);
}

DrawMapTest::~DrawMapTest() { fw::ReplaceSleep(nullptr); }

int16_t DrawMapTest::Layer(uint8_t layerId, uint8_t symbolId) {
    return test_maps::AppendLayer(built, layerId, 0, symbolId);
}

int32_t DrawMapTest::Area(fw::Rect box) {
    return test_maps::AppendObject(
        built, {{{box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom}},
                ObjectRec::kNoName,
                true,
                true});
}

int32_t DrawMapTest::Line(std::vector<fw::Point> points, bool closed) {
    return test_maps::AppendObject(built, {std::move(points), ObjectRec::kNoName, false, closed});
}

int32_t DrawMapTest::Ring(std::vector<fw::Point> points) {
    return test_maps::AppendObject(built, {std::move(points), ObjectRec::kNoName, true, true});
}

int32_t DrawMapTest::Spot(fw::Point p) {
    return test_maps::AppendObject(built, {{p}, ObjectRec::kNoName, false, false});
}

void DrawMapTest::Bitmap(uint8_t kind, uint16_t id, uint16_t width, uint16_t height,
                         const std::vector<uint8_t>& storedRows) {
    // The rows follow the header directly, and the total must fit the header's 16-bit size field.
    std::vector<uint8_t> record(sizeof(BitmapRec) + storedRows.size());
    BitmapRec head{static_cast<uint16_t>(record.size()), width, height, id, 0};
    head.SetFormat(kind, 1);
    std::memcpy(record.data(), &head, sizeof head);
    std::memcpy(record.data() + sizeof head, storedRows.data(), storedRows.size());
    built.m_Bitmaps.Append(record.data());
    built.m_Bitmaps.BuildIndex();
}

void DrawMapTest::Load() {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Names of parameterised tests hold a slash between test and case, which a path would take for
    // a directory.
    std::replace(name.begin(), name.end(), '/', '-');
    const std::string path = test_maps::TempPath(name + ".pkv");
    test_maps::SaveMap(built, path);
    // Has to come before the assignment to `map`, which destroys the earlier map.
    engine.AttachMap(nullptr);  // a map loaded before is let go
    map = LoadMapFile(path);
    mapPtr = map.get();
    ASSERT_EQ(engine.AttachMap(&mapPtr), 1);
    engine.clientRect = Window();
    if (colourMode) {
        engine.SetStateFlags(ES_COLOR);
    }
    ShowOrigin();
}

// Load ends with this call, so a scale, orientation or offset set before Load is lost.
void DrawMapTest::ShowOrigin(int32_t scale, int32_t orientation) {
    engine.scale = scale;
    engine.orientation = orientation;
    engine.offsetX = 0;
    engine.offsetY = 0;
}

void DrawMapTest::Render(fw::Canvas& canvas) {
    const fw::Rect window = Window();
    engine.DrawMap(canvas, &window);
}

// The current scale picks the style, so it must be the render's; edits through the reference show
// in the next Render.
LayerStyleRec& DrawMapTest::LoadedStyle(uint8_t layerId) {
    return *map->m_Styles.FindLayerStyle(layerId, engine.Zoom());
}

}  // namespace render_test
