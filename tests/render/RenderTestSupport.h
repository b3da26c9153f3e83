#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "mapdata/SharedMap.h"
#include "platform/CanvasTypes.h"
#include "render/EngineHost.h"
#include "render/MapViewEngine.h"
#include "render/VehicleRec.h"

namespace render_test {

// Records what the engine asks of the main window.
class FakeMainWindow : public EngineMainWindow {
public:
    void PressMoverButton() override { pressed.push_back("Mover"); }
    void PressZoomerButton() override { pressed.push_back("Zoomer"); }
    void SetMenuCheck(uint32_t command, bool checked) override {
        checks[command] = checked;
        checkOrder.push_back(command);
    }

    std::vector<std::string> pressed;
    std::map<uint32_t, bool> checks;
    std::vector<uint32_t> checkOrder;
};

// A vehicle slot without a position, as the application's table starts.
VehicleRec EmptyVehicle();

class FakeHost : public EngineHost {
public:
    bool IsColorDisplay() const override { return colorDisplay; }
    void RequestQuit(int exitCode) override { quitCodes.push_back(exitCode); }
    EngineMainWindow* MainWindow() override { return window; }
    std::span<VehicleRec> Vehicles() override { return vehicles; }
    std::optional<fw::Font> NamesFont() const override { return namesFont; }
    fw::Font VehicleSymbolFont() const override { return symbolFont; }

    bool colorDisplay = false;
    std::vector<int> quitCodes;
    FakeMainWindow* window = nullptr;
    std::vector<VehicleRec> vehicles;
    std::optional<fw::Font> namesFont;
    fw::Font symbolFont{"Korvalis", 36, 0, false, 0};
};

// Installs a host for as long as it lives.
class ScopedHost {
public:
    explicit ScopedHost(EngineHost* host) { SetEngineHost(host); }
    ~ScopedHost() { SetEngineHost(nullptr); }
    ScopedHost(const ScopedHost&) = delete;
    ScopedHost& operator=(const ScopedHost&) = delete;
};

// An engine that records when its paint reaches the jam marks.
class TestEngine : public CMapViewEngine {
public:
    void DrawJamMarks(fw::Canvas&) override { reached.push_back("jams"); }

    std::vector<std::string> reached;
};

// Counts the renders that reach map data by the 20 ms pause that ends each,
// for as long as it lives; `duringRender` runs inside each pause, where the
// map's worker or a nested paint would act.
class RenderCounter {
public:
    RenderCounter();
    ~RenderCounter();
    RenderCounter(const RenderCounter&) = delete;
    RenderCounter& operator=(const RenderCounter&) = delete;

    int renders() const;
    std::function<void()> duringRender;
};

// The objects of the fixture map, by index.
enum FixtureObject : int32_t {
    kSquare = 0,          // area (1000,1000)-(2000,2000), named A
    kUnnamedLine = 1,     // line (3000,1000)-(4000,1000)
    kNamedLine = 2,       // line (3000,3000)-(4000,3000), named B
    kClosedLine = 3,      // closed line (5000,1000) (6000,1000) (6000,2000), unnamed
    kMateLine = 4,        // line (3000,5000)-(4000,5000), named B
    kPointC = 5,          // point (8000,8000), named C
    kPointBare = 6,       // point (8000,8000)
    kHiddenPoint = 7,     // point (9000,9000) in a layer whose style is hidden
    kInactivePoint = 8,   // point (10000,10000) in a layer whose style is not active
    kFineDetail = 9,      // point (20000,20000), named D, shown only at zooms above 2
    kTwoPartFirst = 10,   // line (3000,9000)-(4000,9000), named B, two-part-name layer
    kTwoPartSecond = 11,  // line (3000,12000)-(4000,12000), named B
    kFixtureObjects = 12,
};

enum FixtureLayer : uint8_t {
    kAreaLayerId = 20,
    kLineLayerId = 21,
    kPointLayerId = 22,
    kHiddenLayerId = 23,
    kInactiveLayerId = 24,
    kFineLayerId = 25,
    kTwoPartLayerId = 26,
};

inline constexpr float kFineThreshold = 2.0f;

struct FixtureNames {
    uint32_t a;
    uint32_t b;
    uint32_t c;
    uint32_t d;
};

// Writes the fixture map to a file of the test root and loads it.
std::unique_ptr<CSharedMap> LoadFixtureMap(const std::string& fileName,
                                           FixtureNames* names = nullptr);

// Loads a map file the program's way.
std::unique_ptr<CSharedMap> LoadMapFile(const std::string& path);

}  // namespace render_test
