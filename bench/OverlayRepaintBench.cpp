// Repainting a 1920x1080 map window whose back buffer is kept: the copy of
// the rendered picture with 2000 vehicles, a selected street with its name
// box and the scale bar over it, against a bare copy of the same back-buffer
// image. The vehicles drive over the whole city (/0), a district's share of
// them in the window, or all of them in the window at once (/1).
#include <benchmark/benchmark.h>

#include <QImage>

#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "bench/BenchMain.h"
#include "bench/LargeCity.h"
#include "common/CaseTables.h"
#include "common/PointGeometry.h"
#include "mapdata/SharedMap.h"
#include "platform/ImageCanvas.h"
#include "platform/OffscreenGui.h"
#include "platform/Sleep.h"
#include "render/EngineHost.h"
#include "render/MapViewEngine.h"

namespace {

// The canvas is made in this size and the engine's client rectangle below covers the same area, so
// the bare copy moves as many pixels as the window shows.
constexpr fw::Size kWindowSize{1920, 1080};
constexpr fw::Rect kWindowRect{0, 0, 1920, 1080};
constexpr int32_t kDistrictScale = 700;
constexpr int kVehicleCount = 2000;
constexpr uint8_t kStreetLayerId = 20;
constexpr int kRepetitions = 10;

class BenchHost : public EngineHost {
public:
    bool IsColorDisplay() const override { return true; }
    void RequestQuit(int) override {}
    EngineMainWindow* MainWindow() override { return nullptr; }
    // The span points into the vector below, so assigning another set of vehicles can leave an
    // earlier span dangling. The benchmarks assign only between paints.
    std::span<VehicleRec> Vehicles() override { return vehicles; }
    std::optional<fw::Font> NamesFont() const override { return fw::Font{"Arial", 14, 400, false, 0}; }
    fw::Font VehicleSymbolFont() const override { return {"Korvalis", 36, 400, false, 0}; }

