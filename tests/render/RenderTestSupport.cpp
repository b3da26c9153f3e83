/*
 * Builds the map that the render tests share and counts renders through a replaced sleep function.
 * LoadFixtureMap fills a CMapData in memory, saves it under a temporary path and reads it back
 * through LoadMapFile, so a test gets a map that has been through the file format. The counter's
 * state lives in two file-wide variables that the sleep callback reads, so one RenderCounter can
 * work at a time.
 */
#include "tests/render/RenderTestSupport.h"

#include <stdexcept>

#include "platform/Cp1251.h"
#include "platform/File.h"
#include "platform/Sleep.h"
#include "tests/support/MapBuilder.h"

namespace render_test {
namespace {

constexpr uint8_t kNoKind = 255;

using test_maps::AppendLayer;
using test_maps::AppendObject;

void AddStyle(CMapData& map, uint8_t layerId, float threshold, bool visible, bool active) {
    LayerStyleRec style = MakeDefaultLayerStyle(layerId, threshold);
    style.Set(LayerFlag::kVisible, visible);
    style.Set(LayerFlag::kActive, active);
    map.m_Styles.Add(&style);
}

void Line(CMapData& map, fw::Point a, fw::Point b, uint32_t name) {
    AppendObject(map, {{a, b}, name, false, false});
}

void Spot(CMapData& map, fw::Point p, uint32_t name = ObjectRec::kNoName) {
    AppendObject(map, {{p}, name, false, false});
}

// Object indexes follow the order of these appends across layers, and FixtureObject repeats that
// order. A new object goes last, with kFixtureObjects raised, or the later constants point at the
// wrong objects.
void FillFixture(CMapData& map, FixtureNames& n) {
    map.m_Header.unitsPer100m = 100;
    n.a = static_cast<uint32_t>(map.m_Names.AddName("Аптека"_cp1251, kNoKind));
    n.b = static_cast<uint32_t>(map.m_Names.AddName("Береговая"_cp1251, kNoKind));
    n.c = static_cast<uint32_t>(map.m_Names.AddName("Вокзал"_cp1251, kNoKind));
    n.d = static_cast<uint32_t>(map.m_Names.AddName("Деталь"_cp1251, kNoKind));

    AppendLayer(map, kAreaLayerId);
    AppendObject(map, {{{1000, 1000}, {2000, 1000}, {2000, 2000}, {1000, 2000}}, n.a, true, true});
    AppendLayer(map, kLineLayerId);
    Line(map, {3000, 1000}, {4000, 1000}, ObjectRec::kNoName);
    Line(map, {3000, 3000}, {4000, 3000}, n.b);
    AppendObject(map,
                 {{{5000, 1000}, {6000, 1000}, {6000, 2000}}, ObjectRec::kNoName, false, true});
    // Reuses the name of the line at y = 3000 in the same layer, which gives the selection tests a
    // pair of namesakes.
    Line(map, {3000, 5000}, {4000, 5000}, n.b);
    AppendLayer(map, kPointLayerId);
    Spot(map, {8000, 8000}, n.c);
    Spot(map, {8000, 8000});
    AppendLayer(map, kHiddenLayerId);
    Spot(map, {9000, 9000});
    AppendLayer(map, kInactiveLayerId);
    Spot(map, {10000, 10000});
    AppendLayer(map, kFineLayerId);
    Spot(map, {20000, 20000}, n.d);
    AppendLayer(map, kTwoPartLayerId, LayerRec::kTwoPartNames);
    Line(map, {3000, 9000}, {4000, 9000}, n.b);
    Line(map, {3000, 12000}, {4000, 12000}, n.b);

    for (uint8_t id : {kAreaLayerId, kLineLayerId, kPointLayerId, kTwoPartLayerId}) {
        AddStyle(map, id, 0.0f, true, true);
    }
    AddStyle(map, kHiddenLayerId, 0.0f, false, true);
    AddStyle(map, kInactiveLayerId, 0.0f, true, false);
    AddStyle(map, kFineLayerId, kFineThreshold, true, true);
    // This layer gets two styles, with thresholds 2 and 4; the other layers have one, at 0.
    AddStyle(map, kFineLayerId, 2 * kFineThreshold, true, true);
}

constexpr uint32_t kRenderPause = 20;

RenderCounter* g_counter = nullptr;
int g_renders = 0;

// Runs in place of the sleep and returns without waiting. The count goes up before the callback
// runs, so renders() read inside it includes the current render. A callback that renders again
// re-enters here and needs its own stop.
void CountPause(uint32_t milliseconds) {
    if (milliseconds != kRenderPause) {
        return;
    }
    ++g_renders;
    if (g_counter != nullptr && g_counter->duringRender) {
        g_counter->duringRender();
    }
}

}  // namespace

VehicleRec EmptyVehicle() {
    VehicleRec vehicle{};
    vehicle.x = VehicleRec::kNoPosition;
    vehicle.y = VehicleRec::kNoPosition;
    return vehicle;
}

RenderCounter::RenderCounter() {
    g_counter = this;
    g_renders = 0;
    fw::ReplaceSleep(&CountPause);
}

RenderCounter::~RenderCounter() {
    // The hook goes before the pointer, so no pause is counted for a counter that is being
    // destroyed.
    fw::ReplaceSleep(nullptr);
    g_counter = nullptr;
}

int RenderCounter::renders() const {
    return g_renders;
}

std::unique_ptr<CSharedMap> LoadMapFile(const std::string& path) {
    auto map = std::make_unique<CSharedMap>();
    fw::File file(path, fw::File::kModeRead | fw::File::kShareDenyWrite);
    // A result of 0 means failure; throwing ends the test here instead of handing it a half-read
    // map.
    if (map->LoadFromFile(file, path.c_str()) == 0) {
        throw std::runtime_error("the map did not load: " + path);
    }
    return map;
}

std::unique_ptr<CSharedMap> LoadFixtureMap(const std::string& fileName, FixtureNames* names) {
    FixtureNames n{};
    CMapData map;
    FillFixture(map, n);
    std::string path = test_maps::TempPath(fileName);
    test_maps::SaveMap(map, path);
    if (names != nullptr) {
        *names = n;
    }
    return LoadMapFile(path);
}

}  // namespace render_test