    std::vector<VehicleRec> vehicles;
};

// Every kind of frame and the glyph, spread over the visible window.
std::vector<VehicleRec> PlaceVehicles(const fw::Rect& window) {
    // The seed is fixed, so repeated runs of one build paint the same vehicles. Both bounds of
    // these distributions are inclusive, and left must not exceed right, nor top exceed bottom.
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> x(window.left, window.right);
    std::uniform_int_distribution<int32_t> y(window.top, window.bottom);
    std::uniform_int_distribution<int16_t> heading(0, 359);
    // Taken in turn by index, so each of the four combinations goes to 500 of the 2000 vehicles;
    // vehicle 5, for example, gets the square with a name.
    constexpr uint8_t kShapes[] = {VF_SYMBOL | VF_NAME, VF_SQUARE | VF_NAME, VF_CIRCLE,
                                   VF_SYMBOL | VF_INNER_SQUARE};
    std::vector<VehicleRec> vehicles(kVehicleCount);
    for (int i = 0; i < kVehicleCount; ++i) {
        VehicleRec& v = vehicles[static_cast<std::size_t>(i)];
        v = VehicleRec{};
        v.x = x(random);
        v.y = y(random);
        v.heading = heading(random);
        v.symbolSize = 60;
        std::snprintf(v.name, sizeof v.name, "Car %d", i);
        v.minSymbolPixels = 8;
        v.symbolChar = static_cast<uint8_t>(i % 72);
        v.flags = kShapes[i % 4];
        // The product wraps at 256, so neighbours differ clearly in red: vehicle 6 gets 222 and
        // vehicle 7 gets 259 - 256 = 3. Blue steps down from 255 to 0 and starts again.
        v.red = static_cast<uint8_t>(i * 37);
        v.green = 80;
        v.blue = static_cast<uint8_t>(255 - i % 256);
    }
    return vehicles;
}

// The first street whose centre cell lies in the window, or -1.
int32_t StreetInWindow(const CSharedMap& map, const fw::Rect& window) {
    for (int16_t layer = 0; layer < map.LayerCount(); ++layer) {
        if (map.GetLayer(layer)->layerId != kStreetLayerId) {
            continue;
        }
        // A layer's objects are one run of indices, from firstObject up to but not including this
        // end.
        const uint32_t end = map.GetLayerObjectEnd(layer);
        for (uint32_t i = map.GetLayer(layer)->firstObject; i < end; ++i) {
            const ObjectRec& object = *map.GetObject(static_cast<int32_t>(i));
            // The record holds its centre in cells, so it is scaled to map units before it can be
            // compared with the window. Streets without a name are passed over, because the
            // overlay includes the name box of the selected one.
            const fw::Point centre{object.CentreXCell() * ObjectRec::kCellSize,
                                   object.CentreYCell() * ObjectRec::kCellSize};
            if (object.NameOffset() != ObjectRec::kNoName && PtInRectIncl(&window, &centre)) {
                return static_cast<int32_t>(i);
            }
        }
    }
    return -1;
}

fw::Rect ToRect(const MapFileHeader& header) {
    return {static_cast<int32_t>(header.xMin), static_cast<int32_t>(header.yMin),
            static_cast<int32_t>(header.xMax), static_cast<int32_t>(header.yMax)};
}

// Counts calls of the sleep that the fixture replaces, which serve here as the sign that the map
// was rendered. The fixture expects exactly one after the first paint, and the timed repaints must
// add none.
int g_renders = 0;
void CountRender(uint32_t) { ++g_renders; }

// Members are constructed in this order, so the GUI exists before the engine and the canvas. The
// engine is given the address of mapPtr, so the fixture must stay where it was allocated.
struct Fixture {
    fw::OffscreenGui gui;
    BenchHost host;
    std::unique_ptr<CSharedMap> map;
    CSharedMap* mapPtr = nullptr;
    CMapViewEngine engine;
    fw::ImageCanvas window{kWindowSize};
    std::vector<VehicleRec> inCity;
    std::vector<VehicleRec> inWindow;
    bool ready = false;
};

// The window after its first paint, which rendered the back buffer.
Fixture& Window() {
    static Fixture* const fixture = [] {
        // Built on the first call and never deleted, so both benchmarks share one window and no
        // destructor runs at exit. If loading fails, the fixture comes back with ready still
        // false, and the benchmarks skip.
        auto* f = new Fixture;
        fw::ReplaceSleep(CountRender);
        // The names go through the case tables, which the program fills first.
        InitCaseTables();
        SetEngineHost(&f->host);
        f->map = bench_maps::LoadLargeCity();
        if (f->map == nullptr) {
            return f;
        }
        f->mapPtr = f->map.get();
        f->engine.AttachMap(&f->mapPtr);
        // The client rectangle, scale and centre must be set before the visible map area is
        // computed from them. That area then decides where the vehicles of the second set stand
        // and which street is selected.
        f->engine.clientRect = kWindowRect;
        f->engine.scale = kDistrictScale;
        const MapFileHeader& header = f->map->m_Header;
        const fw::Point centre{static_cast<int32_t>((header.xMin + header.xMax) / 2),
                               static_cast<int32_t>((header.yMin + header.yMax) / 2)};
        f->engine.CenterOn(&centre, false, &kWindowRect);
        fw::Rect visible;
        f->engine.ScreenRectToMap(&kWindowRect, &visible, 0);
        f->inCity = PlaceVehicles(ToRect(header));
        f->inWindow = PlaceVehicles(visible);
        f->host.vehicles = f->inWindow;
        f->engine.SetSelection(StreetInWindow(*f->map, visible));
        f->engine.overlayFlags |= OV_NAMEBOX | OV_SCALE | OV_VEHICLES;
        // This paint renders the map into the back buffer outside the timing, so that later paints
        // can reuse it. It comes after the sleep hook, the host and the overlay settings are in
        // place.
        f->engine.PaintBackBuffer(f->window);
        f->ready = g_renders == 1 && f->engine.selection != CMapViewEngine::kNoObject;
        return f;
    }();
    return *fixture;
}

// SkipWithError only marks the run as failed and does not leave the benchmark function, so the
// caller must return when this gives false.
bool CheckReady(benchmark::State& state, const Fixture& f) {
    if (!f.ready) {
        state.SkipWithError("the window did not render the large city with a street selected");
    }
    return f.ready;
}

void BM_OverlayRepaint(benchmark::State& state) {
    Fixture& f = Window();
    if (!CheckReady(state, f)) {
        return;
    }
    // The vehicles are copied into the host before the loop, so the copy is not timed. Argument 0
    // takes the set spread over the city, and 1 the set inside the window.
    f.host.vehicles = state.range(0) == 0 ? f.inCity : f.inWindow;
    const int rendersBefore = g_renders;
    for (auto _ : state) {
        f.engine.PaintBackBuffer(f.window);
    }
    // A render inside the loop would add the cost of drawing the map to a figure meant for the
    // overlay alone.
    if (g_renders != rendersBefore) {
        state.SkipWithError("a repaint rendered the map again");
    }
    // QImage equality compares pixels, so a window equal to its back buffer shows that nothing was
    // drawn over the copy. The cast is unchecked and relies on backDC being an ImageCanvas.
    if (f.window.image() == static_cast<const fw::ImageCanvas&>(*f.engine.backDC).image()) {
        state.SkipWithError("the repaint drew no overlay");
    }
    // A rate counter is divided by the measured time, so 500 iterations in 2 seconds show as 250.
    state.counters["repaints/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate);
}

void BM_BareBackBufferCopy(benchmark::State& state) {
    Fixture& f = Window();
    if (!CheckReady(state, f)) {
        return;
    }
    const fw::Point origin{0, 0};
    for (auto _ : state) {
        f.window.BlockCopy(origin, kWindowSize, *f.engine.backDC, origin);
        // Keeps the copied pixels observable to the optimizer. constBits does not detach the
        // image, so no second copy enters the timing.
        benchmark::DoNotOptimize(f.window.image().constBits());
    }
    state.counters["repaints/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate);
}

// DenseRange registers the arguments 0 and 1, which give the /0 and /1 in the names paired below.
BENCHMARK(BM_OverlayRepaint)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->UseRealTime()->DenseRange(0, 1);
BENCHMARK(BM_BareBackBufferCopy)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->UseRealTime();

const bool kPaired = [] {
    bench_pairs::Compare("BM_OverlayRepaint/0", "BM_BareBackBufferCopy");
    bench_pairs::Compare("BM_OverlayRepaint/1", "BM_BareBackBufferCopy");
    return true;
}();

}  // namespace
